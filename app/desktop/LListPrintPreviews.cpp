/*
 * Wraps a list report, or the envelope for one customer, in printer data that lives only for the
 * length of the call, hands it to the shared preview and returns that preview's answer unchanged.
 */
#include "app/desktop/LListPrintPreviews.h"

#include "app/desktop/LQVAppPrintPreview.h"
#include "app/desktop/LQVPrintPreviewWindow.h"
#include "app/print/LReportComposer.h"

bool LReportPrintPreview(QWidget* parentView, LProfile& business, LReportBase& report,
                         const char* kind) {
    LReportPrinter data(business, report);
    return LQVAppPrintPreview(parentView, data, false, kind, false, false);
}

bool LEnvelopePrintPreview(QWidget* parentView, LProfile& business, const char* customer) {
    LEnvelopePrinterData data(business, customer);
    return LQVAppPrintPreview(parentView, data, false, kLPreviewKindCustomerEnvelope, false, false);
}

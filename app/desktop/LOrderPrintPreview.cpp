/*
 * Wraps one order or quote, found by its key, in printer data and runs the shared preview on it;
 * the data is a local, so it lives only until the preview returns.
 */
#include "app/desktop/LOrderPrintPreview.h"

#include "app/desktop/LQVAppPrintPreview.h"
#include "app/desktop/LQVPrintPreviewWindow.h"

bool LOrderPrintPreview(QWidget* parentView, LProfile& business, const char* key, const char* kind,
                        bool noEdit) {
    LOrderPrinterData data(business, key);
    return LQVAppPrintPreview(parentView, data, false, kind, false, noEdit);
}

bool LQuotePrintPreview(LProfile& business, const char* number, QWidget* parentView, bool noPrint,
                        bool noLayout, bool noEdit) {
    LQuotePrinterData data(business, number);
    return LQVAppPrintPreview(parentView, data, noPrint, kLPreviewKindQuote, noLayout, noEdit);
}

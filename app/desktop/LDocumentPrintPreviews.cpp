/*
 * Builds the printer data for one stored document on the stack and hands it to the shared preview
 * window together with a preview kind. The window's answer is returned unchanged. Only the payment
 * preview reads a record first, because its kind depends on what is stored.
 */
#include "app/desktop/LDocumentPrintPreviews.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/data/LSampleRecords.h"
#include "app/desktop/LQVAppPrintPreview.h"
#include "app/desktop/LQVPrintPreviewWindow.h"
#include "llib/gen/LFileStore.h"

bool LCreditNotePrintPreview(LProfile& business, const char* number, QWidget* parent,
                             bool noPrint) {
    LCreditNotePrinterData data(business, number);
    return LQVAppPrintPreview(parent, data, noPrint, kLPreviewKindCreditNote, false, false);
}

// False has two sources here: the payment could not be opened, or the preview itself answered
// false. A caller can't tell them apart from the result.
bool LPaymentPrintPreview(LProfile& business, const char* key, QWidget* parent, bool noPrint) {
    LPaymentPrinterData data(business, key);
    LRecord payment;
    if (!LPaymentOpenWithSample(business, payment, key))
        return false;
    // The record is opened only for this choice. A payment without an "IsRefund" value falls back
    // to false and is shown as a payment.
    const char* kind =
        payment.GetBool("IsRefund", false) ? kLPreviewKindRefund : kLPreviewKindPayment;
    return LQVAppPrintPreview(parent, data, noPrint, kind, false, false);
}

bool LPackingSlipPrintPreview(LProfile& business, const char* key, QWidget* parent, bool noPrint) {
    LPackingSlipPrinterData data(business, key);
    return LQVAppPrintPreview(parent, data, noPrint, kLPreviewKindPackingSlip, false, false);
}

bool LDeliveryStatementPrintPreview(LProfile& business, const char* key, QWidget* parent,
                                    bool noPrint) {
    LDeliveryStatementPrinterData data(business, key);
    return LQVAppPrintPreview(parent, data, noPrint, kLPreviewKindDeliveryStatement, false, false);
}

bool LShipLabelPrintPreview(LProfile& business, const char* key, const char* notes, QWidget* parent,
                            bool noPrint) {
    // Null notes become an empty string, so callers without instructions may pass null.
    LShipLabelPrinterData data(business, key, notes ? notes : "");
    return LQVAppPrintPreview(parent, data, noPrint, kLPreviewKindShipLabel, false, false);
}

bool LCustomerShipLabelPrintPreview(LProfile& business, const char* customer, const char* notes,
                                    QWidget* parent) {
    LCustomerShipLabelPrinterData data(business, customer, notes);
    // This preview takes no noPrint parameter and passes false for it.
    return LQVAppPrintPreview(parent, data, false, kLPreviewKindCustomerShipLabel, false, false);
}

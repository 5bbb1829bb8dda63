/*
 * Runs the invoice editor as a dialog on the stack and turns its outcome into follow-up steps.
 * When a dialog reports success, its opener passes the record method and the invoice key to one
 * dispatcher, which picks a payment, a print preview or nothing. The invoice travels by key only,
 * so taking a payment and logging a print open the record anew.
 */
#include "app/desktop/LInvoiceOpeners.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/desktop/LInvoiceDialog.h"
#include "app/desktop/LInvoicePayNow.h"
#include "app/desktop/LInvoicePrintPreview.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LSVariant.h"

namespace {

// A key that opens no invoice ends quietly, and whether a payment was written is not passed on.
void TakePayment(QWidget* parentView, LProfile& business, const char* key) {
    LInvoice invoice;
    if (LInvoiceOpen(business, invoice, key))
        SavePayment(parentView, business, invoice);
}

// The preview runs in either case; logPrint only decides whether a printout is logged. The invoice
// is opened for the log after the preview has closed, not before.
void ShowPreview(QWidget* parentView, LProfile& business, const char* key, bool logPrint) {
    if (!LInvoicePrintPreview(parentView, business, key, kLInvoicePreviewTitle) || !logPrint)
        return;
    LInvoice invoice;
    if (LInvoiceOpen(business, invoice, key))
        LInvoicePrintLog(invoice, true);
}

// Drafts, printing, e-mail, PDF and saving as recurring all answer false.
bool RecordsOrPreviews(int method) {
    return method == kLInvoiceRecord || method == kLInvoiceRecordAndPreview;
}

} // namespace

// Method 8 from a fresh kInvoice editor shows the preview and logs a print; method 6 there matches
// neither branch and does nothing.
void LInvoiceRunAfterRecording(QWidget* parentView, LProfile& business, LInvoiceOpener opener,
                               int method, const char* key, bool fromPreview) {
    const bool pays = method == kLInvoiceRecordAndPay;
    switch (opener) {
    case LInvoiceOpener::kInvoice:
        if (pays)
            TakePayment(parentView, business, key);
        else if (LInvoiceShowPreviewAfterRecording(method, fromPreview))
            ShowPreview(parentView, business, key, true);
        return;
    case LInvoiceOpener::kNewRecurring:
        if (pays)
            TakePayment(parentView, business, key);
        else if (RecordsOrPreviews(method))
            ShowPreview(parentView, business, key, false);
        return;
    case LInvoiceOpener::kRecurring:
        if (RecordsOrPreviews(method) && !fromPreview)
            ShowPreview(parentView, business, key, false);
        return;
    case LInvoiceOpener::kQuickSale:
        if (pays)
            TakePayment(parentView, business, key);
        else
            ShowPreview(parentView, business, key, false);
        return;
    }
}

// The editor's origin outranks the method: coming from a preview answers false even for method 8.
// Call it once per recording, since a true answer can use up the user's single showing.
bool LInvoiceShowPreviewAfterRecording(int method, bool fromPreview) {
    if (fromPreview)
        return false;
    if (method == kLInvoiceRecordAndPreview)
        return true;
    if (method != kLInvoiceRecord)
        return false;
    // Both switches are drawn, the first even when the second decides.
    const bool always = LSVariantApp("TALLIONShowPreviewV2on", "TALLIONShowPreviewV2off");
    // With the once switch on, the always switch no longer matters and the user's stored setting
    // decides.
    if (!LSVariantApp("TALLIONShowPreviewOnceon", "TALLIONShowPreviewOnceoff"))
        return always;
    char seen[kLFixedBufferSize];
    if (LUserSettingGetString("Settings", "InvoiceRecordOnly", "", seen))
        return false;
    // Stored before the preview opens, so the next plain recording finds the setting and goes
    // without.
    LUserSettingSetString("Settings", "InvoiceRecordOnly", "1");
    return true;
}

bool LOpenInvoiceDialog(QWidget* parentView, LProfile& business, const char* number,
                        const char* customer, bool fromOrder, bool fromQuote, bool copy,
                        bool fromPreview) {
    LInvoiceDialog dialog(business, number, customer, fromOrder, fromQuote, copy, fromPreview);
    if (!dialog.Open(parentView))
        return false;
    // Method and key are read from the dialog after it closed, because the operator may have
    // changed the method there. The dialog outlives the follow-up, so the key stays valid
    // meanwhile.
    LInvoiceRunAfterRecording(parentView, business, LInvoiceOpener::kInvoice, dialog.recordMethod,
                              dialog.GetInvoiceKey(), fromPreview);
    return true;
}

bool LOpenNewRecurringInvoice(QWidget* parentView, LProfile& business) {
    LInvoiceDialog dialog(business, "", "", false, false, false, false);
    // Preset before opening. If the operator leaves it at 7, the dispatcher has no step for it;
    // picking 5 or 8 instead brings the preview, 4 the payment.
    dialog.recordMethod = kLInvoiceSaveAsRecurring;
    if (dialog.Open(parentView))
        LInvoiceRunAfterRecording(parentView, business, LInvoiceOpener::kNewRecurring,
                                  dialog.recordMethod, dialog.GetInvoiceKey(), false);
    return true;
}

bool LOpenRecurringInvoice(QWidget* parentView, LProfile& business, const char* key,
                           bool fromPreview) {
    LInvoiceDialog dialog(business, key, "", false, false, false, fromPreview);
    dialog.recordMethod = kLInvoiceSaveAsRecurring;
    if (dialog.Open(parentView))
        LInvoiceRunAfterRecording(parentView, business, LInvoiceOpener::kRecurring,
                                  dialog.recordMethod, dialog.GetInvoiceKey(), fromPreview);
    return true;
}

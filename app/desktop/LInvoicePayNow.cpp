/*
 * Takes a payment for an invoice in fixed steps: refuse a draft, stop if nothing is owed, ask how
 * it is paid, write the payment, then retotal the customer. The two entry points share these steps
 * but differ in the amount, one recording the dialog's and the other what is owed after the dialog
 * closed.
 */
#include "app/desktop/LInvoicePayNow.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/desktop/LPayNowDlg.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LCharsets.h"
#include "llib/qt/LAlert.h"

#include <cstring>

namespace {

// A draft takes no payment.
bool RefuseDraft(QWidget* parentView, const LInvoice& invoice) {
    // True means refused and already announced, so callers just stop.
    if (!invoice.IsDraft())
        return false;
    PopupBoxInfo(parentView, kPayNowDraftRefused, kPayNowRefusedCaption);
    return true;
}

// The payment, then the customer's oldest due date.
bool RecordPayment(QWidget* parentView, LProfile& business, LInvoice& invoice, long long amount,
                   const LPayNowDlg& dialog) {
    char key[kLFixedBufferSize];
    if (!LInvoiceRecordPayment(business, invoice, amount, dialog.szMethod, dialog.szChequeNumber,
                               key)) {
        PopupBoxInfo(parentView, kPayNowNotRecorded, kPayNowRefusedCaption);
        return false;
    }
    // Reached only once the payment is written, so the totals include it. The outcome of the
    // progress dialog does not change the answer.
    LCoreDataRetotalCustomerData retotal{&business, {}};
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    LCharsetsCopyCut(retotal.szCustomer, sizeof retotal.szCustomer, customer, strlen(customer));
    LProcessDialog<LCoreDataRetotalCustomerData> progress(kPayNowRetotalCaption, retotal);
    progress.Open(parentView);
    return true;
}

} // namespace

bool SavePayment(QWidget* parentView, LProfile& business, LInvoice& invoice) {
    if (RefuseDraft(parentView, invoice))
        return false;
    // Nothing is owed.
    const long long owed = LInvoiceGetAmountOwed(business, invoice);
    if (owed <= 0)
        return false;
    // How it is paid.
    LPayNowDlg dialog(business, "", owed);
    if (!dialog.Open(parentView))
        return false;
    return RecordPayment(parentView, business, invoice, dialog.amount, dialog);
}

bool SavePaymentOfAmountOwed(QWidget* parentView, LProfile& business, const char* key) {
    LInvoice invoice;
    // The order matters: the key is tested before it is used, and the draft check needs an opened
    // invoice.
    if (!key || !LInvoiceOpen(business, invoice, key) || RefuseDraft(parentView, invoice))
        return false;
    const long long owed = LInvoiceGetAmountOwed(business, invoice);
    if (owed <= 0)
        return false;
    LPayNowDlg dialog(business, "", owed);
    if (!dialog.Open(parentView))
        return false;
    // The invoice as it stands now.
    LInvoice current;
    if (!LInvoiceOpen(business, current, key))
        return false;
    // If 10000 was owed when the dialog opened and 4000 was paid elsewhere meanwhile, 6000 is
    // recorded. Method and cheque number still come from the dialog.
    const long long owedNow = LInvoiceGetAmountOwed(business, current);
    if (owedNow <= 0)
        return false;
    return RecordPayment(parentView, business, current, owedNow, dialog);
}

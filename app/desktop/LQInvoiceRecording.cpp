/*
 * Turns a sale held in a dialog into a stored invoice with a payment applied to it. The sale is
 * first written as a draft, the draft is recorded, and the recorded invoice is reopened for its
 * total before a payment is created, filled and applied. The invoice key, copied out while the
 * draft is open, ties these steps together. Until recording succeeds, a failure removes the draft;
 * after that the invoice stays even when a payment step fails.
 */
#include "app/desktop/LQInvoiceRecording.h"
#include "app/desktop/MainDialogTables.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LProfile.h"
#include "app/data/LQuickSale.h"
#include "app/desktop/LQInvoiceDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

namespace {

// The sale's lines and fields into a new draft; key receives its key.
bool WriteDraft(LProfile& business, LQInvoiceDialog& sale, const char* date, const char* customer,
                char* key) {
    LInvoice draft;
    if (!LInvoiceCreateDraft(business, draft))
        return false;
    // Copied before anything is written to the draft, so when a later step fails the caller still
    // knows which draft to drop.
    utf8strlcpy(key, draft.GetPrimaryKey(), kLFixedBufferSize);
    char salesPerson[kLFixedBufferSize];
    sale.GetSalesPerson(salesPerson);
    LStringLongTemplate<char> notes, internalNotes;
    sale.GetNotes(notes);
    sale.GetInternalNotes(internalNotes);
    LQuickSaleFields fields;
    fields.customer = customer;
    fields.date = date;
    fields.salesPerson = salesPerson;
    fields.notes = notes.c_str();
    fields.internalNotes = internalNotes.c_str();
    return sale.SaveItemsToRecord(draft) && LQuickSaleWriteDraft(business, draft, fields);
}

// A draft that was not recorded goes, and its number is given back.
void DropDraft(LProfile& business, const char* key) {
    LInvoiceDelete(business, key);
    LQVDecrementDraftNumber(business, kLQVDocumentInvoice);
}

} // namespace

bool LSavePaymentFromQInvoice(LProfile& business, LQInvoiceDialog& sale, char* paymentKeyOut,
                              const char* customer) {
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), date);
    LPayment payment;
    bool saved = LSaveInvoiceForQInvoicePayment(business, sale, payment, date, customer);
    // On failure the caller gets an empty key, also when the invoice was recorded and only a
    // payment step failed.
    utf8strlcpy(paymentKeyOut, saved ? payment.GetPrimaryKey() : "", kLFixedBufferSize);
    return saved;
}

void LFillPaymentFromQInvoice(LQInvoiceDialog& sale, char* paymentKeyOut, LPayment& payment,
                              const char* date, const char* customer) {
    if (sale.GetPaymentKind() == kLQuickSalePaidByCheque)
        payment.SetString("PayRefNumber", sale.GetChequeNumber());
    payment.SetString("Date", date);
    payment.SetInt64("Amount", sale.GetPaymentAmount());
    payment.SetString("PaymentMethod", LQuickSalePaymentMethod(sale.GetPaymentKind()));
    payment.SetString("Customer", customer);
    utf8strlcpy(paymentKeyOut, payment.GetPrimaryKey(), kLFixedBufferSize);
}

bool LSaveInvoiceForQInvoicePayment(LProfile& business, LQInvoiceDialog& sale, LPayment& payment,
                                    const char* date, const char* customer) {
    // Starts empty so that key[0] tells the two failures apart: still 0 means no draft was
    // created, so there is nothing to delete and no number to give back.
    char key[kLFixedBufferSize] = {};
    if (!WriteDraft(business, sale, date, customer, key)) {
        if (key[0])
            DropDraft(business, key);
        return false;
    }
    bool queued = false;
    if (!LQuickSaleRecordInvoice(business, key, queued)) {
        DropDraft(business, key);
        return false;
    }
    if (queued)
        sale.PostParentCommand(kCmMainWakeItemSync);
    // The payment is the total the invoice was recorded with.
    LInvoice invoice;
    // From here on a failure returns false without DropDraft, because the invoice is already
    // recorded.
    if (!LInvoiceOpen(business, invoice, key))
        return false;
    // Must come before LFillPaymentFromQInvoice, which reads the amount back from the dialog.
    sale.SetPaymentAmount(invoice.GetInt64("Total", 0));
    invoice.Invalidate();
    if (!LQuickSaleCreatePayment(business, payment))
        return false;
    char paymentKey[kLFixedBufferSize];
    LFillPaymentFromQInvoice(sale, paymentKey, payment, date, customer);
    return LQuickSaleApplyPayment(business, payment, key);
}

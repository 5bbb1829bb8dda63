/*
 * Takes a quick sale from a draft invoice to a recorded one and on to its payment. The steps are
 * separate calls joined by record keys: the draft is filled in and totalled, then recorded, then a
 * payment record is reserved and applied to the invoice. The caller sets the payment's "Amount"
 * and "Customer" before applying it, since they are read but not set here.
 */
#include "app/data/LQuickSale.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOptions.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"
#include "app/data/LTotals.h"

#include <cstring>

namespace {

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

// Recording moves the balance of a customer that has a record only.
bool EnsureCustomer(LProfile& profile, const char* key) {
    LFileStoreListBase customers = List(profile, kLListCustomers);
    if (customers.TestRecordExists(key))
        return true;
    LCustomer customer;
    // Exclusive creation covers the gap between the test above and the save, in which another
    // writer may take the same key.
    customers.CreateNewRecordExclusive(customer, key);
    customer.SetInt64("Balance", 0);
    LFileStoreSaveResult result = customers.Save(customer, true);
    customer.ClearUnsavedChanges();
    // Another writer made it meanwhile: that one serves as well.
    return result == kLFileStoreSaved || result == kLFileStoreKeyTaken;
}

} // namespace

bool LQuickSaleWriteDraft(LProfile& profile, LInvoice& draft, const LQuickSaleFields& fields) {
    draft.SetString("Customer", fields.customer);
    draft.SetString("Date", fields.date);
    draft.SetInt("PaymentTerms", 0);
    draft.SetString("SalesPerson", fields.salesPerson);
    draft.SetString("Notes", fields.notes);
    draft.SetString("NotesIternal", fields.internalNotes);
    draft.SetString("UseOldTaxRates", "0");
    // Totals are summed once the fields above are in place. The draft is flushed even when this
    // fails, so the caller must heed the result before going on to record.
    bool summed = LInvoiceSumTotalsBeforeRecording(profile, draft);
    draft.SetInt64("AmountPaid", 0);
    draft.Flush();
    return summed;
}

bool LQuickSaleRecordInvoice(LProfile& profile, char* key, bool& syncQueued) {
    syncQueued = false;
    char customer[kLFixedBufferSize];
    {
        // The draft lives only in this block, so it is closed before the invoice is recorded under
        // the same key; just the customer's key is carried on.
        LInvoice draft;
        if (!LInvoiceOpen(profile, draft, key))
            return false;
        draft.GetString("Customer", "", customer);
    }
    // The customer must exist before recording, or its balance would not be moved. If it cannot be
    // made, the invoice is not recorded.
    if (!EnsureCustomer(profile, customer) || !LInvoiceRecord(profile, key, false, "", true))
        return false;
    LInvoiceDecrementQuantity(profile, key);
    LOptions options;
    LOptionRecordOpen(profile, options);
    LInvoice recorded;
    // The invoice is already recorded at this point, so failing to reopen it only skips the sync
    // and the sale still counts as done.
    if (options.GetOptionBool("ClientEnabled") && LInvoiceOpen(profile, recorded, key)) {
        SyncItemList list(profile);
        LQVItemSyncUpdateRecordItems(list, recorded, syncQueued, false);
    }
    return true;
}

const char* LQuickSalePaymentMethod(int kind) {
    // Any kind other than cheque is taken as cash.
    return kind == kLQuickSalePaidByCheque ? kLQuickSaleChequeMethod : kLQuickSaleCashMethod;
}

bool LQuickSaleCreatePayment(LProfile& profile, LPayment& payment) {
    LFileStoreListBase payments = List(profile, kLListPayments);
    // A key can be taken by someone else between being made and being reserved; only then is
    // another one tried. Any other failure ends the loop.
    for (;;) {
        char key[kLFixedBufferSize];
        if (!LPaymentCreatePrimaryKey(profile, key))
            return false;
        LFileStoreSaveResult result = payments.CreateNewRecordReserved(payment, key);
        if (result == kLFileStoreSaved)
            return true;
        if (result != kLFileStoreKeyTaken)
            return false;
    }
}

bool LQuickSaleApplyPayment(LProfile& profile, LPayment& payment, const char* invoiceKey) {
    LInvoice invoice;
    // The invoice is opened before the payment is saved, so a wrong invoice key leaves the payment
    // unsaved and nothing applied.
    if (!LInvoiceOpen(profile, invoice, invoiceKey) || !List(profile, kLListPayments).Save(payment))
        return false;
    LPaymentApplyToInvoice(payment, invoice, payment.GetInt64("Amount", 0), profile, false);
    LCoreDataPaymentApply(profile, payment, 1);
    // The customer is retotalled after the payment is applied, so that the new figures are
    // counted. A false from this last step therefore does not mean that the payment was left
    // unapplied.
    LCoreDataRetotalCustomerData job{&profile, {}};
    payment.GetString("Customer", "", job.szCustomer);
    LProcessInterfaceVoid process;
    return Process(process, job) == kLProcessDone;
}

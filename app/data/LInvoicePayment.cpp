#include "app/data/LInvoicePayment.h"

#include "app/data/LDocuments.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"

#include <algorithm>

namespace {

// Creates the payment record exclusively under a fresh key: two writers never share one.
bool CreatePayment(LProfile& profile, LInvoice& invoice, long long amount, const char* method,
                   const char* reference, LPayment& payment, char* key) {
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    char text[kLFixedBufferSize];
    for (;;) {
        if (!LPaymentCreatePrimaryKey(profile, key))
            return false;
        payments.CreateNewRecordExclusive(payment, key);
        invoice.GetString("Date", "", text);
        payment.SetString("Date", text);
        payment.SetInt64("Amount", amount);
        payment.SetString("PaymentMethod", method ? method : "");
        payment.SetString("PayRefNumber", reference ? reference : "");
        invoice.GetString("Customer", "", text);
        payment.SetString("Customer", text);
        const LFileStoreSaveResult result = payments.Save(payment, true);
        if (result == kLFileStoreSaved)
            return true;
        payment.ClearUnsavedChanges();
        if (result != kLFileStoreKeyTaken)
            return false;
    }
}

} // namespace

bool LInvoiceRecordPayment(LProfile& profile, LInvoice& invoice, long long amount,
                           const char* method, const char* reference, char* key) {
    key[0] = '\0';
    if (amount <= 0 || !invoice.GetPrimaryKey()[0])
        return false;
    // The invoice as the editor left it.
    invoice.Flush();
    // The payment.
    LPayment payment;
    if (!CreatePayment(profile, invoice, amount, method, reference, payment, key)) {
        key[0] = '\0';
        return false;
    }
    // Its allocation, never beyond what is owed.
    const long long applied = std::min(amount, LInvoiceGetAmountOwed(profile, invoice));
    if (applied > 0)
        LPaymentApplyToInvoice(payment, invoice, applied, profile, false);
    payment.Flush();
    // The customer owes the whole amount less.
    LCoreDataPaymentApply(profile, payment, 1);
    return true;
}

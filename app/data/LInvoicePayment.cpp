#include "app/data/LInvoicePayment.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentForms.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFileUpdateLock.h"

#include <algorithm>
#include <cstring>

namespace {

// The intent of a payment taken for one invoice: the payment's key (taken before the
// intent is written), its fields, the invoice, what is applied to it, and whether the
// payment settles the invoice whole (a recurring run's card charge).
constexpr const char* kOperationField = "Operation";
constexpr const char* kInvoicePaymentOperation = "InvoicePayment";
constexpr const char* kKeyField = "Key";
constexpr const char* kInvoiceField = "Invoice";
constexpr const char* kAppliedField = "Applied";
constexpr const char* kSettlesField = "Settles";
// Copied into the payment as they stand in the intent, those it holds.
constexpr const char* kPaymentFields[] = {"Date", "Amount", "PaymentMethod", "PayRefNumber",
                                          "Customer"};

enum class Written { kYes, kKeyTaken, kFailed };

LFileStoreListBase PaymentsOf(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListPayments, kLListKeyField);
}

// 1. The payment, made once: a run that finds it with the operation's mark made it before;
// one without the mark is another writer's.
Written WritePayment(LProfile& profile, LOperationIntent& intent, const LRecord& arguments,
                     LPayment& payment) {
    LFileStoreListBase payments = PaymentsOf(profile);
    char key[kLFixedBufferSize], text[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    if (!key[0])
        return Written::kFailed;
    if (payments.Open(payment, key)) {
        if (!intent.HoldsMark(payment))
            return Written::kKeyTaken;
        intent.Remember(payments, key);
        return Written::kYes;
    }
    payments.CreateNewRecordExclusive(payment, key);
    for (const char* field : kPaymentFields) {
        if (!arguments.TestFieldExists(field))
            continue;
        arguments.GetString(field, "", text);
        payment.SetString(field, text);
    }
    // A settling payment's allocation is derived from the invoice it names.
    if (arguments.GetBool(kSettlesField, false)) {
        arguments.GetString(kInvoiceField, "", text);
        payment.SetString("InvoiceNumber", text);
    }
    intent.Mark(payment);
    const LFileStoreSaveResult result = payments.Save(payment, true);
    payment.ClearUnsavedChanges();
    if (result != kLFileStoreSaved) {
        payment.Invalidate();
        return result == kLFileStoreKeyTaken ? Written::kKeyTaken : Written::kFailed;
    }
    intent.Remember(payments, key);
    return Written::kYes;
}

// The steps from the start and when an interrupted payment is finished: 1. the payment,
// 2. its allocation (an allocation already at its amount is left as it is), 3. the
// customer's balance, lowered once by the whole amount.
Written RunInvoicePayment(LProfile& profile, LOperationIntent& intent, const LRecord& arguments,
                          LInvoice& invoice) {
    LPayment payment;
    const Written written = WritePayment(profile, intent, arguments, payment);
    if (written == Written::kYes) {
        const long long amount = arguments.GetInt64("Amount", 0);
        if (arguments.GetBool(kSettlesField, false)) {
            invoice.SetInt64("AmountPaid", amount);
            invoice.Flush();
        } else {
            const long long applied = arguments.GetInt64(kAppliedField, 0);
            if (applied > 0 &&
                payment.GetAppliedAmount(invoice.GetPrimaryKey(), profile) != applied)
                LPaymentApplyToInvoice(payment, invoice, applied, profile, false);
            payment.Flush();
        }
        LOperationLowerBalanceOnce(profile, intent, arguments, amount);
        char customer[kLFixedBufferSize];
        arguments.GetString("Customer", "", customer);
        LCustomerUpdateOldestDueDate(profile, customer);
    }
    intent.End();
    return written;
}

// Writes the payment of amount for the invoice under the next free key, as one operation.
bool RecordPayment(LProfile& profile, LInvoice& invoice, long long amount, const char* method,
                   const char* reference, bool settles, char* key) {
    key[0] = '\0';
    if (amount <= 0 || !invoice.GetPrimaryKey()[0])
        return false;
    const LFileSyncBatch batch;
    char text[kLFixedBufferSize];
    LRecord arguments;
    arguments.SetString(kOperationField, kInvoicePaymentOperation);
    arguments.SetString(kInvoiceField, invoice.GetPrimaryKey());
    invoice.GetString("Date", "", text);
    arguments.SetString("Date", text);
    arguments.SetInt64("Amount", amount);
    arguments.SetString("PaymentMethod", method ? method : "");
    if (!settles)
        arguments.SetString("PayRefNumber", reference ? reference : "");
    invoice.GetString("Customer", "", text);
    arguments.SetString("Customer", text);
    arguments.SetBool(kSettlesField, settles);
    // No other payment shares out this customer's open amounts meanwhile, and the invoice
    // is not changed or deleted: a deleted one is not written back.
    LClaimSet claims(profile);
    claims.AddCustomer(text);
    claims.AddDocument(kLListInvoices, invoice.GetPrimaryKey());
    if (!claims.Claim() || !profile.GetInvoices().TestRecordExists(invoice.GetPrimaryKey()))
        return false;
    // The invoice as the editor left it.
    invoice.Flush();
    // Never beyond what is owed: the rest stays on the payment as the customer's credit.
    if (!settles)
        arguments.SetInt64(kAppliedField,
                           std::min(amount, LInvoiceGetAmountOwed(profile, invoice)));
    // No repair may run while the invoice's amount and the payment's allocation move.
    LAllocationLock lock(profile, LAllocationLock::kLive);
    for (;;) {
        if (!LPaymentCreatePrimaryKey(profile, key))
            break;
        arguments.SetString(kKeyField, key);
        LOperationIntent intent;
        if (!intent.Begin(profile, arguments))
            break;
        const Written written = RunInvoicePayment(profile, intent, arguments, invoice);
        if (written == Written::kYes)
            return true;
        if (written == Written::kFailed)
            break;
    }
    key[0] = '\0';
    return false;
}

} // namespace

bool LInvoiceRecordPayment(LProfile& profile, LInvoice& invoice, long long amount,
                           const char* method, const char* reference, char* key) {
    return RecordPayment(profile, invoice, amount, method, reference, false, key);
}

bool LInvoiceRecordSettlingPayment(LProfile& profile, LInvoice& invoice, const char* method,
                                   char* key) {
    return RecordPayment(profile, invoice, invoice.GetInt64("Total", 0), method, "", true, key);
}

LPayInFullResult LInvoicePayInFull(LProfile& profile, const char* invoiceKey, const char* method,
                                   const char* reference, const std::string& formId, char* key) {
    key[0] = '\0';
    if (!LPaymentFormIdIsValid(formId))
        return LPayInFullResult::kFailed;
    LPaymentFormClaim form(profile, formId);
    if (!form.IsHeld())
        return LPayInFullResult::kBusy;
    if (std::string recorded; form.FindRecorded(recorded)) {
        snprintf(key, kLFixedBufferSize, "%s", recorded.c_str());
        return LPayInFullResult::kAlreadyRecorded;
    }
    // The invoice's customer, then the invoice: its amount paid moves, and an editor that
    // opened it before is told it changed.
    LClaimSet claims(profile);
    const LClaimState state = LClaimWithCustomer(claims, kLListInvoices, invoiceKey);
    if (state == LClaimState::kGone)
        return LPayInFullResult::kNothingToPay;
    if (state != LClaimState::kCurrent)
        return LPayInFullResult::kBusy;
    LInvoice invoice;
    if (!profile.GetInvoices().Open(invoice, invoiceKey) || invoice.GetInt64("Total", 0) <= 0)
        return LPayInFullResult::kNothingToPay;
    LInvoiceUnapplyAllPayments(profile, invoice);
    if (!RecordPayment(profile, invoice, invoice.GetInt64("Total", 0), method, reference, false,
                       key))
        return LPayInFullResult::kFailed;
    form.NoteRecorded(key);
    claims.Find(kLListInvoices, invoiceKey)->Advance();
    return LPayInFullResult::kRecorded;
}

bool LInvoicePaymentFinish(LProfile& profile, LOperationIntent& intent, LRecord& arguments) {
    char operation[kLFixedBufferSize], invoiceKey[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kInvoicePaymentOperation) != 0)
        return false;
    arguments.GetString(kInvoiceField, "", invoiceKey);
    LInvoice invoice;
    if (invoiceKey[0] && profile.GetInvoices().Open(invoice, invoiceKey))
        RunInvoicePayment(profile, intent, arguments, invoice);
    else
        intent.End();
    return true;
}

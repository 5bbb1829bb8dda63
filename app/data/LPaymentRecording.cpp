#include "app/data/LPaymentRecording.h"

#include "app/data/LAllocationShares.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentForms.h"
#include "app/data/LProfile.h"
#include "app/data/LSortedInvoiceList.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <strings.h>

namespace {

// The intent of a recording: the payment's key, its fields, whether it was stored before
// and, when its customer or amount changed, the customer and amount the balance gives back.
constexpr const char* kOperationField = "Operation";
constexpr const char* kPaymentRecordOperation = "PaymentRecord";
constexpr const char* kKeyField = "Key";
constexpr const char* kStoredField = "Stored";
constexpr const char* kMovedField = "Moved";
constexpr const char* kFormerCustomerField = "FormerCustomer";
constexpr const char* kFormerAmountField = "FormerAmount";
constexpr const char* kFormIdField = "FormId";
constexpr const char* kPaymentFields[] = {"Date",     "Amount",       "PaymentMethod",
                                          "Customer", "PayRefNumber", "IsRefund"};

enum class Written { kYes, kKeyTaken, kFailed };

// 1. The payment's record with the fields, a new one made exclusively under the key and
// marked as the operation's, so that a run finished again knows it as its own.
Written WritePayment(LProfile& business, LOperationIntent& intent, const LRecord& arguments,
                     LPayment& payment) {
    LAppDataBaseList<LPayment> payments(business, kLListPayments);
    char key[kLFixedBufferSize], text[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    if (!key[0])
        return Written::kFailed;
    const bool stored = arguments.GetBool(kStoredField, false);
    if (payments.Open(payment, key)) {
        if (!stored && !intent.HoldsMark(payment))
            return Written::kKeyTaken;
    } else {
        payments.CreateNewRecordExclusive(payment, key);
        intent.Mark(payment);
        const LFileStoreSaveResult result = payments.Save(payment, true);
        payment.ClearUnsavedChanges();
        if (result != kLFileStoreSaved) {
            payment.Invalidate();
            return result == kLFileStoreKeyTaken ? Written::kKeyTaken : Written::kFailed;
        }
        intent.Remember(LFileStoreListBase(business.GetDataStore(), kLListPayments, kLListKeyField),
                        key);
    }
    for (const char* field : kPaymentFields) {
        arguments.GetString(field, "", text);
        payment.SetString(field, text);
    }
    return payment.Flush() ? Written::kYes : Written::kFailed;
}

LAllocationShares StoredShares(LPayment& payment, LProfile& business) {
    LStringLongTemplate<char> invoices, amounts;
    payment.GetAppliedToInvoices(invoices, business);
    payment.GetAppliedToInvoiceAmounts(amounts, business);
    return LAllocationSharesFromLists(invoices.c_str(), amounts.c_str());
}

// 2. The shares: what the payment applies beyond them is given back, then each is set. A
// finish after a kill takes no more than an invoice owes apart from this payment: another
// payment may have paid it since.
void SetShares(LProfile& business, LPayment& payment, const LRecord& arguments, bool finishing) {
    const bool refund = arguments.GetBool("IsRefund", false);
    const LAllocationShares shares = LAllocationSharesRead(arguments);
    // A new customer or amount gives back every share first, as the dialogs show it: the
    // shares then follow in their order.
    if (arguments.GetBool(kMovedField, false))
        LPaymentUnapply(payment, business, refund);
    for (const LAllocationShare& stored : StoredShares(payment, business)) {
        LInvoice invoice;
        if (LAllocationSharesOf(shares, stored.invoice.c_str()) == 0 &&
            business.GetInvoices().Open(invoice, stored.invoice.c_str()))
            LPaymentUnapply(payment, invoice, business, refund);
    }
    for (const LAllocationShare& share : shares) {
        long long amount = share.amount;
        const long long current = payment.GetAppliedAmount(share.invoice.c_str(), business);
        LInvoice invoice;
        if (amount == current || !business.GetInvoices().Open(invoice, share.invoice.c_str()))
            continue;
        if (finishing && !refund) {
            amount = LAllocationShareAsFinished(amount, invoice.GetInt64("Total", 0),
                                                invoice.GetAmountPaid(business), current);
            if (amount == current)
                continue;
        }
        if (amount != 0)
            LPaymentApplyToInvoice(payment, invoice, amount, business, refund);
        else
            LPaymentUnapply(payment, invoice, business, refund);
    }
}

// 3. The balances, each once: a new or moved payment lowers its customer's (a refund raises
// it), and a moved one gives back what it did to its former customer's.
void MoveBalances(LProfile& business, LOperationIntent& intent, const LRecord& arguments) {
    if (!arguments.GetBool(kMovedField, false))
        return;
    char customer[kLFixedBufferSize], former[kLFixedBufferSize];
    arguments.GetString("Customer", "", customer);
    arguments.GetString(kFormerCustomerField, "", former);
    const long long sign = arguments.GetBool("IsRefund", false) ? 1 : -1;
    long long delta = 0, given = 0;
    if (__builtin_mul_overflow(arguments.GetInt64("Amount", 0), sign, &delta) ||
        __builtin_mul_overflow(arguments.GetInt64(kFormerAmountField, 0), -sign, &given))
        return;
    if (strcmp(former, customer) == 0) {
        if (!__builtin_add_overflow(delta, given, &delta))
            LOperationMoveBalanceOnce(business, intent, customer, delta);
        return;
    }
    LOperationMoveBalanceOnce(business, intent, former, given);
    LOperationMoveBalanceOnce(business, intent, customer, delta);
}

} // namespace

LPaymentPlan::LPaymentPlan(LAllocationShares stored, bool kept)
    : m_stored(std::move(stored)), m_shares(kept ? m_stored : LAllocationShares{}) {}

void LPaymentPlan::Set(const char* invoice, long long amount) {
    for (LAllocationShare& share : m_shares)
        if (share.invoice == invoice) {
            share.amount = amount;
            return;
        }
    m_shares.push_back({invoice, amount});
}

long long LPaymentPlan::Of(const char* invoice) const {
    return LAllocationSharesOf(m_shares, invoice);
}

long long LPaymentPlan::StoredOf(const char* invoice) const {
    return LAllocationSharesOf(m_stored, invoice);
}

long long LPaymentPlan::Total() const {
    long long total = 0;
    for (const LAllocationShare& share : m_shares)
        total = LMoneyAddSaturated(total, share.amount);
    return total;
}

void LPaymentPlanShareOut(LPaymentPlan& plan, long long amount, bool refund,
                          LSortedInvoiceList& list) {
    if (refund)
        return;
    // Each row paid as the recording leaves it before the share-out: this payment's stored
    // share given back, the plan's set; a row paid only by it is in the order as unpaid.
    for (LSortedInvoice* row = list.GetInvoices().GetFirst(); row; row = row->pNext)
        row->iPaid = LMoneyAddSaturated(LMoneySubtractSaturated(row->iPaid, plan.StoredOf(row->szKey)),
                                        plan.Of(row->szKey));
    list.GetInvoices().Sort();
    long long remaining = LMoneySubtractSaturated(amount, plan.Total());
    for (const LSortedInvoice* row = list.GetInvoices().GetFirst(); row && remaining > 0;
         row = row->pNext) {
        const long long share =
            std::min(remaining, LMoneySubtractSaturated(row->iTotal, row->iPaid));
        if (share <= 0)
            continue;
        plan.Set(row->szKey, LMoneyAddSaturated(plan.Of(row->szKey), share));
        remaining -= share;
    }
}

void LPaymentRetotalQuietly(LProfile& business, const char* customer) {
    LCoreDataRetotalCustomerData job{&business, {}};
    snprintf(job.szCustomer, sizeof job.szCustomer, "%s", customer);
    LProcessInterfaceVoid process;
    Process(process, job);
}

LPaymentRecordResult LPaymentRecord(LProfile& business, LPaymentRecordEntry& entry,
                                    const std::function<void(LPaymentPlan&)>& settle,
                                    const std::function<void(const char* customer)>& retotal,
                                    LClaimState* claimState) {
    const auto notCurrent = [&](LClaimState state) {
        if (claimState)
            *claimState = state;
        return LPaymentRecordResult::kNotCurrent;
    };
    // The payment itself, or the form of a new one: a form recorded before answers with
    // its payment.
    const bool fromForm = entry.key.empty() && !entry.formId.empty();
    if (fromForm && !LPaymentFormIdIsValid(entry.formId))
        return LPaymentRecordResult::kFailed;
    std::optional<LPaymentFormClaim> form;
    if (fromForm) {
        form.emplace(business, entry.formId);
        if (!form->IsHeld())
            return notCurrent(LClaimState::kBusy);
        // Even when that payment was deleted since: the form stays recorded once.
        if (std::string recorded; form->FindRecorded(recorded)) {
            entry.key = recorded;
            return LPaymentRecordResult::kAlreadyRecorded;
        }
    }
    // The customers (the stored payment's and the one it goes to), then the payment.
    LAppDataBaseList<LPayment> payments(business, kLListPayments);
    LClaimSet claims(business);
    if (!entry.key.empty()) {
        LClaimState state =
            LClaimWithCustomer(claims, kLListPayments, entry.key.c_str(), entry.customer.c_str());
        // A key that names no payment is answered below (or makes a new one).
        if (state == LClaimState::kGone && !entry.version)
            state = LClaimState::kCurrent;
        if (state == LClaimState::kCurrent && entry.version)
            state = claims.Find(kLListPayments, entry.key.c_str())->Check(*entry.version);
        if (state != LClaimState::kCurrent)
            return notCurrent(state);
    } else {
        claims.AddCustomer(entry.customer.c_str());
        if (!claims.Claim())
            return notCurrent(LClaimState::kBusy);
    }
    // Read again under its claim: a customer renamed or deleted since the form named it takes
    // no payment, so that nothing is written under a name no longer stored.
    if (!LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
             .TestRecordExists(entry.customer.c_str())) {
        entry.goneCustomer = entry.customer;
        return notCurrent(LClaimState::kGone);
    }
    const LFileSyncBatch batch;
    LPayment payment;
    bool moved = true;
    const bool stored = !entry.key.empty() && payments.Open(payment, entry.key.c_str()) &&
                        payment.GetBool("IsRefund", false) == entry.refund;
    if (!entry.key.empty() && !stored && !entry.newWhenMissing)
        return LPaymentRecordResult::kNotFound;
    // The invoices it paid and those it pays, each still as its window showed it.
    if (stored) {
        LStringLongTemplate<char> paid;
        payment.GetAppliedToInvoices(paid, business);
        for (LCommaSeparatedListIteratorTemplate<char> it(paid); !it.IsFinished(); it.Next())
            claims.AddDocument(kLListInvoices, it.GetItem().c_str());
    }
    for (const LPaymentShownInvoice& invoice : entry.invoices)
        claims.AddDocument(kLListInvoices, invoice.key.c_str());
    if (entry.unpaidInvoices) {
        LSortedInvoiceList unpaid(business);
        unpaid.LoadUnpaidInvoices(entry.customer.c_str());
        for (const LSortedInvoice* row = unpaid.GetInvoices().GetFirst(); row; row = row->pNext)
            claims.AddDocument(kLListInvoices, row->szKey);
    }
    if (!claims.Claim())
        return notCurrent(LClaimState::kBusy);
    for (const LPaymentShownInvoice& shown : entry.invoices) {
        LInvoice invoice;
        LClaimState state = LClaimState::kCurrent;
        if (!business.GetInvoices().Open(invoice, shown.key.c_str()))
            state = LClaimState::kGone;
        else if (shown.shown && (invoice.GetInt64("Total", 0) != shown.total ||
                                 invoice.GetAmountPaid(business) != shown.paid))
            state = LClaimState::kChanged;
        if (state != LClaimState::kCurrent) {
            entry.changedInvoice = shown.key;
            return notCurrent(state);
        }
    }
    // One operation from the first write to the balances (LOperationJournal.h): a writer
    // killed on the way leaves it to the next start, which writes the record, sets its shares
    // and moves the balances once.
    char former[kLFixedBufferSize] = "";
    long long formerAmount = 0;
    if (stored) {
        payment.GetString("Customer", "", former);
        formerAmount = payment.GetInt64("Amount", 0);
        moved = strcasecmp(former, entry.customer.c_str()) != 0 || formerAmount != entry.amount;
    }
    // The shares, decided now and kept in the intent: only invoices claimed above.
    LPaymentPlan plan(stored ? StoredShares(payment, business) : LAllocationShares{},
                      stored && !moved);
    if (settle)
        settle(plan);
    for (const LAllocationShare& share : plan.Shares())
        if (share.amount != plan.StoredOf(share.invoice.c_str()) &&
            !claims.Find(kLListInvoices, share.invoice.c_str())) {
            entry.changedInvoice = share.invoice;
            return notCurrent(LClaimState::kChanged);
        }
    LRecord arguments;
    LAllocationSharesWrite(arguments, plan.Shares());
    arguments.SetString(kOperationField, kPaymentRecordOperation);
    arguments.SetBool(kStoredField, stored);
    arguments.SetBool(kMovedField, moved);
    arguments.SetString(kFormerCustomerField, stored ? former : "");
    arguments.SetInt64(kFormerAmountField, stored ? formerAmount : 0);
    arguments.SetString("Date", entry.date.c_str());
    arguments.SetInt64("Amount", entry.amount);
    arguments.SetString("PaymentMethod", entry.method.c_str());
    arguments.SetString("Customer", entry.customer.c_str());
    arguments.SetString("PayRefNumber", entry.reference.c_str());
    arguments.SetString("IsRefund", entry.refund ? "1" : "0");
    arguments.SetString(kFormIdField, form ? entry.formId.c_str() : "");
    LOperationIntent intent;
    for (;;) {
        if (!stored) {
            char fresh[kLFixedBufferSize];
            if (!LPaymentCreatePrimaryKey(business, fresh)) {
                entry.key.clear();
                return LPaymentRecordResult::kFailed;
            }
            entry.key = fresh;
        }
        arguments.SetString(kKeyField, entry.key.c_str());
        if (!intent.Begin(business, arguments))
            return LPaymentRecordResult::kFailed;
        payment.Invalidate();
        const Written written = WritePayment(business, intent, arguments, payment);
        if (written == Written::kYes)
            break;
        intent.End();
        if (written == Written::kFailed || stored) {
            if (!stored)
                entry.key.clear();
            return LPaymentRecordResult::kFailed;
        }
    }
    LCustomer customer;
    if (LAppDataBaseList<LCustomer>(business, kLListCustomers)
            .Open(customer, entry.customer.c_str())) {
        customer.SetString("Active", "1");
        customer.Flush();
    }
    SetShares(business, payment, arguments, false);
    MoveBalances(business, intent, arguments);
    intent.End();
    // As the file has it, without the operation's mark.
    payment.Invalidate();
    if (!payments.Open(payment, entry.key.c_str()))
        return LPaymentRecordResult::kFailed;
    if (moved) {
        if (stored && strcasecmp(former, entry.customer.c_str()) != 0)
            retotal(former);
        retotal(entry.customer.c_str());
    }
    payment.SetInt64(kLQVRevisionField, LDocumentGetRevision(payment) + 1);
    payment.Flush();
    // An editor that opened an invoice it paid is told it changed.
    for (const LPaymentShownInvoice& invoice : entry.invoices)
        if (LDocumentClaim* claim = claims.Find(kLListInvoices, invoice.key.c_str()))
            claim->Advance();
    if (entry.version)
        *entry.version = LDocumentVersionOf(business, payment);
    if (form)
        form->NoteRecorded(entry.key);
    return moved ? LPaymentRecordResult::kSavedAndMoved : LPaymentRecordResult::kSaved;
}

std::string LPaymentRefusalMessage(const LPaymentRecordEntry& entry, LClaimState state,
                                   const char* kindName) {
    char text[kLFixedBufferSize * 2];
    if (!entry.goneCustomer.empty() && state == LClaimState::kGone) {
        tplsnprintf(text, sizeof text,
                    "取引先「%s」は、ほかのユーザーが名前を変更したか削除しました。%sは記録されて"
                    "いません。取引先を選び直してください。",
                    entry.goneCustomer.c_str(), kindName);
        return text;
    }
    if (entry.changedInvoice.empty() ||
        (state != LClaimState::kChanged && state != LClaimState::kGone))
        return LClaimMessage(state, kindName);
    if (state == LClaimState::kGone)
        return LClaimInvoiceDeletedMessage(entry.changedInvoice.c_str(), kindName);
    tplsnprintf(text, sizeof text,
                "請求書「%s」は、表示した後にほかのユーザーが変更しました。%sは記録されて"
                "いません。割り当てを確認してから、もう一度記録してください。",
                entry.changedInvoice.c_str(), kindName);
    return text;
}

bool LPaymentRecordingFinish(LProfile& business, LOperationIntent& intent,
                             const LRecord& arguments) {
    char operation[kLFixedBufferSize], formId[kLFixedBufferSize], key[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kPaymentRecordOperation) != 0)
        return false;
    LPayment payment;
    if (WritePayment(business, intent, arguments, payment) == Written::kYes) {
        SetShares(business, payment, arguments, true);
        MoveBalances(business, intent, arguments);
        // The form recorded its payment: posted again, it records none.
        arguments.GetString(kFormIdField, "", formId);
        arguments.GetString(kKeyField, "", key);
        if (formId[0]) {
            LPaymentFormClaim form(business, formId);
            if (form.IsHeld())
                form.NoteRecorded(key);
        }
    }
    payment.Invalidate();
    intent.End();
    char customer[kLFixedBufferSize];
    for (const char* field : {kFormerCustomerField, "Customer"}) {
        arguments.GetString(field, "", customer);
        if (customer[0])
            LPaymentRetotalQuietly(business, customer);
    }
    return true;
}

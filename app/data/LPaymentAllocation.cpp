#include "app/data/LPaymentAllocation.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr const char* kAmountPaidField = "AmountPaid";
constexpr const char* kAmountRefundedField = "AmountRefunded";
constexpr const char* kAmountsField = "InvoiceAmounts";
constexpr const char* kPaymentKeysField = "InvoiceNumber";
constexpr const char* kCreditNoteKeysField = "InvoiceNumbers";
constexpr const char* kReceiptNumberField = "Number";
// "AmountRefunded" of an invoice whose refunds are to be recomputed.
constexpr long long kAmountRefundedUnknown = -1;
constexpr size_t kAmountTextSize = 32;

LFileStoreListBase PaymentsOf(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListPayments, kLListKeyField);
}

// The intents: an allocation names the invoices whose amounts it moves; deleting a payment
// also names the payment, its customer and whether it is a refund.
constexpr const char* kOperationField = "Operation";
constexpr const char* kAllocationOperation = "Allocation";
constexpr const char* kDeletePaymentOperation = "DeletePayment";
constexpr const char* kInvoicesField = "Invoices";
constexpr const char* kKeyField = "Key";
constexpr const char* kRefundField = "Refund";
// An application that also moves the customer's balance (LInvoiceApplyPayment and
// LInvoiceApplyCreditNote, when the customer has nothing unallocated): the payment or
// credit note, the invoice, the amount the allocation becomes, the customer and the amount
// the balance goes down by.
constexpr const char* kAllocationBalanceOperation = "AllocationBalance";
constexpr const char* kCreditNoteField = "CreditNote";
constexpr const char* kInvoiceField = "Invoice";
constexpr const char* kAmountField = "Amount";
constexpr const char* kReductionField = "Reduction";

// Calls of this thread made inside an operation that has an intent.
thread_local int t_allocationDepth = 0;

// The outermost allocation call of a thread writes the intent and ends it on return. An
// intent that cannot be written is in the day log; the call goes on as before.
class AllocationScope {
public:
    AllocationScope(LProfile& profile, const char* invoices)
        : m_lock(profile, LAllocationLock::kLive) {
        if (t_allocationDepth++ > 0)
            return;
        LRecord arguments;
        arguments.SetString(kOperationField, kAllocationOperation);
        arguments.SetString(kInvoicesField, invoices);
        m_begun = m_intent.Begin(profile, arguments);
    }
    ~AllocationScope() {
        if (--t_allocationDepth == 0 && m_begun)
            m_intent.End();
    }
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

private:
    // Taken before the intent is written, let go after it ended.
    LAllocationLock m_lock;
    LOperationIntent m_intent;
    bool m_begun = false;
};

// The two sides of an invoice that allocations count on, and their caches.
enum InvoiceSide : int {
    kPaidSide,
    kRefundedSide,
};

const char* CacheField(InvoiceSide side) {
    return side == kRefundedSide ? kAmountRefundedField : kAmountPaidField;
}

InvoiceSide PaymentSide(bool refund) {
    return refund ? kRefundedSide : kPaidSide;
}

bool IsRefund(const LPayment& payment) {
    return payment.GetBool("IsRefund", false);
}

// Walks the invoice keys and the amounts of an allocation side by side; the walk ends
// with the shorter list.
class AllocationWalk {
public:
    AllocationWalk(const char* keys, const char* amounts) : m_keys(keys), m_amounts(amounts) {}
    bool IsFinished() const { return m_keys.IsFinished() || m_amounts.IsFinished(); }
    void Next() {
        m_keys.Next();
        m_amounts.Next();
    }
    const char* GetKey() const { return m_keys.GetItem().c_str(); }
    const char* GetAmountText() const { return m_amounts.GetItem().c_str(); }
    long long GetAmount() const { return ttoi64template(GetAmountText()); }

private:
    LCommaSeparatedListIteratorTemplate<char> m_keys;
    LCommaSeparatedListIteratorTemplate<char> m_amounts;
};

// Keys go in bare, amounts quoted.
void AppendAllocation(LStringLongTemplate<char>& keys, LStringLongTemplate<char>& amounts,
                      const char* key, const char* amountText) {
    LCommaSeparatedListAppendDirect(keys, key);
    LCommaSeparatedListAppend(amounts, amountText);
}

void AppendAllocation(LStringLongTemplate<char>& keys, LStringLongTemplate<char>& amounts,
                      const char* key, long long amount) {
    char text[kAmountTextSize];
    tplsnprintf(text, sizeof text, "%lld", amount);
    AppendAllocation(keys, amounts, key, text);
}

void WriteAllocation(LRecord& record, const char* keysField, const LStringLongTemplate<char>& keys,
                     const LStringLongTemplate<char>& amounts) {
    record.SetString(kAmountsField, amounts.c_str());
    record.SetString(keysField, keys.c_str());
}

// The allocation of the older form: the invoices of the list that open, each taking the
// smaller of its total and what is left of amount, until nothing is left.
void DeriveAllocation(LProfile& profile, const LRecord& record, const char* keysField,
                      long long amount, LStringLongTemplate<char>& keys,
                      LStringLongTemplate<char>& amounts) {
    LStringLongTemplate<char> listed;
    record.GetString(keysField, "", listed);
    keys.Empty();
    amounts.Empty();
    long long remaining = amount;
    for (LCommaSeparatedListIteratorTemplate<char> it(listed); !it.IsFinished() && remaining > 0;
         it.Next()) {
        LInvoice invoice;
        if (!profile.GetInvoices().Open(invoice, it.GetItem().c_str()))
            continue;
        long long share = std::min(invoice.GetInt64("Total", 0), remaining);
        AppendAllocation(keys, amounts, it.GetItem().c_str(), share);
        remaining = LMoneySubtractSaturated(remaining, share);
    }
}

// The amounts first: reading them may derive both lists of the older form.
template <class Record>
void ReadAllocation(Record& record, LProfile& profile, LStringLongTemplate<char>& keys,
                    LStringLongTemplate<char>& amounts) {
    record.GetAppliedToInvoiceAmounts(amounts, profile);
    record.GetAppliedToInvoices(keys, profile);
}

template <class Record>
long long AppliedAmount(Record& record, const char* invoiceKey, LProfile& profile) {
    LStringLongTemplate<char> keys, amounts;
    ReadAllocation(record, profile, keys, amounts);
    for (AllocationWalk walk(keys, amounts); !walk.IsFinished(); walk.Next()) {
        long long amount = walk.GetAmount();
        if (amount != 0 && strcmp(walk.GetKey(), invoiceKey) == 0)
            return amount;
    }
    return 0;
}

template <class Record>
bool IsAppliedTo(Record& record, const char* invoiceKey, LProfile& profile) {
    LStringLongTemplate<char> keys;
    record.GetAppliedToInvoices(keys, profile);
    return LCommaSeparatedListContains(keys, invoiceKey);
}

// Calls visit (record) with each record of the list applied to the invoice, as a walk of the
// list testing IsAppliedTo does, until visit answers false. Only the records the kept
// allocations name for the invoice are read, in their keys' order; a staged business's
// records are walked. A record that visit changed is saved before the next.
template <class Record, class Visit>
void ForEachAppliedTo(LProfile& profile, const LFileStoreListBase& list, const char* invoiceKey,
                      Visit&& visit) {
    const std::string invoice = invoiceKey;
    std::vector<std::string> keys;
    if (!LKeptAllocationsNaming(profile, invoice.c_str(), std::is_same_v<Record, LCreditNote>,
                                keys)) {
        LForEachRecord<Record>(list, [&](Record& record) {
            return !IsAppliedTo(record, invoice.c_str(), profile) || visit(record);
        });
        return;
    }
    for (const std::string& key : keys) {
        Record record;
        if (!list.Open(record, key.c_str()) || !IsAppliedTo(record, invoice.c_str(), profile))
            continue;
        const bool more = visit(record);
        if (record.HasUnsavedChanges() && !record.Flush())
            LOGERRORF("レコード「%s」を保存できませんでした", record.GetPrimaryKey());
        if (!more)
            return;
    }
}

// Rebuilds the lists without every position of the invoice and writes them; removed is the
// amount at the last such position, 0 when there is none.
template <class Record>
long long RemoveInvoice(Record& record, const char* keysField, const char* invoiceKey,
                        LProfile& profile) {
    LStringLongTemplate<char> keys, amounts, keptKeys, keptAmounts;
    ReadAllocation(record, profile, keys, amounts);
    long long removed = 0;
    for (AllocationWalk walk(keys, amounts); !walk.IsFinished(); walk.Next()) {
        if (strcmp(walk.GetKey(), invoiceKey) == 0)
            removed = walk.GetAmount();
        else
            AppendAllocation(keptKeys, keptAmounts, walk.GetKey(), walk.GetAmountText());
    }
    WriteAllocation(record, keysField, keptKeys, keptAmounts);
    return removed;
}

bool HasAllocations(const LInvoice& invoice) {
    return invoice.GetPrimaryKey()[0] && !invoice.IsDraft();
}

// The cache that an amount is about to move, rebuilt and stored first when it is missing,
// so that the rebuild does not count the change twice. Only recording and editing an
// allocation repairs a cache; reading one computes what is missing in memory.
void PrepareCache(LProfile& profile, LInvoice& invoice, InvoiceSide side) {
    if (!HasAllocations(invoice))
        return;
    if (side == kRefundedSide) {
        long long refunded = invoice.GetInt64(kAmountRefundedField, kAmountRefundedUnknown);
        if (refunded == kAmountRefundedUnknown)
            invoice.UpdateAmountRefunded(profile);
    } else if (!invoice.TestFieldExists(kAmountPaidField)) {
        invoice.UpdateAmountPaid(profile);
    }
}

// The record shows a value that its file already holds.
void ShowStoredValue(LRecord& record, const char* field, long long value) {
    record.SetInt64(field, value);
    record.FindField(field)->bChanged = false;
    record.ClearUnsavedChanges();
}

// Adds delta to the invoice's "AmountPaid" or "AmountRefunded" and saves it. A recorded
// invoice's file changes under its lock, from the value the file holds; an amount that would
// leave the 64-bit range changes nothing.
void ChangeInvoiceAmount(LProfile& profile, LInvoice& invoice, InvoiceSide side, long long delta) {
    if (delta == 0)
        return;
    const char* field = CacheField(side);
    long long known = invoice.GetInt64(field, 0);
    if (side == kRefundedSide && known == kAmountRefundedUnknown)
        known = 0;
    const LFileStoreListBase& recorded = profile.GetInvoices();
    const char* key = invoice.GetLoadedKey();
    if (!invoice.IsBound() || !key[0] || !recorded.TestRecordExists(key)) {
        if (LMoneyAdd(known, delta)) {
            invoice.SetInt64(field, known);
            invoice.Flush();
        }
        return;
    }
    if (!invoice.Flush())
        return;
    long long value = 0;
    bool changed = recorded.Update(key, [&](LRecord& record) {
        if (!record.GetFields().GetFirst())
            return false;
        value = record.GetInt64(field, known);
        if (side == kRefundedSide && value == kAmountRefundedUnknown)
            value = known;
        if (!LMoneyAdd(value, delta))
            return false;
        record.SetInt64(field, value);
        return true;
    });
    if (changed)
        ShowStoredValue(invoice, field, value);
}

void SubtractFromInvoice(LProfile& profile, LInvoice& invoice, InvoiceSide side, long long amount) {
    long long delta;
    if (LMoneyNegate(amount, delta))
        ChangeInvoiceAmount(profile, invoice, side, delta);
}

// A credit-note amount counts on the refunded side when negative, else on the paid side.
InvoiceSide CreditNoteSide(long long amount) {
    return amount < 1 ? kRefundedSide : kPaidSide;
}

// The sum on one side of the invoice of what its customer's records apply to it: the
// payments (or refunds), and the credit notes' amounts of that side. Nothing is written.
long long SumOfAllocations(LProfile& profile, const LInvoice& invoice, InvoiceSide side) {
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    const char* key = invoice.GetPrimaryKey();
    bool refunds = side == kRefundedSide;
    long long sum = 0;
    // From the sums kept per payment and credit note, unless an allocation of the older form
    // names the invoice.
    if (LKeptAllocationSum(profile, customer, key, refunds, sum))
        return sum;
    sum = 0;
    LForEachRecord<LPayment>(PaymentsOf(profile), [&](LPayment& payment) {
        if (IsRefund(payment) == refunds && LRecordIsOfCustomer(payment, customer))
            sum = LMoneyAddSaturated(sum, payment.GetAppliedAmount(key, profile));
        return true;
    });
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        if (!LRecordIsOfCustomer(creditNote, customer))
            return true;
        long long amount = creditNote.GetAppliedAmount(key, profile);
        if (amount != 0 && CreditNoteSide(amount) == side)
            sum = LMoneyAddSaturated(sum, amount);
        return true;
    });
    return sum;
}

// Brings the invoice's paid amount down to its total: the allocations to it met first (in
// the order of their records' keys) give up the excess, a larger one trimmed, the others
// removed. appliedOf (record)
// is the allocation that may give up, 0 for a record to pass over; trim (record, amount)
// sets it to amount, remove (record) answers the amount it removed. True when one changed.
template <class Record, class AppliedOf, class Trim, class Remove>
bool GiveUpExcessPaid(LProfile& profile, LInvoice& invoice, const LFileStoreListBase& list,
                      AppliedOf appliedOf, Trim trim, Remove remove) {
    long long paid = invoice.GetAmountPaid(profile);
    long long total = invoice.GetInt64("Total", 0);
    if (total >= paid)
        return false;
    // Only the records that name the invoice are opened.
    long long excess = LMoneySubtractSaturated(paid, total);
    bool changed = false;
    ForEachAppliedTo<Record>(profile, list, invoice.GetPrimaryKey(), [&](Record& record) {
        long long applied = appliedOf(record);
        if (applied == 0)
            return true;
        if (excess < applied) {
            trim(record, applied - excess);
            excess = 0;
        } else {
            excess = LMoneySubtractSaturated(excess, remove(record));
        }
        invoice.Flush();
        changed = true;
        return excess > 0;
    });
    return changed;
}

void ChangeBalance(LProfile& profile, const char* customer, long long reduction) {
    long long delta;
    if (LMoneyNegate(reduction, delta))
        LCustomerChangeBalance(profile, customer, delta);
}

// The keys or the amounts of a payment's or credit note's allocation: as stored when
// storedWhen exists, else derived from the older form's key list (total is "Amount" or
// "Total"). Reading never writes: the older form is converted where an allocation is
// recorded or removed, which writes both lists anyway.
template <class Document>
void ReadAllocation(const Document& document, const char* keysField, const char* storedWhen,
                    const char* totalField, LStringLongTemplate<char>* keys,
                    LStringLongTemplate<char>* amounts, LProfile& profile) {
    if (document.TestFieldExists(storedWhen)) {
        if (keys)
            document.GetString(keysField, "", *keys);
        if (amounts)
            document.GetString(kAmountsField, "", *amounts);
        return;
    }
    LStringLongTemplate<char> derivedKeys, derivedAmounts;
    DeriveAllocation(profile, document, keysField, document.GetInt64(totalField, 0),
                     keys ? *keys : derivedKeys, amounts ? *amounts : derivedAmounts);
}

void CopyCustomer(LRecord& target, const LRecord& source) {
    char customer[kLFixedBufferSize];
    source.GetString("Customer", "", customer);
    target.SetString("Customer", customer);
}

// Deleting a payment (refund), from the start and when an interrupted deletion is finished:
// the balance moves once; taking back an allocation empties the payment's lists after
// moving the invoices' amounts, so a second run finds nothing to take back, and a finish
// brings the invoices' amounts to the stored allocations before anything reads them.
void RunPaymentDeletion(LProfile& profile, LOperationIntent& intent, const LRecord& arguments,
                        bool finishing) {
    LAllocationsUnderIntent underIntent(profile);
    char key[kLFixedBufferSize], customer[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    arguments.GetString("Customer", "", customer);
    bool refund = arguments.GetBool(kRefundField, false);
    LStringLongTemplate<char> invoices;
    arguments.GetString(kInvoicesField, "", invoices);
    // What recording it did to the balance is taken back.
    LFileStoreListBase payments = PaymentsOf(profile);
    LPayment payment;
    if (key[0] && payments.Open(payment, key)) {
        long long amount = payment.GetInt64("Amount", 0), delta = amount;
        if (customer[0] && (!refund || LMoneyNegate(amount, delta))) {
            LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
            intent.UpdateOnce(customers, customer, [&](LRecord& record) {
                long long balance = record.GetInt64("Balance", 0);
                if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, delta))
                    return false;
                record.SetInt64("Balance", balance);
                return true;
            });
        }
        LPaymentUnapply(payment, profile, refund);
        payment.Invalidate();
    }
    if (key[0])
        payments.Delete(key);
    if (finishing)
        LInvoicesRepairAmounts(profile, invoices.c_str());
    // A refund takes the credit-note allocations of the refunded invoices with it.
    if (refund) {
        LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
            if (!LRecordIsOfCustomer(creditNote, customer))
                return true;
            for (LCommaSeparatedListIteratorTemplate<char> it(invoices); !it.IsFinished();
                 it.Next()) {
                LInvoice invoice;
                if (profile.GetInvoices().Open(invoice, it.GetItem().c_str()))
                    LCreditNoteUnapply(creditNote, invoice, profile);
            }
            return true;
        });
    }
    // The customer's other payments fill what it paid.
    for (LCommaSeparatedListIteratorTemplate<char> it(invoices); !it.IsFinished(); it.Next()) {
        LInvoice invoice;
        if (profile.GetInvoices().Open(invoice, it.GetItem().c_str()))
            LInvoiceApplyPayment(profile, invoice);
    }
    LCustomerUpdateOldestDueDate(profile, customer);
    intent.End();
}

} // namespace

void LPayment::GetAppliedToInvoices(LStringLongTemplate<char>& keys, LProfile& profile) {
    ReadAllocation(*this, kPaymentKeysField, kAmountsField, "Amount", &keys, nullptr, profile);
}

void LPayment::GetAppliedToInvoiceAmounts(LStringLongTemplate<char>& amounts, LProfile& profile) {
    ReadAllocation(*this, kPaymentKeysField, kAmountsField, "Amount", nullptr, &amounts, profile);
}

void LPayment::UpdateInvoiceAmounts(LStringLongTemplate<char>& keys,
                                    LStringLongTemplate<char>& amounts, LProfile& profile) {
    DeriveAllocation(profile, *this, kPaymentKeysField, GetInt64("Amount", 0), keys, amounts);
    WriteAllocation(*this, kPaymentKeysField, keys, amounts);
}

long long LPayment::GetAppliedAmount(const char* invoiceKey, LProfile& profile) {
    return AppliedAmount(*this, invoiceKey, profile);
}

long long LPayment::GetUnappliedAmount(LProfile& profile) {
    LStringLongTemplate<char> amounts;
    GetAppliedToInvoiceAmounts(amounts, profile);
    long long unapplied = GetInt64("Amount", 0);
    for (LCommaSeparatedListIteratorTemplate<char> it(amounts); !it.IsFinished(); it.Next())
        unapplied = LMoneySubtractSaturated(unapplied, ttoi64template(it.GetItem().c_str()));
    return unapplied;
}

bool LPayment::IsAppliedToInvoicesDiscounted(LProfile& profile) {
    LStringLongTemplate<char> keys;
    GetAppliedToInvoices(keys, profile);
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        LInvoice invoice;
        if (profile.GetInvoices().Open(invoice, it.GetItem().c_str()) &&
            invoice.CheckItemDiscount())
            return true;
    }
    return false;
}

void LCreditNote::GetAppliedToInvoices(LStringLongTemplate<char>& keys, LProfile& profile) {
    // A credit note's key list is taken as stored whenever it exists.
    ReadAllocation(*this, kCreditNoteKeysField, kCreditNoteKeysField, "Total", &keys, nullptr,
                   profile);
}

void LCreditNote::GetAppliedToInvoiceAmounts(LStringLongTemplate<char>& amounts,
                                             LProfile& profile) {
    ReadAllocation(*this, kCreditNoteKeysField, kAmountsField, "Total", nullptr, &amounts, profile);
}

void LCreditNote::UpdateInvoiceAmounts(LStringLongTemplate<char>& keys,
                                       LStringLongTemplate<char>& amounts, LProfile& profile) {
    DeriveAllocation(profile, *this, kCreditNoteKeysField, GetInt64("Total", 0), keys, amounts);
    WriteAllocation(*this, kCreditNoteKeysField, keys, amounts);
    Flush();
}

long long LCreditNote::GetAppliedAmount(const char* invoiceKey, LProfile& profile) {
    return AppliedAmount(*this, invoiceKey, profile);
}

long long LCreditNote::GetTotalAppliedAmount(LProfile& profile) {
    LStringLongTemplate<char> amounts;
    GetAppliedToInvoiceAmounts(amounts, profile);
    long long sum = 0;
    for (LCommaSeparatedListIteratorTemplate<char> it(amounts); !it.IsFinished(); it.Next())
        sum = LMoneyAddSaturated(sum, LMoneyAbsSaturated(ttoi64template(it.GetItem().c_str())));
    return sum;
}

long long LInvoice::GetAmountPaid(LProfile& profile) {
    if (!HasAllocations(*this))
        return 0;
    if (!TestFieldExists(kAmountPaidField))
        return SumOfAllocations(profile, *this, kPaidSide);
    return GetInt64(kAmountPaidField, 0);
}

long long LInvoice::GetAmountRefunded(LProfile& profile) {
    if (!HasAllocations(*this))
        return 0;
    long long refunded = GetInt64(kAmountRefundedField, kAmountRefundedUnknown);
    if (refunded == kAmountRefundedUnknown)
        return SumOfAllocations(profile, *this, kRefundedSide);
    return refunded;
}

long long LInvoice::UpdateAmountPaid(LProfile& profile) {
    long long sum = SumOfAllocations(profile, *this, kPaidSide);
    SetInt64(kAmountPaidField, sum);
    Flush();
    return RemoveExcessPayments(profile) ? GetInt64("Total", 0) : sum;
}

long long LInvoice::UpdateAmountRefunded(LProfile& profile) {
    long long sum = SumOfAllocations(profile, *this, kRefundedSide);
    SetInt64(kAmountRefundedField, sum);
    Flush();
    return sum;
}

bool LInvoice::RemoveExcessPayments(LProfile& profile) {
    return GiveUpExcessPaid<LPayment>(
        profile, *this, PaymentsOf(profile),
        [&](LPayment& payment) {
            return IsRefund(payment) ? 0 : payment.GetAppliedAmount(GetPrimaryKey(), profile);
        },
        [&](LPayment& payment, long long amount) {
            LPaymentApplyToInvoice(payment, *this, amount, profile, false);
        },
        [&](LPayment& payment) { return LPaymentUnapply(payment, *this, profile, false); });
}

bool LInvoice::RemoveExcessCreditNotes(LProfile& profile) {
    return GiveUpExcessPaid<LCreditNote>(
        profile, *this, profile.GetCreditNotes(),
        [&](LCreditNote& creditNote) {
            return std::max(creditNote.GetAppliedAmount(GetPrimaryKey(), profile), 0LL);
        },
        [&](LCreditNote& creditNote, long long amount) {
            LCreditNoteApplyToInvoice(creditNote, *this, amount, profile);
        },
        [&](LCreditNote& creditNote) { return LCreditNoteUnapply(creditNote, *this, profile); });
}

long long LPaymentApplyToInvoice(LPayment& payment, LInvoice& invoice, long long amount,
                                 LProfile& profile, bool refund) {
    const char* key = invoice.GetPrimaryKey();
    AllocationScope scope(profile, key);
    InvoiceSide side = PaymentSide(refund);
    // The allocation it replaces.
    if (payment.GetAppliedAmount(key, profile) > 0)
        LPaymentUnapply(payment, invoice, profile, refund);
    // The amount it adds to.
    PrepareCache(profile, invoice, side);
    // At the end of the lists; saved at the end.
    LStringLongTemplate<char> keys, amounts;
    ReadAllocation(payment, profile, keys, amounts);
    AppendAllocation(keys, amounts, key, amount);
    WriteAllocation(payment, kPaymentKeysField, keys, amounts);
    ChangeInvoiceAmount(profile, invoice, side, amount);
    invoice.RemoveExcessPayments(profile);
    // Saved before the intent ends: an invoice amount never stays moved by an allocation that
    // no payment holds.
    payment.Flush();
    return amount;
}

long long LPaymentUnapply(LPayment& payment, LInvoice& invoice, LProfile& profile, bool refund) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    InvoiceSide side = PaymentSide(refund);
    long long removed = RemoveInvoice(payment, kPaymentKeysField, invoice.GetPrimaryKey(), profile);
    if (removed != 0)
        PrepareCache(profile, invoice, side);
    payment.Flush();
    SubtractFromInvoice(profile, invoice, side, removed);
    return removed;
}

void LPaymentUnapply(LPayment& payment, LProfile& profile, bool refund) {
    InvoiceSide side = PaymentSide(refund);
    LStringLongTemplate<char> keys, amounts;
    ReadAllocation(payment, profile, keys, amounts);
    AllocationScope scope(profile, keys.c_str());
    for (AllocationWalk walk(keys, amounts); !walk.IsFinished(); walk.Next()) {
        long long amount = walk.GetAmount();
        LInvoice invoice;
        if (amount == 0 || !LInvoiceOpen(profile, invoice, walk.GetKey()))
            continue;
        PrepareCache(profile, invoice, side);
        SubtractFromInvoice(profile, invoice, side, amount);
    }
    WriteAllocation(payment, kPaymentKeysField, "", "");
    payment.Flush();
}

long long LCreditNoteApplyToInvoice(LCreditNote& creditNote, LInvoice& invoice, long long amount,
                                    LProfile& profile) {
    const char* key = invoice.GetPrimaryKey();
    AllocationScope scope(profile, key);
    InvoiceSide side = CreditNoteSide(amount);
    // The allocation it replaces, on either side.
    if (creditNote.GetAppliedAmount(key, profile) != 0)
        LCreditNoteUnapply(creditNote, invoice, profile);
    PrepareCache(profile, invoice, side);
    LStringLongTemplate<char> keys, amounts;
    ReadAllocation(creditNote, profile, keys, amounts);
    AppendAllocation(keys, amounts, key, amount);
    WriteAllocation(creditNote, kCreditNoteKeysField, keys, amounts);
    creditNote.Flush();
    ChangeInvoiceAmount(profile, invoice, side, amount);
    invoice.RemoveExcessCreditNotes(profile);
    return amount;
}

long long LCreditNoteUnapply(LCreditNote& creditNote, LInvoice& invoice, LProfile& profile) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    long long removed =
        RemoveInvoice(creditNote, kCreditNoteKeysField, invoice.GetPrimaryKey(), profile);
    InvoiceSide side = CreditNoteSide(removed);
    if (removed != 0)
        PrepareCache(profile, invoice, side);
    creditNote.Flush();
    SubtractFromInvoice(profile, invoice, side, removed);
    return removed;
}

void LCreditNoteUnapply(LCreditNote& creditNote, LProfile& profile) {
    LStringLongTemplate<char> keys, amounts;
    ReadAllocation(creditNote, profile, keys, amounts);
    AllocationScope scope(profile, keys.c_str());
    for (AllocationWalk walk(keys, amounts); !walk.IsFinished(); walk.Next()) {
        long long amount = walk.GetAmount();
        LInvoice invoice;
        if (amount == 0 || !LInvoiceOpen(profile, invoice, walk.GetKey()))
            continue;
        InvoiceSide side = CreditNoteSide(amount);
        PrepareCache(profile, invoice, side);
        SubtractFromInvoice(profile, invoice, side, amount);
    }
    WriteAllocation(creditNote, kCreditNoteKeysField, "", "");
    creditNote.Flush();
}

long long LInvoiceGetAmountOwed(LProfile& profile, LInvoice& invoice) {
    return LMoneySubtractSaturated(invoice.GetInt64("Total", 0), invoice.GetAmountPaid(profile));
}

void LOperationMoveBalanceOnce(LProfile& profile, LOperationIntent& intent, const char* customer,
                               long long delta) {
    if (!customer[0] || delta == 0)
        return;
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    intent.UpdateOnce(customers, customer, [delta](LRecord& record) {
        long long balance = record.GetInt64("Balance", 0);
        if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, delta))
            return false;
        record.SetInt64("Balance", balance);
        return true;
    });
}

void LOperationLowerBalanceOnce(LProfile& profile, LOperationIntent& intent,
                                const LRecord& arguments, long long amount) {
    char customer[kLFixedBufferSize];
    arguments.GetString("Customer", "", customer);
    long long delta;
    if (LMoneyNegate(amount, delta))
        LOperationMoveBalanceOnce(profile, intent, customer, delta);
}

namespace {

// The application and its balance change, from the start and when an interrupted one is
// finished: an allocation already at its amount is left as it is, the balance moves once.
void RunAllocationBalance(LProfile& profile, LOperationIntent& intent, const LRecord& arguments,
                          LPayment* payment, LCreditNote* creditNote, LInvoice& invoice) {
    long long amount = arguments.GetInt64(kAmountField, 0);
    if (payment && payment->GetAppliedAmount(invoice.GetPrimaryKey(), profile) != amount)
        LPaymentApplyToInvoice(*payment, invoice, amount, profile, false);
    if (creditNote && creditNote->GetAppliedAmount(invoice.GetPrimaryKey(), profile) != amount)
        LCreditNoteApplyToInvoice(*creditNote, invoice, amount, profile);
    LOperationLowerBalanceOnce(profile, intent, arguments, arguments.GetInt64(kReductionField, 0));
    intent.End();
}

// Applies the payment or credit note to the invoice with amount and takes reduction off the
// customer's balance, both under one intent of their own.
void ApplyWithBalance(LProfile& profile, LPayment* payment, LCreditNote* creditNote,
                      LInvoice& invoice, long long amount, const char* customer,
                      long long reduction) {
    LRecord arguments;
    arguments.SetString(kOperationField, kAllocationBalanceOperation);
    arguments.SetString(payment ? kKeyField : kCreditNoteField,
                        payment ? payment->GetPrimaryKey() : creditNote->GetPrimaryKey());
    arguments.SetString(kInvoiceField, invoice.GetPrimaryKey());
    arguments.SetInt64(kAmountField, amount);
    arguments.SetString("Customer", customer);
    arguments.SetInt64(kReductionField, reduction);
    LOperationIntent intent;
    if (intent.Begin(profile, arguments)) {
        RunAllocationBalance(profile, intent, arguments, payment, creditNote, invoice);
        return;
    }
    // Without an intent, as before.
    if (payment)
        LPaymentApplyToInvoice(*payment, invoice, amount, profile, false);
    else
        LCreditNoteApplyToInvoice(*creditNote, invoice, amount, profile);
    ChangeBalance(profile, customer, reduction);
}

// Finishes an interrupted application with its balance change.
void FinishAllocationBalance(LProfile& profile, LOperationIntent& intent,
                             const LRecord& arguments) {
    char key[kLFixedBufferSize], creditNoteKey[kLFixedBufferSize], invoiceKey[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    arguments.GetString(kCreditNoteField, "", creditNoteKey);
    arguments.GetString(kInvoiceField, "", invoiceKey);
    LInvoice invoice;
    LPayment payment;
    LCreditNote creditNote;
    bool hasInvoice = invoiceKey[0] && profile.GetInvoices().Open(invoice, invoiceKey);
    bool hasPayment = key[0] && PaymentsOf(profile).Open(payment, key);
    bool hasCreditNote =
        creditNoteKey[0] && profile.GetCreditNotes().Open(creditNote, creditNoteKey);
    if (hasInvoice && (hasPayment || hasCreditNote)) {
        RunAllocationBalance(profile, intent, arguments, hasPayment ? &payment : nullptr,
                             hasCreditNote ? &creditNote : nullptr, invoice);
        invoice.Invalidate();
        LInvoicesRepairAmounts(profile, invoiceKey);
    } else {
        intent.End();
    }
}

} // namespace

namespace {

// Takes what is left of paidBack (credit the refunds paid back) out of a record's unapplied
// credit first; whether some of the credit is left to apply.
bool UseUpRefunded(long long& unapplied, long long& paidBack) {
    const long long taken = std::min(unapplied, paidBack);
    unapplied -= taken;
    paidBack -= taken;
    return unapplied > 0;
}

long long ApplyPaymentsTo(LProfile& profile, LInvoice& invoice) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    long long remaining = LInvoiceGetAmountOwed(profile, invoice);
    if (remaining <= 0)
        return 0;
    const long long start = remaining;
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    // What the refunds paid back of the payments' credit is no longer there to apply.
    const long long paidBack = LCustomerCalculateRefundedCredit(profile, customer).payments;
    long long paidBackLeft = paidBack;
    LForEachRecord<LPayment>(PaymentsOf(profile), [&](LPayment& payment) {
        long long unapplied = payment.GetUnappliedAmount(profile);
        if (unapplied <= 0 || IsRefund(payment) || !LRecordIsOfCustomer(payment, customer) ||
            !UseUpRefunded(unapplied, paidBackLeft))
            return true;
        // The credit the refunds took still counts as unallocated here.
        long long unallocated = paidBack;
        LCustomerCalculateUnallocatedPayments(profile, customer, unallocated);
        // Only the new part counts: what the payment already applies to the invoice is in
        // its paid amount and in the customer's balance.
        long long share = std::min(remaining, unapplied);
        long long current = payment.GetAppliedAmount(invoice.GetPrimaryKey(), profile);
        long long amount = LMoneyAddSaturated(current, share);
        if (unallocated == 0)
            ApplyWithBalance(profile, &payment, nullptr, invoice, amount, customer, share);
        else
            LPaymentApplyToInvoice(payment, invoice, amount, profile, false);
        remaining -= share;
        return remaining >= 1;
    });
    return start - remaining;
}

long long ApplyCreditNotesTo(LProfile& profile, LInvoice& invoice) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    // A refunded invoice has its refund covered, on the refunded side.
    long long refunded = invoice.GetAmountRefunded(profile);
    bool refundSide = refunded >= 1;
    long long remaining = refundSide ? refunded : LInvoiceGetAmountOwed(profile, invoice);
    if (remaining <= 0)
        return 0;
    const long long start = remaining;
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    // Refunds beyond the payments' credit paid back the credit notes': covering a refund
    // books what they paid, but nothing of it is left for what an invoice owes.
    const long long paidBack = LCustomerCalculateRefundedCredit(profile, customer).creditNotes;
    long long paidBackLeft = refundSide ? 0 : paidBack;
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        long long total = creditNote.GetInt64("Total", 0);
        long long applied = creditNote.GetTotalAppliedAmount(profile);
        long long left = total - applied;
        if (applied >= total || !LRecordIsOfCustomer(creditNote, customer) ||
            !UseUpRefunded(left, paidBackLeft))
            return true;
        // Each note is judged by the customer's unallocated total as it stands before it,
        // not by a sum carried over from the notes before; the credit the refunds took
        // still counts here.
        long long unallocated = paidBack;
        LCustomerCalculateUnallocatedCreditNotes(profile, customer, unallocated);
        long long share = std::min(remaining, left);
        long long current = creditNote.GetAppliedAmount(invoice.GetPrimaryKey(), profile);
        long long amount = refundSide ? LMoneySubtractSaturated(current, share)
                                      : LMoneyAddSaturated(current, share);
        if (unallocated == 0)
            ApplyWithBalance(profile, nullptr, &creditNote, invoice, amount, customer, share);
        else
            LCreditNoteApplyToInvoice(creditNote, invoice, amount, profile);
        remaining -= share;
        return remaining >= 1;
    });
    return start - remaining;
}

// Applies the customer's credit to the invoice with apply under the customer's claim, so that
// no other allocation shares that credit out meanwhile; when some was applied, the customer's
// oldest due date is taken from its invoices before the claim goes.
long long ApplyCustomerCredit(LProfile& profile, LInvoice& invoice,
                              long long (*apply)(LProfile&, LInvoice&)) {
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    const LDocumentClaim customerClaim(profile, kLListCustomers, customer);
    if (!customerClaim.IsHeld())
        return 0;
    const long long applied = apply(profile, invoice);
    if (applied > 0)
        LCustomerUpdateOldestDueDate(profile, customer);
    return applied;
}

} // namespace

long long LInvoiceApplyPayment(LProfile& profile, LInvoice& invoice) {
    return ApplyCustomerCredit(profile, invoice, ApplyPaymentsTo);
}

long long LInvoiceApplyCreditNote(LProfile& profile, LInvoice& invoice) {
    return ApplyCustomerCredit(profile, invoice, ApplyCreditNotesTo);
}

long long LInvoiceUnapplyAllPayments(LProfile& profile, LInvoice& invoice) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    long long total = invoice.GetInt64("Total", 0);
    long long sum = 0;
    if (total <= 0)
        return 0;
    ForEachAppliedTo<LPayment>(
        profile, PaymentsOf(profile), invoice.GetPrimaryKey(), [&](LPayment& payment) {
            if (!IsRefund(payment))
                sum = LMoneyAddSaturated(sum, LPaymentUnapply(payment, invoice, profile, false));
            return sum < total;
        });
    return sum;
}

long long LInvoiceUnapplyAllCreditNotes(LProfile& profile, LInvoice& invoice) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    long long total = invoice.GetInt64("Total", 0);
    long long sum = 0;
    if (total <= 0)
        return 0;
    ForEachAppliedTo<LCreditNote>(
        profile, profile.GetCreditNotes(), invoice.GetPrimaryKey(), [&](LCreditNote& creditNote) {
            sum = LMoneyAddSaturated(sum, LCreditNoteUnapply(creditNote, invoice, profile));
            return sum < total;
        });
    return sum;
}

long long LInvoiceUnapplyAllRefunds(LProfile& profile, LInvoice& invoice) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    long long refunded = invoice.GetAmountRefunded(profile);
    long long sum = 0;
    if (refunded <= 0)
        return 0;
    ForEachAppliedTo<LPayment>(
        profile, PaymentsOf(profile), invoice.GetPrimaryKey(), [&](LPayment& payment) {
            if (IsRefund(payment))
                sum = LMoneyAddSaturated(sum, LPaymentUnapply(payment, invoice, profile, true));
            return sum < refunded;
        });
    return sum;
}

void LInvoiceUnapplyEveryAllocation(LProfile& profile, LInvoice& invoice) {
    const char* key = invoice.GetPrimaryKey();
    AllocationScope scope(profile, key);
    ForEachAppliedTo<LCreditNote>(profile, profile.GetCreditNotes(), key,
                                  [&](LCreditNote& creditNote) {
                                      LCreditNoteUnapply(creditNote, invoice, profile);
                                      return true;
                                  });
    ForEachAppliedTo<LPayment>(profile, PaymentsOf(profile), key, [&](LPayment& payment) {
        LPaymentUnapply(payment, invoice, profile, IsRefund(payment));
        return true;
    });
}

void LInvoiceGiveUpExcessAllocations(LProfile& profile, LInvoice& invoice) {
    AllocationScope scope(profile, invoice.GetPrimaryKey());
    const long long total = invoice.GetInt64("Total", 0);
    if (invoice.GetAmountPaid(profile) <= total)
        return;
    invoice.RemoveExcessPayments(profile);
    invoice.RemoveExcessCreditNotes(profile);
    // A cache above what its allocations could give up.
    if (invoice.GetAmountPaid(profile) > total)
        invoice.SetInt64(kAmountPaidField, total);
}

void LInvoiceLeaveCustomer(LProfile& profile, LInvoice& invoice, const char* former) {
    long long lowered = 0;
    if (LMoneyNegate(invoice.GetInt64("Total", 0), lowered))
        LCustomerChangeBalance(profile, former, lowered);
    LInvoiceUnapplyEveryAllocation(profile, invoice);
    invoice.SetInt64("Total", 0);
    invoice.SetInt64(kAmountPaidField, 0);
    invoice.SetInt64(kAmountRefundedField, 0);
}

void LInvoiceGetPaymentRef(LProfile& profile, const LInvoice& invoice,
                           LStringLongTemplate<char>& out) {
    out.Empty();
    ForEachAppliedTo<LPayment>(profile, PaymentsOf(profile), invoice.GetPrimaryKey(),
                               [&](LPayment& payment) {
                                   LCommaSeparatedListAppendDirect(out, payment.GetPrimaryKey());
                                   return true;
                               });
}

void LCoreDataPaymentApply(LProfile& profile, LPayment& payment, int sign) {
    long long applied;
    if (__builtin_mul_overflow(payment.GetInt64("Amount", 0), static_cast<long long>(sign),
                               &applied))
        return;
    char customer[kLFixedBufferSize];
    payment.GetString("Customer", "", customer);
    ChangeBalance(profile, customer, applied);
}

void LCoreDataPaymentReverse(LProfile& profile, LPayment& payment, bool refund) {
    LCoreDataPaymentApply(profile, payment, refund ? 1 : -1);
    payment.Flush();
}

void LCoreDataCreditNoteApply(LProfile& profile, LCreditNote& creditNote, int sign) {
    long long applied;
    if (__builtin_mul_overflow(creditNote.GetInt64("Total", 0), static_cast<long long>(sign),
                               &applied))
        return;
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    ChangeBalance(profile, customer, applied);
}

bool LPaymentCreatePrimaryKey(LProfile& profile, char* key) {
    char prefix[kLFixedBufferSize];
    LQVGetNumberPrefix(profile, kLReceiptOptionsRecord, prefix);
    // The counter moves under the Receipt record's lock.
    LFileStoreListBase payments = PaymentsOf(profile);
    for (;;) {
        if (!LQVTakeKey(profile, kLReceiptOptionsRecord, kReceiptNumberField, prefix, key))
            return false;
        if (!payments.TestRecordExists(key))
            return true;
    }
}

bool LPaymentDelete(const char* key, LProfile& profile, bool refund) {
    // A second deletion, at once or later, finds the payment gone. Its customer, then it,
    // then the invoices it paid are claimed.
    LClaimSet claims(profile);
    const LClaimState state = LClaimWithCustomer(claims, kLListPayments, key);
    if (state != LClaimState::kCurrent)
        return state == LClaimState::kGone;
    LRecord arguments;
    arguments.SetString(kOperationField, kDeletePaymentOperation);
    arguments.SetString(kKeyField, key);
    arguments.SetBool(kRefundField, refund);
    LPayment payment;
    if (PaymentsOf(profile).Open(payment, key)) {
        LStringLongTemplate<char> invoices;
        payment.GetAppliedToInvoices(invoices, profile);
        arguments.SetString(kInvoicesField, invoices.c_str());
        CopyCustomer(arguments, payment);
        for (LCommaSeparatedListIteratorTemplate<char> it(invoices); !it.IsFinished(); it.Next())
            claims.AddDocument(kLListInvoices, it.GetItem().c_str());
    }
    payment.Invalidate();
    if (!claims.Claim())
        return false;
    LOperationIntent intent;
    if (intent.Begin(profile, arguments))
        RunPaymentDeletion(profile, intent, arguments, false);
    return true;
}

int LInvoiceGetStatus(LInvoice& invoice, LProfile& profile) {
    return LInvoiceStatusOf(invoice.GetInt64("Total", 0), invoice.GetAmountPaid(profile));
}

int LInvoiceStatusOf(long long total, long long paid) {
    if (total == 0)
        return kLInvoiceStatusZeroTotal;
    if (paid == 0)
        return kLInvoiceStatusUnpaid;
    return paid < total ? kLInvoiceStatusPartlyPaid : kLInvoiceStatusPaid;
}

LAllocationsUnderIntent::LAllocationsUnderIntent(const LBusinessStore& business)
    : m_lock(business, LAllocationLock::kLive) {
    ++t_allocationDepth;
}

LAllocationsUnderIntent::~LAllocationsUnderIntent() {
    --t_allocationDepth;
}

void LInvoicesRepairAmounts(LProfile& profile, const char* keys) {
    LAllocationsUnderIntent underIntent(profile);
    std::vector<std::string> customers;
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        LInvoice invoice;
        if (!profile.GetInvoices().Open(invoice, it.GetItem().c_str()))
            continue;
        invoice.UpdateAmountRefunded(profile);
        invoice.UpdateAmountPaid(profile);
        char customer[kLFixedBufferSize];
        invoice.GetString("Customer", "", customer);
        if (std::find(customers.begin(), customers.end(), customer) == customers.end())
            customers.emplace_back(customer);
    }
    // What an interrupted allocation left owed shows in the customers' oldest due dates.
    for (const std::string& customer : customers)
        LCustomerUpdateOldestDueDate(profile, customer.c_str());
}

bool LPaymentAllocationIsRepair(const LRecord& arguments) {
    char operation[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    return strcmp(operation, kAllocationOperation) == 0;
}

bool LPaymentAllocationFinish(LProfile& profile, LOperationIntent& intent,
                              const LRecord& arguments) {
    char operation[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kDeletePaymentOperation) == 0) {
        RunPaymentDeletion(profile, intent, arguments, true);
        return true;
    }
    if (strcmp(operation, kAllocationBalanceOperation) == 0) {
        FinishAllocationBalance(profile, intent, arguments);
        return true;
    }
    if (!LPaymentAllocationIsRepair(arguments))
        return false;
    LStringLongTemplate<char> invoices;
    arguments.GetString(kInvoicesField, "", invoices);
    LInvoicesRepairAmounts(profile, invoices.c_str());
    intent.End();
    return true;
}

/*
 * Works out what a customer owes, which open invoice falls due first, which invoice is the latest,
 * and what payments and credit notes leave unapplied. The stored balance is moved by a difference
 * under the record's lock, while the other figures are computed afresh from the documents.
 * Computations for one customer use what is kept of invoices and allocations, and walk the stored
 * payments and credit notes when the kept allocations cannot answer. Sums are checked or
 * saturated, so an overflow is reported or held at the limit. Customer names are compared ignoring
 * case in some places and byte for byte in others.
 */
#include "app/data/LCustomerBalance.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LKeptInvoiceFacts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr const char* kBalanceField = "Balance";
constexpr const char* kOldestDueField = "OldestDue";
constexpr const char* kRecalculatingStatus = "取引先を再計算";
constexpr const char* kPleaseWaitStatus = "お待ちください...";

LFileStoreListBase CustomersOf(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListCustomers, kLListKeyField);
}

// Stores the date as the customer's oldest due date, while the customer is stored: one
// renamed or deleted meanwhile gets no record holding the date alone. A date as stored is not
// written again, so that the lists do not read the customer anew for nothing.
void StoreOldestDue(const LProfile& profile, const char* customer, const char* date) {
    // Returning false from the callback means that nothing is to be written. A record without
    // fields stands for a customer that is not stored.
    CustomersOf(profile).Update(customer, [date](LRecord& record) {
        char stored[kLFixedBufferSize];
        record.GetString(kOldestDueField, "", stored);
        if (!record.GetFields().GetFirst() || strcmp(stored, date) == 0)
            return false;
        record.SetString(kOldestDueField, date);
        return true;
    });
}

// Calculations taking a customer record begin with this test and treat a record without a key as
// having nothing to add up.
bool IsOpen(const LCustomer& customer) {
    return customer.IsBound() && customer.GetPrimaryKey()[0];
}

// A customer key lowered once, to compare the "Customer" of many records with.
class CustomerMatch {
public:
    // The key is lowered here once, while each record's name is lowered at its comparison.
    // LRecordIsOfCustomer does not ignore case, so the two may pick different records for the same
    // customer.
    explicit CustomerMatch(const char* key) {
        utf8strlcpy(m_szLowered, key, sizeof m_szLowered);
        LCharsetsLowerCase(m_szLowered);
    }
    bool Matches(const LRecord& record) const {
        char customer[kLFixedBufferSize];
        record.GetString("Customer", "", customer);
        LCharsetsLowerCase(customer);
        return strcmp(customer, m_szLowered) == 0;
    }
    const char* GetLowered() const { return m_szLowered; }

private:
    char m_szLowered[kLFixedBufferSize];
};

// What one document or payment adds to a balance; false when the sum would not fit.
bool AddInvoice(long long& sum, const LRecord& invoice) {
    return LMoneyAdd(sum, invoice.GetInt64("Total", 0));
}

// Payments lower the balance and refunds raise it again. An invoice of 1000, a payment of 1200 and
// a refund of 200 come to 0 with refunds included and to -200 without; a refund left out still
// counts as a success.
bool AddPayment(long long& sum, const LRecord& payment, bool includeRefunds) {
    const long long amount = payment.GetInt64("Amount", 0);
    if (!payment.GetBool("IsRefund", false))
        return LMoneySubtract(sum, amount);
    return !includeRefunds || LMoneyAdd(sum, amount);
}

bool AddCreditNote(long long& sum, const LRecord& creditNote) {
    return LMoneySubtract(sum, creditNote.GetInt64("Total", 0));
}

// Whether the invoice is unpaid or partly paid, with its due date.
bool IsOpenInvoice(LProfile& profile, LInvoice& invoice, time_t& due) {
    const int status = LInvoiceGetStatus(invoice, profile);
    if (status != kLInvoiceStatusUnpaid && status != kLInvoiceStatusPartlyPaid)
        return false;
    due = LInvoiceCalculateDueDate(invoice);
    return true;
}

// What the customer's payments or credit notes leave unapplied, from the kept allocations;
// false when they cannot say it (a staged business, an allocation of the older form).
bool AddKeptUnapplied(LProfile& profile, const char* customer, bool creditNotes, long long& total) {
    // The lock is held until the function returns, so the kept figures are read under it.
    const LKeptAllocationsLock kept(profile);
    return kept.Get() && kept.Get()->AddUnapplied(customer, creditNotes, total);
}

// The earliest due date among the customer's unpaid and partly paid invoices. A process,
// when given, is asked before each invoice with a total whether to stop.
struct OldestDue {
    // The earliest date means something only when found is set; 0 is a possible time and cannot
    // serve as the mark for none. A stopped result covers just a part of the invoices.
    bool found = false;
    bool stopped = false;
    time_t earliest = 0;
};

OldestDue FindOldestDue(LProfile& profile, const char* customer, LProcessInterface* process) {
    OldestDue oldest;
    LKeptForEachInvoiceOfCustomer(profile, customer, [&](const auto& invoice) {
        // The callback has no way to end the walk, so after a stop it passes over the remaining
        // invoices.
        if (oldest.stopped)
            return;
        if (process && invoice.facts.total != 0 && process->IsToStop()) {
            oldest.stopped = true;
            return;
        }
        // The status follows from the total and the paid amount, so no invoice record has to be
        // opened for it.
        const int status =
            LInvoiceStatusOf(invoice.facts.total, LInvoiceCustomerFactsPaid(profile, invoice));
        if (status != kLInvoiceStatusUnpaid && status != kLInvoiceStatusPartlyPaid)
            return;
        const time_t due = LInvoiceCustomerFactsDue(invoice.facts);
        if (!oldest.found || due < oldest.earliest)
            oldest.earliest = due;
        oldest.found = true;
    });
    return oldest;
}

} // namespace

// Moves the balance in the file and then brings the open record in line with it. False means that
// the balance was not changed: the record is unbound, could not be saved, is gone, or the sum
// would overflow.
bool LCustomerChangeBalance(LProfile& profile, LCustomer& customer, long long delta) {
    // An open record, with its pending changes saved.
    if (!customer.IsBound() || !customer.Flush())
        return false;
    char key[kLFixedBufferSize];
    utf8strlcpy(key, customer.GetLoadedKey(), sizeof key);
    LFileStoreListBase customers = CustomersOf(profile);
    if (!key[0] || !customers.TestRecordExists(key))
        return false;
    // The balance in the file moves under the record's lock; a file that went away
    // meanwhile is not made again.
    long long balance = 0;
    // The balance is read again from the file, not taken from the open record, so that a change by
    // another writer is kept. With 5000 in the file, 4000 in the record and a delta of 300, both
    // end at 5300.
    bool changed = customers.Update(key, [delta, &balance](LRecord& record) {
        balance = record.GetInt64(kBalanceField, 0);
        if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, delta))
            return false;
        record.SetInt64(kBalanceField, balance);
        return true;
    });
    if (!changed)
        return false;
    // The record shows the balance as the file has it, with nothing left to save.
    customer.SetInt64(kBalanceField, balance);
    // SetInt64 has marked the field as changed. Left so, a later save of this record would write
    // this balance over one that another writer has moved since. The field exists at this point
    // because it was just set.
    customer.FindField(kBalanceField)->bChanged = false;
    customer.ClearUnsavedChanges();
    return true;
}

// An empty name or one that is not stored changes nothing and gives false.
bool LCustomerChangeBalance(LProfile& profile, const char* customer, long long delta) {
    LCustomer record;
    return customer[0] && CustomersOf(profile).Open(record, customer) &&
           LCustomerChangeBalance(profile, record, delta);
}

// Adds the total anew at each call, so it belongs to the recording of an invoice and must run once
// for it. A failure to change the balance is not reported.
void LInvoiceRecordCustomerBalance(LProfile& profile, const LInvoice& invoice) {
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    LCustomerChangeBalance(profile, customer, invoice.GetInt64("Total", 0));
}

void LCreditNoteRecordCustomerBalance(LProfile& profile, LCreditNote& creditNote) {
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    long long reduction;
    // The lowest 64-bit value has no positive counterpart, so its negation fails and the balance
    // is left alone. The reduction holds a value only after success.
    if (LMoneyNegate(creditNote.GetInt64("Total", 0), reduction))
        LCustomerChangeBalance(profile, customer, reduction);
}

// Works on copies, since the lowering is done in place and the caller's keys must stay as they
// are.
bool LCustomerKeysEqual(const char* key, const char* other) {
    char a[kLFixedBufferSize], b[kLFixedBufferSize];
    utf8strlcpy(a, key, sizeof a);
    utf8strlcpy(b, other, sizeof b);
    LCharsetsLowerCase(a);
    LCharsetsLowerCase(b);
    return strcmp(a, b) == 0;
}

// Exact bytes, case included; LCustomerKeysEqual is the comparison that ignores case.
bool LRecordIsOfCustomer(const LRecord& record, const char* customer) {
    char value[kLFixedBufferSize];
    record.GetString("Customer", "", value);
    return strcmp(value, customer) == 0;
}

// True with 0 for a record that is not open. False, also with 0, when the sum does not fit, so a
// caller must look at the result before it shows the balance.
bool LCustomerCalculateBalance(LProfile& profile, const LCustomer& customer, bool includeRefunds,
                               long long& balance) {
    balance = 0;
    if (!IsOpen(customer))
        return true;
    long long sum = 0;
    bool fits = true;
    // Invoices, from what is kept of each.
    LKeptForEachInvoiceOfCustomer(profile, customer.GetPrimaryKey(), [&](const auto& invoice) {
        // Once an addition has failed, fits stays false and nothing more is added to the sum.
        fits = fits && LMoneyAdd(sum, invoice.facts.total);
    });
    // Payments, refunds and credit notes, from what is kept of each too unless the business
    // is staged.
    const LKeptAllocationsLock kept(profile);
    if (kept.Get()) {
        fits =
            fits && kept.Get()->AddCustomerRecords(customer.GetPrimaryKey(), includeRefunds, sum);
    } else if (fits) {
        CustomerMatch match(customer.GetPrimaryKey());
        LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
        // The callback returns false just when a payment of this customer no longer fits, and that
        // ends the walk and becomes its result. Payments of other customers return true and are
        // passed over.
        fits = LForEachRecord<LRecord>(payments, [&](LRecord& payment) {
            return !match.Matches(payment) || AddPayment(sum, payment, includeRefunds);
        });
        fits = fits && LForEachRecord<LRecord>(profile.GetCreditNotes(), [&](LRecord& creditNote) {
                   return !match.Matches(creditNote) || AddCreditNote(sum, creditNote);
               });
    }
    if (fits)
        balance = sum;
    return fits;
}

// Reads the invoices, payments and credit notes in one pass each for the whole list of customers,
// where asking for one customer at a time would repeat the walks. Results stand at the same
// positions as the keys.
void LCustomersCalculateFigures(LProfile& profile, const std::vector<std::string>& keys,
                                bool includeRefunds, std::vector<LCustomerFigures>& figures) {
    figures.assign(keys.size(), LCustomerFigures());
    // The customers by their lowered key, as CustomerMatch compares.
    std::map<std::string, std::vector<size_t>> byKey;
    // Keys that are given twice, or differ just in case, share one map entry, and each of their
    // positions receives the figures. An empty key keeps the default figures.
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].empty())
            byKey[CustomerMatch(keys[i].c_str()).GetLowered()].push_back(i);
    auto customersOf = [&](const LRecord& record) -> const std::vector<size_t>* {
        char customer[kLFixedBufferSize];
        record.GetString("Customer", "", customer);
        LCharsetsLowerCase(customer);
        auto found = byKey.find(customer);
        return found == byKey.end() ? nullptr : &found->second;
    };
    std::vector<time_t> earliest(keys.size(), 0);
    std::vector<bool> found(keys.size(), false);
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        const std::vector<size_t>* indexes = customersOf(invoice);
        if (!indexes)
            return true;
        time_t due = 0;
        // Found once per invoice, before the loop over the positions that share the customer.
        const bool open = IsOpenInvoice(profile, invoice, due);
        for (size_t i : *indexes) {
            LCustomerFigures& figure = figures[i];
            figure.fits = figure.fits && AddInvoice(figure.balance, invoice);
            // Compared before found is set below. In the other order the first due date would be
            // measured against the initial 0 and not be taken.
            if (open && (!found[i] || due < earliest[i]))
                earliest[i] = due;
            found[i] = found[i] || open;
        }
        return true;
    });
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    LForEachRecord<LRecord>(payments, [&](LRecord& payment) {
        if (const std::vector<size_t>* indexes = customersOf(payment))
            for (size_t i : *indexes)
                figures[i].fits =
                    figures[i].fits && AddPayment(figures[i].balance, payment, includeRefunds);
        return true;
    });
    LForEachRecord<LRecord>(profile.GetCreditNotes(), [&](LRecord& creditNote) {
        if (const std::vector<size_t>* indexes = customersOf(creditNote))
            for (size_t i : *indexes)
                figures[i].fits = figures[i].fits && AddCreditNote(figures[i].balance, creditNote);
        return true;
    });
    for (size_t i = 0; i < keys.size(); ++i) {
        // A sum broken off by an overflow is no balance, so it is replaced by 0 while fits stays
        // false. The oldest due date does not depend on it and is still given.
        if (!figures[i].fits)
            figures[i].balance = 0;
        if (found[i])
            LDateTime::GetDateYYYYHMMHDD(earliest[i], figures[i].szOldestDue);
    }
}

namespace {

// What the customer's refunds paid back beyond what its credit notes booked on the refunded
// invoices, never below 0.
long long UncoveredRefunds(LProfile& profile, const char* customer) {
    // Adds up the refunds and takes off what credit notes booked on refunded invoices. A refund of
    // 500 and a credit note with the amounts 300 and -200 leave 500 - 200 = 300.
    long long refunded = 0;
    const LKeptAllocationsLock kept(profile);
    if (kept.Get()) {
        kept.Get()->AddUncoveredRefunds(customer, refunded);
        return std::max(0LL, refunded);
    }
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    LForEachRecord<LPayment>(payments, [&](LPayment& payment) {
        if (LRecordIsOfCustomer(payment, customer) && payment.GetBool("IsRefund", false))
            refunded = LMoneyAddSaturated(refunded, payment.GetInt64("Amount", 0));
        return true;
    });
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        // An allocation of the older form books nothing on refunded sides.
        if (!LRecordIsOfCustomer(creditNote, customer))
            return true;
        LStringLongTemplate<char> amounts;
        creditNote.GetString("InvoiceAmounts", "", amounts);
        // Negative amounts are the ones on refunded invoices. The minimum with 0 turns the
        // positive ones, which pay ordinary invoices, into nothing.
        for (LCommaSeparatedListIteratorTemplate<char> it(amounts); !it.IsFinished(); it.Next())
            refunded =
                LMoneyAddSaturated(refunded, std::min(0LL, ttoi64template(it.GetItem().c_str())));
        return true;
    });
    // Credit notes may cover more than was refunded; the surplus must not appear as a negative
    // refund.
    return std::max(0LL, refunded);
}

// What the customer's payments (refunds left out), or its credit notes, leave unapplied,
// before the refunds take their part.
long long UnappliedOf(LProfile& profile, const char* customer, bool creditNotes) {
    // May be negative when more is applied than there is, so the refunded-credit calculation
    // raises it to 0 before it shares out the refunds.
    long long total = 0;
    if (AddKeptUnapplied(profile, customer, creditNotes, total))
        return total;
    if (creditNotes) {
        LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
            if (LRecordIsOfCustomer(creditNote, customer))
                total = LMoneyAddSaturated(
                    total, LMoneySubtractSaturated(creditNote.GetInt64("Total", 0),
                                                   creditNote.GetTotalAppliedAmount(profile)));
            return true;
        });
        return total;
    }
    LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    LForEachRecord<LPayment>(payments, [&](LPayment& payment) {
        if (LRecordIsOfCustomer(payment, customer) && !payment.GetBool("IsRefund", false))
            total = LMoneyAddSaturated(total, payment.GetUnappliedAmount(profile));
        return true;
    });
    return total;
}

} // namespace

LCustomerRefundedCredit LCustomerCalculateRefundedCredit(LProfile& profile, const char* customer) {
    LCustomerRefundedCredit refunded;
    const long long uncovered = UncoveredRefunds(profile, customer);
    // The payments bear the refunds first and the credit notes take what remains. With 500
    // uncovered, 300 unapplied in payments and 400 in credit notes, the parts are 300 and 200.
    // Refunds beyond both are assigned to neither.
    refunded.payments = std::min(uncovered, std::max(0LL, UnappliedOf(profile, customer, false)));
    refunded.creditNotes = std::min(uncovered - refunded.payments,
                                    std::max(0LL, UnappliedOf(profile, customer, true)));
    return refunded;
}

namespace {

// What the customer's payments (its credit notes) leave unapplied, less what its refunds
// paid back of it, added to total.
void AddUnallocated(LProfile& profile, const LCustomer& customer, bool creditNotes,
                    long long& total) {
    if (!IsOpen(customer))
        return;
    const char* key = customer.GetPrimaryKey();
    // Both parts are computed whichever is asked for, because the credit notes' part depends on
    // what the payments took. In the case of 400 unapplied in credit notes with 200 refunded, 200
    // is added.
    const LCustomerRefundedCredit refunded = LCustomerCalculateRefundedCredit(profile, key);
    total = LMoneyAddSaturated(
        total, LMoneySubtractSaturated(UnappliedOf(profile, key, creditNotes),
                                       creditNotes ? refunded.creditNotes : refunded.payments));
}

} // namespace

// Adds to total without clearing it, so a caller can sum over customers and must set it to a
// starting value first.
void LCustomerCalculateUnallocatedPayments(LProfile& profile, const LCustomer& customer,
                                           long long& total) {
    AddUnallocated(profile, customer, false, total);
}

// A customer that cannot be opened leaves total as it was.
void LCustomerCalculateUnallocatedPayments(LProfile& profile, const char* customer,
                                           long long& total) {
    LCustomer record;
    if (customer[0] && CustomersOf(profile).Open(record, customer))
        LCustomerCalculateUnallocatedPayments(profile, record, total);
}

void LCustomerCalculateUnallocatedCreditNotes(LProfile& profile, const LCustomer& customer,
                                              long long& total) {
    AddUnallocated(profile, customer, true, total);
}

void LCustomerCalculateUnallocatedCreditNotes(LProfile& profile, const char* customer,
                                              long long& total) {
    LCustomer record;
    if (customer[0] && CustomersOf(profile).Open(record, customer))
        LCustomerCalculateUnallocatedCreditNotes(profile, record, total);
}

// Writes an empty date when no invoice is open for payment, but leaves the buffer untouched when
// the customer is not open. No process is passed, so the search runs to its end.
void LCustomerCalculateOldestDueDate(LProfile& profile, const LCustomer& customer, char* date) {
    if (!date || !IsOpen(customer))
        return;
    date[0] = 0;
    const OldestDue oldest = FindOldestDue(profile, customer.GetPrimaryKey(), nullptr);
    if (oldest.found)
        LDateTime::GetDateYYYYHMMHDD(oldest.earliest, date);
}

// Call this after the invoices or the shares have changed, as it computes the date from them.
// Nothing is added to an earlier result, so a repeated call does no harm; with no open invoice the
// stored date becomes empty.
void LCustomerUpdateOldestDueDate(LProfile& profile, const char* customer) {
    LCustomer record;
    if (!customer[0] || !CustomersOf(profile).Open(record, customer))
        return;
    char date[kLFixedBufferSize];
    LCustomerCalculateOldestDueDate(profile, record, date);
    StoreOldestDue(profile, customer, date);
}

LProcessResult Process(LProcessInterface& process, LCoreDataRetotalCustomerData& job) {
    LProfile& profile = *job.pProfile;
    process.SetStatus(kRecalculatingStatus, 0);
    process.SetStatus(kPleaseWaitStatus, 1);
    LCustomer customer;
    // A customer that cannot be opened leaves the job nothing to do and counts as done, not as
    // stopped.
    if (!CustomersOf(profile).Open(customer, job.szCustomer))
        return kLProcessDone;
    const OldestDue oldest = FindOldestDue(profile, job.szCustomer, &process);
    // A stopped search may not have reached the earliest invoice yet, so its date is dropped and
    // the stored one stays.
    if (oldest.stopped)
        return kLProcessStopped;
    char date[kLFixedBufferSize] = "";
    if (oldest.found)
        LDateTime::GetDateYYYYHMMHDD(oldest.earliest, date);
    StoreOldestDue(profile, job.szCustomer, date);
    return kLProcessDone;
}

// The latest date wins and, on the same date, the greater key in byte order: between "A-10" and
// "A-9" it is "A-9". The key is empty when there is no invoice and untouched when the customer is
// not open.
void LCustomerFindLastInvoice(LProfile& profile, const LCustomer& customer, char* key) {
    if (!IsOpen(customer))
        return;
    key[0] = 0;
    time_t best = 0;
    LKeptForEachInvoiceOfCustomer(profile, customer.GetPrimaryKey(), [&](const auto& invoice) {
        time_t t = 0;
        // The same hour for all invoices makes the comparison one of dates, so invoices of one day
        // tie and the key decides.
        LDateTime::SetDateTime(t, invoice.facts.date.c_str(), "12:00:00");
        if (t > best || (t == best && strcmp(key, invoice.key.c_str()) < 0)) {
            best = t;
            utf8strlcpy(key, invoice.key.c_str(), kLFixedBufferSize);
        }
    });
}

void LCustomerUpdateLastInvoice(LProfile& profile, const char* customer) {
    LCustomer record;
    if (!customer[0] || !CustomersOf(profile).Open(record, customer))
        return;
    char key[kLFixedBufferSize];
    // Searched anew among the invoices, so it also holds after the last one was deleted; with none
    // left an empty key goes into the field.
    LCustomerFindLastInvoice(profile, record, key);
    record.SetString("LastInvoice", key);
}

/*
 * Loads a customer's or a payment's invoices into rows, orders and trims them, and spreads an
 * amount over them. A load empties the list, opens the invoices and sorts; where a priority list
 * is wanted it is built last, because its elements point at the rows, and it is cleared before
 * rows are freed. Both lists write their amounts into the same rows, so an edit made through one
 * is seen through the other. The functions at the end turn rows into applied amounts, working from
 * the totals and paid sums copied at loading.
 */
#include "app/data/LSortedInvoiceList.h"

#include "app/data/LAllocationController.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LKeptInvoiceFacts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <cstring>

namespace {

// Fully paid, unapplied invoices always offered, however old.
constexpr int kKeptPaidInvoices = 8;
// Older paid invoices are offered while they fell due within this time.
constexpr time_t kRecentPaidSeconds = 15552000;

bool HigherPriority(const LPrioritySortedInvoice& a, const LPrioritySortedInvoice& b) {
    return static_cast<unsigned>(a.iPriority) > static_cast<unsigned>(b.iPriority);
}

// Both spreads set the amounts of one row alike.
void SetRowAmount(LSortedInvoice& row, long long& amount, long long cap, bool refund) {
    // With nothing left, both sides are cleared, whichever is being spread; above zero, only the
    // side chosen by refund is written. The caller's amount shrinks row by row: 100 over caps of
    // 60 and 70 gives 60, then 40, and a third row is zeroed.
    if (amount < 1) {
        row.iApplied = 0;
        row.iRefundApplied = 0;
        return;
    }
    long long x = std::min(amount, cap);
    (refund ? row.iRefundApplied : row.iApplied) = x;
    amount = LMoneySubtractSaturated(amount, x);
}

// The most a row may take: what it still owes, counting what the payment being edited paid
// it when loaded as owed (that share is the payment's to give again); for a refund what was
// paid and not yet refunded, an invoice refunded beyond that taking none.
long long RowRoom(const LSortedInvoice& row, bool refund) {
    if (refund)
        return std::max(LAllocationController::GetEditLimit(row, true), 0LL);
    // A total of 100 with 80 paid, 30 of it by the payment being edited, leaves room for 100 - (80
    // - 30) = 50.
    return LMoneySubtractSaturated(row.iTotal,
                                   LMoneySubtractSaturated(row.iPaid, row.iStartApplied));
}

} // namespace

// The members are initialised in the order of their declaration, so iRefunded must stay declared
// before iRefundApplied, which copies it. The applied amount is stored twice: iApplied changes
// with edits, iStartApplied stays.
LSortedInvoice::LSortedInvoice(LProfile& profile, LInvoice& invoice, long long applied)
    : tDate(0), tDue(LInvoiceCalculateDueDate(invoice)), iTotal(invoice.GetInt64("Total", 0)),
      iPaid(invoice.GetAmountPaid(profile)), iApplied(applied),
      iRefunded(invoice.GetAmountRefunded(profile)), iRefundApplied(iRefunded),
      iStartApplied(applied) {
    utf8strlcpy(szKey, invoice.GetPrimaryKey(), sizeof szKey);
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    LDateTime::SetDateTime(tDate, date, "00:00:00");
}

bool operator<(const LSortedInvoice& a, const LSortedInvoice& b) {
    // Invoices loaded with an amount.
    bool aStarted = a.iStartApplied != 0;
    // The starting amount is compared, not iApplied, so editing a row's amount does not change its
    // place in a later sort.
    if (aStarted != (b.iStartApplied != 0))
        return aStarted;
    // Unpaid invoices.
    bool aUnpaid = a.iPaid < a.iTotal;
    if (aUnpaid != (b.iPaid < b.iTotal))
        return aUnpaid;
    // The same due date.
    if (a.tDue == b.tDue)
        return strcmp(a.szKey, b.szKey) < 0;
    // Unpaid: the earliest due first; paid: the latest first.
    return aUnpaid ? a.tDue < b.tDue : a.tDue > b.tDue;
}

// Numbers the rows downwards from their count: three rows get 3, 2 and 1, and m_iHighest becomes
// 3. Call it again after rows are added, as the elements cover just the rows present now.
void LPrioritySortedInvoiceList::Initialise(LSortedInvoiceList& list) {
    Clear();
    int n = static_cast<int>(list.GetInvoices().GetCount());
    m_iHighest = n;
    int k = 0;
    LPrioritySortedInvoice* last = nullptr;
    for (LSortedInvoice* invoice = list.GetInvoices().GetFirst(); invoice;
         invoice = invoice->pNext, ++k) {
        LPrioritySortedInvoice* element = new LPrioritySortedInvoice{nullptr, invoice, n - k};
        m_list.AddAfter(last, element);
        last = element;
    }
    m_list.Sort(HigherPriority);
}

void LPrioritySortedInvoiceList::Clear() {
    m_list.Clear();
    m_iHighest = 0;
}

LPrioritySortedInvoice* LPrioritySortedInvoiceList::Find(const char* key) const {
    for (LPrioritySortedInvoice* element = m_list.GetFirst(); element; element = element->pNext)
        if (strcmp(element->pInvoice->szKey, key) == 0)
            return element;
    return nullptr;
}

// Keeps m_iHighest equal to the one greatest priority in the list. With priorities 3, 2, 1,
// raising the last gives it 4 and the order 4, 3, 2; raising it again changes nothing.
void LPrioritySortedInvoiceList::Raise(LPrioritySortedInvoice& element) {
    if (element.iPriority == m_iHighest)
        return;
    element.iPriority = ++m_iHighest;
    m_list.Sort(HigherPriority);
}

// Stores the value as given, without comparing it with what the invoice owes. A key that has no
// element is ignored.
void LPrioritySortedInvoiceList::SetAppliedAmount(const char* key, long long value) {
    if (LPrioritySortedInvoice* element = Find(key)) {
        element->pInvoice->iApplied = value;
        Raise(*element);
    }
}

void LPrioritySortedInvoiceList::SetRefundedAppliedAmount(const char* key, long long value) {
    if (LPrioritySortedInvoice* element = Find(key)) {
        element->pInvoice->iRefundApplied = value;
        Raise(*element);
    }
}

void LPrioritySortedInvoiceList::ApplyPayment(long long amount, bool refund) {
    for (LPrioritySortedInvoice* element = m_list.GetFirst(); element; element = element->pNext) {
        LSortedInvoice& row = *element->pInvoice;
        // The cap is what the row already holds, so a positive amount can only stay or shrink.
        // Rows of 50, 40 and 30 in priority order, fitted to 80, become 50, 30 and 0.
        SetRowAmount(row, amount, refund ? row.iRefundApplied : row.iApplied, refund);
    }
}

void LPrioritySortedInvoiceList::TopUp(long long amount, bool refund) {
    // The first pass takes off what the rows already hold, a negative amount counting as zero. If
    // they hold as much as amount or more, left is not above zero and the second pass changes
    // nothing; reducing them is ApplyPayment's work.
    long long left = amount;
    for (const LPrioritySortedInvoice* element = m_list.GetFirst(); element;
         element = element->pNext) {
        const LSortedInvoice& row = *element->pInvoice;
        left = LMoneySubtractSaturated(left,
                                       std::max(refund ? row.iRefundApplied : row.iApplied, 0LL));
    }
    for (LPrioritySortedInvoice* element = m_list.GetFirst(); element && left > 0;
         element = element->pNext) {
        LSortedInvoice& row = *element->pInvoice;
        long long& applied = refund ? row.iRefundApplied : row.iApplied;
        // With amount 100 and rows holding 30 and 20, left is 50. If the first has room for 60 it
        // gets 30 more, and the second is offered the other 20.
        const long long extra =
            std::min(left, LMoneySubtractSaturated(RowRoom(row, refund), std::max(applied, 0LL)));
        // A row that holds more than its room gives a negative extra; applying it would lower the
        // row and enlarge left.
        if (extra <= 0)
            continue;
        applied = LMoneyAddSaturated(std::max(applied, 0LL), extra);
        left = LMoneySubtractSaturated(left, extra);
    }
}

void LSortedInvoiceList::Empty() {
    m_priorities.Clear();
    m_invoices.Clear();
}

void LSortedInvoiceList::Add(LInvoice& invoice, long long applied) {
    // Rows go in at the head, so they stand in reverse order of adding until a sort. AddAtTop
    // depends on this.
    m_invoices.AddHead(new LSortedInvoice(m_profile, invoice, applied));
}

void LSortedInvoiceList::LoadInvoices(const char* customer) {
    Empty();
    AddRecentInvoices(customer, "");
    m_priorities.Initialise(*this);
}

void LSortedInvoiceList::LoadInvoices(LPayment& payment) {
    Empty();
    // The payment's own invoices first, with their amounts; they are never pruned.
    LStringLongTemplate<char> keys, amounts;
    payment.GetAppliedToInvoiceAmounts(amounts, m_profile);
    payment.GetAppliedToInvoices(keys, m_profile);
    // Only the keys paired with an amount are its own: an invoice named beyond the shorter
    // list is offered like any other.
    LStringLongTemplate<char> own;
    LCommaSeparatedListIteratorTemplate<char> key(keys), amount(amounts);
    for (; !key.IsFinished() && !amount.IsFinished(); key.Next(), amount.Next()) {
        LInvoice invoice;
        // A key listed twice keeps the amount paired with its first mention.
        if (!Find(key.GetItem().c_str()) &&
            m_profile.GetInvoices().Open(invoice, key.GetItem().c_str())) {
            Add(invoice, ttoi64template(amount.GetItem().c_str()));
            LCommaSeparatedListAppendDirect(own, key.GetItem().c_str());
        }
    }
    char customer[kLFixedBufferSize];
    payment.GetString("Customer", "", customer);
    // AddRecentInvoices sorts the whole list itself; without a customer it is not called, so the
    // payment's own rows are sorted here and none are pruned.
    if (customer[0])
        AddRecentInvoices(customer, own.c_str());
    else
        m_invoices.Sort();
    m_priorities.Initialise(*this);
}

void LSortedInvoiceList::AddRecentInvoices(const char* customer, const char* exclude) {
    ForEachInvoiceOf(customer, [&](LInvoice& invoice) {
        // The kept facts chose the keys; total and customer are tested again on the opened record.
        // An empty exclude list skips the key test.
        if (invoice.GetInt64("Total", 0) != 0 && LRecordIsOfCustomer(invoice, customer) &&
            (!exclude[0] || !LCommaSeparatedListContains(exclude, invoice.GetPrimaryKey())))
            Add(invoice, 0);
    });
    // Prune reads the rows by their sorted position, so the sort has to come first.
    m_invoices.Sort();
    Prune();
}

template <class Visit>
void LSortedInvoiceList::ForEachInvoiceOf(const char* customer, Visit&& visit) {
    // Only the customer's invoices with a total are read; the list sorts them.
    std::vector<std::string> keys;
    LKeptForEachInvoiceOfCustomer(m_profile, customer, [&](const auto& kept) {
        if (kept.facts.total != 0 && kept.facts.customer == customer)
            keys.push_back(kept.key);
    });
    // Each invoice's paid sum asks the payments' index: brought up to date once for all.
    const LKeptAllocationsLock allocations(m_profile);
    // The visits start after the walk over the kept facts has ended, and the allocations lock
    // lasts until the last visit. An invoice that does not open is passed over.
    for (const std::string& key : keys) {
        LInvoice invoice;
        if (m_profile.GetInvoices().Open(invoice, key.c_str()))
            visit(invoice);
    }
}

void LSortedInvoiceList::Prune() {
    LSortedInvoice* element = m_invoices.GetFirst();
    // Sorted order puts rows with an amount first, then unpaid ones, so the first row failing both
    // tests begins the paid invoices, latest due first.
    while (element && (element->iApplied != 0 || element->iPaid < element->iTotal))
        element = element->pNext;
    time_t oldest = LClockGetTime() - kRecentPaidSeconds;
    // Both conditions must hold to cut. Of twelve paid rows, if the first ten fell due recently,
    // the cut is at the eleventh; if none did, at the ninth. Due dates only go back from there, so
    // the rest can go without a test.
    for (int count = 0; element; element = element->pNext, ++count)
        if (count >= kKeptPaidInvoices && element->tDue < oldest)
            break;
    if (!element)
        return;
    // The priority list would point at the elements that go.
    m_priorities.Clear();
    LListIterator<LSortedInvoice> it(element);
    // Detach hands over the row and moves the iterator on, so the loop has no Next of its own and
    // must delete what it gets.
    while (!it.IsEnd())
        delete m_invoices.Detach(it);
}

// No pruning here, so old debts stay listed. The priority list is left empty, and setting amounts
// through it does nothing until it is initialised.
void LSortedInvoiceList::LoadUnpaidInvoices(const char* customer) {
    Empty();
    ForEachInvoiceOf(customer, [&](LInvoice& invoice) {
        if (invoice.GetInt64("Total", 0) != 0 && LRecordIsOfCustomer(invoice, customer) &&
            LInvoiceGetStatus(invoice, m_profile) != kLInvoiceStatusPaid)
            Add(invoice, 0);
    });
    m_invoices.Sort();
}

void LSortedInvoiceList::LoadInvoicesById(const char* keys) {
    Empty();
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        // A key named twice is one row: two rows of one invoice would each pay what it owed.
        LInvoice invoice;
        if (!Find(it.GetItem().c_str()) &&
            m_profile.GetInvoices().Open(invoice, it.GetItem().c_str()))
            Add(invoice, 0);
    }
    m_invoices.Sort();
}

// A row already listed keeps its place. A new one stays on top only until the next sort, which
// places it like any unpaid or paid row.
bool LSortedInvoiceList::AddAtTop(const char* key) {
    if (Find(key))
        return true;
    LInvoice invoice;
    if (!m_profile.GetInvoices().Open(invoice, key))
        return false;
    Add(invoice, 0);
    return true;
}

void LSortedInvoiceList::KeepOnly(const char* keys) {
    // The priority elements point at rows about to be deleted, so they go first.
    m_priorities.Clear();
    LListIterator<LSortedInvoice> it(m_invoices);
    while (!it.IsEnd()) {
        bool named = false;
        for (LCommaSeparatedListIteratorTemplate<char> key(keys); !key.IsFinished() && !named;
             key.Next())
            named = strcmp(key.GetItem().c_str(), it.Get()->szKey) == 0;
        if (named)
            it.Next();
        else
            delete m_invoices.Detach(it);
    }
    // Rebuilding numbers the rows by list order again: which were edited last is forgotten, while
    // the amounts in the rows remain.
    m_priorities.Initialise(*this);
}

LSortedInvoice* LSortedInvoiceList::Find(const char* key) {
    for (LSortedInvoice* row = m_invoices.GetFirst(); row; row = row->pNext)
        if (strcmp(row->szKey, key) == 0)
            return row;
    return nullptr;
}

// Unlike the priority list's version, this ignores the amounts already set and fills from the top:
// 120 over rows with room for 100 and 50 gives 100 and 20.
void LSortedInvoiceList::ApplyPayment(long long amount, bool refund) {
    for (LSortedInvoice* row = m_invoices.GetFirst(); row; row = row->pNext)
        SetRowAmount(*row, amount, RowRoom(*row, refund), refund);
}

void LPaymentApply(LPayment& payment, LProfile& profile) {
    // A refund pays money back: it never pays an invoice.
    if (payment.GetBool("IsRefund", false))
        return;
    LSortedInvoiceList list(profile);
    char customer[kLFixedBufferSize];
    payment.GetString("Customer", "", customer);
    list.LoadUnpaidInvoices(customer);
    LPaymentApplySelectedInvoices(payment, profile, list);
}

void LPaymentApplySelectedInvoices(LPayment& payment, LProfile& profile, LSortedInvoiceList& list) {
    long long remaining = payment.GetUnappliedAmount(profile);
    if (remaining <= 0)
        return;
    for (LSortedInvoice* row = list.GetInvoices().GetFirst(); row; row = row->pNext) {
        // What is owed comes from the row, not from the invoice opened below, so a list should be
        // loaded afresh before it is applied again.
        long long share = std::min(remaining, LMoneySubtractSaturated(row->iTotal, row->iPaid));
        LInvoice invoice;
        if (share > 0 && profile.GetInvoices().Open(invoice, row->szKey)) {
            // The call takes the payment's whole amount for the invoice, not the increase. With 20
            // already applied, 50 remaining and 30 owed, it passes 50 and leaves 20 for the next
            // rows.
            long long current = payment.GetAppliedAmount(row->szKey, profile);
            LPaymentApplyToInvoice(payment, invoice, LMoneyAddSaturated(current, share), profile,
                                   false);
            // Only the new part is taken from what is left to apply.
            remaining -= share;
        }
        if (remaining < 1)
            return;
    }
}

void LCreditNoteApplySelectedInvoices(LCreditNote& creditNote, LProfile& profile,
                                      LSortedInvoiceList& list) {
    long long total = creditNote.GetInt64("Total", 0);
    long long applied = creditNote.GetTotalAppliedAmount(profile);
    if (applied >= total)
        return;
    long long remaining = total - applied;
    for (LSortedInvoice* row = list.GetInvoices().GetFirst(); row; row = row->pNext) {
        // A refund-applied amount of 1 or more decides the side, and then that amount, not what
        // the invoice owes, limits the share.
        bool refundRow = row->iRefundApplied >= 1;
        long long room =
            refundRow ? row->iRefundApplied : LMoneySubtractSaturated(row->iTotal, row->iPaid);
        long long share = std::min(remaining, room);
        LInvoice invoice;
        if (share > 0 && profile.GetInvoices().Open(invoice, row->szKey)) {
            long long current = creditNote.GetAppliedAmount(row->szKey, profile);
            if (refundRow)
                share = -share;
            LCreditNoteApplyToInvoice(creditNote, invoice, LMoneyAddSaturated(current, share),
                                      profile);
            // A negated share raises what remains: with 40 left, a refund row of 25 passes current
            // - 25 and leaves 65 for later rows.
            remaining = LMoneySubtractSaturated(remaining, share);
        }
        if (remaining < 1)
            return;
    }
}

#pragma once
// The candidate invoices of a payment, refund or credit note being applied, in the order the
// payment and credit-note dialogs show them, and the spreading of an amount over them. Each
// element is a snapshot of its invoice when the list was loaded. The priority list points at
// the same elements and remembers which rows the user edited last, so that a smaller total
// takes its amount from the rows edited longest ago.

#include "app/data/LDocuments.h"
#include "app/data/LPayment.h"
#include "llib/gen/LList.h"

#include <ctime>

class LProfile;

// One candidate invoice.
struct LSortedInvoice {
    LSortedInvoice(LProfile& profile, LInvoice& invoice, long long applied);

    LSortedInvoice* pNext = nullptr;
    char szKey[kLFixedBufferSize];
    time_t tDate; // "Date" at 00:00:00
    time_t tDue;  // LInvoiceCalculateDueDate
    long long iTotal;
    long long iPaid;
    // What the payment or credit note being edited applies to the invoice.
    long long iApplied;
    long long iRefunded;
    // What a refund being edited applies to the invoice; starts at the refunded amount.
    long long iRefundApplied;
    // The applied amount the element was made with; it only steers the order.
    long long iStartApplied;
};

// Invoices loaded with an amount come first, then unpaid ones (earliest due first), then
// paid ones (latest due first); equal due dates go by key, byte for byte.
bool operator<(const LSortedInvoice& a, const LSortedInvoice& b);

struct LPrioritySortedInvoice {
    LPrioritySortedInvoice* pNext = nullptr;
    LSortedInvoice* pInvoice; // not owned
    int iPriority;
};

class LSortedInvoiceList;

// The elements of a sorted list by priority, highest first: the row edited last leads.
class LPrioritySortedInvoiceList {
public:
    // The priorities follow the sorted order.
    void Initialise(LSortedInvoiceList& list);
    void Clear();
    // Store one invoice's applied (refund-applied) amount and give it the top priority.
    void SetAppliedAmount(const char* key, long long value);
    void SetRefundedAppliedAmount(const char* key, long long value);
    // Caps the amounts already set so that their sum fits amount, highest priority first.
    void ApplyPayment(long long amount, bool refund);
    // Gives what the rows leave of amount to them, highest priority first, each up to what
    // it may take as LSortedInvoiceList::ApplyPayment counts it.
    void TopUp(long long amount, bool refund);
    const LList<LPrioritySortedInvoice>& GetList() const { return m_list; }

private:
    LPrioritySortedInvoice* Find(const char* key) const;
    void Raise(LPrioritySortedInvoice& element);

    LList<LPrioritySortedInvoice> m_list;
    int m_iHighest = 0;
};

class LSortedInvoiceList {
public:
    explicit LSortedInvoiceList(LProfile& profile) : m_profile(profile) {}

    // The customer's recent invoices, with the priority list.
    void LoadInvoices(const char* customer);
    // The invoices the payment is applied to, with its amounts, then the customer's other
    // recent invoices, with the priority list.
    void LoadInvoices(LPayment& payment);
    // Adds the customer's invoices with a total, but those whose key the comma list exclude
    // names (ignoring case); sorts, then drops fully paid invoices beyond the eight latest
    // that fell due more than 180 days ago.
    void AddRecentInvoices(const char* customer, const char* exclude);
    // The customer's invoices with a total that are not fully paid, sorted.
    void LoadUnpaidInvoices(const char* customer);
    // The recorded invoices of a comma list of keys, whatever their customer or total, sorted;
    // a key named more than once gives one row.
    void LoadInvoicesById(const char* keys);
    // Puts the recorded invoice at the top with nothing applied, unless it is listed already;
    // false when it is neither listed nor recorded. The priority list is left to rebuild.
    bool AddAtTop(const char* key);
    // Drops the rows that the comma list does not name (byte for byte), with the priority
    // list rebuilt over the rest.
    void KeepOnly(const char* keys);
    LSortedInvoice* Find(const char* key);
    // Spreads an amount over the rows in order, each up to what it still owes, counting what
    // it was loaded with as owed (or, for a refund, up to its total less what was refunded);
    // nothing left clears the rows.
    void ApplyPayment(long long amount, bool refund);

    LList<LSortedInvoice>& GetInvoices() { return m_invoices; }
    const LList<LSortedInvoice>& GetInvoices() const { return m_invoices; }
    LPrioritySortedInvoiceList& GetPriorityList() { return m_priorities; }

private:
    void Empty();
    void Add(LInvoice& invoice, long long applied);
    // visit (invoice) for each of the customer's recorded invoices with a total.
    template <class Visit>
    void ForEachInvoiceOf(const char* customer, Visit&& visit);
    void Prune();

    // Declared before the priority list, which points into it.
    LList<LSortedInvoice> m_invoices;
    LProfile& m_profile;
    LPrioritySortedInvoiceList m_priorities;
};

// Applies the payment's unapplied amount to the customer's unpaid invoices; the payment is
// saved with each invoice it is applied to. A refund is not applied.
void LPaymentApply(LPayment& payment, LProfile& profile);
// Applies the payment's unapplied amount to the invoices of the list, in list order, each
// up to what it owed when loaded; the payment is saved with each.
void LPaymentApplySelectedInvoices(LPayment& payment, LProfile& profile, LSortedInvoiceList& list);
// Applies what the credit note has not applied to the invoices of the list; a row with a
// refund-applied amount takes a negated amount, on the refunded side.
void LCreditNoteApplySelectedInvoices(LCreditNote& creditNote, LProfile& profile,
                                      LSortedInvoiceList& list);

#pragma once
// How an amount received (a payment, a refund, the rest of a credit note) is shared out over
// a customer's invoices, for every window that shows such a list: the amount is spread in
// list order until the operator sets a row by hand; from then on it is served in priority
// order, so that the rows edited last keep their amounts and the others give way. The
// windows only show the rows and the messages of refused edits.

#include "app/data/LSortedInvoiceList.h"

class LProfile;
class LPayment;

// The answer to an amount typed into a row.
enum class LAllocationEdit : int {
    kAccepted,
    // Only where paid invoices are refused: a row that owes nothing.
    kRefusedPaidInvoice,
    kRefusedNegative,
    // Above the row's total (refunds: above what was paid and not yet refunded).
    kRefusedAboveInvoice,
    kRefusedAboveAmount,
    // A text that is no amount at all.
    kRefusedNotAnAmount,
    // An amount with decimals the currency cannot hold.
    kRefusedTooManyDecimals,
    // The key names no row; nothing changes.
    kUnknownInvoice,
};

// The error box of a refused edit; both empty for kAccepted and kUnknownInvoice.
struct LAllocationEditMessage {
    const char* text;
    const char* title;
};
LAllocationEditMessage LAllocationEditGetMessage(LAllocationEdit result);

class LAllocationController {
public:
    // refund: the amounts go to the invoices' refunded side.
    LAllocationController(LProfile& profile, bool refund);

    bool IsRefund() const { return m_refund; }
    LSortedInvoiceList& GetList() { return m_list; }

    // The amount being shared out, in minor units.
    long long GetAmount() const { return m_amount; }
    void SetAmount(long long amount) { m_amount = amount; }
    // A typed amount as the business writes money (currency symbol, separators, full-width
    // digits); an empty or blank text is zero. False, amount 0, for a text that is no amount
    // or has decimals the currency cannot hold.
    bool ReadAmount(const char* text, long long& amount) const;
    // The message for a text that ReadAmount refuses: notAnAmount, or the decimals' own.
    const char* AmountRefusal(const char* text, const char* notAnAmount) const;
    // Into kLFixedBufferSize bytes.
    void FormatAmount(long long amount, char* out) const;

    // The customer's invoices with nothing applied.
    void LoadCustomer(const char* customer);
    // The invoices the payment is applied to, with its amounts, then the customer's others.
    void LoadPayment(LPayment& payment);
    // Keeps the rows that the comma list names.
    void KeepOnly(const char* keys);
    void Clear();
    // The invoices of the comma list that are recorded join the top of the list, each set by
    // hand to what it owes; their sum becomes the amount, served in priority order.
    void ApplyInvoices(const char* keys);
    // One row set by hand, first in the priority order; the amount is not served.
    void SetByHand(const char* key, long long value);

    // The amount in list order, with the priority order rebuilt from it.
    void Spread();
    // The amount in priority order, each row keeping at most what it holds.
    void Serve();
    // A changed amount: served as above, then what is left goes to the rows in priority
    // order, each up to what it owes, so that a raised amount lands on the invoices given
    // or edited last before any other.
    void ServeAndTopUp();
    // A typed or read amount for one row: the checks in order, then the row is set by hand
    // and the amount served. refusePaidRows refuses any amount for a row that owes nothing.
    LAllocationEdit Edit(const char* key, const char* text, bool refusePaidRows);
    LAllocationEdit Edit(const char* key, long long value, bool refusePaidRows);

    // What this allocation gives the row (refunds: its refunded share).
    long long GetApplied(const LSortedInvoice& row) const;
    // The most a row may be given by hand.
    long long GetEditLimit(const LSortedInvoice& row) const;
    // The same for a payment or a refund: a refund pays back at most what was paid and not
    // yet refunded.
    static long long GetEditLimit(const LSortedInvoice& row, bool refund);
    // What the row owes: its total less what was paid, never below zero.
    static long long GetOwed(const LSortedInvoice& row);
    static bool IsPaid(const LSortedInvoice& row);
    // Whether the row is shown: refunds show invoices with something paid; payments and
    // credit notes show paid invoices only when showPaid is set.
    bool IsListed(const LSortedInvoice& row, bool showPaid) const;
    // The amount less the positive amounts given: of every row with countHidden, else of the
    // listed rows only; never below zero.
    long long GetAmountLeft(bool showPaid, bool countHidden) const;
    // False when the amount would clear every invoice but the rows do not: what they owed
    // before this allocation, summed, is reached by the amount and not by the rows.
    bool ClearsEveryInvoiceItCan() const;

private:
    const LSortedInvoice* First() const;

    LProfile& m_profile;
    bool m_refund;
    long long m_amount = 0;
    LSortedInvoiceList m_list;
};

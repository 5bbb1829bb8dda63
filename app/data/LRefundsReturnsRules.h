#pragma once
// The refunds-and-returns dialog's rules: a row per customer with its stored balance and
// latest invoice, the order customers in credit come first in, which of the three ways
// to settle a selection allows, and why a way it does not allow is closed.

#include <ctime>
#include <string>
#include <vector>

class LProfile;

enum LRefundsReturnsCols : int {
    kLRefundsReturnsColCustomer = 0,
    kLRefundsReturnsColBalance = 1,
    kLRefundsReturnsColOldestDue = 2,
    kLRefundsReturnsColLastInvoice = 3,
    kLRefundsReturnsColInvoiceDate = 4,
    kLRefundsReturnsColCount
};

// The dialog's buttons.
enum LRefundsReturnsButtonIds : int {
    kLRefundsReturnsIdList = 104,
    kLRefundsReturnsIdAdjustInvoice = 106,
    kLRefundsReturnsIdCreditNote = 108,
    kLRefundsReturnsIdRefund = 110,
};

struct LRefundsReturnsRow {
    std::vector<std::string> texts;
    // The stored "Balance"; negative when the customer is in credit.
    long long balance = 0;
};

// Every customer in the store's order. The invoice date is empty when "LastInvoice" is
// empty or names no recorded invoice.
std::vector<LRefundsReturnsRow> LRefundsReturnsQueryRows(LProfile& profile);

// Rows compared by their amounts: the smaller first when either is negative and they
// differ, else the later invoice date first; rows without credit by the later oldest due
// date first, or the later invoice date when neither has a due date.
int LRefundsReturnsCompare(long long amountA, long long amountB, const LRefundsReturnsRow& a,
                           const LRefundsReturnsRow& b);

struct LRefundsReturnsButtons {
    bool adjustInvoice = false;
    bool creditNote = false;
    bool refund = false;
};
// selected is the one selected row, null unless exactly one is. An invoice can be adjusted
// while the latest one is less than 365 days and a second old at noon of its date.
LRefundsReturnsButtons LRefundsReturnsEnable(const LRefundsReturnsRow* selected, time_t now);

// How the dialog explains a click on a closed button.
struct LRefundsReturnsExplanation {
    enum Kind { kNothing, kBubble, kAlert } kind = kNothing;
    // The control the bubble points at.
    int controlId = 0;
    const char* text = nullptr;
};
LRefundsReturnsExplanation LRefundsReturnsExplain(int button, int selectedCount,
                                                  const LRefundsReturnsButtons& enabled);

// The customer's recorded invoices, counted up to two.
int LRefundsReturnsInvoiceCount(LProfile& profile, const std::string& customer);

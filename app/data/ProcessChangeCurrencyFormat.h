#pragma once
// Changing the number of minor digits of a business's currency: every stored amount is
// rescaled (multiplied by 10 for each digit more, divided by 10, truncating toward zero,
// for each digit less), and the new digits are stored in "CurrencyDigits".
//
//   "Items"       "Value" and "ValueDigits" (see prices below)
//   "Customers"   "Balance", "OpeningBalance"
//   documents     "Total", "AmountPaid", "AmountRefunded" (a missing cache, or the -1 of
//                 one to be rebuilt, stays as it is), "ShippingCosts",
//                 "RecordDiscountAmount", "TaxAmount<n>", "TaxAmountCombined<n>",
//                 "InvoiceAmounts", each line's "Item<n>VATAmount" (when it holds one) and
//                 unit value: of invoices, quotes, orders and credit notes, their drafts and
//                 the recurring templates
//   "Payments"    "Amount" and each amount of "InvoiceAmounts"
//   options       "AutoStatementMin" of "Company"
// Prices ("Value" with "ValueDigits", "Item<n>UnitValue" with "Item<n>UnitValueDigits"):
// a price keeps its value through any chain of changes. One in the currency's digits (its
// digits field absent or holding them) moves with them; a price that the new digits cannot
// hold keeps the fewest digits of its own that hold it, stored with it; a price with
// digits of its own is raised to the new digits only when they are more. So a price
// raised by a change comes back as it was by the change back, and 0 -> 2 -> 0 gives back
// every record byte for byte.
// A recorded document ("Invoices", "Quotes", "Orders", "CreditNotes") keeps being computed
// in the digits it was recorded in: "AmountRoundingDigits" counts the currency's digits its
// amounts are rounded away in (LQVItemCollection::GetAmountRoundingDigits), so that opened
// and saved again it keeps its total. Drafts and templates are computed in the new digits.
// Fewer digits cut each amount on its own: a customer's balance and an invoice's paid
// amount that agreed with their documents and allocations before are summed again from
// them after, so that they still agree. A payment is cut as its parts: each amount it
// applies and its unapplied rest, so that one that settled its invoices still settles them
// with all of itself and leaves no unapplied rest the customer did not pay.
// Fewer digits that cut a recorded document's total or taxes leave it keeping what the
// change stored until a user changes one of its lines (LKeptDocumentAmounts.h).
// A payment or credit note of the older form (no "InvoiceAmounts") keeps its form:
// its amounts are derived later from the rescaled totals.
//
// The change is all or nothing. The job first reads every record and checks that every
// amount fits (a stop request is honoured there, and leaves everything as it was); then it
// rewrites the records one by one, each under its lock, keeping what it replaced; when a
// record cannot be written, the records already rewritten get their old values back. Only
// after the last record are "CurrencyDigits" and "AutoStatementMin" stored. The rewrite has
// an intent (LOperationJournal.h): a run cut short by a crash, or one whose records could
// not all be put back (a full disk), is finished, each record rescaled once, by
// ProcessChangeCurrencyFormatFinish. Fewer digits cut amounts that a lost digit cannot be
// brought back into, so such a run is finished forward, never undone.

#include "llib/gen/LProcessInterface.h"

class LBusinessStore;
class LOperationIntent;
class LProfile;
class LRecord;

struct ProcessChangeCurrencyFormat {
    LProfile* pProfile;
    // The digits the amounts are stored in; the new digits once the job is done.
    int iCurrentDigits;
    int iNewDigits;
    // The automatic-statement minimum amount ("AutoStatementMin"), rescaled by the job.
    int iStatementMin;
};

// kLProcessStopped when asked to stop before the records were rewritten, kLProcessFailed
// (with an error reported) when an amount would not fit or a record could not be written;
// in both cases nothing changed, unless records that were rewritten could not be put back
// either: the change then stays to be finished by the next operation (or the next try).
// A change left so is finished first; while it cannot be, another does not start.
LProcessResult Process(LProcessInterface& process, ProcessChangeCurrencyFormat& job);

// Whether a change was left half done and could not be finished yet (its records cannot
// be written): the business's amounts are then in two numbers of digits.
bool ProcessChangeCurrencyFormatIsUnfinished(const LBusinessStore& business);

// Finishes the interrupted change of that intent; false when the intent is of another
// operation.
bool ProcessChangeCurrencyFormatFinish(LProfile& profile, LOperationIntent& intent,
                                       const LRecord& arguments);

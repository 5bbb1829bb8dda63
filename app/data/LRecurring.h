#pragma once
// Recurring templates ("RCR<n>" in "InvoicesRecurring" and "OrdersRecurring") and the
// documents generated from them, one per period, and the tests that tell the main window
// whether recurring documents or automatic statements are due.
//
// Schedule fields of a template: "RecurStart" (the first due date), "RecurInterval"
// (LRecurringInterval, default monthly), "RecurLast" (the due date of the last generated
// document), "RecurAction" (what the generation run does with a generated invoice),
// "RecurReplaceText" (expand "%period%" in line descriptions and notes),
// "RecurUpdatePrices" (take unit prices from the items), "RecurCharge" (record a card
// payment for each generated invoice), "RecurParentOrder" (orders: the recorded order the
// template was made from). Dates are "%.4d-%.2d-%.2d".

#include "app/data/LDocuments.h"
#include "llib/gen/LDateTime.h"

class LOperationIntent;
class LProfile;

// "RecurInterval"; any other value is never due.
enum LRecurringInterval : int {
    kLRecurWeekly = 0,
    kLRecurTwoWeekly = 1,
    kLRecurMonthly = 2,
    kLRecurTwoMonthly = 3,
    kLRecurQuarterly = 4,
    kLRecurHalfYearly = 5,
    kLRecurYearly = 6,
    kLRecurTwoYearly = 7,
    kLRecurIntervalCount
};
// The names of the intervals shown to the user, in that order.
extern const char* const szaRecurringIntervals[kLRecurIntervalCount];

// "RecurAction": what a run does with the document it generated.
enum LRecurringAction : int {
    kLRecurRecordOnly = 0,
    kLRecurPrint = 1,
    kLRecurEmail = 2,
    kLRecurFax = 3,
    kLRecurActionCount
};
extern const char* const szaRecurringActions[kLRecurActionCount];

// The due date of a template that is never due.
inline constexpr time_t kLRecurNeverDue = static_cast<time_t>(0x7fffffffffffffffLL);

// Bind the view to a new, empty template under the next free "RCR<n>" of the type's
// "RecurringNumber"; it is written when the caller saves it, and only when no other record
// took the key meanwhile. False when no key was had.
bool LInvoiceCreateRecurring(LProfile& profile, LInvoice& invoice);
bool LOrderCreateRecurring(LProfile& profile, LOrder& order);

// The next due date of a template, at local midnight: "RecurStart" before the first run;
// after it, weeks are one interval after "RecurLast", and months the first of start + n
// intervals (n = 1, 2, ...) after the period "RecurLast" falls in (the interval's months
// from start + (n - 1) intervals), a day past the end of the target month falling on its
// last day, so a start on the 31st comes back to the 31st after a short month, and a
// "RecurLast" on another day of a billed month (as an earlier rule stored it) bills that
// month once (without a start that names a day, one interval after "RecurLast").
// kLRecurNeverDue without start and last run, for a start or last run that names no day,
// or for an interval outside the table.
LDateTime LRecurringGetDueDate(const LQVItemCollectionRecord& recurring);

// Generate the recorded document of the template's next due date; its key goes to key
// (kLFixedBufferSize bytes) and the template's "RecurLast" moves to that date. An invoice
// moves its customer's balance and both take their lines out of stock. False when nothing
// was generated (a template that is never due, a date another process generated, or no
// number could be had). A run cut short by a crash is finished by LRecurringFinish: the
// document's number is in the run's intent before the document is made, so it is made
// once, and the balance and stock move once.
bool LRecurringRecord(LProfile& profile, LInvoice& recurring, char* key);
bool LRecurringOrderRecord(LProfile& profile, LOrder& recurring, char* key);
// Finishes the interrupted run of that intent; false when the intent is not a recurring run.
bool LRecurringFinish(LProfile& profile, LOperationIntent& intent, LRecord& arguments);

// The period expansion when "RecurReplaceText" is set, the price update when
// "RecurUpdatePrices" is set.
void LRecurringUpdateDescriptionAndPrice(LProfile& profile, LQVItemCollectionRecord& document);
// "%period%" in every line description and in "Notes" becomes the period the document
// covers: the day after "RecurLast" to its next due date, as printed dates.
void LRecurringExpandPeriod(LProfile& profile, LQVItemCollectionRecord& document);
// The same for a due date and a last date ("%.4d-%.2d-%.2d"; last may be empty). Another
// "%name%" placeholder is removed, "%%" becomes "%"; a text without "%period%" is left as
// it is.
void LRecurringExpandPeriod(LProfile& profile, LQVItemCollectionRecord& document, const char* due,
                            const char* last);
// When "RecurUpdatePrices" is set: each line whose code names an item takes the item's
// price ("Value" with its "ValueDigits"); true when a line changed.
bool LRecurringUpdatePrice(LProfile& profile, LQVItemCollectionRecord& document);

// When the generated invoice's "RecurCharge" is set: records a card payment of its whole
// total, takes it off the customer's balance and marks the invoice paid (the caller saves
// the invoice).
void RecurringChargeCreditCard(LProfile& profile, LInvoice& invoice);

// Whether some recurring invoice is due now.
bool LRecurringTest(LProfile& profile);
// Whether some recurring order is due now whose occurrence is not its parent order.
bool LRecurringOrderTest(LProfile& profile);
// Whether the template's "RecurParentOrder" is a recorded order dated on its next due date.
bool LRecurringOrderTestParent(LProfile& profile, LOrder& recurring);
// Whether an automatic statement run is due (the "Company" record's "AutoStatementOption"
// and "LastAutoStatement"); the first test only stores the end of the previous month.
bool LAutoStatementTest(LProfile& profile);

#pragma once
// What the automated e-mail thread sends, decided from the stored values alone. Every
// value comes from records that users and other programs write, so a value that does not
// read cleanly never makes something due: dates must be real "YYYY-MM-DD" days, day
// counts are clamped, and a balance must be a whole number.

#include "llib/gen/LRecord.h"

#include <ctime>

class LInvoice;
class LProfile;

inline constexpr long long kLAutomatedSecondsPerDay = 86400;
// Day counts beyond a century mean "always"; the clamp keeps the arithmetic exact.
inline constexpr long long kLAutomatedMaxDays = 36500;

// Local midnight of a stored "YYYY-MM-DD" date from 1970 on; false for anything else.
bool LAutomatedReadDate(const char* text, time_t& midnight);
// A day count of an option record: its default when missing or not a whole number, then
// clamped to 0..kLAutomatedMaxDays.
long long LAutomatedReadDays(const LRecord& record, const char* recordKey, const char* field);
// A whole number of minor units; false when the text is not one.
bool LAutomatedReadAmount(const char* text, long long& amount);
// Whether the local day of t is over at now (its 23:59:59 is not later than now).
bool LAutomatedDayIsOver(time_t t, time_t now);

// The quote options of one business as a follow-up pass uses them.
struct LAutomatedQuoteRules {
    long long expiryDays = 0;
    long long durationDays = 0;
};
// Inside the quote's window, due after the last follow-up, and not yet followed up today.
bool LAutomatedQuoteIsDue(const LRecord& quote, const LAutomatedQuoteRules& rules, time_t now);

// The statement page's narrowing of the recipients.
struct LAutomatedCustomerRules {
    bool sendToAllCustomers = false;
    long long minimumBalance = 500;
};
// The "Company" record's keys, each with its default when missing or unreadable.
LAutomatedCustomerRules LAutomatedReadCustomerRules(const LRecord& company);
// Balance above the minimum and, unless every customer is wanted, the oldest due day over.
bool LAutomatedCustomerIsDue(const LRecord& customer, const LAutomatedCustomerRules& rules,
                             time_t now);
// An unpaid or partly paid invoice with a positive total whose due day is over.
bool LAutomatedInvoiceIsDue(LProfile& business, LInvoice& invoice, time_t now);
// Whether AutomatedStatementDuration days have passed since LastAutoStatement.
bool LAutomatedStatementStepIsDue(const LRecord& company, time_t now);

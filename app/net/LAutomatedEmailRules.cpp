/*
 * Decides whether an automated e-mail is due for a quote, a customer or an invoice, and whether
 * the statement step should run. The tests get the current time from the caller and compare it
 * with dates and amounts stored as text. An unreadable document date means not due, while a
 * missing date of the last mail counts as the time origin, so the waiting time has long passed.
 * Nothing here records that a mail was sent.
 */
#include "app/net/LAutomatedEmailRules.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentAllocation.h"
#include "llib/gen/LDateTime.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr const char* kCompanyRecord = kLCompanyOptionsRecord;

// A whole decimal number, nothing else in the text but surrounding blanks.
bool ReadWholeNumber(const char* text, long long& value) {
    while (*text == ' ')
        ++text;
    if (!*text)
        return false;
    char* end = nullptr;
    // strtoll reports an overflow only through errno and never clears it, so an old value would be
    // taken for a failure.
    errno = 0;
    long long number = strtoll(text, &end, 10);
    if (errno != 0 || end == text)
        return false;
    while (*end == ' ')
        ++end;
    if (*end)
        return false;
    // Written only on success, so callers can keep a default in it. "12 " gives 12; "12.5" gives
    // nothing.
    value = number;
    return true;
}

// The stored date's midnight, or the time origin for an empty or unreadable value.
time_t DateOrOrigin(const LRecord& record, const char* field) {
    char text[kLFixedBufferSize];
    record.GetString(field, "", text);
    time_t midnight = 0;
    return LAutomatedReadDate(text, midnight) ? midnight : 0;
}

} // namespace

bool LAutomatedReadDate(const char* text, time_t& midnight) {
    if (!text[0] || !CheckDate(text) || !LDateTime::ValidateDateYYYYHMMHDD(text))
        return false;
    time_t t = 0;
    LDateTime::SetDateTime(t, text, "00:00:00");
    // Zero stands for "no date" in this code, so a date at or before the origin is refused.
    if (t <= 0)
        return false;
    midnight = t;
    return true;
}

long long LAutomatedReadDays(const LRecord& record, const char* recordKey, const char* field) {
    char text[kLFixedBufferSize];
    record.GetString(field, "", text);
    long long days = 0;
    if (!ReadWholeNumber(text, days))
        days = LOptionGetInt(LRecord(), recordKey, field);
    // A stored -5 counts as 0, and the upper bound keeps the later multiplication by seconds
    // small.
    return std::clamp(days, 0LL, kLAutomatedMaxDays);
}

bool LAutomatedReadAmount(const char* text, long long& amount) {
    return ReadWholeNumber(text, amount);
}

bool LAutomatedDayIsOver(time_t t, time_t now) {
    tm day;
    if (!localtime_r(&t, &day))
        return false;
    time_t end = 0;
    // Local time; the day counts as over from its last second on.
    LDateTime::SetDateTime(end, day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 23, 59, 59);
    return end != 0 && end <= now;
}

bool LAutomatedQuoteIsDue(const LRecord& quote, const LAutomatedQuoteRules& rules, time_t now) {
    char date[kLFixedBufferSize];
    quote.GetString("Date", "", date);
    time_t dated = 0;
    if (!LAutomatedReadDate(date, dated))
        return false;
    // With two days, a quote dated 1 March is followed up until 3 March begins.
    if (now >= dated + rules.expiryDays * kLAutomatedSecondsPerDay)
        return false;
    time_t last = DateOrOrigin(quote, "LastAutomatedEmail");
    if (now < last + rules.durationDays * kLAutomatedSecondsPerDay)
        return false;
    // At most one follow-up a day, whatever the duration.
    return last == 0 || LAutomatedDayIsOver(last, now);
}

LAutomatedCustomerRules LAutomatedReadCustomerRules(const LRecord& company) {
    LAutomatedCustomerRules rules;
    rules.sendToAllCustomers = LOptionGetBool(company, kCompanyRecord, "SendToAllCustomers");
    char text[kLFixedBufferSize];
    company.GetString("AutoStatementMin", "", text);
    if (!ReadWholeNumber(text, rules.minimumBalance))
        rules.minimumBalance = LOptionGetInt64(LRecord(), kCompanyRecord, "AutoStatementMin");
    return rules;
}

bool LAutomatedCustomerIsDue(const LRecord& customer, const LAutomatedCustomerRules& rules,
                             time_t now) {
    char text[kLFixedBufferSize];
    customer.GetString("Balance", "", text);
    long long balance = 0;
    // An empty balance counts as 0, an unreadable one as not due.
    if (text[0] && !ReadWholeNumber(text, balance))
        return false;
    // A balance equal to the minimum is not enough.
    if (balance <= rules.minimumBalance)
        return false;
    // Skips only the overdue test; the minimum above still holds.
    if (rules.sendToAllCustomers)
        return true;
    customer.GetString("OldestDue", "", text);
    time_t oldest = 0;
    return LAutomatedReadDate(text, oldest) && LAutomatedDayIsOver(oldest, now);
}

bool LAutomatedInvoiceIsDue(LProfile& business, LInvoice& invoice, time_t now) {
    if (invoice.GetInt64("Total", 0) <= 0)
        return false;
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    time_t dated = 0;
    // On the due date itself the invoice is not yet due for a mail.
    if (!LAutomatedReadDate(date, dated) ||
        !LAutomatedDayIsOver(LInvoiceCalculateDueDate(invoice), now))
        return false;
    int status = LInvoiceGetStatus(invoice, business);
    return status == kLInvoiceStatusUnpaid || status == kLInvoiceStatusPartlyPaid;
}

bool LAutomatedStatementStepIsDue(const LRecord& company, time_t now) {
    long long days = LAutomatedReadDays(company, kCompanyRecord, "AutomatedStatementDuration");
    // With seven days and a last run on 1 March, the step is due from 8 March.
    return now >= DateOrOrigin(company, "LastAutoStatement") + days * kLAutomatedSecondsPerDay;
}

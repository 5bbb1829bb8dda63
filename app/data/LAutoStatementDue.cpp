/*
 * Decides from a customer's record whether a statement is due, by the oldest due day or by the
 * balance as the company's option says, and notes the day of the last run. The caller reads the
 * option once and passes it in with the time, so one run can judge its customers alike.
 */
#include "app/data/LAutoStatementDue.h"

#include "app/data/LOptionRecord.h"
#include "llib/gen/LDateTime.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kOptionField = "AutoStatementOption";
constexpr const char* kLastRunField = "LastAutoStatement";
constexpr const char* kEndOfDay = "23:59:59";

// A whole number written as digits with at most a leading minus; nothing else.
bool ParseWholeNumber(const char* text, long long& value) {
    const char* digits = text[0] == '-' ? text + 1 : text;
    // strtoll would also take leading blanks and a plus sign, so the first digit is checked here;
    // this refuses an empty text as well.
    if (*digits < '0' || *digits > '9')
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an earlier error would
    // look like one of this number.
    errno = 0;
    value = strtoll(text, &end, 10);
    return errno == 0 && end && *end == 0;
}

} // namespace

int LAutoStatementReadOption(const LBusinessStore& business) {
    LRecord company;
    LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
    char text[kLFixedBufferSize];
    company.GetString(kOptionField, "", text);
    company.ClearUnsavedChanges();
    long long value = 0;
    // The range is checked before the cast: 5000000000 parses, but does not fit an int and gives
    // the default.
    if (!ParseWholeNumber(text, value) || value < INT_MIN || value > INT_MAX)
        return kLAutoStatementOptionDefault;
    return int(value);
}

bool LAutoStatementIsDue(const LRecord& customer, int option, time_t now) {
    char text[kLFixedBufferSize];
    if (option == 0 || option == 1) {
        customer.GetString("OldestDue", "", text);
        if (!text[0] || !LDateTime::ValidateDateYYYYHMMHDD(text))
            return false;
        time_t endOfDay = 0;
        LDateTime::SetDateTime(endOfDay, text, kEndOfDay);
        // A customer whose due day is today becomes due only at 23:59:59 local time. A time still
        // at 0 counts as not due.
        return endOfDay != 0 && endOfDay <= now;
    }
    customer.GetString("Balance", "", text);
    long long balance = 0;
    return ParseWholeNumber(text, balance) && balance > 0;
}

bool LAutoStatementWriteLastRun(const LBusinessStore& business, time_t now) {
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(now, date);
    LRecord company;
    LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
    company.SetString(kLastRunField, date);
    return company.Flush();
}

#include "llib/gen/LDateTime.h"

#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LSystemLocale.h"

#include <algorithm>
#include <cstring>
#include <limits>

const char* const LDateTime::szMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const LDateTime::szWeekDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

namespace {

constexpr long long kTmYearBase = 1900;
// Typed and stored numbers are clamped here, far beyond any date, so that the
// arithmetic on them cannot overflow.
constexpr long long kFieldLimit = 999999999;
constexpr int kMonthsPerYear = 12;
constexpr size_t kStoredDateLength = 10;

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

long long Clamp(long long value) {
    return std::clamp(value, -kFieldLimit, kFieldLimit);
}

// Reads up to count integers joined by the separator the way sscanf reads "%d-%d-%d":
// white space and a sign may precede each number; the first mismatch ends the reading.
// Fields not read keep their values.
void ScanFields(const char* text, char separator, long long* fields, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != separator)
                return;
            ++p;
        }
        while (IsSpace(*p))
            ++p;
        bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        if (!LIsDigitByte(*p))
            return;
        long long value = 0;
        for (; LIsDigitByte(*p); ++p)
            value = Clamp(value * 10 + (*p - '0'));
        fields[i] = negative ? -value : value;
    }
}

long long YearFromTyped(long long year) {
    constexpr long long kTwoDigitPivot = 70;
    constexpr long long kLastCountedYear = 1899;
    if (year < kTwoDigitPivot)
        return 2000 + year;
    if (year > kLastCountedYear)
        return year;
    return kTmYearBase + year;
}

// Local time of the fields as mktime makes it (month 1-12, out-of-range fields carry
// over); false when the system cannot convert them. The fields are read as UTC and moved
// by the zone's offset at that time through localtime_r, which keeps the zone it loaded:
// mktime looks at the zone file again on every call, several times per document.
bool MakeLocalTime(time_t& t, long long year, long long month, long long day, long long hour,
                   long long minute, long long second) {
    long long tmYear = Clamp(year) - kTmYearBase;
    tm fields{};
    fields.tm_year = static_cast<int>(tmYear);
    fields.tm_mon = static_cast<int>(Clamp(month) - 1);
    fields.tm_mday = static_cast<int>(Clamp(day));
    fields.tm_hour = static_cast<int>(Clamp(hour));
    fields.tm_min = static_cast<int>(Clamp(minute));
    fields.tm_sec = static_cast<int>(Clamp(second));
    fields.tm_wday = -1; // timegm sets it only when it succeeds
    time_t universal = timegm(&fields);
    if (fields.tm_wday < 0)
        return false;
    // The offset at the first guess, then at the time it gives: twice reaches the
    // offset in force at the result, across a change of daylight saving time too.
    time_t converted = universal;
    for (int pass = 0; pass < 2; ++pass) {
        tm local;
        if (!localtime_r(&converted, &local))
            return false;
        converted = universal - local.tm_gmtoff;
    }
    t = converted;
    return true;
}

bool BreakLocalTime(time_t t, tm& fields) {
    return localtime_r(&t, &fields) != nullptr;
}

long long FullYear(const tm& fields) {
    return fields.tm_year + kTmYearBase;
}

bool IsTypedDateSeparator(char c) {
    return c == '.' || c == '/' || c == ':' || c == '\\';
}

} // namespace

void LDateTime::GetDateTime(time_t t, char* date, char* time) {
    tm fields;
    if (t == 0 || !BreakLocalTime(t, fields)) {
        if (date)
            date[0] = 0;
        if (time)
            time[0] = 0;
        return;
    }
    if (date)
        tplsnprintf(date, kLFixedBufferSize, "%.4lld-%.2d-%.2d", FullYear(fields),
                    fields.tm_mon + 1, fields.tm_mday);
    if (time)
        tplsnprintf(time, kLFixedBufferSize, "%.2d:%.2d:%.2d", fields.tm_hour, fields.tm_min,
                    fields.tm_sec);
}

void LDateTime::GetDateYYYYHMMHDD(time_t t, char* out) {
    GetDateTime(t, out, nullptr);
}

void LDateTime::GetTimeHHHMMHSS(time_t t, char* out) {
    tm fields;
    if (t == 0 || !BreakLocalTime(t, fields)) {
        out[0] = 0;
        return;
    }
    tplsnprintf(out, kLFixedBufferSize, "%.2d-%.2d-%.2d", fields.tm_hour, fields.tm_min,
                fields.tm_sec);
}

void LDateTime::SetDateTime(time_t& t, const char* date, const char* time) {
    // No date text, no date.
    if (!date || !*date) {
        t = 0;
        return;
    }
    // 2000-01-01 00:00:00, each part replaced when the texts give it.
    long long dateFields[3] = {0, 1, 1};
    long long timeFields[3] = {0, 0, 0};
    ScanFields(date, '-', dateFields, 3);
    if (time)
        ScanFields(time, ':', timeFields, 3);
    // Local time; t stays as it was when the system cannot convert it.
    MakeLocalTime(t, YearFromTyped(dateFields[0]), dateFields[1], dateFields[2], timeFields[0],
                  timeFields[1], timeFields[2]);
}

void LDateTime::SetDateTime(time_t& t, int year, int month, int day, int hour, int minute,
                            int second) {
    MakeLocalTime(t, YearFromTyped(year), month, day, hour, minute, second);
}

bool LDateTime::ValidateDateYYYYHMMHDD(const char* text) {
    constexpr long long kFirstYear = 1970;
    constexpr long long kLastYear = 2999;
    if (!text || !*text)
        return true;
    long long fields[3] = {0, 0, 0};
    ScanFields(text, '-', fields, 3);
    long long year = fields[0], month = fields[1], day = fields[2];
    if (year < kFirstYear || year > kLastYear || month < 1 || month > kMonthsPerYear)
        return false;
    return day >= 1 && day <= GetNumberOfDaysInMonth(year, static_cast<int>(month));
}

int LDateTime::GetNumberOfDaysInMonth(long long year, int month) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    default:
        return month >= 1 && month <= kMonthsPerYear ? 31 : 0;
    }
}

void LDateTime::AdjustByMonths(int n) {
    // The local fields.
    tm fields;
    if (!BreakLocalTime(t, fields))
        return;
    long long year = FullYear(fields);
    // The new month and year.
    long long m = fields.tm_mon + static_cast<long long>(n);
    int month;
    if (m >= kMonthsPerYear) {
        month = static_cast<int>(m % kMonthsPerYear) + 1;
        year += m / kMonthsPerYear;
    } else if (m < 0) {
        long long back = -(m + 1);
        year -= back / kMonthsPerYear + 1;
        month = kMonthsPerYear - static_cast<int>(back % kMonthsPerYear);
    } else {
        month = static_cast<int>(m) + 1;
    }
    // The day clamped to that month, the same time of day. The year is already a
    // full year, so it does not go through the two-digit rule.
    int day = std::min(fields.tm_mday, GetNumberOfDaysInMonth(year, month));
    MakeLocalTime(t, year, month, day, fields.tm_hour, fields.tm_min, fields.tm_sec);
}

int LDateTime::DateFormatOrder() {
    return LSystemLocaleGet().iDateFormatOrder;
}

void LDateTime::_SetTextDate(const char* text) {
    SetTextDateInOrder(text, DateFormatOrder());
}

void LDateTime::SetTextDateInOrder(const char* text, int order) {
    // The fields in the order of the locale; 6. their defaults.
    long long day = 1, month = 0, year = 0;
    long long* const yearMonthDay[3] = {&year, &month, &day};
    long long* const dayMonthYear[3] = {&day, &month, &year};
    long long* const monthDayYear[3] = {&month, &day, &year};
    long long* const* fields = order == kLDateOrderYearMonthDay   ? yearMonthDay
                               : order == kLDateOrderDayMonthYear ? dayMonthYear
                                                                  : monthDayYear;
    bool hasDigit[3] = {false, false, false};
    int current = 0;
    bool readSomething = false;
    for (const char* p = text ? text : ""; *p && current < 3; ++p) {
        if (LIsDigitByte(*p)) {
            // Digits build the current field; the first replaces its default.
            long long& field = *fields[current];
            if (!hasDigit[current]) {
                field = 0;
                hasDigit[current] = true;
            }
            field = Clamp(field * 10 + (*p - '0'));
            readSomething = true;
        } else if (IsTypedDateSeparator(*p)) {
            // A separator moves to the next field; after the third, reading ends.
            ++current;
            readSomething = true;
        } else if (*p == '-') {
            // A hyphen ends the reading.
            break;
        }
        // Everything else is ignored.
    }
    // Nothing read: no date.
    if (!readSomething) {
        t = 0;
        return;
    }
    // A missing month lands on December of the year before.
    MakeLocalTime(t, YearFromTyped(year), month, day, 0, 0, 0);
}

time_t LDateTime::GetBuildDate() {
    return ReadBuildDateStamp(__DATE__);
}

time_t LDateTime::ReadBuildDateStamp(const char* stamp) {
    if (!stamp)
        return 0;
    constexpr size_t kMonthLength = 3;
    int month = 0;
    for (int i = 0; i < kMonthsPerYear; ++i)
        if (strncmp(stamp, szMonths[i], kMonthLength) == 0)
            month = i + 1;
    if (month == 0)
        return 0;
    // The day is padded with a space: "Sep  5 2023".
    long long dayAndYear[2] = {0, 0};
    ScanFields(stamp + kMonthLength, ' ', dayAndYear, 2);
    time_t t = 0;
    if (dayAndYear[0] > 0 && dayAndYear[1] > 0)
        SetDateTime(t, static_cast<int>(dayAndYear[1]), month, static_cast<int>(dayAndYear[0]), 0,
                    0, 0);
    return t;
}

time_t LDateTime::OSReleaseDate() {
    // The release table of the original platform has no meaning for a Linux
    // distribution, and an old answer would stop the update notices; the largest time
    // value means "not old".
    return std::numeric_limits<time_t>::max();
}

bool CheckDate(const char* text) {
    constexpr size_t kFirstDash = 4;
    constexpr size_t kSecondDash = 7;
    if (!text || strlen(text) != kStoredDateLength)
        return false;
    for (size_t i = 0; i < kStoredDateLength; ++i) {
        bool dash = i == kFirstDash || i == kSecondDash;
        if (dash ? text[i] != '-' : !LIsDigitByte(text[i]))
            return false;
    }
    auto number = [text](size_t from, size_t length) {
        int value = 0;
        for (size_t i = from; i < from + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (month < 1 || month > kMonthsPerYear)
        return false;
    return day >= 1 && day <= LDateTime::GetNumberOfDaysInMonth(year, month);
}

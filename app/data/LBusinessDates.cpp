/*
 * Writes stored dates the way the business prints them and works out the first and last moments of
 * list periods such as today or last month. Formatting reads the date into a local time, makes
 * texts of day, month and year, and lets JoinInOrder place them; the display pattern goes through
 * the same function, so both follow one order and separator. The period functions each read the
 * clock once and derive both ends from that reading, so midnight passing in between cannot split a
 * range.
 */
#include "app/data/LBusinessDates.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LPrintf.h"

#include <ctime>

// Indexed by tm_mon, which counts from 0, so January has to be the first entry; the same holds for
// the short names.
const char* const szaDateMonths[12] = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                                       "7月", "8月", "9月", "10月", "11月", "12月"};
const char* const szaDateMonthsShort[12] = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                                            "7月", "8月", "9月", "10月", "11月", "12月"};
const char* const szaListFilterPeriods[kLListFilterPeriodCount] = {
    "全て", "日にちを指定", "今日", "昨日", "今週", "先週", "今月", "先月"};

namespace {

constexpr const char* kInvalidDate = "日付が無効です";
// Stored dates are read at noon, away from any daylight-saving change.
constexpr const char* kDateReadingTime = "12:00:00";
constexpr time_t kSecondsPerMinute = 60;
constexpr time_t kSecondsPerHour = 3600;
constexpr time_t kSecondsPerDay = 86400;
constexpr time_t kDaysPerWeek = 7;
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kLastSecond = 59;
constexpr int kTmYearBase = 1900;
constexpr int kTwoDigitYears = 100;
constexpr int kMonthsPerYear = 12;

tm LocalTime(time_t t) {
    tm local{};
    // Fills the caller's own tm instead of the shared one that localtime returns, so a later
    // conversion cannot change it.
    localtime_r(&t, &local);
    return local;
}

int Year(const tm& local) {
    return local.tm_year + kTmYearBase;
}

int Month(const tm& local) {
    return local.tm_mon + 1;
}

time_t StartOfDay(int year, int month, int day) {
    time_t t = 0;
    // Built from calendar fields and not by subtracting seconds, so the result is the day's
    // midnight even where daylight saving makes a day 23 or 25 hours long.
    LDateTime::SetDateTime(t, year, month, day, 0, 0, 0);
    return t;
}

time_t EndOfDay(int year, int month, int day) {
    time_t t = 0;
    LDateTime::SetDateTime(t, year, month, day, kLastHour, kLastMinute, kLastSecond);
    return t;
}

time_t StartOfDay(time_t t) {
    tm local = LocalTime(t);
    return StartOfDay(Year(local), Month(local), local.tm_mday);
}

// Seconds since the start of the local day, as the clock shows them.
time_t SecondsIntoDay(const tm& local) {
    // 14:30:05 gives 50400 + 1800 + 5 = 52205.
    return local.tm_hour * kSecondsPerHour + local.tm_min * kSecondsPerMinute + local.tm_sec;
}

void MonthRange(int year, int month, LDateTime& start, LDateTime& end) {
    start.t = StartOfDay(year, month, 1);
    // The year is needed for the number of days too, since February has 28 or 29.
    end.t = EndOfDay(year, month, LDateTime::GetNumberOfDaysInMonth(year, month));
}

void JoinInOrder(eDateOrder order, char separator, const char* day, const char* month,
                 const char* year, char* out) {
    const char* monthDayYear[3] = {month, day, year};
    const char* dayMonthYear[3] = {day, month, year};
    const char* yearMonthDay[3] = {year, month, day};
    // Any order other than the two tested puts the month first, so an unknown option value still
    // gives a complete date. With a slash, the parts dd, MM and yyyy become yyyy/MM/dd for the
    // year-first order.
    const char* const* parts = order == kLDateOrderDayMonthYear   ? dayMonthYear
                               : order == kLDateOrderYearMonthDay ? yearMonthDay
                                                                  : monthDayYear;
    tplsnprintf(out, kLFixedBufferSize, "%s%c%s%c%s", parts[0], separator, parts[1], separator,
                parts[2]);
}

} // namespace

void LQVFormatDate(eDateFormat format, eDateOrder order, char separator, const char* date,
                   char* out) {
    // The date at noon.
    time_t t = 0;
    LDateTime::SetDateTime(t, date, kDateReadingTime);
    // t starts at 0, so a time left unset ends here, together with any moment up to the start of
    // 1970.
    if (t <= 0) {
        utf8strlcpy(out, kInvalidDate, kLFixedBufferSize);
        return;
    }
    // The parts.
    tm local = LocalTime(t);
    char day[16], month[kLFixedBufferSize], year[16];
    switch (format) {
    case kLDateFormatLongMonth:
    case kLDateFormatShortMonth:
        tplsnprintf(day, sizeof day, "%d", local.tm_mday);
        // tm_mon is used as it is, from 0, while the numeric formats below go through Month, which
        // adds 1.
        utf8strlcpy(
            month,
            (format == kLDateFormatLongMonth ? szaDateMonths : szaDateMonthsShort)[local.tm_mon],
            sizeof month);
        tplsnprintf(year, sizeof year, "%04d", Year(local));
        break;
    case kLDateFormatNumeric:
        tplsnprintf(day, sizeof day, "%02d", local.tm_mday);
        tplsnprintf(month, sizeof month, "%02d", Month(local));
        tplsnprintf(year, sizeof year, "%04d", Year(local));
        break;
    // Format values without a case of their own land here, which matters because the option's
    // number is cast to the enum unchecked. The year is cut to two digits and padded: 2005 gives
    // 05.
    default:
        tplsnprintf(day, sizeof day, "%02d", local.tm_mday);
        tplsnprintf(month, sizeof month, "%02d", Month(local));
        tplsnprintf(year, sizeof year, "%02d", Year(local) % kTwoDigitYears);
        break;
    }
    // In the order asked for.
    JoinInOrder(order, separator, day, month, year, out);
}

void LQVFormatDate(const LOptions& options, const char* date, char* out) {
    LQVFormatDate(static_cast<eDateFormat>(options.GetOptionInt("PrintedDateFormat")),
                  static_cast<eDateOrder>(options.GetPrintedDateOrder()),
                  options.GetPrintedDateSeparator(), date, out);
}

// Opens the options anew on each call; a caller with many dates can open them once and use the
// overload above.
void LQVFormatDate(const LBusinessStore& business, const char* date, char* out) {
    LOptions options;
    LOptionRecordOpen(business, options);
    LQVFormatDate(options, date, out);
}

// Repeats the choices of LQVFormatDate as a pattern, so a format added there needs its month and
// year here too.
void LQVGetDateDisplayFormat(const LBusinessStore& business, char* out) {
    LOptions options;
    LOptionRecordOpen(business, options);
    int format = options.GetOptionInt("PrintedDateFormat");
    const char* month = format == kLDateFormatLongMonth    ? "MMMM"
                        : format == kLDateFormatShortMonth ? "MMM"
                                                           : "MM";
    // Tests a range of enum values, so the place a new format takes among them decides whether its
    // year has four digits or two.
    const char* year =
        format >= kLDateFormatLongMonth && format <= kLDateFormatNumeric ? "yyyy" : "yy";
    JoinInOrder(static_cast<eDateOrder>(options.GetPrintedDateOrder()),
                options.GetPrintedDateSeparator(), "dd", month, year, out);
}

void LQVGetDTRange(ListFilterPeriodTypes period, LDateTime& start, LDateTime& end) {
    switch (period) {
    case kLListFilterPeriodToday:
        LQVGetDTRangeToday(start, end);
        break;
    case kLListFilterPeriodYesterday:
        LQVGetDTRangeYesterday(start, end);
        break;
    case kLListFilterPeriodThisWeek:
        LQVGetDTRangeThisWeek(start, end);
        break;
    case kLListFilterPeriodLastWeek:
        LQVGetDTRangeLastWeek(start, end);
        break;
    case kLListFilterPeriodThisMonth:
        LQVGetDTRangeThisMonth(start, end);
        break;
    case kLListFilterPeriodLastMonth:
        LQVGetDTRangeLastMonth(start, end);
        break;
    default:
        // A period without a case gets the present moment as both ends, an empty span and not an
        // unlimited one, so the caller has to handle such periods itself.
        start.t = end.t = LClockGetTime();
        break;
    }
}

void LQVGetDTRangeToday(LDateTime& start, LDateTime& end) {
    tm today = LocalTime(LClockGetTime());
    start.t = StartOfDay(Year(today), Month(today), today.tm_mday);
    end.t = EndOfDay(Year(today), Month(today), today.tm_mday);
}

void LQVGetDTRangeYesterday(LDateTime& start, LDateTime& end) {
    time_t now = LClockGetTime();
    // The seconds since midnight plus one lead back to the last second of yesterday: at 14:30:05
    // that is 52206. Going back another 86399 from there gives its first second.
    end.t = now - (SecondsIntoDay(LocalTime(now)) + 1);
    start.t = end.t - (kSecondsPerDay - 1);
}

void LQVGetDTRangeThisWeek(LDateTime& start, LDateTime& end) {
    time_t now = LClockGetTime();
    time_t weekday = LocalTime(now).tm_wday;
    // tm_wday is 0 on Sunday, so weeks run from Sunday to Saturday. On a Wednesday, 3, this goes
    // back 3 days, and the end goes forward 6 - 3 = 3 days.
    start.t = StartOfDay(now - weekday * kSecondsPerDay);
    end.t = StartOfDay(now + (kDaysPerWeek - 1 - weekday) * kSecondsPerDay);
}

void LQVGetDTRangeLastWeek(LDateTime& start, LDateTime& end) {
    time_t now = LClockGetTime();
    tm local = LocalTime(now);
    // Leads back to the last second of Saturday: on a Wednesday at 14:30:05 that is 259200 + 52205
    // + 1 = 311406 seconds. The start lies a week less one second before it, on Sunday at
    // midnight.
    end.t = now - (local.tm_wday * kSecondsPerDay + SecondsIntoDay(local) + 1);
    start.t = end.t - (kDaysPerWeek * kSecondsPerDay - 1);
}

void LQVGetDTRangeThisMonth(LDateTime& start, LDateTime& end) {
    tm today = LocalTime(LClockGetTime());
    MonthRange(Year(today), Month(today), start, end);
}

void LQVGetDTRangeLastMonth(LDateTime& start, LDateTime& end) {
    tm today = LocalTime(LClockGetTime());
    int year = Year(today), month = Month(today) - 1;
    // In January the month comes out as 0 and becomes December of the year before.
    if (month < 1) {
        month = kMonthsPerYear;
        --year;
    }
    MonthRange(year, month, start, end);
}

// LQVGetDTRange has no case for this year or last year, so these two functions are called
// directly.
void LQVGetDTRangeThisYear(LDateTime& start, LDateTime& end) {
    int year = Year(LocalTime(LClockGetTime()));
    start.t = StartOfDay(year, 1, 1);
    end.t = EndOfDay(year, kMonthsPerYear, LDateTime::GetNumberOfDaysInMonth(year, kMonthsPerYear));
}

void LQVGetDTRangeLastYear(LDateTime& start, LDateTime& end) {
    int year = Year(LocalTime(LClockGetTime())) - 1;
    start.t = StartOfDay(year, 1, 1);
    end.t = EndOfDay(year, kMonthsPerYear, LDateTime::GetNumberOfDaysInMonth(year, kMonthsPerYear));
}

void LQVGetDTRangeText(ListFilterPeriodTypes period, char* start, char* end) {
    LDateTime first, last;
    LQVGetDTRange(period, first, last);
    // Only the days are kept, so the time of day at either end does not show. A period without a
    // range of its own gives today twice.
    LDateTime::GetDateYYYYHMMHDD(first.t, start);
    LDateTime::GetDateYYYYHMMHDD(last.t, end);
}

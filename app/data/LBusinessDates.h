#pragma once
// The printed date of a business's documents and the date ranges of the period filters
// of the document and payment lists. Text outputs take kLFixedBufferSize bytes.

#include "llib/gen/LDateTime.h"
#include "llib/gen/LSystemLocale.h"

class LOptions;
class LBusinessStore;

// The printed date formats ("PrintedDateFormat"): the month as a name, as a short name or
// as a number with a four-digit year; any other number writes a two-digit year.
enum eDateFormat : int {
    kLDateFormatLongMonth = 0,
    kLDateFormatShortMonth = 1,
    kLDateFormatNumeric = 2,
    kLDateFormatShortYear = 3,
};
using eDateOrder = LDateOrder;

extern const char* const szaDateMonths[12];
extern const char* const szaDateMonthsShort[12];

// The period filters of the lists, with their texts in szaListFilterPeriods.
enum ListFilterPeriodTypes : int {
    kLListFilterPeriodAll = 0,
    kLListFilterPeriodDates = 1,
    kLListFilterPeriodToday = 2,
    kLListFilterPeriodYesterday = 3,
    kLListFilterPeriodThisWeek = 4,
    kLListFilterPeriodLastWeek = 5,
    kLListFilterPeriodThisMonth = 6,
    kLListFilterPeriodLastMonth = 7,
    kLListFilterPeriodCount
};
extern const char* const szaListFilterPeriods[kLListFilterPeriodCount];

// A stored date ("%.4d-%.2d-%.2d") as printed; "日付が無効です" for a date that cannot be
// read.
void LQVFormatDate(eDateFormat format, eDateOrder order, char separator, const char* date,
                   char* out);
// With the printed-date options of the record, or of the business.
void LQVFormatDate(const LOptions& options, const char* date, char* out);
void LQVFormatDate(const LBusinessStore& business, const char* date, char* out);
// The pattern of the business's printed date, such as "yyyy/MM/dd".
void LQVGetDateDisplayFormat(const LBusinessStore& business, char* out);

// The first and last moment of a period around now. Weeks run from Sunday to Saturday;
// the whole list and the chosen dates give now and now (callers do not filter by them).
void LQVGetDTRange(ListFilterPeriodTypes period, LDateTime& start, LDateTime& end);
void LQVGetDTRangeToday(LDateTime& start, LDateTime& end);
void LQVGetDTRangeYesterday(LDateTime& start, LDateTime& end);
void LQVGetDTRangeThisWeek(LDateTime& start, LDateTime& end);
void LQVGetDTRangeLastWeek(LDateTime& start, LDateTime& end);
void LQVGetDTRangeThisMonth(LDateTime& start, LDateTime& end);
void LQVGetDTRangeLastMonth(LDateTime& start, LDateTime& end);
// 1 January 00:00:00 to 31 December 23:59:59 of this year, or of the year before.
void LQVGetDTRangeThisYear(LDateTime& start, LDateTime& end);
void LQVGetDTRangeLastYear(LDateTime& start, LDateTime& end);
// The two dates of the period as "%.4d-%.2d-%.2d".
void LQVGetDTRangeText(ListFilterPeriodTypes period, char* start, char* end);

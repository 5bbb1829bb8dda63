/*
 * Keeps the filter settings of a record list as fields of one options record and turns the chosen
 * period into a range of days. The store functions open that record and set just their own fields;
 * LListFilterRead loads period, dates and type back into an LListFilter. LListFilterGetDays then
 * gives the first and last day as texts, and LListFilterDayInRange tests a date against them.
 */
#include "app/data/LListFilter.h"

#include "app/data/LOptionRecord.h"
#include "llib/gen/LClock.h"

#include <cstdio>
#include <cstring>

namespace {

std::string FieldName(const char* listName, const char* stem) {
    return std::string(listName) + stem;
}

// A day as one comparable number, yyyymmdd; -1 for text that is not a real day.
long DayNumber(const char* date) {
    int year = 0, month = 0, day = 0, used = 0;
    // %n stores how many characters were read and is not counted in sscanf's result, so a full
    // match is 3. The character at that place must be the end of the text, which turns away
    // "2024-03-05x".
    if (!date[0] || sscanf(date, "%d-%d-%d%n", &year, &month, &day, &used) != 3 ||
        date[used] != '\0' || !LDateTime::ValidateDateYYYYHMMHDD(date))
        return -1;
    // 2024-03-05 gives 20240000 + 300 + 5 = 20240305, so a later day is always the larger number.
    return static_cast<long>(year) * 10000 + month * 100 + day;
}

} // namespace

void LListFilterRead(const LBusinessStore& business, const char* listName, LListFilter& filter) {
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    const int period =
        LOptionGetInt(options, kLOptionsRecord, FieldName(listName, "FilterPeriod").c_str());
    // The range is checked before the cast, so that a stored -1 or a too large number never
    // reaches LQVGetDTRangeText as a period.
    filter.period = period >= 0 && period < kLListFilterPeriodCount
                        ? static_cast<ListFilterPeriodTypes>(period)
                        : kLListFilterPeriodAll;
    char text[kLFixedBufferSize];
    // The one buffer serves three reads, so each text is copied into the filter before the next
    // read overwrites it.
    LOptionGetText(options, kLOptionsRecord, FieldName(listName, "FilterDateStart").c_str(), text);
    filter.dateStart = text;
    LOptionGetText(options, kLOptionsRecord, FieldName(listName, "FilterDateEnd").c_str(), text);
    filter.dateEnd = text;
    LOptionGetText(options, kLOptionsRecord, FieldName(listName, "FilterType").c_str(), text);
    filter.type = text;
}

void LListFilterStorePeriod(const LBusinessStore& business, const char* listName,
                            ListFilterPeriodTypes period) {
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    options.SetInt(FieldName(listName, "FilterPeriod").c_str(), period);
}

void LListFilterStoreDates(const LBusinessStore& business, const char* listName,
                           const char* dateStart, const char* dateEnd) {
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    // The period is set together with the dates, because LListFilterGetDays looks at the dates
    // only under this period.
    options.SetInt(FieldName(listName, "FilterPeriod").c_str(), kLListFilterPeriodDates);
    options.SetString(FieldName(listName, "FilterDateStart").c_str(), dateStart);
    options.SetString(FieldName(listName, "FilterDateEnd").c_str(), dateEnd);
}

void LListFilterStoreType(const LBusinessStore& business, const char* listName, const char* type) {
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    options.SetString(FieldName(listName, "FilterType").c_str(), type);
}

void LListFilterStoreCustomer(const LBusinessStore& business, const char* listName,
                              const char* customer) {
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    options.SetString(FieldName(listName, "FilterCustomer").c_str(), customer);
}

// On false, first and last are left as they were.
bool LListFilterGetDays(const LListFilter& filter, std::string& first, std::string& last) {
    if (filter.period == kLListFilterPeriodAll)
        return false;
    // Both dates must be readable: one bad date drops the other too, and the range becomes today
    // alone.
    if (filter.period == kLListFilterPeriodDates && DayNumber(filter.dateStart.c_str()) >= 0 &&
        DayNumber(filter.dateEnd.c_str()) >= 0) {
        first = filter.dateStart;
        last = filter.dateEnd;
        return true;
    }
    char start[kLFixedBufferSize], end[kLFixedBufferSize];
    if (filter.period == kLListFilterPeriodDates) {
        LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), start);
        strcpy(end, start);
    } else {
        LQVGetDTRangeText(filter.period, start, end);
    }
    first = start;
    last = end;
    return true;
}

bool LListFilterDayInRange(const char* date, const std::string& first, const std::string& last) {
    const long day = DayNumber(date);
    // An unreadable last day counts as -1 and lets no date through, while an unreadable first day
    // sets no lower limit.
    return day >= 0 && day >= DayNumber(first.c_str()) && day <= DayNumber(last.c_str());
}

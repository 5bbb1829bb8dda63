/*
 * Checks how dates are printed and which start and end times the named periods yield. Printing is
 * tested twice: with the format, order and separator passed in, and with the same settings read
 * from a business's options. The period tests fix the clock first and then ask for a range,
 * because the ranges are worked out from the current time. Both ends are compared as text down to
 * the second, so an end that slips by one second or one day shows in the failure message.
 */
#include "app/data/LBusinessDates.h"

#include "app/data/LDTPeriod.h"
#include "app/data/LOptions.h"
#include "llib/gen/LClock.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// GetDateTime writes the date and the time into separate buffers; they are joined by one space, as
// in "2024-03-13 15:30:20".
std::string DateTimeText(time_t t) {
    char date[kLFixedBufferSize], time[kLFixedBufferSize];
    LDateTime::GetDateTime(t, date, time);
    return std::string(date) + " " + time;
}

time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    time_t t = 0;
    LDateTime::SetDateTime(t, year, month, day, hour, minute, second);
    return t;
}

// Format and order are plain ints, cast at the call, so a row can hold numbers picked freely:
// format 9 with order 7 is expected to print like the two-digit-year, month-first form, 03/05/24.
// The month-name forms print the day without a leading zero, the numeric ones with it. An empty
// date and 1900-01-01 both give the message for an invalid date.
TEST(LBusinessDates, PrintedDateInEveryFormatAndOrder) {
    struct Case {
        int format;
        int order;
        char separator;
        const char* date;
        const char* expected;
    } cases[] = {
        {kLDateFormatLongMonth, kLDateOrderMonthDayYear, ' ', "2024-03-05", "3月 5 2024"},
        {kLDateFormatLongMonth, kLDateOrderDayMonthYear, ' ', "2024-12-25", "25 12月 2024"},
        {kLDateFormatShortMonth, kLDateOrderYearMonthDay, ' ', "2024-03-05", "2024 3月 5"},
        {kLDateFormatNumeric, kLDateOrderYearMonthDay, '/', "2024-03-05", "2024/03/05"},
        {kLDateFormatNumeric, kLDateOrderDayMonthYear, '.', "2024-03-05", "05.03.2024"},
        {kLDateFormatShortYear, kLDateOrderMonthDayYear, '-', "2009-03-05", "03-05-09"},
        {9, 7, '/', "2024-03-05", "03/05/24"},
        {kLDateFormatNumeric, kLDateOrderYearMonthDay, '/', "", "日付が無効です"},
        {kLDateFormatNumeric, kLDateOrderYearMonthDay, '/', "1900-01-01", "日付が無効です"},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LQVFormatDate(static_cast<eDateFormat>(c.format), static_cast<eDateOrder>(c.order),
                      c.separator, c.date, out);
        EXPECT_STREQ(out, c.expected) << c.format << " " << c.order << " " << c.date;
    }
}

class LBusinessDatesTest : public tallion_test::BusinessTest {
protected:
    // The clock goes back to system time here and not at the end of a test, so it also happens
    // when an assertion ends the test early. Otherwise a fixed time would carry over into the next
    // test.
    void TearDown() override {
        LClockUseSystemTime();
        BusinessTest::TearDown();
    }
    // The options object ends with this function, and the test then reads the settings through the
    // profile or a newly opened object, so the values must have reached the record by then.
    void SetPrintedDate(const char* format, const char* order, const char* separator) {
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        options.SetString("PrintedDateFormat", format);
        options.SetString("PrintedDateOrder", order);
        options.SetString("PrintedDateSeparator", separator);
    }
    std::string Range(ListFilterPeriodTypes period) {
        LDateTime start, end;
        LQVGetDTRange(period, start, end);
        return DateTimeText(start.t) + " / " + DateTimeText(end.t);
    }
};

// An empty separator leaves the choice to the format: "/" for the numeric rows and a space for the
// one with the month's name. In the row that sets "-", it replaces the space, giving 3月-5-2024. An
// empty format with order 2 prints year first, 2024/03/05.
TEST_F(LBusinessDatesTest, PrintedDateAndPatternOfTheBusiness) {
    struct Case {
        const char* format;
        const char* order;
        const char* separator;
        const char* printed;
        const char* pattern;
    } cases[] = {
        {"", "2", "", "2024/03/05", "yyyy/MM/dd"},
        {"0", "1", "", "5 3月 2024", "dd MMMM yyyy"},
        {"1", "0", "-", "3月-5-2024", "MMM-dd-yyyy"},
        {"4", "0", "", "03/05/24", "MM/dd/yy"},
    };
    for (const Case& c : cases) {
        SetPrintedDate(c.format, c.order, c.separator);
        char out[kLFixedBufferSize];
        LQVFormatDate(Profile(), "2024-03-05", out);
        EXPECT_STREQ(out, c.printed) << c.format;
        LQVGetDateDisplayFormat(Profile(), out);
        EXPECT_STREQ(out, c.pattern) << c.format;

        // The overload that takes opened options must print the same text as the one that takes
        // the profile.
        LOptions options;
        LOptionRecordOpen(Profile(), options);
        LQVFormatDate(options, "2024-03-05", out);
        EXPECT_STREQ(out, c.printed) << c.format;
    }
}

// Weeks start on Sunday, so from Wednesday 13 March this week goes back to the 10th and last week
// to the 3rd. The periods that name no range of their own, and the unknown value 42, give the
// current time for both ends. Last month is February of a leap year and so ends on the 29th.
TEST_F(LBusinessDatesTest, PeriodRangesOnAWednesday) {
    time_t now = LocalTime(2024, 3, 13, 15, 30, 20);
    LClockSetFixedTime(now);
    std::string nowText = DateTimeText(now);
    EXPECT_EQ(Range(kLListFilterPeriodAll), nowText + " / " + nowText);
    EXPECT_EQ(Range(kLListFilterPeriodDates), nowText + " / " + nowText);
    EXPECT_EQ(Range(static_cast<ListFilterPeriodTypes>(42)), nowText + " / " + nowText);
    EXPECT_EQ(Range(kLListFilterPeriodToday), "2024-03-13 00:00:00 / 2024-03-13 23:59:59");
    EXPECT_EQ(Range(kLListFilterPeriodYesterday), "2024-03-12 00:00:00 / 2024-03-12 23:59:59");
    EXPECT_EQ(Range(kLListFilterPeriodThisWeek), "2024-03-10 00:00:00 / 2024-03-16 00:00:00");
    EXPECT_EQ(Range(kLListFilterPeriodLastWeek), "2024-03-03 00:00:00 / 2024-03-09 23:59:59");
    EXPECT_EQ(Range(kLListFilterPeriodThisMonth), "2024-03-01 00:00:00 / 2024-03-31 23:59:59");
    EXPECT_EQ(Range(kLListFilterPeriodLastMonth), "2024-02-01 00:00:00 / 2024-02-29 23:59:59");

    // The text variant gives the same two ends as dates without a time.
    char start[kLFixedBufferSize], end[kLFixedBufferSize];
    LQVGetDTRangeText(kLListFilterPeriodLastWeek, start, end);
    EXPECT_STREQ(start, "2024-03-03");
    EXPECT_STREQ(end, "2024-03-09");
}

// In January last month belongs to the year before, so both its year and its month have to change.
// The week before Sunday 5 January 2025 also crosses the year, from 29 December to 4 January.
TEST_F(LBusinessDatesTest, MonthRangesAcrossYearsAndLeapYears) {
    LClockSetFixedTime(LocalTime(2025, 1, 15, 9, 0, 0));
    EXPECT_EQ(Range(kLListFilterPeriodLastMonth), "2024-12-01 00:00:00 / 2024-12-31 23:59:59");
    // On a Sunday the week starts today.
    LClockSetFixedTime(LocalTime(2025, 1, 5, 0, 0, 0));
    EXPECT_EQ(Range(kLListFilterPeriodThisWeek), "2025-01-05 00:00:00 / 2025-01-11 00:00:00");
    EXPECT_EQ(Range(kLListFilterPeriodLastWeek), "2024-12-29 00:00:00 / 2025-01-04 23:59:59");
    // 2100 is not a leap year.
    LClockSetFixedTime(LocalTime(2100, 2, 10, 12, 0, 0));
    EXPECT_EQ(Range(kLListFilterPeriodThisMonth), "2100-02-01 00:00:00 / 2100-02-28 23:59:59");
    // February 2100 is checked again from March, so that its length is right as last month as well
    // as this month.
    LClockSetFixedTime(LocalTime(2100, 3, 10, 12, 0, 0));
    EXPECT_EQ(Range(kLListFilterPeriodLastMonth), "2100-02-01 00:00:00 / 2100-02-28 23:59:59");
}

// The report presets on 31 December and in January; a period of one day; the last day of
// a period includes its documents, an undated document lies in none.
TEST_F(LBusinessDatesTest, ReportPresetsAndPeriods) {
    auto text = [](const LDTPeriod& period) {
        return DateTimeText(period.start.t) + " / " + DateTimeText(period.end.t);
    };
    // One hour before the year ends, today, this month and this year must still all end on 31
    // December 2024.
    LClockSetFixedTime(LocalTime(2024, 12, 31, 23, 0, 0));
    EXPECT_EQ(text(LDTPeriod::GetToday()), "2024-12-31 00:00:00 / 2024-12-31 23:59:59");
    EXPECT_EQ(text(LDTPeriod::GetThisMonth()), "2024-12-01 00:00:00 / 2024-12-31 23:59:59");
    EXPECT_EQ(text(LDTPeriod::GetThisYear()), "2024-01-01 00:00:00 / 2024-12-31 23:59:59");
    // In the first second of 2025, last month and last year must both step back into 2024.
    LClockSetFixedTime(LocalTime(2025, 1, 1, 0, 0, 0));
    EXPECT_EQ(text(LDTPeriod::GetLastMonth()), "2024-12-01 00:00:00 / 2024-12-31 23:59:59");
    EXPECT_EQ(text(LDTPeriod::GetLastYear()), "2024-01-01 00:00:00 / 2024-12-31 23:59:59");

    // With the same date for both ends the period still covers a whole day, because the end is
    // moved to 23:59:59.
    LDTPeriod day = LDTPeriod::FromDates("2024-05-31", "2024-05-31");
    EXPECT_EQ(text(day), "2024-05-31 00:00:00 / 2024-05-31 23:59:59");
    EXPECT_TRUE(day.ContainsDate("2024-05-31"));
    EXPECT_FALSE(day.ContainsDate("2024-06-01"));
    EXPECT_FALSE(day.ContainsDate("2024-05-30"));
    EXPECT_FALSE(day.ContainsDate(""));

    // The text comparison agrees with the conversion, also for ends away from midnight.
    LDTPeriod afternoon{LDateTime(LocalTime(2024, 5, 1, 13, 0, 0)),
                        LDateTime(LocalTime(2024, 5, 31, 11, 0, 0))};
    // The clock still stands at 1 January 2025, so last month is December 2024 and "2024-12-01"
    // falls inside it.
    for (const LDTPeriod& period : {day, afternoon, LDTPeriod::GetLastMonth()}) {
        LDTPeriodDays days(period);
        // No fixed answer is written for these dates, among them an empty one, one without leading
        // zeros and 30 February. The test asks just that LDTPeriodDays and ContainsDate agree.
        for (const char* date : {"2024-04-30", "2024-05-01", "2024-05-02", "2024-05-30",
                                 "2024-05-31", "2024-06-01", "2024-12-01", "", "2024-5-3",
                                 "2024-02-30"})
            EXPECT_EQ(days.Contains(date), period.ContainsDate(date)) << date;
    }
}

} // namespace

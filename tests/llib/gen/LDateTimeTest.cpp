/*
 * Checks the conversion between time values and date texts, the validation of dates, month
 * arithmetic, typed dates in three orders, and the clock that tests can fix. Times are local, and
 * a time value of 0 stands for no date and gives empty texts. Most tests are tables that turn a
 * text into a time value and back, so an expected text shows both what was accepted and how
 * overflowing fields were carried. Stored dates and typed dates go through different readers with
 * different rules for separators and missing parts.
 */
#include "llib/gen/LDateTime.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LSystemLocale.h"
#include "tests/llib/gen/LLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using tallion_test::ScopedSystemLocale;

// "YYYY-MM-DD HH:MM:SS" of a time value, or "" for no date.
std::string Text(time_t t) {
    char date[kLFixedBufferSize], time[kLFixedBufferSize];
    LDateTime::GetDateTime(t, date, time);
    // An empty date text means no date, and the time is then left out as well.
    return *date ? std::string(date) + " " + time : std::string();
}

// Reads the texts as local time, so the resulting value depends on the time zone in force.
time_t At(const char* date, const char* time = "00:00:00") {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, time);
    return t;
}

TEST(LDateTime, StoredTextsInLocalTime) {
    time_t t = At("2023-07-13", "09:05:03");
    char date[kLFixedBufferSize], time[kLFixedBufferSize], fileTime[kLFixedBufferSize];
    LDateTime::GetDateTime(t, date, time);
    LDateTime::GetTimeHHHMMHSS(t, fileTime);
    EXPECT_STREQ(date, "2023-07-13");
    EXPECT_STREQ(time, "09:05:03");
    EXPECT_STREQ(fileTime, "09-05-03");
    // The number holds just when the tests run in Tokyo time, nine hours ahead of UTC.
    EXPECT_EQ(t, 1689206703) << "09:05:03 in Tokyo is 00:05:03 UTC";

    LDateTime::GetDateYYYYHMMHDD(0, date);
    LDateTime::GetTimeHHHMMHSS(0, fileTime);
    EXPECT_STREQ(date, "");
    EXPECT_STREQ(fileTime, "");
    EXPECT_EQ(Text(0), "");
}

TEST(LDateTime, SetDateTimeFromTexts) {
    // Years below 70 get 2000 added, those from 70 to 1899 get 1900, and later ones stand: 69 is
    // 2069, 150 is 2050. A missing month or day counts as 1 and missing time parts as 0. A day
    // past the end of the month runs on, so 29 February 2023 becomes 1 March. The text "x" reads
    // as year 0, hence 2000.
    struct Case {
        const char* date;
        const char* time;
        const char* expected;
    } cases[] = {
        {"69-01-01", "", "2069-01-01 00:00:00"},
        {"70-01-01", "", "1970-01-01 00:00:00"},
        {"99-12-31", "23:59:59", "1999-12-31 23:59:59"},
        {"150-06-01", "", "2050-06-01 00:00:00"},
        {"1900-03-01", "", "1900-03-01 00:00:00"},
        {"2023", "12", "2023-01-01 12:00:00"},
        {"2023-7", " 8: 9", "2023-07-01 08:09:00"},
        {"2023-02-29", "", "2023-03-01 00:00:00"},
        {"x", "", "2000-01-01 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(At(c.date, c.time)), c.expected) << c.date << " " << c.time;

    // Starts from a value other than 0 to show that an empty or null date sets the result instead
    // of leaving it alone.
    time_t t = 12345;
    LDateTime::SetDateTime(t, "", "10:00:00");
    EXPECT_EQ(t, 0);
    t = 12345;
    LDateTime::SetDateTime(t, nullptr, nullptr);
    EXPECT_EQ(t, 0);
    LDateTime::SetDateTime(t, "2023-07-13", nullptr);
    EXPECT_EQ(Text(t), "2023-07-13 00:00:00");
}

TEST(LDateTime, SetDateTimeFromFieldsUsesTheYearRule) {
    // The same year rule as for texts. 1899 is the last year that is shifted, to 3799, and 1900
    // the first that stands.
    struct Case {
        int year;
        const char* expected;
    } cases[] = {{0, "2000-05-06 07:08:09"},    {69, "2069-05-06 07:08:09"},
                 {70, "1970-05-06 07:08:09"},   {1899, "3799-05-06 07:08:09"},
                 {1900, "1900-05-06 07:08:09"}, {2023, "2023-05-06 07:08:09"}};
    for (const Case& c : cases) {
        time_t t = 0;
        LDateTime::SetDateTime(t, c.year, 5, 6, 7, 8, 9);
        EXPECT_EQ(Text(t), c.expected) << c.year;
    }
}

TEST(LDateTime, StoredDateValidation) {
    // No date at all is valid, as empty text or null. Otherwise all three parts are needed, the
    // year must lie from 1970 to 2999, and the day must exist in that month. Leading zeros may be
    // missing.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"2023-02-28", true},
        {"2023-02-29", false},
        {"2024-02-29", true},
        {"1969-12-31", false},
        {"1970-01-01", true},
        {"2999-12-31", true},
        {"3000-01-01", false},
        {"2023-13-01", false},
        {"2023-04-31", false},
        {"2023-04", false},
        {"abc", false},
        {"2023-4-5", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LDateTime::ValidateDateYYYYHMMHDD(c.text), c.valid) << c.text;
    EXPECT_TRUE(LDateTime::ValidateDateYYYYHMMHDD(nullptr));
}

TEST(LDateTime, DaysInMonthFollowTheGregorianRule) {
    struct Case {
        // A century is a leap year just when 400 divides it, which is why 1900 and 2100 have 28
        // days and 2000 has 29. Month numbers outside 1 to 12 give 0 days.
        int year, month, days;
    } cases[] = {{2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28},  {2000, 2, 29},
                 {2100, 2, 28}, {2023, 4, 30}, {2023, 11, 30}, {2023, 12, 31},
                 {2023, 1, 31}, {2023, 0, 0},  {2023, 13, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LDateTime::GetNumberOfDaysInMonth(c.year, c.month), c.days)
            << c.year << "-" << c.month;
}

TEST(LDateTime, CheckDateNeedsTheExactStoredForm) {
    // Stricter in form than the validation above, since zeros, hyphens and length must match
    // exactly, and empty or null fails. It is wider in range: the years 0000 and 9999 pass.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"2000-02-29", true},  {"1900-02-29", false},  {"2023-1-01", false},  {"0000-01-01", true},
        {"9999-12-31", true},  {"2023-00-10", false},  {"2023-06-31", false}, {"2023/06/30", false},
        {"2023-06-3a", false}, {"2023-06-300", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDate(c.text), c.valid) << c.text;
    EXPECT_FALSE(CheckDate(nullptr));
}

TEST(LDateTime, AdjustByMonthsClampsTheDayAndKeepsTheTime) {
    // A day the target month lacks becomes its last day: 31 January plus one month is 28 February,
    // or 29 in 2024. Going back 13 months from January 2023 crosses two year ends and lands in
    // December 2021.
    struct Case {
        const char* from;
        int months;
        const char* expected;
    } cases[] = {
        {"2023-01-31", 1, "2023-02-28"},   {"2024-01-31", 1, "2024-02-29"},
        {"2023-01-15", -13, "2021-12-15"}, {"2023-01-15", -12, "2022-01-15"},
        {"2023-01-15", -1, "2022-12-15"},  {"2023-12-15", 1, "2024-01-15"},
        {"2023-03-31", -1, "2023-02-28"},  {"2023-01-15", 25, "2025-02-15"},
        {"2023-05-31", 0, "2023-05-31"},   {"2100-01-29", 1, "2100-02-28"},
    };
    for (const Case& c : cases) {
        LDateTime date(At(c.from, "13:45:10"));
        date.AdjustByMonths(c.months);
        EXPECT_EQ(Text(date.t), std::string(c.expected) + " 13:45:10") << c.from << " " << c.months;
    }
}

TEST(LDateTime, AdjustByMonthsKeepsLocalTimeAcrossDaylightSaving) {
    // Sets a zone with summer time until the end of this test.
    ScopedSystemLocale zone("C", "America/New_York");
    LDateTime date(At("2023-01-15", "10:00:00"));
    time_t winter = date.t;
    date.AdjustByMonths(6);
    EXPECT_EQ(Text(date.t), "2023-07-15 10:00:00");
    // From 15 January to 15 July are 181 days. Since the clock time stays at 10:00, the elapsed
    // time is one hour short of 181 times 24 hours.
    EXPECT_EQ(date.t - winter, 181 * 86400 - 3600) << "summer time is an hour ahead";
}

// The typed-date reader, in each of the three date orders.
TEST(LDateTime, TypedDates) {
    // Slash, dot, backslash and colon separate the parts; a space or hyphen does not. "2023 7 13"
    // therefore runs together into the year 2023713. With its month missing, month 0 is carried
    // back to December of the year before, and a missing day counts as 1. "/" alone takes the same
    // path from year 0, read as 2000, to 1999-12-01. Letters are skipped and a fourth part is
    // ignored.
    struct Case {
        int order;
        const char* text;
        const char* expected; // "" for no date
    } cases[] = {
        {kLDateOrderYearMonthDay, "2023/7/13", "2023-07-13"},
        {kLDateOrderYearMonthDay, "23.07.13", "2023-07-13"},
        {kLDateOrderYearMonthDay, "2023 7 13", "2023712-12-01"},
        {kLDateOrderYearMonthDay, "2023-07-13", "2022-12-01"},
        {kLDateOrderYearMonthDay, "2023\\7\\13", "2023-07-13"},
        {kLDateOrderYearMonthDay, "2023:7:13:99", "2023-07-13"},
        {kLDateOrderYearMonthDay, "x2023y/7/13", "2023-07-13"},
        {kLDateOrderYearMonthDay, "/7/13", "2000-07-13"},
        {kLDateOrderYearMonthDay, "2023/7", "2023-07-01"},
        {kLDateOrderYearMonthDay, "/", "1999-12-01"},
        {kLDateOrderYearMonthDay, "", ""},
        {kLDateOrderYearMonthDay, "abc", ""},
        {kLDateOrderYearMonthDay, "-5", ""},
        {kLDateOrderDayMonthYear, "13.7.2023", "2023-07-13"},
        {kLDateOrderDayMonthYear, "31/12/99", "1999-12-31"},
        {kLDateOrderMonthDayYear, "7/13/2023", "2023-07-13"},
        {kLDateOrderMonthDayYear, "7/13", "2000-07-13"},
        {kLDateOrderMonthDayYear, "2/30/23", "2023-03-02"},
    };
    for (const Case& c : cases) {
        LDateTime date;
        date.SetTextDateInOrder(c.text, c.order);
        std::string expected = *c.expected ? std::string(c.expected) + " 00:00:00" : "";
        EXPECT_EQ(Text(date.t), expected) << c.order << " " << c.text;
    }
}

TEST(LDateTime, BuildAndReleaseDates) {
    EXPECT_EQ(Text(LDateTime::ReadBuildDateStamp("Jul 13 2023")), "2023-07-13 00:00:00");
    // A day below 10 is padded with a space in this form, so the gap of two characters must be
    // accepted.
    EXPECT_EQ(Text(LDateTime::ReadBuildDateStamp("Sep  5 2023")), "2023-09-05 00:00:00");
    // An unknown month name or a text that is too short gives no date.
    EXPECT_EQ(LDateTime::ReadBuildDateStamp("Foo 13 2023"), 0);
    EXPECT_EQ(LDateTime::ReadBuildDateStamp("Jul"), 0);
    std::string build = Text(LDateTime::GetBuildDate());
    EXPECT_EQ(build.substr(10), " 00:00:00");
    // Comparing as text is enough, because year, month and day stand in that order with fixed
    // widths.
    EXPECT_GE(build, "2024-01-01");

    // The greatest possible time value, so no other time is later than it.
    EXPECT_EQ(LDateTime::OSReleaseDate(), std::numeric_limits<time_t>::max());
}

TEST(LDateTime, EnglishNamesForHeaders) {
    time_t t = At("2023-07-13");
    tm fields;
    localtime_r(&t, &fields);
    // The name arrays are indexed directly by the tm fields, which count weekdays from Sunday and
    // months from January, both starting at 0.
    EXPECT_STREQ(LDateTime::szWeekDays[fields.tm_wday], "Thu");
    EXPECT_STREQ(LDateTime::szMonths[fields.tm_mon], "Jul");
    EXPECT_STREQ(LDateTime::szWeekDays[0], "Sun");
    EXPECT_STREQ(LDateTime::szMonths[11], "Dec");
}

TEST(LClock, TestsFixTheTime) {
    LClockSetFixedTime(1689206703);
    EXPECT_EQ(LClockGetTime(), 1689206703);
    // The fixed time would otherwise stay in force for tests that run later in this process.
    LClockUseSystemTime();
    // Back on the system clock: what it reads lies between two readings of that clock.
    const time_t before = time(nullptr);
    const time_t read = LClockGetTime();
    const time_t after = time(nullptr);
    EXPECT_LE(before, read);
    EXPECT_LE(read, after);
}

} // namespace

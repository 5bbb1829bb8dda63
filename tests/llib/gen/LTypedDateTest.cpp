/*
 * Reads typed text against a shown date of 2026/03/13 with one part selected, and expects either
 * the exact date or a refusal. The first test runs a table of texts in year-first order; the
 * second reads day-first text, where the same numbers take other places. Parts that were typed
 * replace those of the shown date, and parts that were not keep their shown values.
 */
#include "llib/gen/LTypedDate.h"

#include <gtest/gtest.h>

namespace {

constexpr LDatePart kYearMonthDay[3] = {LDatePart::kYear, LDatePart::kMonth, LDatePart::kDay};
constexpr LDatePart kDayMonthYear[3] = {LDatePart::kDay, LDatePart::kMonth, LDatePart::kYear};

// Typed into a field showing 2026/03/13 with one part selected: the date typed or nothing,
// never a neighbour of it.
TEST(LTypedDateTest, ReadsTheDateTypedOrRefusesIt) {
    // Supplies what the text leaves out: "20" with the day selected gives 2026/3/20, "7" with the
    // month selected gives 2026/7/13, and "8/31" keeps the year 2026.
    const LCalendarDate shown{2026, 3, 13};
    struct Case {
        const char* text;
        LDatePart selected;
        bool taken;
        LCalendarDate date;
    } cases[] = {
        {"2026/08/31", LDatePart::kYear, true, {2026, 8, 31}},
        {"2026/08/31", LDatePart::kMonth, true, {2026, 8, 31}},
        {"2026/08/31", LDatePart::kDay, true, {2026, 8, 31}},
        {"2026-8-1", LDatePart::kDay, true, {2026, 8, 1}},
        {"20260831", LDatePart::kYear, true, {2026, 8, 31}},
        {"26/8/31", LDatePart::kYear, true, {2026, 8, 31}},
        {"2028/02/29", LDatePart::kDay, true, {2028, 2, 29}},
        {"8/31", LDatePart::kYear, true, {2026, 8, 31}},
        {"20", LDatePart::kDay, true, {2026, 3, 20}},
        {"7", LDatePart::kMonth, true, {2026, 7, 13}},
        {"2030", LDatePart::kYear, true, {2030, 3, 13}},
        {"2026/02/30", LDatePart::kYear, false, {}},
        {"2026/02/30", LDatePart::kDay, false, {}},
        {"2027/02/29", LDatePart::kMonth, false, {}},
        {"2026/13/01", LDatePart::kMonth, false, {}},
        {"0000/00/00", LDatePart::kYear, false, {}},
        {"2026/04/31", LDatePart::kDay, false, {}},
        {"32", LDatePart::kDay, false, {}},
        {"13", LDatePart::kMonth, false, {}},
        {"2/30", LDatePart::kDay, false, {}},
        {"2026/08/31/1", LDatePart::kYear, false, {}},
        {"/", LDatePart::kYear, false, {}},
        {"", LDatePart::kYear, false, {}},
        {"202608311", LDatePart::kYear, false, {}},
        {"99999999999999999999", LDatePart::kYear, false, {}},
        {"20261/8/31", LDatePart::kYear, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects 1/1/1, so a call that answers true without writing the date is noticed.
        LCalendarDate out{1, 1, 1};
        ASSERT_EQ(LTypedDateRead(c.text, kYearMonthDay, c.selected, shown, out), c.taken);
        if (!c.taken) {
            // A refusal must leave the caller's date as it was.
            EXPECT_EQ(out.year, 1);
            continue;
        }
        EXPECT_EQ(out.year, c.date.year);
        EXPECT_EQ(out.month, c.date.month);
        EXPECT_EQ(out.day, c.date.day);
    }
}

// The field's own order decides which number is which.
TEST(LTypedDateTest, FollowsTheFieldsOrder) {
    LCalendarDate out;
    ASSERT_TRUE(LTypedDateRead("31.08.2026", kDayMonthYear, LDatePart::kDay, {2026, 3, 13}, out));
    EXPECT_EQ(out.year, 2026);
    EXPECT_EQ(out.month, 8);
    EXPECT_EQ(out.day, 31);
    // Without separators the eight digits are split in the field's order: 31, 08, 2026.
    ASSERT_TRUE(LTypedDateRead("31082026", kDayMonthYear, LDatePart::kDay, {2026, 3, 13}, out));
    EXPECT_EQ(out.month, 8);
    // Day first, 31 lands in the month, and the text is refused rather than reordered into 31
    // August.
    EXPECT_FALSE(LTypedDateRead("08.31.2026", kDayMonthYear, LDatePart::kDay, {2026, 3, 13}, out));
}

} // namespace

// The numbers of list cells and the line ends of text areas.
#include "app/web/LWebTextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Digits are gathered across separators, so the point in +12.50 vanishes and gives 1250. A minus
// counts after leading blanks but not after a letter: a-5 gives 5. The full-width 2 is skipped,
// and 23 nines are cut to 18, which still fit a long long.
TEST(WebTextHelpers, StringToNumberTakesTheSignAndEveryDigit) {
    const struct {
        const char* text;
        long long number;
    } cases[] = {
        {nullptr, 0},     {"", 0},
        {"   ", 0},       {"  -1 234", -1234},
        {"¥1,234", 1234}, {"+12.50", 1250},
        {"a-5", 5},       {"99999999999999999999999", 999999999999999999},
        {"-", 0},         {"1２3", 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToNumber(c.text), c.number) << (c.text ? c.text : "null");
}

// A line feed that already follows a carriage return gains no second one, and a lone carriage
// return stays as it is.
TEST(WebTextHelpers, LineFeedsGainCarriageReturns) {
    const struct {
        const char* text;
        const char* converted;
    } cases[] = {
        {"a\nb", "a\r\nb"},         {"a\r\nb", "a\r\nb"},         {"\nx", "\r\nx"},
        {"no breaks", "no breaks"}, {"a\n\nb\r", "a\r\n\r\nb\r"}, {"", ""},
    };
    for (const auto& c : cases) {
        LStringLongTemplate<char> text(c.text);
        LWebDialogMultilineConvert(text);
        EXPECT_STREQ(text.c_str(), c.converted) << c.text;
        // The result starts with old text to show that it is replaced and not added to.
        LStringLongTemplate<char> result("stale");
        QVStringFormatNewLine(LStringLongTemplate<char>(c.text), result);
        EXPECT_STREQ(result.c_str(), c.converted) << c.text;
    }
}

} // namespace

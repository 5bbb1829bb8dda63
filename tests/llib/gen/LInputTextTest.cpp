/*
 * Tests helpers for text typed by a user: a quick look whether a text starts like a number, the
 * validation of numbers and percentages against a locale's decimal separator, a search for whole
 * words and the collapsing of blanks. Each is mostly driven by a table of texts and expected
 * answers, with extra long inputs to fix where texts are cut and where they are not.
 */
#include "llib/gen/LInputText.h"
#include "tests/llib/gen/LLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using tallion_test::ScopedSystemLocale;

// Sets only the decimal separator and leaves the other fields as the profile's constructor made
// them. The separator must fit its field, as strcpy does not check the length.
LLocaleNumberProfile WithDecimal(const char* decimal) {
    LLocaleNumberProfile profile;
    strcpy(profile.szDecimalSeparator, decimal);
    return profile;
}

TEST(LInputText, CheckDouble) {
    // Only the start of the text decides: leading blanks, at most one sign, then a digit or a
    // point. That is why "..5" and "\t3x" pass, while "- 1" fails on the blank after its sign.
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"", false},  {"  ", false}, {"1", true},    {" -1", true},  {"+.5", true},  {"..5", true},
        {"-", false}, {"a1", false}, {"\t3x", true}, {"- 1", false}, {"+-1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LEBCheckDouble(c.text), c.expected) << "[" << c.text << "]";
    EXPECT_FALSE(LEBCheckDouble(nullptr));
}

TEST(LInputText, NumbersAndPercentages) {
    ScopedSystemLocale locale("C", tallion_test::kTestTimeZone);
    LLocaleNumberProfile point = WithDecimal("."), comma = WithDecimal(","), none = WithDecimal("");
    // Empty text passes both checks; signs, blanks and group separators fail both. A percentage
    // may carry one % at either end, and since the number may be empty, % alone passes too. With
    // an empty separator only digits are left.
    struct Case {
        const LLocaleNumberProfile& profile;
        const char* text;
        bool number;
        bool percentage;
    } cases[] = {
        {point, "", true, true},       {point, "123", true, true},
        {point, "12.5", true, true},   {point, "12.5.1", false, false},
        {point, "-1", false, false},   {point, "1,000", false, false},
        {point, "1 2", false, false},  {point, "12.5%", false, true},
        {point, "%", false, true},     {point, "12%%", false, false},
        {point, "%12", false, true},   {comma, "12,5", true, true},
        {comma, "12.5", false, false}, {none, "125", true, true},
        {none, "12.5", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LQVValidateNumber(c.profile, c.text), c.number) << c.text;
        EXPECT_EQ(LQVValidatePercentage(c.profile, c.text), c.percentage) << c.text;
    }
    std::string longNumber(1000, '7');
    EXPECT_TRUE(LQVValidatePercentage(point, (longNumber + "%").c_str()));
    EXPECT_FALSE(LQVValidatePercentage(point, (longNumber + "x%").c_str()))
        << "the whole text counts, not its first 259 bytes";
}

TEST(LInputText, Words) {
    EXPECT_EQ(LQVFindWord("Net 30 days", "net"), 1);
    EXPECT_EQ(LQVFindWord("\tNET\n", "net"), 1);
    // A word has to stand alone between blanks or the ends of the text; upper and lower case do
    // not matter.
    EXPECT_EQ(LQVFindWord("Net30", "net"), 0);
    EXPECT_EQ(LQVFindWord("", "net"), 0);
    EXPECT_EQ(LQVFindWord("a b", ""), 0);
    std::string longWord(300, 'a');
    // A word in the text counts only up to 259 bytes, so the 300 letters match a search word of
    // 259.
    EXPECT_EQ(LQVFindWord(("x " + longWord).c_str(), std::string(259, 'A').c_str()), 1);

    // The last row reaches the limit of 259 bytes: 100 letters, one blank and 158 letters.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"  a   b\t\nc  ", "a b c"},
        {"", ""},
        {" \r\n ", ""},
        {"one", "one"},
        {std::string(100, 'x') + " " + std::string(200, 'y'),
         std::string(100, 'x') + " " + std::string(158, 'y')},
    };
    for (const Case& c : cases) {
        // The cleanup works in place, so it gets a writable copy and the row stays intact for the
        // failure message.
        std::string buffer = c.text;
        LQVCleanupWhitespace(buffer.data());
        EXPECT_STREQ(buffer.c_str(), c.expected.c_str()) << "[" << c.text << "]";
    }
    // 100 three-byte characters are cut after 86 whole ones.
    std::string japanese;
    for (int i = 0; i < 100; ++i)
        japanese += "\xE3\x81\x82";
    // The leading blank is removed first. A plain cut at 259 bytes would then keep one byte of the
    // 87th character, so the text ends at 86 * 3 = 258.
    std::string buffer = " " + japanese;
    LQVCleanupWhitespace(buffer.data());
    EXPECT_EQ(strlen(buffer.c_str()), 258u);
}

} // namespace

/*
 * Checks number conversions that follow a locale profile and the record format, which doesn't. The
 * profile tests cover display text, typed text, grouped quantities and measurement units. The
 * record tests use ftotl to write and ttofl to read numbers with a fixed decimal point. They run
 * in the "C" locale set by the fixture, except that the last test puts a German locale on top to
 * show that record text stays the same.
 */
#include "llib/gen/LNumberFormat.h"
#include "tests/llib/gen/LLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using tallion_test::ScopedSystemLocale;

class LNumberFormat : public ::testing::Test {
protected:
    LLocaleNumberProfile Profile(const char* decimal, const char* grouping, int digits = 2) {
        LLocaleNumberProfile profile;
        strcpy(profile.szDecimalSeparator, decimal);
        strcpy(profile.szGroupingSeparator, grouping);
        profile.iDecimalDigits = digits;
        return profile;
    }

private:
    ScopedSystemLocale m_locale{"C", tallion_test::kTestTimeZone};
};

// Whole values lose their decimals (3.0 gives "3"), others get the full count (3.5 gives "3.50").
// Zero digits turn 2.5 into "2", the tie going to the even digit, and a negative count gives six
// decimals as in printf. The two-byte separator is written as split literals because "\xAB5" would
// be read as one hex escape. A null expectation marks the value whose 301 integer digits overflow
// the buffer, where the length is checked instead.
TEST_F(LNumberFormat, FloatToText) {
    struct Case {
        const char* decimal;
        int digits;
        double value;
        const char* expected;
    } cases[] = {
        {".", 2, 3.0, "3"},
        {".", 2, 3.5, "3.50"},
        {".", 2, -2.0, "-2"},
        {".", 3, 0.125, "0.125"},
        {",", 2, 3.5, "3,50"},
        {"", 2, 3.5, "3.50"},
        {".", 0, 2.5, "2"},
        {".", -1, 0.5, "0.500000"},
        {"\xD9\xAB", 1, 1.5,
         "1\xD9\xAB"
         "5"},
        {",", 2, 1e300, nullptr},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LLocaleFormatFloatToText(Profile(c.decimal, ",", c.digits), c.value, out);
        if (c.expected)
            EXPECT_STREQ(out, c.expected) << c.value;
        else
            EXPECT_EQ(strlen(out), kLFixedBufferSize - 1) << "cut to the buffer";
    }
}

// Reading stops at the first character that can't continue the number, so the grouping comma ends
// "1,234.5" at 1. With a comma as the decimal separator, a point is accepted too.
TEST_F(LNumberFormat, TextToFloat) {
    struct Case {
        const char* decimal;
        const char* text;
        double expected;
    } cases[] = {
        {".", "1.5", 1.5},
        {".", "1,234.5", 1.0},
        {",", "1,5", 1.5},
        {",", "2.25", 2.25},
        {".", "", 0.0},
        {".", "abc", 0.0},
        {"", "4.5", 4.5},
        {"\xD9\xAB",
         "1\xD9\xAB"
         "5",
         1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(Profile(c.decimal, ","), c.text), c.expected)
            << c.text;
    // The percent sign is ignored and the number is not divided: "8%" reads as 8, not 0.08.
    EXPECT_DOUBLE_EQ(LQVPercentageTextToFloat(Profile(".", ","), "8%"), 8.0);
    EXPECT_DOUBLE_EQ(LQVPercentageTextToFloat(Profile(",", "."), "9,975 %"), 9.975);
    EXPECT_DOUBLE_EQ(LQVPercentageTextToFloat(Profile(".", ","), "12.5"), 12.5);
}

// The profile's two decimal digits play no part here: a quantity shows the decimals it needs. Ten
// decimals survive, as in 12.3400000001, while the eleventh in 1.00000000001 is lost and leaves
// "1". Negative quantities are expected without grouping.
TEST_F(LNumberFormat, ThousandsSeparatedQuantities) {
    struct Case {
        const char* grouping;
        double value;
        const char* expected;
    } cases[] = {
        {",", 1234567.5, "1,234,567.5"},
        {",", 1234, "1,234"},
        {",", 999.25, "999.25"},
        {",", 1000, "1,000"},
        {",", 0.1, "0.1"},
        {",", -0.5, "-0.5"},
        {",", -1234.5, "-1234.5"},
        {",", 1e15, "1,000,000,000,000,000"},
        {",", 12.3400000001, "12.3400000001"},
        {",", 1.00000000001, "1"},
        {"", 1234567.5, "1234567.5"},
        {"'", 123456, "123'456"},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LQVFormatFloatToTextWithThousandsSeparator(Profile(".", c.grouping), c.value, out);
        EXPECT_STREQ(out, c.expected) << c.value;
    }
    char out[kLFixedBufferSize];
    LQVFormatFloatToTextWithThousandsSeparator(Profile(",", "."), 1234567.25, out);
    EXPECT_STREQ(out, "1.234.567,25");
}

// Values are held in inches; the constructor flag false selects millimetres and true inches. So
// 1.0 is shown as 25.40, and a typed 50.8 comes back as 50.8 / 25.4 = 2.0.
TEST_F(LNumberFormat, MeasurementUnits) {
    LLocaleMeasurementUnitProfile millimetres(false), inches(true);
    char out[kLFixedBufferSize];
    LLocaleFormatMeasurementUnitToLocal(millimetres, 1.0, out);
    EXPECT_STREQ(out, "25.40");
    LLocaleFormatMeasurementUnitToLocal(inches, 2.5, out);
    EXPECT_STREQ(out, "2.50");
    EXPECT_DOUBLE_EQ(LLocaleFormatLocalToMeasurementUnit(millimetres, "50.8"), 2.0);
    EXPECT_DOUBLE_EQ(LLocaleFormatLocalToMeasurementUnit(inches, "2.5"), 2.5);
    EXPECT_DOUBLE_EQ(LLocaleFormatLocalToMeasurementUnit(inches, nullptr), 0.0);
}

TEST_F(LNumberFormat, RecordNumbers) {
    char out[kLFixedBufferSize];
    EXPECT_EQ(ftotl(out, 8), 8u);
    EXPECT_STREQ(out, "8.000000");
    EXPECT_DOUBLE_EQ(ttofl(out), 8.0);
    ftotl(out, -0.5);
    EXPECT_STREQ(out, "-0.500000");

    // The reader passes over characters it doesn't know, so "1a2.5" gives 12.5 and "1,5" gives 15.
    // A second point is skipped, a minus counts even at the end, and a space after the digits ends
    // the number. Decimals past the sixth are cut, not rounded: 1.2345678 gives 1.234567.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"8.000000", 8.0}, {"  -12.5", -12.5}, {"1.2345678", 1.234567},
        {"12-", -12.0},    {"1a2.5", 12.5},    {"", 0.0},
        {"3.14 15", 3.14}, {".5", 0.5},        {"1.2.3", 1.23},
        {"1,5", 15.0},     {"-", 0.0},         {"\t7", 7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ttofl(c.text), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(ttofl(nullptr), 0.0);
    EXPECT_DOUBLE_EQ(ttofl(std::string(400, '9').c_str()), 1e259 - 1) << "259 digits are read";
}

// Compares exactly, and with strtod on the written text rather than with the original value,
// because six decimals can't hold each value: 1e-7 is written as zero. strtod follows the process
// locale, so this relies on the fixture's "C" locale.
TEST_F(LNumberFormat, RecordNumbersRoundTripExactly) {
    const double values[] = {
        0.1,   0.3,       1234.567891,       -99.000001, 1e10, 1e-7, 123456789.123456,
        2.675, -0.000001, 4503599627370496.0};
    for (double value : values) {
        char out[kLFixedBufferSize];
        ftotl(out, value);
        EXPECT_EQ(ttofl(out), strtod(out, nullptr)) << out;
    }
}

TEST_F(LNumberFormat, RecordNumbersIgnoreAnOtherProcessDecimalPoint) {
    // German uses a decimal comma. If ftotl followed the process locale, the text would hold a
    // comma, which ttofl passes over, and the value would come back far too large.
    ScopedSystemLocale german("de_DE.UTF-8", tallion_test::kTestTimeZone);
    char out[kLFixedBufferSize];
    ftotl(out, 1234.5);
    EXPECT_STREQ(out, "1234.500000");
    EXPECT_DOUBLE_EQ(ttofl(out), 1234.5);
}

} // namespace

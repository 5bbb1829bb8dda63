/*
 * Checks the conversions between stored numbers and the text a user sees or types: prices,
 * percentages, plain numbers and typed input. Prices are whole numbers together with a count of
 * decimals, so 123456 with 4 decimals stands for 12.3456. The first tests fill currency and number
 * profiles by hand; the input tests write the symbols into a business's options and reload its
 * profile, since the functions under test read them from there.
 */
#include "app/data/LBusinessFormats.h"

#include "app/data/LOptionRecord.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <string>

namespace {

// Position 0 puts the symbol before the number, 1 after it, and 2 leaves it out, as the expected
// texts below show.
LLocaleCurrencyProfile MakeCurrency(const char* symbol, int position, int digits,
                                    const char* decimal = ".", const char* grouping = ",") {
    LLocaleCurrencyProfile profile;
    strcpy(profile.szCurrencySymbol, symbol);
    profile.iSymbolPosition = position;
    profile.iCurrencyDigits = digits;
    strcpy(profile.szDecimalSeparator, decimal);
    strcpy(profile.szGroupingSeparator, grouping);
    return profile;
}

// The decimals come from the digits argument and not from the profile, whose own count is 0 in
// these rows: 1234567890 with 2 digits gives 12,345,678.90. Short amounts are padded with zeros,
// so 5 with 3 digits gives 0.005. The symbol goes inside the parentheses and the suffix after
// them. LLONG_MIN has its own row because its positive value does not fit in a long long, so it
// cannot simply be negated.
TEST(LBusinessFormats, PriceWithExtraDigitsToText) {
    LLocaleCurrencyProfile yenBefore = MakeCurrency("¥", 0, 0);
    LLocaleCurrencyProfile yenAfter = MakeCurrency("¥", 1, 0);
    LLocaleCurrencyProfile noSymbol = MakeCurrency("¥", 2, 0);
    struct Case {
        const LLocaleCurrencyProfile* profile;
        long long amount;
        unsigned long digits;
        bool parentheses, withSymbol, withGrouping;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {&yenBefore, 1234567890, 2, false, true, true, "", "¥12,345,678.90"},
        {&yenBefore, 1234567890, 0, false, true, true, "", "¥1,234,567,890"},
        {&yenBefore, 1234567890, 0, false, true, false, "", "¥1234567890"},
        {&yenBefore, -1500, 2, true, false, true, "", "(15.00)"},
        {&yenBefore, -1500, 2, false, false, true, "", "-15.00"},
        {&yenBefore, -1500, 2, true, true, true, " ", "(¥15.00) "},
        {&yenAfter, 5, 3, false, true, true, "", "0.005¥"},
        {&noSymbol, 5, 3, false, true, true, "", "0.005"},
        {&yenBefore, 123456, 5, false, true, true, "", "¥1.23456"},
        {&yenBefore, 999, 0, false, false, true, "", "999"},
        {&yenBefore, LLONG_MIN, 0, false, false, true, "", "-9,223,372,036,854,775,808"},
        // More decimals than a price carries are read as the most it carries.
        {&yenBefore, 1234567890, 12, false, false, true, "", "1.234567890"},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LFormatPriceCurrencyToTextExtraDigits(*c.profile, c.amount, out, c.suffix, c.digits,
                                              c.parentheses, c.withSymbol, c.withGrouping);
        EXPECT_STREQ(out, c.expected) << c.amount << " " << c.digits;
    }

    LLocaleCurrencyProfile comma = MakeCurrency("€", 1, 2, ",", ".");
    char out[kLFixedBufferSize];
    LFormatPriceCurrencyToTextExtraDigits(comma, 123456789, out, "", 4, false, true, true);
    EXPECT_STREQ(out, "12.345,6789€");
}

// The count of decimals returned is at least the currency's own and at most five: "12.3" gives
// 1230 with 2, and "1.234567" gives 123456 with 5, cut off rather than rounded. The limit of
// 10000000000000 applies to the scaled amount: 99999999999 becomes 9999999999900 and passes, while
// 100000000001 would become 10000000000100 and is lowered to the limit. Leading zeros do not count
// towards it.
TEST(LBusinessFormats, TypedPriceToAmountWithExtraDigits) {
    LLocaleCurrencyProfile dollars = MakeCurrency("¥", 0, 2);
    LLocaleCurrencyProfile yen = MakeCurrency("¥", 0, 0);
    LLocaleCurrencyProfile euros = MakeCurrency("€", 1, 2, ",", ".");
    struct Case {
        const LLocaleCurrencyProfile* profile;
        const char* text;
        long long amount;
        unsigned long digits;
    } cases[] = {
        {&dollars, "12.3456", 123456, 4},
        {&dollars, "12.3", 1230, 2},
        {&dollars, "1,234", 123400, 2},
        {&dollars, "-5", -500, 2},
        {&dollars, "5-", -500, 2},
        {&dollars, "1.234567", 123456, 5},
        {&dollars, "1.23456-", 123456, 5},
        {&dollars, "¥1,234.5", 123450, 2},
        {&dollars, "1.2.3", 123, 2},
        {&dollars, "", 0, 2},
        {&dollars, "123456789012345", 10000000000000, 2},
        {&dollars, "99999999999", 9999999999900, 2},
        {&dollars, "100000000001", 10000000000000, 2},
        {&dollars, "0000000000000001", 100, 2},
        {&yen, "12", 12, 0},
        {&yen, "12.5", 125, 1},
        {&yen, "99999999999999", 10000000000000, 0},
        {&euros, "1.234,5 €", 123450, 2},
    };
    for (const Case& c : cases) {
        // Starting from 99, which no row expects, shows up a call that leaves the count unset.
        unsigned long digits = 99;
        EXPECT_EQ(LFormatPriceTextToCurrencyExtraDigits(*c.profile, c.text, digits), c.amount)
            << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
    }
}

// A percentage is rounded to three decimals and plain text to ten, after which trailing zeros are
// dropped. So 7.0001 reads "7%" as a percentage but keeps its digits as text, and one third gives
// 0.333% and 0.3333333333.
TEST(LBusinessFormats, PercentagesAndNumbersWithoutTrailingZeros) {
    LLocaleNumberProfile point;
    strcpy(point.szDecimalSeparator, ".");
    LLocaleNumberProfile comma;
    strcpy(comma.szDecimalSeparator, ",");
    struct Case {
        const LLocaleNumberProfile* profile;
        double value;
        const char* percentage;
        const char* text;
    } cases[] = {
        {&point, 8, "8%", "8"},
        {&point, 9.975, "9.975%", "9.975"},
        {&point, 2.5, "2.5%", "2.5"},
        {&point, 7.0001, "7%", "7.0001"},
        {&point, -2.5, "-2.5%", "-2.5"},
        {&point, 0.1, "0.1%", "0.1"},
        {&point, 1.0 / 3, "0.333%", "0.3333333333"},
        {&comma, 2.5, "2,5%", "2,5"},
        {&comma, 7.0001, "7%", "7,0001"},
    };
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LQVFormatFloatToPercentageText(*c.profile, c.value, out);
        EXPECT_STREQ(out, c.percentage) << c.value;
        LQVFormatFloatToText(*c.profile, c.value, out);
        EXPECT_STREQ(out, c.text) << c.value;
    }

    // The process's decimal point is replaced, whatever it is.
    ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // Under the German locale the C library itself writes a decimal comma, so the result must
    // follow the profile in both directions. The test needs that locale to be installed.
    char out[kLFixedBufferSize];
    LQVFormatFloatToPercentageText(point, 9.5, out);
    EXPECT_STREQ(out, "9.5%");
    LQVFormatFloatToText(comma, 9.5, out);
    EXPECT_STREQ(out, "9,5");
    // The locale belongs to the whole process, so it is set back for the tests that follow. The
    // checks since the change are EXPECTs, which do not return early and skip this line.
    setlocale(LC_NUMERIC, "C");
}

TEST(LBusinessFormats, NumbersTypedWithGroupingSeparators) {
    LLocaleNumberProfile english;
    strcpy(english.szDecimalSeparator, ".");
    strcpy(english.szGroupingSeparator, ",");
    LLocaleNumberProfile german;
    strcpy(german.szDecimalSeparator, ",");
    strcpy(german.szGroupingSeparator, ".");
    EXPECT_DOUBLE_EQ(LQVFormatTextToFloatWithThousandsSeparator(english, "12,345,678.25"),
                     12345678.25);
    EXPECT_DOUBLE_EQ(LQVFormatTextToFloatWithThousandsSeparator(german, "1.234,5"), 1234.5);
    // With no grouping separator there is nothing to remove, and the number must still be read in
    // full.
    english.szGroupingSeparator[0] = 0;
    EXPECT_DOUBLE_EQ(LQVFormatTextToFloatWithThousandsSeparator(english, "1234.5"), 1234.5);
}

class LBusinessInputTest : public tallion_test::BusinessTest {
protected:
    // The reload comes last, because the profile has to pick up symbols that are already in the
    // record.
    void UseFormats(const char* symbol, const char* decimal, const char* grouping) {
        LRecord options;
        LOptionRecordOpen(Profile(), options, "Options");
        options.SetString("CurrencySymbol", symbol);
        options.SetString("DecimalSymbol", decimal);
        options.SetString("ThousandsSymbol", grouping);
        options.Invalidate();
        Profile().Reload();
    }
};

// Accepted text is edited in place and loses its grouping separators; refused text stays as typed.
// In "1.234,5" with a decimal comma, the "." already counts as the decimal point, so the comma is
// a second one and the text is refused. The last row's separator is three bytes long in UTF-8, so
// separators must be handled as strings and not as single characters. Its literal is split because
// a hex escape would otherwise swallow the digits after it.
TEST_F(LBusinessInputTest, PositiveNumberFilter) {
    struct Case {
        const char* decimal;
        const char* grouping;
        const char* text;
        bool accepted;
        const char* result;
    } cases[] = {
        {".", ",", "1,234.5", true, "1234.5"},
        {".", ",", "12a", false, "12a"},
        {".", ",", "1.2.3", false, "1.2.3"},
        {".", ",", "-5", false, "-5"},
        {".", ",", "", true, ""},
        {",", ".", "1,5", true, "1,5"},
        // "." is a decimal point before it is a grouping separator.
        {",", ".", "1.234", true, "1.234"},
        {",", ".", "1.234,5", false, "1.234,5"},
        {",", " ", "1 234,5", true, "1234,5"},
        {".", "\xE2\x80\xAF",
         "1\xE2\x80\xAF"
         "234.5",
         true, "1234.5"},
    };
    for (const Case& c : cases) {
        UseFormats("$", c.decimal, c.grouping);
        // The filter writes into its argument, so it gets a copy in a buffer and not the literal.
        char text[kLFixedBufferSize];
        strcpy(text, c.text);
        EXPECT_EQ(LQVPositiveNumFilter(Profile(), text), c.accepted) << c.text;
        EXPECT_STREQ(text, c.result) << c.text;
    }
}

// One sign, one currency symbol and one decimal point are allowed, and spaces around the number
// are ignored. Grouping separators may stand at odd places, as in "1,2,3.5". Unlike the filter
// above, this check refuses empty text.
TEST_F(LBusinessInputTest, TypedAmountCheck) {
    UseFormats("¥", ".", ",");
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"-500", true},    {"¥1,234", true}, {"+5", true},     {" 12 ", true},
        {"1,2,3.5", true}, {"12a", false},   {"1-2-3", false}, {"--5", false},
        {"-+5", false},    {"1.2.3", false}, {"¥¥1", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LQVValidateCurrency(Profile(), c.text), c.valid) << c.text;
}

} // namespace

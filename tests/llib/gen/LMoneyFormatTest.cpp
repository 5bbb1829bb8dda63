/*
 * Checks the conversion of whole amounts in a currency's smallest unit to text and back. A test
 * picks one of the Money rows below, the fixture turns it into a currency profile, and Format or
 * Parse passes that profile to the function under test. The two directions are first pinned
 * separately with fixed texts and then joined in a round trip. The fixture holds the process in
 * the "C" locale while a test runs, so separators come from the profile.
 */
#include "llib/gen/LMoneyFormat.h"
#include "tests/llib/gen/LLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using tallion_test::ScopedSystemLocale;

// One currency in plain form. digits is the number of decimal places by which an amount is scaled:
// with 2, the amount 123456 stands for 1234.56.
struct Money {
    const char* symbol;
    int position;
    int digits;
    const char* decimal;
    const char* grouping;
};

const Money kDollars{"$", kLCurrencySymbolBefore, 2, ".", ","};
const Money kYenBefore{"￥", kLCurrencySymbolBefore, 0, ".", ","};
const Money kEuroAfter{"€", kLCurrencySymbolAfter, 2, ",", "."};
const Money kKronor{"kr.", kLCurrencySymbolBefore, 2, ".", " "};
const Money kNoSymbol{"", kLCurrencySymbolBefore, 0, ".", ","};
const Money kThreeDigits{"", 2, 3, ".", ","};

class LMoneyFormat : public ::testing::Test {
protected:
    // Builds a fresh profile on each call, so a test may alter its Money copy freely. strcpy
    // checks no length: the symbol and separators must fit the profile's arrays together with
    // their terminators.
    LLocaleCurrencyProfile Profile(const Money& money) {
        LLocaleCurrencyProfile profile;
        strcpy(profile.szCurrencySymbol, money.symbol);
        profile.iSymbolPosition = money.position;
        profile.iCurrencyDigits = money.digits;
        strcpy(profile.szDecimalSeparator, money.decimal);
        strcpy(profile.szGroupingSeparator, money.grouping);
        return profile;
    }
    // The result is returned as a std::string, which copies the text before the local buffer goes
    // away.
    std::string Format(const Money& money, long long amount, bool parentheses = false,
                       const char* suffix = "") {
        char out[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(Profile(money), amount, out, suffix, parentheses);
        return out;
    }
    long long Parse(const Money& money, const char* text) {
        return LLocaleFormatTextToCurrency(Profile(money), text);
    }

private:
    // A member rather than a local, because gtest builds a new fixture for each test: the locale
    // is set before the body starts and released after it ends.
    ScopedSystemLocale m_locale{"C", tallion_test::kTestTimeZone};
};

// With two digits, 5 needs zeros in front to become $0.05. A minus sign goes before the symbol;
// parentheses replace it for negative amounts and leave zero alone, and the suffix follows the
// closing parenthesis. LLONG_MIN is listed because its magnitude is one more than LLONG_MAX, so it
// can't be negated as a long long.
TEST_F(LMoneyFormat, Writing) {
    struct Case {
        const Money& money;
        long long amount;
        bool parentheses;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {kYenBefore, 1234567, false, "", "￥1,234,567"},
        {kYenBefore, -500, false, "", "-￥500"},
        {kYenBefore, -500, true, "", "(￥500)"},
        {kDollars, 123456, false, "", "$1,234.56"},
        {kDollars, 5, false, "", "$0.05"},
        {kDollars, 0, true, "", "$0.00"},
        {kDollars, -1500, true, " ", "($15.00) "},
        {kDollars, -1500, false, "/mo", "-$15.00/mo"},
        {kNoSymbol, 1234567890, false, "", "1,234,567,890"},
        {kNoSymbol, 999, false, "", "999"},
        {kNoSymbol, 1000, false, "", "1,000"},
        {kEuroAfter, 123456789, false, "", "1.234.567,89€"},
        {kThreeDigits, 1234567, false, "", "1,234.567"},
        {kDollars, LLONG_MAX, false, "", "$92,233,720,368,547,758.07"},
        {kDollars, LLONG_MIN, false, "", "-$92,233,720,368,547,758.08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.money, c.amount, c.parentheses, c.suffix), c.expected) << c.amount;
}

TEST_F(LMoneyFormat, OddDigitCountsStayInTheBuffer) {
    Money manyDigits = kDollars;
    manyDigits.digits = 25;
    EXPECT_EQ(Format(manyDigits, 5), "$0.0000000000000000000000005");
    EXPECT_EQ(Parse(manyDigits, "0.0000000000000000000000005"), 5);
    manyDigits.digits = 100000;
    EXPECT_EQ(Format(manyDigits, 5).size(), kLFixedBufferSize - 1);
    EXPECT_EQ(Parse(manyDigits, "1.5"), kLMaxTypedAmount);
    Money negativeDigits = kDollars;
    negativeDigits.digits = -3;
    EXPECT_EQ(Format(negativeDigits, 1234), "$1,234");
    EXPECT_EQ(Parse(negativeDigits, "1,234.9"), 1234);
}

TEST_F(LMoneyFormat, Reading) {
    struct Case {
        const Money& money;
        const char* text;
        long long expected;
    } cases[] = {
        {kDollars, "12.3", 1230},
        {kDollars, "12.345", 1234},
        {kDollars, "-5", -500},
        {kDollars, "(5.00)", -500},
        {kDollars, "$1,234.56", 123456},
        {kDollars, "1,234", 123400},
        {kDollars, " 7 ", 700},
        {kDollars, "", 0},
        {kDollars, "abc", 0},
        {kDollars, "5-", -500},
        {kDollars, "0000000000000012", 1200},
        {kDollars, "99999999999", 9999999999900},
        {kDollars, "100000000000", kLMaxTypedAmount},
        {kDollars, "123456789012345", kLMaxTypedAmount},
        {kDollars, "-123456789012345", -kLMaxTypedAmount},
        {kYenBefore, "￥1,234", 1234},
        {kYenBefore, "1.5", 1},
        {kYenBefore, "-￥500", -500},
        {kYenBefore, "￥", 0},
        {kYenBefore, "\xEF\xBF", 0}, // the text ends inside the symbol
        {kEuroAfter, "1.234,56 €", 123456},
        {kKronor, "kr.12.50", 1250},
        {kKronor, "kr 12.50", 1250},
        {kKronor, "1 234.5", 123450},
        {kThreeDigits, "1.2", 1200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parse(c.money, c.text), c.expected) << c.text;
    EXPECT_EQ(Parse(kDollars, nullptr), 0);
}

// Runs 6 currencies with 14 amounts, both signs and both negative styles, 336 round trips. Amounts
// added here must stay within kLMaxTypedAmount, since Parse caps larger ones and they could not
// read back.
TEST_F(LMoneyFormat, EveryWrittenAmountReadsBack) {
    const Money* monies[] = {&kDollars, &kYenBefore, &kEuroAfter,
                             &kKronor,  &kNoSymbol,  &kThreeDigits};
    const long long amounts[] = {0,           1,
                                 5,           99,
                                 100,         999,
                                 1000,        123456,
                                 1234567890,  999999999999,
                                 1000001,     100000000,
                                 99999999999, kLMaxTypedAmount};
    for (const Money* money : monies)
        for (long long amount : amounts)
            for (long long signedAmount : {amount, -amount})
                for (bool parentheses : {false, true}) {
                    std::string text = Format(*money, signedAmount, parentheses);
                    EXPECT_EQ(Parse(*money, text.c_str()), signedAmount) << text;
                }
}

// One digit anywhere is enough, even after a letter as in "x0"; a symbol, sign and separators
// without a digit are not.
TEST_F(LMoneyFormat, ValidWhenADigitIsThere) {
    LLocaleCurrencyProfile profile = Profile(kDollars);
    EXPECT_TRUE(LLocaleFormatCurrencyIsValid(profile, "$ 5"));
    EXPECT_TRUE(LLocaleFormatCurrencyIsValid(profile, "x0"));
    EXPECT_FALSE(LLocaleFormatCurrencyIsValid(profile, "$-.,"));
    EXPECT_FALSE(LLocaleFormatCurrencyIsValid(profile, ""));
    EXPECT_FALSE(LLocaleFormatCurrencyIsValid(profile, nullptr));
}

} // namespace

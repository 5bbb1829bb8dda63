// The formats under each generated system locale, in a zone with and one without the
// Japanese currency symbol: what a business starts with, and how it writes and reads
// dates, numbers and money.
#include "llib/gen/LClock.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LLocaleProfiles.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LSystemLocale.h"
#include "tests/llib/gen/LLocaleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::ScopedSystemLocale;

constexpr const char* kTokyo = "Asia/Tokyo";
constexpr const char* kNewYork = "America/New_York";
constexpr const char* kFullwidthYen = "￥";
// 2023-07-13 12:00 UTC: summer time in New York.
constexpr time_t kFixedNow = 1689249600;

// Rows of one locale share separators, digits, date order and currency code; the zone changes only
// the symbol and the money texts that carry it. The typed date is input and varies freely.
struct LocaleCase {
    const char* locale;
    const char* zone;
    const char* decimal;
    const char* grouping;
    const char* symbol;
    int currencyDigits;
    int dateOrder;
    const char* currencyCode;
    const char* typedDate; // 13 July 2023 as a user of the locale types it
    const char* money;     // 123456789 minor units with the locale's profile
    const char* negative;  // -500 minor units, in parentheses
    const char* number;    // 3.5 with two decimals
    const char* quantity;  // 1234567.5 with grouping
};

// With 2 currency digits 123456789 minor units read 1,234,567.89; with the 0 of ja_JP they read
// 123,456,789. In Tokyo the C locale has "$", not the yen sign, though its code is JPY.
const LocaleCase kLocales[] = {
    {"C", kTokyo, ".", ",", "$", 2, kLDateOrderMonthDayYear, "JPY", "7/13/2023", "$1,234,567.89",
     "($5.00)", "3.50", "1,234,567.5"},
    {"C", kNewYork, ".", ",", "", 2, kLDateOrderMonthDayYear, "JPY", "7/13/2023", "1,234,567.89",
     "(5.00)", "3.50", "1,234,567.5"},
    {"ja_JP.UTF-8", kTokyo, ".", ",", kFullwidthYen, 0, kLDateOrderYearMonthDay, "JPY", "2023/7/13",
     "￥123,456,789", "(￥500)", "3.50", "1,234,567.5"},
    {"ja_JP.UTF-8", kNewYork, ".", ",", "", 0, kLDateOrderYearMonthDay, "JPY", "23.07.13",
     "123,456,789", "(500)", "3.50", "1,234,567.5"},
    {"de_DE.UTF-8", kTokyo, ",", ".", "", 2, kLDateOrderDayMonthYear, "EUR", "13.7.2023",
     "1.234.567,89", "(5,00)", "3,50", "1.234.567,5"},
    {"de_DE.UTF-8", kNewYork, ",", ".", "", 2, kLDateOrderDayMonthYear, "EUR", "13/07/23",
     "1.234.567,89", "(5,00)", "3,50", "1.234.567,5"},
};

// The clock is fixed because the symbol depends on the zone's offset at the current time; at
// kFixedNow it is 13 July in both zones. TearDown releases it, or later tests would run at that
// time.
class LLocaleMatrix : public ::testing::Test {
protected:
    void SetUp() override { LClockSetFixedTime(kFixedNow); }
    void TearDown() override { LClockUseSystemTime(); }
};

TEST_F(LLocaleMatrix, ProfilesStartFromTheSystemLocale) {
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        // Must be constructed before the profiles, which take their values from the loaded system
        // locale. Its destructor restores the C locale after each pass, so a row inherits nothing
        // from the one before.
        ScopedSystemLocale locale(c.locale, c.zone);
        LLocaleCurrencyProfile currency;
        EXPECT_STREQ(currency.szDecimalSeparator, c.decimal);
        EXPECT_STREQ(currency.szGroupingSeparator, c.grouping);
        EXPECT_EQ(currency.iDecimalDigits, 2);
        EXPECT_STREQ(currency.szCurrencySymbol, c.symbol);
        EXPECT_EQ(currency.iSymbolPosition, kLCurrencySymbolBefore);
        EXPECT_EQ(currency.iCurrencyDigits, c.currencyDigits);
        EXPECT_EQ(LLocaleDateProfile().iDateOrder, c.dateOrder);
        EXPECT_EQ(LDateTime::DateFormatOrder(), c.dateOrder);
        EXPECT_STREQ(QVLocaleGetCurrencyISO4217(), c.currencyCode);
    }
}

// The symbol follows the offset at the time asked for, across a change to summer time
// (here from 8 hours east to Japan's 9) and back.
TEST_F(LLocaleMatrix, TheSymbolFollowsTheOffsetOfTheMoment) {
    // POSIX zone strings count westward, so XST-8 is 8 hours east, and XDT without an offset is
    // one hour more. Summer time runs from the second Sunday in March to the first in November.
    ScopedSystemLocale locale("ja_JP.UTF-8", "XST-8XDT,M3.2.0,M11.1.0");
    // 2023-03-12 02:00 local, when summer time begins.
    constexpr time_t kSummerBegins = 1678557600;
    // July is already summer time and has the symbol. The seconds around the change show that it
    // switches exactly at kSummerBegins, and the last entry steps back, so a symbol remembered
    // from an earlier moment would fail.
    const struct {
        time_t at;
        const char* symbol;
    } moments[] = {
        {kFixedNow, kFullwidthYen},
        {kSummerBegins - 30, ""},
        {kSummerBegins - 1, ""},
        {kSummerBegins, kFullwidthYen},
        {kSummerBegins + 1, kFullwidthYen},
        {kSummerBegins - 30, ""},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.at);
        LClockSetFixedTime(moment.at);
        EXPECT_STREQ(LLocaleCurrencyProfile().szCurrencySymbol, moment.symbol);
    }
}

TEST_F(LLocaleMatrix, TypedDatesFollowTheLocaleOrder) {
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        ScopedSystemLocale locale(c.locale, c.zone);
        char stored[kLFixedBufferSize];
        LLocaleFormatLocalToDate(LLocaleDateProfile(), c.typedDate, stored);
        EXPECT_STREQ(stored, "2023-07-13");
        // The buffer still holds the date from the call above, so this shows that unreadable text
        // clears it.
        LLocaleFormatLocalToDate(LLocaleDateProfile(), "no date", stored);
        EXPECT_STREQ(stored, "");

        LDateTime typed;
        // The typed date becomes local midnight: in Tokyo that is 2023-07-12 15:00 UTC, and
        // GetDateTime has to apply the same zone to arrive at 13 July again.
        typed._SetTextDate(c.typedDate);
        char date[kLFixedBufferSize], time[kLFixedBufferSize];
        LDateTime::GetDateTime(typed.t, date, time);
        EXPECT_STREQ(date, "2023-07-13");
        EXPECT_STREQ(time, "00:00:00") << "local midnight";
    }
}

TEST_F(LLocaleMatrix, MoneyWrittenAndReadBack) {
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        ScopedSystemLocale locale(c.locale, c.zone);
        LLocaleCurrencyProfile profile;
        char text[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(profile, 123456789, text, "", false);
        EXPECT_STREQ(text, c.money);
        // The round trip is exact because amounts are whole minor units: "(5.00)" with 2 currency
        // digits and "(500)" with none both give -500.
        EXPECT_EQ(LLocaleFormatTextToCurrency(profile, text), 123456789);
        LLocaleFormatCurrencyToText(profile, -500, text, "", true);
        EXPECT_STREQ(text, c.negative);
        EXPECT_EQ(LLocaleFormatTextToCurrency(profile, text), -500);
    }
}

TEST_F(LLocaleMatrix, NumbersUseTheProfileWhateverTheProcessDecimalPoint) {
    for (const LocaleCase& c : kLocales) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        ScopedSystemLocale locale(c.locale, c.zone);
        LLocaleNumberProfile profile;
        char text[kLFixedBufferSize];
        LLocaleFormatFloatToText(profile, 3.5, text);
        EXPECT_STREQ(text, c.number);
        EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(profile, text), 3.5);
        EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(profile, "2.25"), 2.25) << "a typed point";
        LQVFormatFloatToTextWithThousandsSeparator(profile, 1234567.5, text);
        EXPECT_STREQ(text, c.quantity);

        // Record numbers never take the locale's decimal point.
        EXPECT_EQ(ftotl(text, 8.25), 8u);
        // Six decimals and a point are expected in the de_DE rows too, so the text does not depend
        // on the locale that wrote it.
        EXPECT_STREQ(text, "8.250000");
        EXPECT_DOUBLE_EQ(ttofl(text), 8.25);
    }
}

TEST_F(LLocaleMatrix, CommaLocaleReadsGroupingAsTheEndOfTheNumber) {
    ScopedSystemLocale locale("de_DE.UTF-8", kTokyo);
    LLocaleNumberProfile profile;
    EXPECT_STREQ(LProcessDecimalPoint(), ",");
    // Reading ends at the grouping point, so this gives 1 and not 1234.5. The lone point in the
    // "2.25" of the preceding test is taken as a decimal point instead.
    EXPECT_DOUBLE_EQ(LLocaleFormatTextToFloat(profile, "1.234,5"), 1.0);
    EXPECT_DOUBLE_EQ(LQVPercentageTextToFloat(profile, "7,5%"), 7.5);
    char text[kLFixedBufferSize];
    // A stored 1.0 is shown as 25,40, the factor from inches to millimetres; reading "50,8"
    // divides by 25.4 and gives 2.0.
    LLocaleFormatMeasurementUnitToLocal(LLocaleMeasurementUnitProfile(false), 1.0, text);
    EXPECT_STREQ(text, "25,40");
    EXPECT_DOUBLE_EQ(
        LLocaleFormatLocalToMeasurementUnit(LLocaleMeasurementUnitProfile(false), "50,8"), 2.0);
}

TEST_F(LLocaleMatrix, SystemValuesAndProcessLocale) {
    ScopedSystemLocale locale("en_US.UTF-8", kNewYork);
    const LSystemLocaleValues& system = LSystemLocaleGet();
    EXPECT_STREQ(system.szIdentifier, "en_US");
    EXPECT_STREQ(system.szCountryCode, "US");
    EXPECT_STREQ(system.szCurrencySymbol, "$");
    EXPECT_FALSE(system.bMetric);
    EXPECT_STREQ(QVLocaleGetCurrencyISO4217(), "USD");
    // This call has to precede the inner scope, which checks that the value stays when the system
    // locale changes.
    EXPECT_STREQ(LGetLocale(LC_ALL), "en_US.UTF-8");
    {
        ScopedSystemLocale other("ja_JP.UTF-8", kTokyo);
        EXPECT_TRUE(LSystemLocaleGet().bMetric);
        EXPECT_STREQ(LGetLocale(LC_ALL), "en_US.UTF-8") << "kept from the first call";
    }
}

TEST_F(LLocaleMatrix, MissingLocaleFallsBackButKeepsTheCountry) {
    // The system has no locale of this name, so the decimal point comes from the fallback, while
    // the country is read from the name itself and leads to EUR.
    ScopedSystemLocale locale("zz_FR.UTF-8", kTokyo);
    const LSystemLocaleValues& system = LSystemLocaleGet();
    EXPECT_STREQ(system.szCountryCode, "FR");
    EXPECT_STREQ(system.szDecimalSeparator, ".");
    EXPECT_STREQ(QVLocaleGetCurrencyISO4217(), "EUR");
    EXPECT_STREQ(LLocaleCurrencyProfile().szCurrencySymbol, "");
}

} // namespace

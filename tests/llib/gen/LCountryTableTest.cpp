/*
 * Checks the fixed tables of countries, currencies and country locales, and the lookups between
 * country names and codes. The tables end with a null entry instead of carrying a count, so the
 * tests walk them to that end and compare the totals. Beyond the totals they hold the rules a new
 * row must keep: matching positions, unique codes, sort order and field widths.
 */
#include "llib/gen/LCountryTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Works for arrays of pointers that end in a null pointer; without that last entry the loop would
// run past the array.
template <class T>
size_t CountRows(const T* rows) {
    size_t n = 0;
    while (rows[n])
        ++n;
    return n;
}

// A name and its code share an index, so a row added to one list needs its partner at the same
// place in the other. The set catches a code used twice.
TEST(LCountryTable, CountryListsRunInParallel) {
    size_t names = CountRows(szaCountryOptions);
    EXPECT_EQ(names, 239u);
    EXPECT_EQ(CountRows(szaCountryCodeOptions), names);
    std::set<std::string> codes;
    for (size_t i = 0; i < names; ++i) {
        EXPECT_EQ(strlen(szaCountryCodeOptions[i]), 2u) << i;
        codes.insert(szaCountryCodeOptions[i]);
    }
    EXPECT_EQ(codes.size(), names);
    EXPECT_STREQ(szaCountryOptions[0], "アイスランド");
    EXPECT_STREQ(szaCountryCodeOptions[names - 1], "RU");
}

TEST(LCountryTable, Lookups) {
    EXPECT_STREQ(LGetCountryFromCountryCode("TD"), "チャド");
    EXPECT_STREQ(LGetCountryFromCountryCode("HI"), "ハイチ");
    EXPECT_STREQ(LGetCountryFromCountryCode("YU"), "ユーゴスラビア");
    EXPECT_STREQ(LGetCountryFromCountryCode("HT"), "");
    // Lookups compare exactly: lower case or a trailing space finds nothing. A miss gives an empty
    // string, not null, and so does a null name.
    EXPECT_STREQ(LGetCountryFromCountryCode("jp"), "");
    EXPECT_STREQ(LGetCountryCodeFromCountry("日本"), "JP");
    EXPECT_STREQ(LGetCountryCodeFromCountry("アメリカ合衆国"), "US");
    EXPECT_STREQ(LGetCountryCodeFromCountry("日本 "), "");
    EXPECT_STREQ(LGetCountryCodeFromCountry(nullptr), "");
}

TEST(LCountryTable, Currencies) {
    size_t rows = 0;
    std::set<std::string> numbers;
    const LISO4217CurrencyCode* jpy = nullptr;
    for (const LISO4217CurrencyCode* row = ISO4217CurrencyCodes; row->pszCode; ++row, ++rows) {
        EXPECT_EQ(strlen(row->pszCode), 3u);
        EXPECT_EQ(strlen(row->pszNumber), 3u);
        // The first row has no predecessor. From the second on, codes must rise strictly, which
        // also rules out duplicates.
        if (rows > 0) {
            EXPECT_LT(strcmp(row[-1].pszCode, row->pszCode), 0) << row->pszCode;
        }
        numbers.insert(row->pszNumber);
        if (strcmp(row->pszCode, "JPY") == 0)
            jpy = row;
    }
    EXPECT_EQ(rows, 148u);
    EXPECT_EQ(numbers.size(), rows);
    // Stops the test here if the row was not found, before the pointer is used.
    ASSERT_NE(jpy, nullptr);
    EXPECT_STREQ(jpy->pszNumber, "392");
    EXPECT_EQ(jpy->iDigits, 0);
    EXPECT_STREQ(ISO4217CurrencyCodes[0].pszName, "dirham");
    EXPECT_STREQ(ISO4217CurrencyCodes[rows - 1].pszName, "tala");
    EXPECT_EQ(CountRows(szaEURCountries), 21u);
}

TEST(LCountryTable, OnlyJapanSpeaksJapanese) {
    size_t rows = 0;
    std::string japanese;
    for (const LISO3166CountryLocaleInfo* row = gISO3166CountryLocaleInfo; row->pszCode;
         ++row, ++rows) {
        EXPECT_LE(row->iMinutesWestLowest, row->iMinutesWestHighest) << row->pszCode;
        // With a comma at both ends, each language in the list is enclosed by commas, so ",ja,"
        // matches a whole entry wherever it stands: "en,ja" becomes ",en,ja,".
        std::string languages = std::string(",") + row->pszLanguages + ",";
        if (languages.find(",ja,") != std::string::npos)
            japanese += row->pszCode;
    }
    EXPECT_EQ(rows, 51u);
    // The codes are joined without a separator, so a second matching row would make the string
    // longer than "JP".
    EXPECT_EQ(japanese, "JP");
    EXPECT_STREQ(gISO3166CountryLocaleInfo[0].pszCode, "AE");
}

} // namespace

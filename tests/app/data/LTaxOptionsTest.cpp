/*
 * Checks that a tax options record keeps, names, combines and deletes its numbered rates, and that
 * the country and Canadian defaults fill such a record as expected. The record tests build their
 * own LTaxOptions, write to it through setters, LTaxOptionsSetRates or a defaults function, and
 * read the result back. ReadRates turns the numbered fields into Rate values, so that a whole set
 * of rates compares with one ==. Rates count from 1, and "TaxSystem" says how many are in use.
 */
#include "app/data/LTaxOptions.h"
#include "app/data/LTaxDefaults.h"

#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

using tallion_test::FieldList;

struct Rate {
    std::string name;
    double rate;
    double second;
    bool compound;
    std::string combined;
    bool operator==(const Rate&) const = default;
};

// GoogleTest prints the two sides of a failed comparison through this operator; without it a
// mismatch would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const Rate& r) {
    return out << r.name << " " << r.rate << "/" << r.second << "/" << r.compound << " "
               << r.combined;
}

// The rates a reader sees: 1 to "TaxSystem".
std::vector<Rate> ReadRates(const LTaxOptions& tax) {
    std::vector<Rate> rates;
    for (int i = 1; i <= tax.GetOptionInt("TaxSystem"); ++i) {
        Rate r;
        char name[kLFixedBufferSize], combined[kLFixedBufferSize];
        tax.GetTaxName(i, name);
        tax.GetTaxRate(i, r.rate, r.second, r.compound);
        std::string field = "TaxCombined" + std::to_string(i);
        // The empty default makes a rate without this field compare as "", which is what the plain
        // rows expect.
        tax.GetString(field.c_str(), "", combined);
        r.name = name;
        r.combined = combined;
        rates.push_back(r);
    }
    return rates;
}

TEST(LTaxOptions, CombinedRatesTakeTheCurrentRatesOfTheirTwoNames) {
    LTaxOptions tax;
    // The star decides the compound flag when rates are combined: "*GST+PST" ends up true and
    // "GST+PST" false, whatever flag the row had. "Old" starts with true and ends with false.
    const LTaxRate rows[] = {
        {"GST", 5},
        {"PST", 7},
        {"GST+PST", 0, 0, false, "*GST+PST"},
        {"HST", 13, 0, false, "GST+PST"},
        {"Old", 1, 2, true, "GST+Gone"},
        {"Plain", 9},
    };
    LTaxOptionsSetRates(tax, rows, 6);
    tax.SetTaxRate(1, 6, 0, false); // changed since the combined rates were made
    // Rows without combined names are left as they are: HST goes from 13/0 to 6/7, while Plain
    // keeps its 9.
    LTaxOptionsUpdateCombinedRates(tax);
    std::vector<Rate> rates = ReadRates(tax);
    // Asserted first, because the checks below index the vector up to 5.
    ASSERT_EQ(rates.size(), 6u);
    EXPECT_EQ(rates[2], (Rate{"GST+PST", 6, 7, true, "*GST+PST"}));
    EXPECT_EQ(rates[3], (Rate{"HST", 6, 7, false, "GST+PST"}));
    EXPECT_EQ(rates[4], (Rate{"Old", 6, 0, false, "GST+Gone"})); // an unknown name gives 0
    EXPECT_EQ(rates[5], (Rate{"Plain", 9, 0, false, ""}));
}

// One fixed form is written, both rates with six decimals and then 0 or 1, but looser forms are
// read as well.
TEST(LTaxOptions, RateTextRoundTripsAndTolerantReading) {
    LTaxOptions tax;
    tax.SetTaxRate(2, 8, 0, false);
    char text[kLFixedBufferSize];
    tax.GetString("TaxRate2", "", text);
    EXPECT_STREQ(text, "8.000000/0.000000/0");

    // A missing or unreadable part reads as 0 or false, and an empty part keeps its place: in
    // "5//1" the 1 is still the compound flag. A 2 in that place does not set the flag.
    struct Case {
        const char* stored;
        double rate, second;
        bool compound;
    } cases[] = {
        {"8.000000/0.000000/0", 8, 0, false},
        {"10", 10, 0, false},
        {" +9.5", 9.5, 0, false},
        {"5/9.975/1", 5, 9.975, true},
        {"5/9.975/2", 5, 9.975, false},
        {"5/9.975", 5, 9.975, false},
        {"5//1", 5, 0, true},
        {"", 0, 0, false},
        {"abc/x/y", 0, 0, false},
    };
    for (const Case& c : cases) {
        tax.SetString("TaxRate3", c.stored);
        // The start values are ones that no case expects, so an output that GetTaxRate left
        // untouched would fail.
        double rate = -1, second = -1;
        bool compound = !c.compound;
        tax.GetTaxRate(3, rate, second, compound);
        EXPECT_DOUBLE_EQ(rate, c.rate) << c.stored;
        EXPECT_DOUBLE_EQ(second, c.second) << c.stored;
        EXPECT_EQ(compound, c.compound) << c.stored;
    }
}

TEST(LTaxOptions, RatesAreReadWithAPointInAnyLocale) {
    // German formatting uses a decimal comma, so code that followed the locale would write
    // "9,975000" or stop reading at the point. Where this locale is not installed the test ends
    // here, with the locale unchanged.
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    LTaxOptions tax;
    tax.SetTaxRate(1, 9.975, 0.5, true);
    tax.SetString("TaxRate2", "7.5");
    double rate, second;
    bool compound;
    tax.GetTaxRate(1, rate, second, compound);
    EXPECT_DOUBLE_EQ(rate, 9.975);
    EXPECT_DOUBLE_EQ(second, 0.5);
    tax.GetTaxRate(2, rate, second, compound);
    EXPECT_DOUBLE_EQ(rate, 7.5);
    char text[kLFixedBufferSize];
    tax.GetString("TaxRate1", "", text);
    EXPECT_STREQ(text, "9.975000/0.500000/1");
    // The locale belongs to the whole process, so later tests would inherit the German one without
    // this line.
    setlocale(LC_ALL, "C");
}

TEST(LTaxOptions, NamesNumbersAndZeroRates) {
    LTaxOptions tax;
    char name[kLFixedBufferSize];
    tax.GetTaxName(1, name);
    EXPECT_STREQ(name, "消費税");
    tax.GetTaxName(3, name);
    EXPECT_STREQ(name, "");

    tax.SetInt("TaxSystem", 3);
    tax.SetString("TaxName2", "VAT");
    tax.SetInt("DefaultRate", 2);
    // Number 3 is within "TaxSystem" but has no name field yet, so it answers with the name of the
    // default rate, 2.
    tax.GetTaxName(3, name);
    EXPECT_STREQ(name, "VAT");
    // An empty name of its own is still its own name.
    tax.SetString("TaxName3", "");
    tax.GetTaxName(3, name);
    EXPECT_STREQ(name, "");

    tax.SetString("TaxName3", "EC");
    tax.SetBool("ZeroRate3", true);
    // Names match by exact case. A result of 0 means not found, which no rate can be confused with
    // as they count from 1.
    EXPECT_EQ(tax.GetTaxNumberFromName("消費税"), 1);
    EXPECT_EQ(tax.GetTaxNumberFromName("EC"), 3);
    EXPECT_EQ(tax.GetTaxNumberFromName("ec"), 0);
    // The mark is reached through the name: "EC" is rate 3, and "ZeroRate3" is set. A name that
    // belongs to no rate counts as not zero-rated.
    EXPECT_TRUE(tax.IsZeroVat("EC"));
    EXPECT_FALSE(tax.IsZeroVat("VAT"));
    EXPECT_FALSE(tax.IsZeroVat("Unknown"));
    EXPECT_FALSE(tax.IsZeroVat(""));
    // Rates beyond "TaxSystem" are not looked at.
    tax.SetString("TaxName4", "Hidden");
    EXPECT_EQ(tax.GetTaxNumberFromName("Hidden"), 0);
}

TEST(LTaxOptions, DeleteAllTaxRatesKeepsZeroRateMarks) {
    LTaxOptions tax;
    LTaxRate rows[] = {{"A", 1}, {"B", 2}, {"C", 3, 4, true, "A+B"}};
    LTaxOptionsSetRates(tax, rows, 3);
    for (int i = 1; i <= 3; ++i)
        tax.SetBool(("ZeroRate" + std::to_string(i)).c_str(), true);
    tax.SetInt("DefaultRate", 2);
    tax.DeleteAllTaxRates();

    FieldList visible;
    // Deleted fields stay in the list with bDeleted set, so a walk over the list has to skip them
    // itself.
    for (const LRecordField* field = tax.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted)
            visible.emplace_back(field->szName, field->GetValue().c_str());
    // The count and the default rate become 0 instead of being deleted. The comparison covers the
    // order of the remaining fields too.
    EXPECT_EQ(visible, (FieldList{{"TaxSystem", "0"},
                                  {"ZeroRate1", "1"},
                                  {"ZeroRate2", "1"},
                                  {"ZeroRate3", "1"},
                                  {"DefaultRate", "0"}}));
}

// The names are fixed texts that need not follow the number format of the rate: "TVA(5,5%)" goes
// with 5.5.
TEST(LTaxDefaults, GivenCountryRowsExactly) {
    struct Country {
        const char* code;
        std::vector<Rate> rows;
        const char* inclusive;
    } countries[] = {
        {"JP", {{"消費税", 10, 0, false, ""}}, "0"},
        {"AU", {{"GST", 10, 0, false, ""}}, "1"},
        {"NZ", {{"GST(15%)", 15, 0, false, ""}}, "1"},
        {"CA", {{"GST", 5, 0, false, ""}}, "0"},
        {"GB",
         {{"VAT(20%)", 20, 0, false, ""},
          {"VAT(5%)", 5, 0, false, ""},
          {"EC売上", 0, 0, false, ""}},
         "0"},
        {"DE", {{"MwSt(19%)", 19, 0, false, ""}, {"MwSt(7%)", 7, 0, false, ""}}, "0"},
        {"FR",
         {{"TVA(20%)", 20, 0, false, ""},
          {"TVA(10%)", 10, 0, false, ""},
          {"TVA(5,5%)", 5.5, 0, false, ""},
          {"TVA(2,1%)", 2.1, 0, false, ""}},
         "0"},
        {"CH",
         {{"VAT(7.7%)", 7.7, 0, false, ""},
          {"VAT(3,8%)", 3.8, 0, false, ""},
          {"VAT(2,5%)", 2.5, 0, false, ""}},
         "0"},
        {"IE",
         {{"VAT(23%)", 23, 0, false, ""},
          {"VAT(13.5%)", 13.5, 0, false, ""},
          {"VAT(9%)", 9, 0, false, ""},
          {"VAT(11%)", 11, 0, false, ""},
          {"VAT(10%)", 10, 0, false, ""}},
         "0"},
        {"IN",
         {{"VAT(28%)", 28, 0, false, ""},
          {"VAT(18%)", 18, 0, false, ""},
          {"VAT(12%)", 12, 0, false, ""},
          {"VAT(5%)", 5, 0, false, ""}},
         "0"},
        {"NO", {{"VAT(25%)", 25, 0, false, ""}}, "0"},
        {"AL", {{"消費税(20%)", 20, 0, false, ""}, {"消費税(10%)", 10, 0, false, ""}}, "0"},
        {"AD",
         {{"VAT(4.5%)", 4.5, 0, false, ""},
          {"VAT(9.5%)", 9.5, 0, false, ""},
          {"VAT(2.5%)", 2.5, 0, false, ""},
          {"VAT(1%)", 1, 0, false, ""}},
         "0"},
    };
    for (const Country& c : countries) {
        LTaxOptions tax;
        // "x" is neither of the expected values, so a defaults call that left the field alone
        // would fail for the countries with "0" as well.
        tax.SetString("TaxInclusive", "x");
        LOptionsSetTaxDefaults(c.code, tax);
        EXPECT_EQ(ReadRates(tax), c.rows) << c.code;
        EXPECT_EQ(tax.GetOptionInt("DefaultRate"), 1) << c.code;
        char inclusive[kLFixedBufferSize];
        tax.GetString("TaxInclusive", "", inclusive);
        EXPECT_STREQ(inclusive, c.inclusive) << c.code;
    }
}

TEST(LTaxDefaults, EveryListedCountryHasRowsAndLookupByCode) {
    EXPECT_EQ(kLCountryTaxTableCount, 152);
    for (int i = 0; i < kLCountryTaxTableCount; ++i) {
        const LTaxDefaultsTable& table = kLCountryTaxTables[i];
        EXPECT_EQ(strlen(table.pszCountryCode), 2u);
        EXPECT_GE(table.iCount, 1) << table.pszCountryCode;
        EXPECT_LE(table.iCount, 5) << table.pszCountryCode;
        // Comparing addresses also rules out duplicate codes, since a lookup could return just one
        // of two tables with the same code.
        EXPECT_EQ(LTaxDefaultsFind(table.pszCountryCode), &table);
    }
    // Some codes accept longer text, as "JPN" finds "JP" and "DE-BY" finds "DE", but "OM" and "YE"
    // match only as a whole. Lower case finds nothing.
    struct Case {
        const char* code;
        const char* found; // null: no table
    } cases[] = {
        {"US", nullptr}, {"HK", nullptr},  {"", nullptr},   {"J", nullptr},
        {"jp", nullptr}, {"JPN", "JP"},    {"OM", "OM"},    {"OMN", nullptr},
        {"YE", "YE"},    {"YEM", nullptr}, {"DE-BY", "DE"},
    };
    for (const Case& c : cases) {
        const LTaxDefaultsTable* table = LTaxDefaultsFind(c.code);
        if (c.found) {
            ASSERT_NE(table, nullptr) << c.code;
            EXPECT_STREQ(table->pszCountryCode, c.found);
        } else {
            EXPECT_EQ(table, nullptr) << c.code;
        }
    }
}

TEST(LTaxDefaults, CountryWithoutTableLeavesTheRecordAlone) {
    LTaxOptions tax;
    tax.SetInt("TaxSystem", 2);
    // Clears the mark left by the setup, so that an unsaved change seen below can only come from
    // the defaults call.
    tax.ClearUnsavedChanges();
    LOptionsSetTaxDefaults("US", tax);
    EXPECT_FALSE(tax.HasUnsavedChanges());
    EXPECT_EQ(tax.GetOptionInt("TaxSystem"), 2);
}

TEST(LTaxDefaults, ResetToFewerRatesLeavesHigherFieldsUnread) {
    LTaxOptions tax;
    LTaxRate five[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}};
    LTaxOptionsSetRates(tax, five, 5);
    LOptionsSetTaxDefaults("DE", tax);
    EXPECT_EQ(tax.GetOptionInt("TaxSystem"), 2);
    EXPECT_EQ(ReadRates(tax).size(), 2u);
    char name[kLFixedBufferSize];
    // Reads the field directly, past the limit of "TaxSystem": the fifth name is still stored.
    // Code that lists rates must therefore stop at "TaxSystem".
    tax.GetString("TaxName5", "", name);
    EXPECT_STREQ(name, "5");
}

TEST(LTaxDefaults, CanadianProvinces) {
    Rate gst{"GST", 5, 0, false, ""};
    Rate hst13{"HST", 13, 0, false, ""};
    Rate hst15{"HST", 15, 0, false, ""};
    // The combined row has no star, so its two rates apply side by side: with 7 the row is 5/7 and
    // not compound.
    auto withPST = [&gst](double pst) {
        return std::vector<Rate>{
            gst, {"PST", pst, 0, false, ""}, {"GST+PST", 5, pst, false, "GST+PST"}};
    };
    // Numbers outside 1 to 13 take the rows with a PST of 9.
    struct Case {
        int province;
        std::vector<Rate> rows;
    } cases[] = {
        {1, {gst}},   {2, withPST(7)}, {3, withPST(8)},      {4, {hst15}},
        {5, {hst15}}, {6, {gst}},      {7, {hst15}},         {8, {gst}},
        {9, {hst13}}, {10, {hst15}},   {11, withPST(9.975)}, {12, withPST(6)},
        {13, {gst}},  {0, withPST(9)}, {14, withPST(9)},     {-3, withPST(9)},
    };
    for (const Case& c : cases) {
        LTaxOptions tax;
        // The Canadian rates leave this setting as it was, whereas the country defaults overwrite
        // it.
        tax.SetString("TaxInclusive", "1");
        LTaxOptionsSetCanadaRates(tax, c.province);
        EXPECT_EQ(ReadRates(tax), c.rows) << c.province;
        // The last row becomes the default, so a province with PST defaults to the combined rate,
        // number 3.
        EXPECT_EQ(tax.GetOptionInt("DefaultRate"), static_cast<int>(c.rows.size()));
        EXPECT_TRUE(tax.GetOptionBool("TaxInclusive"));
    }
}

// A name keeps at most 259 bytes. The character repeated below has 3 bytes in UTF-8, so 86 of them
// fit in 258 bytes, and the one byte left over is not filled with part of an 87th.
TEST(LTaxRate, NamesAreCutAtAWholeCharacter) {
    std::string longName(300, 'a');
    LTaxRate ascii(longName.c_str(), 1);
    EXPECT_EQ(strlen(ascii.szName), 259u);
    std::string kana;
    for (int i = 0; i < 100; ++i)
        kana += "税";
    LTaxRate wide(kana.c_str(), 1);
    EXPECT_EQ(strlen(wide.szName), 258u);
}

} // namespace

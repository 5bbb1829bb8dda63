/*
 * Checks how a document's lines, discounts, shipping and taxes become its stored totals, and when
 * its saved tax rates count as changed. Tests on LTotalsTest start with one 10 % tax and a
 * currency without decimals, and change these options before they build a document with
 * WriteLines. Some run the whole path through LInvoiceSumTotals or LQuoteSumTotals and compare the
 * stored fields with TotalsFields. Others call single steps such as LQVGetItemTotal, LQVSumItems
 * or LApplyTaxes to see amounts before they are stored. Amounts are whole minor units, and line
 * and tax amounts round halves up.
 */
#include "app/data/LTotals.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentLifeCycle.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using tallion_test::FieldList;
using tallion_test::Line;

// The totals fields of a document, in their stored order.
FieldList TotalsFields(const LRecord& document) {
    // A name belongs here when it is "Total" or starts with "TaxAmount", which takes in the
    // counts, the names and the combined fields. Deleted fields are skipped because the list still
    // holds them.
    FieldList fields;
    for (const LRecordField* field = document.GetFields().GetFirst(); field; field = field->pNext) {
        std::string name = field->szName;
        if (!field->bDeleted && (name == "Total" || name.rfind("TaxAmount", 0) == 0))
            fields.emplace_back(name, field->GetValue().c_str());
    }
    return fields;
}

// A document that notes the amount a grid would show on its discount line.
class GridLikeInvoice : public LInvoice {
public:
    // The sums take a const document, so this hook is const and the two fields it writes have to
    // be mutable. A line of -1 means that it was never called.
    void UpdateItemUnitValueAndTotal(int i, long long amount) const override {
        m_iShownLine = i;
        m_iShownAmount = amount;
    }
    mutable int m_iShownLine = -1;
    mutable long long m_iShownAmount = 0;
};

class LTotalsTest : public tallion_test::DocumentTest {
protected:
    // Tests that need other taxes or decimals call SetTaxes or SetCurrencyDigits again, which
    // replaces what is set here.
    void SetUp() override {
        DocumentTest::SetUp();
        SetCurrencyDigits(0);
        SetTaxes({LTaxRate("消費税", 10)}, 1);
    }
};

// The tax base is 3 x 1000 plus 800 shipping, so the tax is 380 and the total 3500 + 800 + 380 =
// 4680. The customer starts at 100 and ends at 4780.
TEST_F(LTotalsTest, ExclusiveWorkedExampleIsStoredAndMovesTheBalance) {
    MakeCustomer("A", 100);
    LInvoice invoice;
    ASSERT_TRUE(LInvoiceCreateRecorded(Profile(), invoice));
    invoice.SetString("Customer", "A");
    invoice.SetString("UseOldTaxRates", "0");
    WriteLines(invoice,
               {{.qty = 3, .unit = 1000, .tax = "消費税"}, {.qty = 1, .unit = 500, .tax = "無し"}});
    invoice.SetInt64("ShippingCosts", 800);
    invoice.SetString("ShippingTaxName", "消費税");
    invoice.SetString("ShippingTaxRate", "10.000000/0.000000/0");
    ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));

    // "無し" counts as a name with an amount of 0 in the first group, but the combined group leaves
    // it out.
    FieldList expected = {{"TaxAmountCount", "2"},
                          {"TaxAmount1", "380"},
                          {"TaxAmountName1", "消費税"},
                          {"TaxAmount2", "0"},
                          {"TaxAmountName2", "無し"},
                          {"TaxAmountCountCombined", "1"},
                          {"TaxAmountCombined1", "380"},
                          {"TaxAmountNameCombined1", "消費税"},
                          {"Total", "4680"}};
    EXPECT_EQ(TotalsFields(invoice), expected);
    // Flushed with the total, and the recorded invoice's customer owes the difference.
    LInvoice stored;
    // Opens a second object by key, so the values come from what was saved and not from the
    // invoice in memory.
    ASSERT_TRUE(LInvoiceOpen(Profile(), stored, invoice.GetPrimaryKey()));
    EXPECT_EQ(TotalsFields(stored), expected);
    EXPECT_EQ(Field("Customers", "A", "Balance"), "4780");
    long long subTotal = 0;
    // The subtotal is worked back from the stored fields: 4680 less 800 shipping and 380 tax gives
    // 3500.
    ASSERT_TRUE(stored.GetSubTotal(subTotal));
    EXPECT_EQ(subTotal, 3500);

    // A second run changes nothing, a changed line moves the balance by the difference.
    ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
    EXPECT_EQ(Field("Customers", "A", "Balance"), "4780");
    // With one piece left the base is 1800 and the tax 180, so the total falls from 4680 to 2480
    // and the balance by the same 2200, from 4780 to 2580.
    invoice.SetFloat(LQVItemField(0, "Qty"), 1);
    ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
    EXPECT_EQ(Field("Customers", "A", "Balance"), "2580");
}

TEST_F(LTotalsTest, InclusiveCompoundWorkedExample) {
    LQVTaxNameMap names;
    LQVTaxRateMap rates;
    LQVTaxAmountMap subtotals;
    // The star makes QST apply to the amount with GST already added. Rates are needed for the two
    // components only; the combined name has none of its own.
    names.SetValue("GST+QST", LQVTaxText{"*GST+QST"});
    names.SetValue("GST", LQVTaxText{"GST"});
    names.SetValue("QST", LQVTaxText{"QST"});
    rates.SetValue("GST", LQVDecimal(5));
    // A decimal is a whole number of units and a count of decimals, so 9975 with 3 is exactly
    // 9.975.
    rates.SetValue("QST", LQVDecimal(9975, 3));
    subtotals.SetValue("GST+QST", 11500);
    LStringListTemplate<char> components;

    // With tax included, 11500 / (1.05 x 1.09975) is a net 9958.97. GST on that is 498, and QST on
    // the net plus GST is 1043. With tax on top of 10000, GST is 500 and QST is 9.975 % of 10500,
    // or 1047. The choice by component only changes how the tax is listed, not the total.
    struct Case {
        bool inclusive, byComponent;
        long long base, total;
        std::vector<std::pair<std::string, long long>> amounts;
    } cases[] = {
        {true, true, 11500, 11500, {{"GST", 498}, {"QST", 1043}}},
        {true, false, 11500, 11500, {{"GST+QST", 1541}}},
        {false, true, 10000, 11547, {{"GST", 500}, {"QST", 1047}}},
        {false, false, 10000, 11547, {{"GST+QST", 1547}}},
    };
    for (const Case& c : cases) {
        subtotals.SetValue("GST+QST", c.base);
        // A new map for each case, so that no amounts carry over from the case before.
        LQVTaxAmountMap amounts;
        long long total = c.base;
        ASSERT_TRUE(LApplyTaxes(total, names, rates, amounts, subtotals, components, c.inclusive,
                                c.byComponent));
        EXPECT_EQ(total, c.total) << c.inclusive << c.byComponent;
        // Sorted by name, because the comparison below goes by position.
        amounts.Sort();
        std::vector<std::pair<std::string, long long>> got;
        for (auto* node = amounts.GetNodes().GetFirst(); node; node = node->pNext)
            got.emplace_back(node->key.sz, node->value);
        EXPECT_EQ(got, c.amounts) << c.inclusive << c.byComponent;
    }
    // The components have no subtotal of their own.
    ASSERT_EQ(components.GetCount(), 2u);
    EXPECT_STREQ(components[0], "GST");
    EXPECT_STREQ(components[1], "QST");

    LTaxOptions taxOptions;
    long long tax = 0;
    // The function for a single amount has to agree with the map form above: 498 + 1043 = 1541 for
    // included tax.
    ASSERT_TRUE(
        LCalculateTax(taxOptions, LQVDecimal(5), LQVDecimal(9975, 3), 11500, true, true, tax));
    EXPECT_EQ(tax, 1541);
    ASSERT_TRUE(
        LCalculateTax(taxOptions, LQVDecimal(5), LQVDecimal(9975, 3), 10000, false, true, tax));
    EXPECT_EQ(tax, 1547);
    // Without compounding, both rates apply to 10000, and each tax is rounded by itself: 997.5
    // becomes 998.
    ASSERT_TRUE(
        LCalculateTax(taxOptions, LQVDecimal(5), LQVDecimal(9975, 3), 10000, false, false, tax));
    EXPECT_EQ(tax, 500 + 998);
    // The second rate is a default decimal and adds nothing: 1080 / 1.08 leaves 1000, so 80 is
    // tax.
    ASSERT_TRUE(LCalculateTax(taxOptions, LQVDecimal(8), LQVDecimal(), 1080, true, false, tax));
    EXPECT_EQ(tax, 80);
}

TEST_F(LTotalsTest, StoredCombinedTaxesByComponentAndByName) {
    // HST compounds its two components because of the star, while PST adds 5 and 7 side by side.
    // Both refer to their components by name, so the order of the rates does not matter to them.
    SetTaxes({LTaxRate("GST", 5), LTaxRate("QST", 9.975),
              LTaxRate("HST", 5, 9.975, true, "*GST+QST"), LTaxRate("PST", 5, 7, false, "GST+PST7"),
              LTaxRate("PST7", 7)},
             3);
    LQuote quote;
    quote.SetString("UseOldTaxRates", "0");
    WriteLines(quote, {{.unit = 10000, .tax = "HST"}, {.unit = 1000, .tax = "PST"}});
    // The two groups split the same tax in two ways: 550 + 70 + 1047 by component and 1547 + 120
    // by the names on the lines both come to 1667. The total is 11000 + 1667.
    ASSERT_TRUE(LQuoteSumTotals(Profile(), quote));
    // Both combined taxes charge GST, which adds into one amount by component.
    EXPECT_EQ(TotalsFields(quote), (FieldList{{"TaxAmountCount", "3"},
                                              {"TaxAmount1", "550"},
                                              {"TaxAmountName1", "GST"},
                                              {"TaxAmount2", "70"},
                                              {"TaxAmountName2", "PST7"},
                                              {"TaxAmount3", "1047"},
                                              {"TaxAmountName3", "QST"},
                                              {"TaxAmountCountCombined", "2"},
                                              {"TaxAmountCombined1", "1547"},
                                              {"TaxAmountNameCombined1", "HST"},
                                              {"TaxAmountCombined2", "120"},
                                              {"TaxAmountNameCombined2", "PST"},
                                              {"Total", "12667"}}));

    // The array form over tax numbers, with the combined tax's components by their names.
    LTaxOptions taxOptions;
    LOptionRecordOpen(Profile(), taxOptions);
    for (bool byComponent : {true, false}) {
        LArray<long long> amounts, subtotals;
        // Tax numbers 1 to 5 are used directly as indexes, so the arrays need six slots, and slot
        // 0 belongs to no tax.
        amounts.SetArrayCapacity(6);
        subtotals.SetArrayCapacity(6);
        for (int a = 0; a < 6; ++a)
            amounts[a] = subtotals[a] = 0;
        // Number 1 is GST and number 3 is HST. GST alone brings 50 and HST brings 1547, of which
        // 500 is GST; by component that 500 moves to slot 1 and slot 3 stays 0.
        subtotals[1] = 1000;
        subtotals[3] = 10000;
        long long total = 11000;
        ASSERT_TRUE(LApplyTaxes(taxOptions, total, 5, amounts, subtotals, false, byComponent));
        EXPECT_EQ(total, 11000 + 50 + 1547);
        if (byComponent)
            EXPECT_EQ((std::vector<long long>{amounts[1], amounts[2], amounts[3]}),
                      (std::vector<long long>{50 + 500, 1047, 0}));
        else
            EXPECT_EQ((std::vector<long long>{amounts[1], amounts[2], amounts[3]}),
                      (std::vector<long long>{50, 0, 1547}));
    }
}

// Shipping under a tax the lines brought joins its base at the lines' rates, also when the
// shipping's own stored fields describe the tax otherwise (an older record without its
// combined name); shipping under "なし" is untaxed like "無し".
TEST_F(LTotalsTest, ShippingJoinsTheTaxTheLinesBrought) {
    SetTaxes(
        {LTaxRate("GST", 5), LTaxRate("QST", 9.975), LTaxRate("HST", 5, 9.975, true, "*GST+QST")},
        3);
    // In the first case the stored shipping rate lacks the 9.975. Taxing shipping by that text
    // alone would add 50 and give 12597, while joining it to the HST base gives 12702.
    struct Case {
        const char* shippingTax;
        const char* shippingRate;
        long long total;
    } cases[] = {
        // GST 550 and QST 9.975 % of 11,550: 1,152.1.
        {"HST", "5.000000/0.000000/0", 11000 + 550 + 1152},
        // GST 500 and QST 1,047 on the lines alone.
        {"なし", "0.000000/0.000000/0", 11000 + 500 + 1047},
        {"無し", "0.000000/0.000000/0", 11000 + 500 + 1047},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        invoice.SetString("UseOldTaxRates", "0");
        WriteLines(invoice, {{.unit = 10000, .tax = "HST"}});
        invoice.SetInt64("ShippingCosts", 1000);
        invoice.SetString("ShippingTaxName", c.shippingTax);
        invoice.SetString("ShippingTaxRate", c.shippingRate);
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice)) << c.shippingTax;
        EXPECT_EQ(invoice.GetInt64("Total", 0), c.total) << c.shippingTax;
    }
}

TEST_F(LTotalsTest, LineAmounts) {
    SetCurrencyDigits(2);
    // A discount of 10 % on 832.5 leaves 749.25, hence 749. A negative half goes up towards zero,
    // so -499.5 becomes -499 and not -500.
    struct Case {
        Line line;
        bool noDiscount;
        long long amount;
    } cases[] = {
        // 749.25 rounds down; the hidden discount column leaves 832.5, which rounds up.
        {{.qty = 2.5, .unit = 333, .discount = 10}, false, 749},
        {{.qty = 2.5, .unit = 333, .discount = 10}, true, 833},
        // 3 decimals in a 2-digit currency: 3703.5 rounds up.
        {{.qty = 3, .unit = 12345, .digits = 3}, false, 3704},
        // Fewer decimals than the currency, or none stored: plain minor units.
        {{.qty = 3, .unit = 12345, .digits = 1}, false, 37035},
        {{.qty = -1.5, .unit = 333}, false, -499},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        WriteLines(invoice, {c.line});
        long long amount = 0;
        // The extra digits say how many more decimals the price has than the currency. For 3
        // against 2 the product 37035 is divided by ten before rounding, which gives 3703.5 and
        // then 3704.
        ASSERT_TRUE(LQVGetItemTotal(invoice, 0, c.noDiscount,
                                    LQVGetItemExtraDigits(Profile(), invoice, 0), amount));
        EXPECT_EQ(amount, c.amount) << c.line.qty << " x " << c.line.unit;
    }
}

// Halves and near-halves that binary fractions land on the wrong side of: every amount is
// computed from the stored decimal texts and rounded once, half up.
TEST_F(LTotalsTest, ExactHalvesRoundUpOnce) {
    // A hidden discount column leaves discounts out of the sums. The invoice at the end of this
    // test needs its 71.5 % to count.
    SetOption("Options", "DontShowDiscountColumn", "0");
    // The quantity 1.005 shows the danger: as a double it lies slightly below 1.005, so 100 times
    // it could round to 100 instead of 101.
    struct LineCase {
        int currencyDigits;
        const char* qty; // as stored
        long long unit;
        int digits;
        const char* discount; // as stored
        long long amount;
    } lines[] = {
        {0, "10.000000", 18990, -1, "71.500000", 54122}, // 54,121.5
        {0, "7.000000", 59700, -1, "71.500000", 119102}, // 119,101.5
        {0, "5.000000", 55225, -1, "8.400000", 252931},  // 252,930.5
        {2, "3.000000", 1005, 3, "10.000000", 271},      // 3 x 1.005 less 10 %: 2.7135
        {2, "3.000000", 1005, 3, "", 302},               // 3.015
        {0, "1.005000", 100, -1, "", 101},               // 100.5
        {3, "0.015000", 100, -1, "", 2},                 // 1.5 thousandths
        {0, "1.100000", 45, -1, "", 50},                 // 49.5
        {0, "-1.500000", 333, -1, "", -499},             // -499.5 rounds up
        {0, "0.000001", 499999, -1, "", 0},              // 0.499999
    };
    for (const LineCase& c : lines) {
        SetCurrencyDigits(c.currencyDigits);
        LInvoice invoice;
        WriteLines(invoice, {{.unit = c.unit, .digits = c.digits}});
        // WriteLines takes doubles, so quantity and discount are overwritten here with the exact
        // text of the case.
        invoice.SetString(LQVItemField(0, "Qty"), c.qty);
        invoice.SetString(LQVItemField(0, "Discount"), c.discount);
        long long amount = 0;
        ASSERT_TRUE(LQVGetItemTotal(invoice, 0, false, LQVGetItemExtraDigits(Profile(), invoice, 0),
                                    amount));
        EXPECT_EQ(amount, c.amount) << c.qty << " x " << c.unit << " less " << c.discount;
    }

    LTaxOptions taxOptions;
    // Two rates side by side are rounded one by one: 38.5 twice gives 39 + 39 = 78. A compound
    // second rate works on the amount plus the first tax: 5462 + 38 = 5500, whose 0.7 % is 38.5,
    // so the tax is 38 + 39 = 77.
    struct TaxCase {
        const char* rate;
        const char* rate2;
        long long amount;
        bool inclusive, compound;
        long long tax;
    } taxes[] = {
        {"0.7", "0", 5500, false, false, 39},     // 38.5
        {"0.7", "0.7", 5500, false, false, 78},   // 38.5 twice
        {"0.7", "0.7", 5462, false, true, 77},    // 38.234, then 0.7 % of 5,500: 38.5
        {"10", "0", 15, false, false, 2},         // 1.5
        {"8", "0", 1080, true, false, 80},        // 1,080 / 1.08 x 0.08
        {"5", "9.975", 11500, true, true, 1541},  // 498 + 1,043
        {"5", "9.975", 11500, true, false, 1498}, // 500.05 + 997.72
        {"0.7", "0", -5500, false, false, -38},   // -38.5 rounds up
    };
    for (const TaxCase& c : taxes) {
        long long tax = 0;
        ASSERT_TRUE(LCalculateTax(taxOptions, LQVDecimalFromText(c.rate),
                                  LQVDecimalFromText(c.rate2), c.amount, c.inclusive, c.compound,
                                  tax));
        EXPECT_EQ(tax, c.tax) << c.rate << "/" << c.rate2 << " of " << c.amount;
    }

    // The stored totals of the first line: its exact amount and the tax on it.
    SetCurrencyDigits(0);
    LInvoice invoice;
    invoice.SetString("UseOldTaxRates", "0");
    // The line is worth 54,121.5 and is stored as 54122; 10 % of that is 5412.2, stored as 5412.
    WriteLines(invoice, {{.qty = 10, .unit = 18990, .tax = "消費税", .discount = 71.5}});
    ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
    EXPECT_EQ(invoice.GetInt64("TaxAmount1", 0), 5412);
    EXPECT_EQ(invoice.GetInt64("Total", 0), 54122 + 5412);
}

TEST_F(LTotalsTest, WholeDocumentDiscount) {
    SetTaxes({LTaxRate("T1", 10), LTaxRate("T2", 5)}, 1);
    SetOption("Options", "DontShowDiscountColumn", "0");
    GridLikeInvoice invoice;
    invoice.SetString("UseOldTaxRates", "0");
    // The last line is the discount for the whole document. Its own price of 999 is not charged;
    // only its 10 % counts, and it applies to the untaxed line as well.
    WriteLines(invoice, {{.unit = 1000, .tax = "T1"},
                         {.unit = 2000, .tax = "T2"},
                         {.unit = 500, .tax = "なし"},
                         {.code = "割引", .unit = 999, .tax = "無し", .discount = 10}});
    // The argument is the index of the line, counted from 0, so 3 is the fourth line.
    invoice.SetFixedPercentageDiscountItem(3);
    EXPECT_EQ(invoice.GetFixedPercentageDiscountItem(), 3);

    LTaxOptions taxOptions;
    LOptionRecordOpen(Profile(), taxOptions);
    LQVTaxNameMap names;
    LQVTaxRateMap rates;
    LQVTaxAmountMap amounts, subtotals;
    // Fills the name and rate maps from the document's lines before LQVSumItems adds the line
    // amounts to the same subtotals map.
    LQVExtractTaxNames(Profile(), taxOptions, invoice, names, rates, amounts, subtotals, 1, false,
                       nullptr);
    long long untaxed = 0;
    // Lines under "なし" end up in the separate untaxed sum and not in a subtotal of the map.
    ASSERT_TRUE(LQVSumItems(Profile(), invoice, subtotals, 1, false, nullptr, untaxed));
    // The fallback of -1 tells a tax missing from the map apart from one with a subtotal of 0.
    EXPECT_EQ(subtotals.GetValue("T1", -1), 900);
    EXPECT_EQ(subtotals.GetValue("T2", -1), 1800);
    EXPECT_EQ(untaxed, 450);
    EXPECT_EQ(invoice.m_iShownLine, 3);
    // The three lines add up to 3500, so the line shows 350 off. The subtotals 900, 1800 and 450
    // give the same 3150.
    EXPECT_EQ(invoice.m_iShownAmount, -350);

    ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
    // Each tax is taken on its reduced subtotal: 10 % of 900 and 5 % of 1800 are both 90.
    EXPECT_EQ(invoice.GetInt64("Total", 0), 900 + 1800 + 450 + 90 + 90);
}

// A percentage off the whole document over one, two or three taxes and untaxed lines: the
// discount shown is the percentage of all lines, truncated, and the subtotals take exactly
// that much off, so the shown lines add up to what the taxes are charged on.
TEST_F(LTotalsTest, DocumentPercentageSharesAddUpToTheShownDiscount) {
    SetTaxes({LTaxRate("標準", 10), LTaxRate("軽減", 8), LTaxRate("別", 5)}, 1);
    // The percentage "shown" is truncated, so rounding each tax's share alone would not always
    // match it. For 1999 and 2999 less 5 %, the discount is 249 and 4749 must remain, but 1899.05
    // and 2849.05 round to 4748. One tax has to take the unit left over, so 1900 and 2849 are
    // expected.
    struct Case {
        const char* what;
        std::vector<Line> lines;
        double percent;
        long long shown;
        long long standard, reduced, other, untaxed;
    };
    const Case cases[] = {
        {"999 at 8 % and 4 at 10 %, less 3 %",
         {{.unit = 999, .tax = "軽減"}, {.unit = 4, .tax = "標準"}},
         3,
         -30,
         4,
         969,
         0,
         0},
        {"1,999 at 10 % and 2,999 at 8 %, less 5 %",
         {{.unit = 1999, .tax = "標準"}, {.unit = 2999, .tax = "軽減"}},
         5,
         -249,
         1900,
         2849,
         0,
         0},
        {"three lines of 1 under one tax, less 33 %",
         {{.unit = 1, .tax = "標準"}, {.unit = 1, .tax = "標準"}, {.unit = 1, .tax = "標準"}},
         33,
         0,
         3,
         0,
         0,
         0},
        {"999 under each of three taxes, less 33 %",
         {{.unit = 999, .tax = "軽減"}, {.unit = 999, .tax = "標準"}, {.unit = 999, .tax = "別"}},
         33,
         -989,
         670,
         668,
         670,
         0},
        {"4 at 10 %, 999 at 8 % and 1 untaxed, less 99 %",
         {{.unit = 4, .tax = "標準"}, {.unit = 999, .tax = "軽減"}, {.unit = 1, .tax = "なし"}},
         99,
         -993,
         1,
         9,
         0,
         1},
        {"half-yen prices: 1,999 x 0.5 at 8 % and 7 x 0.5 at 10 %, less 1 %",
         {{.qty = 1999, .unit = 5, .tax = "軽減", .digits = 1},
          {.qty = 7, .unit = 5, .tax = "標準", .digits = 1}},
         1,
         -10,
         4,
         990,
         0,
         0},
        {"a returned line under another tax, less 3 %",
         {{.unit = 999, .tax = "軽減"}, {.qty = -1, .unit = 333, .tax = "標準"}},
         3,
         -19,
         -324,
         971,
         0,
         0},
    };
    for (const Case& c : cases) {
        // Adds the case's text to each failure message in the loop body, those of the asserts
        // included.
        SCOPED_TRACE(c.what);
        std::vector<Line> lines = c.lines;
        // The discount line goes last, so its index equals the number of ordinary lines, which is
        // the value passed to SetFixedPercentageDiscountItem below.
        lines.push_back({.code = "割引", .unit = 0, .tax = "無し", .discount = c.percent});
        GridLikeInvoice invoice;
        invoice.SetString("UseOldTaxRates", "0");
        WriteLines(invoice, lines);
        invoice.SetFixedPercentageDiscountItem(static_cast<int>(c.lines.size()));

        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        LQVTaxNameMap names;
        LQVTaxRateMap rates;
        LQVTaxAmountMap amounts, subtotals;
        LQVExtractTaxNames(Profile(), taxOptions, invoice, names, rates, amounts, subtotals, 1,
                           false, nullptr);
        long long untaxed = 0;
        ASSERT_TRUE(LQVSumItems(Profile(), invoice, subtotals, 1, false, nullptr, untaxed));
        // Truncation goes towards zero: 3 % of 1003 is 30.09 and shows as -30, and 33 % of 3 is
        // 0.99 and shows as 0.
        EXPECT_EQ(invoice.m_iShownAmount, c.shown);
        EXPECT_EQ(subtotals.GetValue("標準", 0), c.standard);
        EXPECT_EQ(subtotals.GetValue("軽減", 0), c.reduced);
        EXPECT_EQ(subtotals.GetValue("別", 0), c.other);
        EXPECT_EQ(untaxed, c.untaxed);

        // This sum starts with the negative discount and adds the full line amounts. In the first
        // case -30 + 999 + 4 is 973, which equals the charged 969 + 4.
        long long shownLines = c.shown;
        for (int i = 0; i < static_cast<int>(c.lines.size()); ++i) {
            long long amount = 0;
            ASSERT_TRUE(LQVGetItemTotal(invoice, i, false,
                                        LQVGetItemExtraDigits(Profile(), invoice, i), amount));
            shownLines += amount;
        }
        long long charged = untaxed;
        for (auto* node = subtotals.GetNodes().GetFirst(); node; node = node->pNext)
            charged += node->value;
        EXPECT_EQ(shownLines, charged);
    }
}

TEST_F(LTotalsTest, TaxCases) {
    // With "1" for the old rates, the rate text on the line is used: 8 % of 1000 gives 80 although
    // the option says 10. With included tax the total stays 1080, and 1080 / 11 gives the 98. A
    // document tax of 1 means no tax, which also empties the combined group.
    struct Case {
        const char* what;
        std::vector<Line> lines;
        const char* useOld; // "UseOldTaxRates"
        int documentTax;    // "TaxRate"
        bool inclusive;     // the tax options' "TaxInclusive"
        long long shipping; // with no shipping tax
        FieldList expected;
    } cases[] = {
        {"empty invoice",
         {},
         "0",
         0,
         false,
         300,
         {{"TaxAmountCount", "0"}, {"TaxAmountCountCombined", "0"}, {"Total", "300"}}},
        {"no tax: the names are counted, with amounts of 0",
         {{.unit = 1000, .tax = "消費税"}},
         "0",
         1,
         false,
         0,
         {{"TaxAmountCount", "1"},
          {"TaxAmount1", "0"},
          {"TaxAmountName1", "消費税"},
          {"TaxAmountCountCombined", "0"},
          {"Total", "1000"}}},
        {"included tax",
         {{.unit = 1080, .tax = "消費税"}},
         "0",
         0,
         true,
         0,
         {{"TaxAmountCount", "1"},
          {"TaxAmount1", "98"},
          {"TaxAmountName1", "消費税"},
          {"TaxAmountCountCombined", "1"},
          {"TaxAmountCombined1", "98"},
          {"TaxAmountNameCombined1", "消費税"},
          {"Total", "1080"}}},
        {"stored rates: 8 % as saved, though the tax is now 10 %",
         {{.unit = 1000, .tax = "消費税", .rate = "8.000000/0.000000/0"}},
         "1",
         0,
         false,
         0,
         {{"TaxAmountCount", "1"},
          {"TaxAmount1", "80"},
          {"TaxAmountName1", "消費税"},
          {"TaxAmountCountCombined", "1"},
          {"TaxAmountCombined1", "80"},
          {"TaxAmountNameCombined1", "消費税"},
          {"Total", "1080"}}},
        {"stored rates: a first line of no tax leaves the other lines taxed",
         {{.unit = 500, .tax = "無し", .rate = "0.000000/0.000000/0"},
          {.unit = 1000, .tax = "消費税", .rate = "10.000000/0.000000/0"}},
         "1",
         0,
         false,
         0,
         {{"TaxAmountCount", "2"},
          {"TaxAmount1", "100"},
          {"TaxAmountName1", "消費税"},
          {"TaxAmount2", "0"},
          {"TaxAmountName2", "無し"},
          {"TaxAmountCountCombined", "1"},
          {"TaxAmountCombined1", "100"},
          {"TaxAmountNameCombined1", "消費税"},
          {"Total", "1600"}}},
        {"stored rates: a line without tax name takes the document's former default",
         {{.unit = 1000, .rate = "8.000000/0.000000/0"}},
         "1",
         0,
         false,
         0,
         {{"TaxAmountCount", "1"},
          {"TaxAmount1", "80"},
          {"TaxAmountName1", "旧消費税"},
          {"TaxAmountCountCombined", "1"},
          {"TaxAmountCombined1", "80"},
          {"TaxAmountNameCombined1", "旧消費税"},
          {"Total", "1080"}}},
    };
    for (const Case& c : cases) {
        // Written again for each case, since the inclusive setting differs between them.
        SetTaxes({LTaxRate("消費税", 10)}, 1, c.inclusive);
        LInvoice invoice;
        invoice.SetString("UseOldTaxRates", c.useOld);
        invoice.SetInt("TaxRate", c.documentTax);
        // Just the last case depends on this name: its line has a rate but no tax name, and the
        // amount is listed under this one.
        invoice.SetString("DefaultTaxName", "旧消費税");
        if (c.shipping)
            invoice.SetInt64("ShippingCosts", c.shipping);
        WriteLines(invoice, c.lines);
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice)) << c.what;
        EXPECT_EQ(TotalsFields(invoice), c.expected) << c.what;
    }
}

TEST_F(LTotalsTest, AmountsBeyond64BitsStoreNothing) {
    // LLONG_MAX / 2 + 1 is 2 to the power 62, so doubling it passes the limit by exactly one. In
    // the third case the amount is about 94 % of the limit and still fits, but 10 % tax on top
    // does not.
    struct Case {
        const char* what;
        std::vector<Line> lines;
    } cases[] = {
        {"a line", {{.qty = 2, .unit = LLONG_MAX / 2 + 1, .tax = "消費税"}}},
        {"a sum of lines", {{.unit = LLONG_MAX / 2 + 1}, {.unit = LLONG_MAX / 2 + 1}}},
        {"a tax on top", {{.unit = LLONG_MAX / 16 * 15, .tax = "消費税"}}},
        {"a discount", {{.unit = 1000, .discount = 1e300}}},
    };
    // With the discount column hidden, the discount of 1e300 would be left out and the last case
    // would not fail as expected.
    SetOption("Options", "DontShowDiscountColumn", "0");
    for (const Case& c : cases) {
        LInvoice invoice;
        invoice.SetString("UseOldTaxRates", "0");
        // A known old total shows that a failed sum leaves it as it was; the comparison also
        // proves that no tax field was written before the failure.
        invoice.SetInt64("Total", 5);
        WriteLines(invoice, c.lines);
        EXPECT_FALSE(LInvoiceSumTotals(Profile(), invoice)) << c.what;
        EXPECT_EQ(TotalsFields(invoice), (FieldList{{"Total", "5"}})) << c.what;
    }
    LInvoice stored;
    // Taking away shipping of -1 adds 1 to the largest value, so the subtotal overflows and the
    // call has to report false.
    stored.SetInt64("Total", LLONG_MAX);
    stored.SetInt64("ShippingCosts", -1);
    long long subTotal = 0;
    EXPECT_FALSE(stored.GetSubTotal(subTotal));
}

TEST_F(LTotalsTest, TaxSelectorAndDefaultTax) {
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 8), LTaxRate("HST", 5, 9.975, true, "*A+B")},
             1);
    // The selector index is the tax number plus 1, because 0 stands for no choice and 1 for "無し".
    // An unknown name falls back to 0, and 0 turns back into an empty name.
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"", 0}, {"無し", 1}, {"消費税", 2}, {"軽減", 3}, {"HST", 4}, {"どれでもない", 0}};
    for (const Case& c : cases) {
        int index = -1;
        LUtilities::ListNameToTax(Profile(), c.name, index);
        EXPECT_EQ(index, c.index) << c.name;
        char name[kLFixedBufferSize];
        LUtilities::ListTaxToName(Profile(), c.index, name);
        EXPECT_STREQ(name, c.index ? c.name : "") << c.index;
    }
    // The item stores the selector index and not the tax number, so 3 means the second tax, "軽減".
    MakeRecord("Items", "P", {{"TaxRate", "3"}});
    char name[kLFixedBufferSize];
    EXPECT_STREQ(LInvoiceItemGetTaxName(Profile(), "P", name), "軽減");
    // An item that does not exist gives an empty name.
    EXPECT_STREQ(LInvoiceItemGetTaxName(Profile(), "none", name), "");

    LTaxOptions taxOptions;
    LOptionRecordOpen(Profile(), taxOptions);
    LOrder order;
    // Here 3 is the tax number, unlike the selector index above, so it picks HST. The same call is
    // made twice to show that a repeat leaves the same three fields.
    LQVUpdateDefaultTax(taxOptions, order, 3);
    LQVUpdateDefaultTax(taxOptions, order, 3);
    char text[kLFixedBufferSize];
    order.GetString("DefaultTaxName", "", text);
    EXPECT_STREQ(text, "HST");
    order.GetString("DefaultCombinedTaxName", "", text);
    EXPECT_STREQ(text, "*A+B");
    order.GetString("DefaultTaxRate", "", text);
    EXPECT_STREQ(text, "5.000000/9.975000/1");
    // Number 0 stands for no tax: the name becomes "なし" and the rates become zeros, so nothing of
    // HST remains in them.
    LQVUpdateDefaultTax(taxOptions, order, 0);
    order.GetString("DefaultTaxName", "", text);
    EXPECT_STREQ(text, "なし");
    order.GetString("DefaultTaxRate", "", text);
    EXPECT_STREQ(text, "0.000000/0.000000/0");
}

TEST_F(LTotalsTest, ChangedRates) {
    // The invoice is compared with the fixture's single tax of 10 %, so this line matches the
    // options and the next one does not.
    const Line now{.tax = "消費税", .rate = "10.000000/0.000000/0"};
    const Line lowered{.tax = "消費税", .rate = "8.000000/0.000000/0"};
    // The ten-line cases reach field names with a two-digit line number. A line whose rate is a
    // bare "2", the former index form, ends the question with false even though a later line has 8
    // %. A key such as "DFT1" marks a draft, for which the answer is false whatever its rates are.
    struct Case {
        const char* what;
        std::vector<Line> lines;
        const char* key;
        bool changed;
        // A field taken out after the lines were written.
        const char* deleted = nullptr;
        // The shipping's rate of the tax the lines have, when given.
        const char* shippingRate = nullptr;
    } cases[] = {
        {"a shipping rate as now", {now}, "10000", false, nullptr, "10.000000/0.000000/0"},
        {"a shipping rate changed", {now}, "10000", true, nullptr, "8.000000/0.000000/0"},
        {"ten lines as now", std::vector<Line>(10, now), "10000", false},
        {"the tenth line's rate changed",
         {now, now, now, now, now, now, now, now, now, lowered},
         "10000",
         true},
        {"a deleted rate reads as none", {lowered}, "10000", true, "Item1TaxRate"},
        {"a deleted name reads as the default tax", {now}, "10000", true, "Item1TaxName"},
        {"rates as now", {{.tax = "消費税", .rate = "10.000000/0.000000/0"}}, "10000", false},
        {"a rate changed", {{.tax = "消費税", .rate = "8.000000/0.000000/0"}}, "10000", true},
        {"a former index first hides later changes",
         {{.tax = "消費税", .rate = "2"}, {.tax = "消費税", .rate = "8.000000/0.000000/0"}},
         "10000",
         false},
        {"a draft never asks", {{.tax = "消費税", .rate = "8.000000/0.000000/0"}}, "DFT1", false},
        {"a default line of another default tax",
         {{.tax = "デフォルト", .rate = "10.000000/0.000000/0"}},
         "10000",
         true},
    };
    for (const Case& c : cases) {
        LInvoice invoice;
        invoice.SetPrimaryKey(c.key);
        // This is not the name of the current default tax. A line called "デフォルト", or one without a
        // name, therefore counts as changed although its rate is still 10 %.
        invoice.SetString("DefaultTaxName", "旧消費税");
        WriteLines(invoice, c.lines);
        // Comes after WriteLines, because the field has to exist before it can be deleted; what
        // remains is a deleted field and not one that was never there.
        if (c.deleted)
            invoice.DeleteField(c.deleted);
        if (c.shippingRate) {
            invoice.SetString("ShippingTaxName", "消費税");
            invoice.SetString("ShippingTaxRate", c.shippingRate);
        }
        EXPECT_EQ(LQVIsTaxRateChanged(Profile(), invoice), c.changed) << c.what;
    }
}

TEST_F(LTotalsTest, RatesAreComparedWithTheOptionsAsTheyAreAtEachCheck) {
    // What a check reads of the options is kept by their text: each change, and a change
    // back, shows at the next check, past the first sixteen rates too.
    LInvoice invoice;
    invoice.SetPrimaryKey("10000");
    invoice.SetString("DefaultTaxName", "消費税");
    // The second line is tied to whichever tax is the default, so it reacts to a change of
    // "DefaultRate" even when the first line's tax is the same.
    WriteLines(invoice, {{.tax = "消費税", .rate = "10.000000/0.000000/0"},
                         {.tax = "デフォルト", .rate = "10.000000/0.000000/0"}});
    // Puts 19 filler taxes of 5 % in front, so that "消費税" becomes number 20 and a comparison that
    // stopped at sixteen rates would miss it.
    const auto many = [](double rate) {
        std::vector<LTaxRate> rates;
        static const std::vector<std::string> names = [] {
            std::vector<std::string> made;
            for (int i = 1; i < 20; ++i)
                made.push_back("税" + std::to_string(i));
            return made;
        }();
        for (const std::string& name : names)
            rates.emplace_back(name.c_str(), 5);
        rates.emplace_back("消費税", rate);
        return rates;
    };
    // The cases run in order on the same options, and each change is followed by its undoing where
    // that matters: 10, 8 and 10 again. An answer kept from an earlier check would fail on the
    // third case.
    struct Case {
        const char* what;
        std::vector<LTaxRate> rates;
        int defaultRate;
        bool inclusive;
        bool changed;
    } cases[] = {
        {"rates as the invoice's", {LTaxRate("消費税", 10)}, 1, false, false},
        {"the rate lowered", {LTaxRate("消費税", 8)}, 1, false, true},
        {"the rate back as it was", {LTaxRate("消費税", 10)}, 1, false, false},
        {"prices now include the tax", {LTaxRate("消費税", 10)}, 1, true, true},
        {"another default rate", {LTaxRate("軽減", 8), LTaxRate("消費税", 10)}, 1, false, true},
        {"the rate the twentieth", many(10), 20, false, false},
        {"the twentieth rate lowered", many(8), 20, false, true},
        {"the twentieth rate back", many(10), 20, false, false},
    };
    for (const Case& c : cases) {
        {
            LTaxOptions taxOptions;
            LOptionRecordOpen(Profile(), taxOptions);
            // Deleting the rates also sets "DefaultRate" to 0, so the default has to be written
            // after this call. The block then ends, and the check reads the options without this
            // object.
            taxOptions.DeleteAllTaxRates();
            LTaxOptionsSetRates(taxOptions, c.rates.data(), static_cast<int>(c.rates.size()));
            taxOptions.SetInt("DefaultRate", c.defaultRate);
            taxOptions.SetBool("TaxInclusive", c.inclusive);
        }
        EXPECT_EQ(LQVIsTaxRateChanged(Profile(), invoice), c.changed) << c.what;
        // The second form takes the options as text and has to give the same answer as the one
        // that reads them from the profile.
        EXPECT_EQ(LQVIsTaxRateChanged(LOptionRecordText(Profile(), kLTaxOptionsRecord), invoice),
                  c.changed)
            << c.what;
    }
}

TEST_F(LTotalsTest, PerLineTaxFields) {
    // Shown separately, a zero rate is dropped, so "0/9.975/0" gives one figure. Shown as one,
    // compound rates multiply: 1.05 x 1.10 = 1.155 gives 15.5 %, while 5 and 9.975 side by side
    // add up to 14.975 %. An empty rate shows 0 %.
    struct Case {
        const char* rate;
        bool separately;
        const char* percentage;
    } cases[] = {
        {"8.000000/0.000000/0", true, "8%"},
        {"0/9.975/0", true, "9.975%"},
        {"5/9.975/1", true, "5%, 9.975%"},
        {"5/10/1", false, "15.5%"},
        {"5/9.975/0", false, "14.975%"},
        {"", true, "0%"},
        {"3", true, "0%"},
    };
    for (const Case& c : cases) {
        SetOption("Invoice", "DisplayCombinedTaxSeparately", c.separately ? "1" : "0");
        LInvoice invoice;
        WriteLines(invoice, {{.rate = c.rate}});
        char percentage[kLFixedBufferSize];
        invoice.CalculateTaxPercentage(Profile(), 0, percentage);
        EXPECT_STREQ(percentage, c.percentage) << c.rate;
    }

    LInvoice invoice;
    // The bare "2" is a selector index and not 2 %: it means the first tax, so 1000 brings 100 and
    // not 20. For "5/9.975/1" the second tax is 9.975 % of 1050, which is 104.7 and rounds to 105.
    WriteLines(invoice, {{.unit = 1000, .tax = "消費税", .rate = "10.000000/0.000000/0"},
                         {.unit = 1000, .tax = "無し", .rate = "0.000000/0.000000/0"},
                         {.unit = 1000, .rate = "2"},
                         {.unit = 1000, .rate = "5/9.975/1"}});
    long long amounts[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(invoice.CalculateTaxAmount(Profile(), i, amounts[i]));
    EXPECT_EQ((std::vector<long long>(amounts, amounts + 4)),
              (std::vector<long long>{100, 0, 100, 50 + 105}));
    // The document's own setting outranks its lines: 1 means no tax, so the first line goes from
    // 100 to 0.
    invoice.SetInt("TaxRate", 1);
    ASSERT_TRUE(invoice.CalculateTaxAmount(Profile(), 0, amounts[0]));
    EXPECT_EQ(amounts[0], 0);
}

// Prices kept with different decimals compare by value, at any count of decimals.
TEST(LQVDecimalSameTest, ComparesByValue) {
    // Bringing both numbers to the same count of decimals would overflow for cases such as
    // LLONG_MAX with 60 decimals, so the comparison has to manage without a 64-bit product. Zero
    // is equal at any count, while 1 and 1 with 200 decimals differ.
    struct Case {
        LQVDecimal a, b;
        bool same;
    };
    // An invalid decimal equals nothing, not even another invalid one, so two unreadable prices
    // never count as the same.
    LQVDecimal invalid;
    invalid.valid = false;
    const Case cases[] = {
        {{1234, 2}, {12340, 3}, true},
        {{12340, 3}, {1234, 2}, true},
        {{1234, 2}, {12341, 3}, false},
        {{-5, 0}, {-500, 2}, true},
        {{0, 0}, {0, 200}, true},
        {{1, 0}, {1, 200}, false},
        {{LLONG_MAX, 0}, {LLONG_MAX, 60}, false},
        {invalid, invalid, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LQVDecimalSame(c.a, c.b), c.same)
            << c.a.units << "e-" << c.a.decimals << " " << c.b.units << "e-" << c.b.decimals;
}

} // namespace

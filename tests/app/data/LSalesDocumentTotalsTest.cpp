/*
 * Checks the totals box of the sales editors: grid lines and the operator's choices go in, and
 * labelled, formatted rows and exact integer amounts come out. The fixture sets up a yen profile
 * with two taxes. Its helpers build a grid, compute the totals for a document kind and flatten the
 * box into label and amount pairs that a table case can spell out. Tests change options in the
 * shared profile before computing, so the order of those calls matters. Two tests also save the
 * same lines into records and compare the live totals with the stored ones.
 */
#include "app/data/LSalesDocumentTotals.h"

#include "app/data/LInvItemLines.h"
#include "app/data/LTotals.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// One line as the operator types it into the grid.
struct GridLine {
    double qty;
    const char* code;
    // A tax is chosen by its name, which must be in the current rate table; 無し leaves the line
    // untaxed and デフォルト takes the default tax.
    const char* tax;
    // Text as typed, with thousands separators, and possibly with more decimals than the currency
    // has, such as "1.2345".
    const char* price;
    // A percentage: 15 takes 15 % off this line, and 0 means no discount.
    double discount = 0;
};

// The box's rows in the order it draws them: subtotal, shipping, taxes, total; empty rows
// left out.
Rows BoxRows(const LSalesDocumentTotals& totals) {
    Rows rows;
    auto add = [&rows](const LSalesTotalsRow& row) {
        // Leaving out empty rows lets a failed computation compare equal to an empty list. A row
        // showing ¥0 is not empty and stays.
        if (!row.IsEmpty())
            rows.emplace_back(row.label, row.amount);
    };
    add(totals.GetSubTotalRow());
    add(totals.GetShippingRow());
    for (int i = 0; i < totals.GetTaxRowCount(); ++i)
        add(totals.GetTaxRow(i));
    add(totals.GetTotalRow());
    return rows;
}

// Turns the rows into one line for failure messages, for example "[消費税|¥100] [合計： |¥1,100] ".
std::string Describe(const Rows& rows) {
    std::string text;
    for (const auto& [label, amount] : rows)
        text += "[" + label + "|" + amount + "] ";
    return text;
}

class LSalesDocumentTotalsTest : public tallion_test::DocumentTest {
protected:
    // The base class is set up first because the options are written to its profile. With no
    // currency digits an integer amount is a number of whole yen, so 380 means ¥380.
    void SetUp() override {
        DocumentTest::SetUp();
        SetOption("Options", "CurrencySymbol", "¥");
        SetCurrencyDigits(0);
        SetRates({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1);
    }
    // Replaces the whole rate table. Old rates are deleted first, so a short list set after a
    // longer one leaves nothing behind. The default rate counts from 1 in the order of the list:
    // with the fixture's rates 1 is 消費税, 2 is 軽減, and 0 means no default tax.
    void SetRates(const std::vector<LTaxRate>& rows, int defaultRate, bool inclusive = false) {
        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        taxOptions.DeleteAllTaxRates();
        LTaxOptionsSetRates(taxOptions, rows.data(), static_cast<int>(rows.size()));
        taxOptions.SetInt("DefaultRate", defaultRate);
        taxOptions.SetBool("TaxInclusive", inclusive);
    }
    // The caller owns the grid. Written as *Grid(lines) inside a call, it lives until the end of
    // that full statement, so the computation can read it but later statements cannot.
    std::unique_ptr<LInvItemLines> Grid(const std::vector<GridLine>& lines) {
        auto grid = std::make_unique<LInvItemLines>(Profile(), false, false);
        for (const GridLine& line : lines)
            grid->AddItem(line.qty, line.code, line.code, line.tax, line.price, line.discount);
        return grid;
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
    // returns a value. A failed computation is therefore reported and its rows are still returned
    // and compared.
    Rows Compute(LSalesDocumentKind kind, const LQVItemCollection& lines,
                 const LSalesTotalsChoices& choices = {}) {
        LSalesDocumentTotals totals(Profile(), kind);
        EXPECT_TRUE(totals.Compute(lines, choices));
        return BoxRows(totals);
    }
};

// Every row's label and text, and the exact amounts behind them, for an invoice whose
// shipping is taxed: the stored totals of the same invoice are 380 tax and 4,680 in all.
TEST_F(LSalesDocumentTotalsTest, InvoiceRowsAndExactAmounts) {
    // Three of A at 1,000 carry 10 %, which is 300, and the untaxed B adds nothing. The shipping
    // of 800 adds 80 to the same tax row, giving 380, and 3,500 + 800 + 380 = 4,680.
    auto grid = Grid({{3, "A", "消費税", "1,000"}, {1, "B", "無し", "500"}});
    LSalesDocumentTotals totals(Profile(), LSalesDocumentKind::kInvoice);
    ASSERT_TRUE(totals.Compute(*grid, {.shipping = 800, .shippingTaxName = "消費税"}));
    EXPECT_EQ(
        BoxRows(totals),
        (Rows{
            {"小計： ", "¥3,500"}, {"送料：", "¥800"}, {"消費税", "¥380"}, {"合計： ", "¥4,680"}}));
    EXPECT_EQ(totals.GetLineTotal(), 3500);
    EXPECT_EQ(totals.GetShipping(), 800);
    EXPECT_EQ(totals.GetSubTotal(), 3500);
    EXPECT_EQ(totals.GetTaxRowAmount(0), 380);
    EXPECT_EQ(totals.GetTotal(), 4680);
}

// The five editors compute alike; shipping, the exempt choice and kept rates apply only
// where the kind has them.
TEST_F(LSalesDocumentTotalsTest, KindsDifferOnlyByTheirTraits) {
    struct Case {
        LSalesDocumentKind kind;
        bool exempt;
        Rows rows;
    } cases[] = {
        {LSalesDocumentKind::kInvoice,
         false,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥150"}, {"合計： ", "¥1,650"}}},
        {LSalesDocumentKind::kInvoice,
         true,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"合計： ", "¥1,500"}}},
        {LSalesDocumentKind::kOrder,
         false,
         {{"小計： ", "¥1,000"}, {"消費税", "¥100"}, {"合計： ", "¥1,100"}}},
        {LSalesDocumentKind::kOrder, true, {{"小計： ", "¥1,000"}, {"合計： ", "¥1,000"}}},
        {LSalesDocumentKind::kQuote,
         false,
         {{"小計： ", "¥1,000"}, {"消費税", "¥100"}, {"合計： ", "¥1,100"}}},
        {LSalesDocumentKind::kCreditNote, true, {{"小計： ", "¥1,000"}, {"合計： ", "¥1,000"}}},
        // The quick sale has no exempt choice.
        {LSalesDocumentKind::kQuickSale,
         true,
         {{"小計： ", "¥1,000"}, {"消費税", "¥100"}, {"合計： ", "¥1,100"}}},
    };
    auto grid = Grid({{1, "A", "消費税", "1,000"}});
    for (const Case& c : cases) {
        // Every kind is handed the same shipping and tax name, though only the invoice may use
        // them. It taxes 1,500 and shows ¥150, while the others tax the goods alone and show ¥100.
        // An exempt invoice keeps its shipping but loses the tax row, which leaves ¥1,500.
        Rows rows = Compute(c.kind, *grid,
                            {.shipping = 500, .shippingTaxName = "消費税", .exempt = c.exempt});
        EXPECT_EQ(rows, c.rows) << static_cast<int>(c.kind) << " exempt " << c.exempt << ": "
                                << Describe(rows);
    }
    // The traits are read directly as well, because the table above passes no kept rates and so
    // cannot show that the quick sale ignores them.
    const LSalesTotalsTraits& quickSale = LSalesTotalsTraitsOf(LSalesDocumentKind::kQuickSale);
    EXPECT_FALSE(quickSale.shipping || quickSale.exemptChoice || quickSale.keepsOldRates);
}

// Included taxes are taken out of the price: 1,000 at 10 % holds 90.9 and 500 at 8 % holds 37.04.
// They show as 91 and 37, and the subtotal is what remains of the total, 1,700 - 91 - 37 = 1,572,
// so the rows always add up to the price paid.
TEST_F(LSalesDocumentTotalsTest, TaxRows) {
    const std::vector<LTaxRate> twoRates = {LTaxRate("消費税", 10), LTaxRate("軽減", 8)};
    // HST charges its second rate on the amount plus the first tax. On 10,000 that is 500, then
    // 9.975 % of 10,500 = 1,047.375, shown as 1,047; on the bare 10,000 the second part would be
    // only 997.5. Included in 11,500 the same rates leave 11,500 / 1.1547375 = 9,959 before tax.
    const std::vector<LTaxRate> canadian = {LTaxRate("GST", 5), LTaxRate("QST", 9.975),
                                            LTaxRate("HST", 5, 9.975, true, "*GST+QST")};
    // The zero rate stands second so that it matches the option "ZeroRate2" set in the loop. Its
    // row still comes before 消費税, because rows follow the order of the names and not of the rate
    // table.
    const std::vector<LTaxRate> zeroRate = {LTaxRate("消費税", 10), LTaxRate("ゼロ", 0)};
    // Seven taxes of 1 to 7 % on 1,000 each give 10 to 70. The box has five tax rows, so the first
    // four keep their names and the fifth gathers 50 + 60 + 70 = 180 as その他の税. The subtotal stays
    // at 7,000 and the total is 7,280.
    const std::vector<LTaxRate> sevenRates = {
        LTaxRate("A1", 1), LTaxRate("A2", 2), LTaxRate("A3", 3), LTaxRate("A4", 4),
        LTaxRate("A5", 5), LTaxRate("A6", 6), LTaxRate("A7", 7)};
    const std::vector<LTaxRate> fiveRates(sevenRates.begin(), sevenRates.begin() + 5);
    const std::vector<GridLine> sevenLines = {{1, "1", "A1", "1,000"}, {1, "2", "A2", "1,000"},
                                              {1, "3", "A3", "1,000"}, {1, "4", "A4", "1,000"},
                                              {1, "5", "A5", "1,000"}, {1, "6", "A6", "1,000"},
                                              {1, "7", "A7", "1,000"}};

    struct Case {
        const char* what;
        std::vector<LTaxRate> rates;
        bool inclusive;
        bool separately; // "DisplayCombinedTaxSeparately"
        bool zeroRateMarked;
        const char* locale;
        std::vector<GridLine> lines;
        Rows rows;
    } cases[] = {
        {"one row per tax in name order; an untaxed line has none",
         twoRates,
         false,
         true,
         false,
         "ja_JP.UTF-8",
         {{1, "A", "消費税", "1,000"}, {1, "B", "軽減", "500"}, {1, "C", "無し", "200"}},
         {{"小計： ", "¥1,700"}, {"消費税", "¥100"}, {"軽減", "¥40"}, {"合計： ", "¥1,840"}}},
        {"included taxes: 90.9 and 37.04, the subtotal without them",
         twoRates,
         true,
         true,
         false,
         "ja_JP.UTF-8",
         {{1, "A", "消費税", "1,000"}, {1, "B", "軽減", "500"}, {1, "C", "無し", "200"}},
         {{"小計： ", "¥1,572"}, {"消費税", "¥91"}, {"軽減", "¥37"}, {"合計： ", "¥1,700"}}},
        {"a compound tax by its components",
         canadian,
         false,
         true,
         false,
         "ja_JP.UTF-8",
         {{1, "A", "HST", "10,000"}},
         {{"小計： ", "¥10,000"}, {"GST", "¥500"}, {"QST", "¥1,047"}, {"合計： ", "¥11,547"}}},
        {"a compound tax as one",
         canadian,
         false,
         false,
         false,
         "ja_JP.UTF-8",
         {{1, "A", "HST", "10,000"}},
         {{"小計： ", "¥10,000"}, {"HST", "¥1,547"}, {"合計： ", "¥11,547"}}},
        {"a compound tax included",
         canadian,
         true,
         true,
         false,
         "ja_JP.UTF-8",
         {{1, "A", "HST", "11,500"}},
         {{"小計： ", "¥9,959"}, {"GST", "¥498"}, {"QST", "¥1,043"}, {"合計： ", "¥11,500"}}},
        {"a zero rate shows where value-added tax applies",
         zeroRate,
         false,
         true,
         true,
         "ja_JP.UTF-8",
         {{1, "A", "消費税", "1,000"}, {1, "B", "ゼロ", "1,000"}},
         {{"小計： ", "¥2,000"}, {"ゼロ", "¥0"}, {"消費税", "¥100"}, {"合計： ", "¥2,100"}}},
        {"a zero rate shows nothing where it does not",
         zeroRate,
         false,
         true,
         true,
         "en_US.UTF-8",
         {{1, "A", "消費税", "1,000"}, {1, "B", "ゼロ", "1,000"}},
         {{"小計： ", "¥2,000"}, {"消費税", "¥100"}, {"合計： ", "¥2,100"}}},
        {"a tax of 0 not marked zero rate shows nothing",
         zeroRate,
         false,
         true,
         false,
         "ja_JP.UTF-8",
         {{1, "A", "消費税", "1,000"}, {1, "B", "ゼロ", "1,000"}},
         {{"小計： ", "¥2,000"}, {"消費税", "¥100"}, {"合計： ", "¥2,100"}}},
        {"five taxes fill the five rows",
         fiveRates,
         false,
         true,
         false,
         "ja_JP.UTF-8",
         std::vector<GridLine>(sevenLines.begin(), sevenLines.begin() + 5),
         {{"小計： ", "¥5,000"},
          {"A1", "¥10"},
          {"A2", "¥20"},
          {"A3", "¥30"},
          {"A4", "¥40"},
          {"A5", "¥50"},
          {"合計： ", "¥5,150"}}},
        {"more taxes than rows share the last row, and the subtotal holds no tax",
         sevenRates,
         false,
         true,
         false,
         "ja_JP.UTF-8",
         sevenLines,
         {{"小計： ", "¥7,000"},
          {"A1", "¥10"},
          {"A2", "¥20"},
          {"A3", "¥30"},
          {"A4", "¥40"},
          {"その他の税", "¥180"},
          {"合計： ", "¥7,280"}}},
    };
    for (const Case& c : cases) {
        UseLocale(c.locale);
        SetRates(c.rates, 1, c.inclusive);
        // Both options are written in every case, off as well as on, because the cases share one
        // profile and a setting would otherwise carry over to the next.
        SetOption("Invoice", "DisplayCombinedTaxSeparately", c.separately ? "1" : "0");
        SetOption("Tax", "ZeroRate2", c.zeroRateMarked ? "1" : "0");
        Rows rows = Compute(LSalesDocumentKind::kOrder, *Grid(c.lines));
        EXPECT_EQ(rows, c.rows) << c.what << ": " << Describe(rows);
    }
}

TEST_F(LSalesDocumentTotalsTest, ShippingTax) {
    // One rate table serves all the cases; the loop changes only the default rate and the
    // inclusive flag. The plain taxes keep positions 1 and 2, which the default rates in the table
    // refer to.
    SetRates({LTaxRate("消費税", 10), LTaxRate("軽減", 8), LTaxRate("GST", 5),
              LTaxRate("QST", 9.975), LTaxRate("HST", 5, 9.975, true, "*GST+QST")},
             1);
    struct Case {
        const char* taxName;
        // With taxes included this amount already holds its tax: 550 at 10 % is 500 of shipping
        // and 50 of tax, which joins the goods' 100 in the ¥150 row. Untaxed, the same 550 is
        // shown whole, and the total is ¥1,650 either way.
        long long shipping;
        int defaultRate;
        bool inclusive;
        Rows rows;
    } cases[] = {
        {"消費税",
         500,
         1,
         false,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥150"}, {"合計： ", "¥1,650"}}},
        {"軽減",
         500,
         1,
         false,
         {{"小計： ", "¥1,000"},
          {"送料：", "¥500"},
          {"消費税", "¥100"},
          {"軽減", "¥40"},
          {"合計： ", "¥1,640"}}},
        {"無し",
         500,
         1,
         false,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥100"}, {"合計： ", "¥1,600"}}},
        {"なし",
         500,
         1,
         false,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥100"}, {"合計： ", "¥1,600"}}},
        // No name, or one no tax bears: the default tax.
        {"",
         500,
         1,
         false,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥150"}, {"合計： ", "¥1,650"}}},
        {"どれでもない",
         500,
         1,
         false,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥150"}, {"合計： ", "¥1,650"}}},
        {"",
         500,
         2,
         false,
         {{"小計： ", "¥1,000"},
          {"送料：", "¥500"},
          {"消費税", "¥100"},
          {"軽減", "¥40"},
          {"合計： ", "¥1,640"}}},
        {"",
         500,
         0,
         false,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥100"}, {"合計： ", "¥1,600"}}},
        // No shipping: no row, and its tax gets none.
        {"軽減", 0, 1, false, {{"小計： ", "¥1,000"}, {"消費税", "¥100"}, {"合計： ", "¥1,100"}}},
        // A combined tax brings its components.
        {"HST",
         10000,
         1,
         false,
         {{"小計： ", "¥1,000"},
          {"送料：", "¥10,000"},
          {"GST", "¥500"},
          {"QST", "¥1,047"},
          {"消費税", "¥100"},
          {"合計： ", "¥12,647"}}},
        // Included: the tax row holds the shipping's tax too, so the shipping shows before its
        // tax and the subtotal is the goods before theirs (it was ¥950 beside ¥550).
        {"消費税",
         550,
         1,
         true,
         {{"小計： ", "¥1,000"}, {"送料：", "¥500"}, {"消費税", "¥150"}, {"合計： ", "¥1,650"}}},
        {"無し",
         550,
         1,
         true,
         {{"小計： ", "¥1,000"}, {"送料：", "¥550"}, {"消費税", "¥100"}, {"合計： ", "¥1,650"}}},
    };
    for (const Case& c : cases) {
        SetOption("Tax", "DefaultRate", std::to_string(c.defaultRate).c_str());
        SetOption("Tax", "TaxInclusive", c.inclusive ? "1" : "0");
        // The included price is 1,100 so that the goods come to 1,000 before tax in both modes,
        // and the subtotal is the same in every case.
        auto grid = Grid({{1, "A", "消費税", c.inclusive ? "1,100" : "1,000"}});
        Rows rows = Compute(LSalesDocumentKind::kInvoice, *grid,
                            {.shipping = c.shipping, .shippingTaxName = c.taxName});
        EXPECT_EQ(rows, c.rows) << "\"" << c.taxName << "\" " << c.shipping << " default "
                                << c.defaultRate << ": " << Describe(rows);
    }
}

// A recorded document at 8 % exclusive, after the business moved to 10 % included: kept, it
// shows exactly what was stored; otherwise the current rates.
TEST_F(LSalesDocumentTotalsTest, KeptRatesOfARecordedDocument) {
    struct Case {
        LSalesDocumentKind kind;
        // The goods are 1,000 + 2 × 300 = 1,600. Kept at 8 % on top they give 128 of tax and
        // 1,728; the invoice adds 500 of shipping and 40 of tax, so 168 and 2,268. At 10 %
        // included the tax lies inside: 1,600 / 11 = 145, or 2,100 / 11 = 191 with shipping.
        long long keptTotal, keptTax, currentTotal, currentTax;
    } cases[] = {
        {LSalesDocumentKind::kInvoice, 2268, 168, 2100, 191},
        {LSalesDocumentKind::kOrder, 1728, 128, 1600, 145},
        {LSalesDocumentKind::kQuote, 1728, 128, 1600, 145},
        // Kept rates keep the credit note's own inclusive flag too.
        {LSalesDocumentKind::kCreditNote, 1728, 128, 1600, 145},
        // The quick sale never keeps rates.
        {LSalesDocumentKind::kQuickSale, 1600, 145, 1600, 145},
    };
    // Document is deduced from the summing function passed in, so each kind is stored in its own
    // record type and summed by its own function. A fatal assertion leaves only this lambda, and
    // the remaining kinds are still checked.
    auto check = [&]<class Document>(const Case& c, bool (*sumTotals)(LProfile&, Document&)) {
        // Set again at every call, because the previous one ended with 10 % included.
        SetRates({LTaxRate("消費税", 8)}, 1);
        Document stored;
        stored.SetPrimaryKey("10000");
        std::vector<int> corrected;
        ASSERT_TRUE(Grid({{1, "A", "消費税", "1,000"}, {2, "B", "消費税", "300"}})
                        ->SaveItemsToRecord(stored, 1, corrected));
        stored.SetInt64("ShippingCosts", 500);
        stored.SetString("ShippingTaxName", "消費税");
        // Shipping is not a grid line, so its 8 % is stored separately here, next to the rates
        // saved with the lines.
        stored.SetString("ShippingTaxRate", "8.000000/0.000000/0");
        ASSERT_TRUE(sumTotals(Profile(), stored));
        // The rates may change only after the record is saved and summed; earlier, the stored
        // document would already hold the new ones.
        SetRates({LTaxRate("消費税", 10)}, 1, true);

        bool keeps = LSalesTotalsTraitsOf(c.kind).keepsOldRates;
        EXPECT_EQ(LSalesTotalsAskToKeepOldRates(Profile(), c.kind, stored, false), keeps);
        LInvItemLines loaded(Profile(), false, false);
        loaded.LoadItemsFromRecord(stored);
        // Every kind receives the kept record below, the quick sale included, and that kind has to
        // ignore it and give 1,600 and 145 both times.
        LSalesDocumentTotals totals(Profile(), c.kind);
        ASSERT_TRUE(totals.Compute(
            loaded, {.shipping = 500, .shippingTaxName = "消費税", .keptRates = &stored}));
        EXPECT_EQ(totals.GetTotal(), c.keptTotal) << static_cast<int>(c.kind);
        EXPECT_EQ(totals.GetTaxRowAmount(0), c.keptTax) << static_cast<int>(c.kind);
        if (keeps) {
            EXPECT_EQ(totals.GetTotal(), stored.GetInt64("Total", 0));
            EXPECT_EQ(totals.GetTaxRowAmount(0), stored.GetInt64("TaxAmount1", 0));
        }
        // Computes again on the same object without the kept record, so nothing of the old rates
        // may remain from the first run.
        ASSERT_TRUE(totals.Compute(loaded, {.shipping = 500, .shippingTaxName = "消費税"}));
        EXPECT_EQ(totals.GetTotal(), c.currentTotal) << static_cast<int>(c.kind);
        EXPECT_EQ(totals.GetTaxRowAmount(0), c.currentTax) << static_cast<int>(c.kind);
    };
    check(cases[0], &LInvoiceSumTotalsBeforeRecording);
    check(cases[1], &LOrderSumTotals);
    check(cases[2], &LQuoteSumTotals);
    check(cases[3], &LCreditNoteSumTotals);
    // The quick sale borrows the invoice's record and summing function. Its stored total is not
    // compared, because its traits do not keep rates.
    check(cases[4], &LInvoiceSumTotalsBeforeRecording);
}

TEST_F(LSalesDocumentTotalsTest, AskToKeepOldRates) {
    struct Case {
        const char* what;
        LSalesDocumentKind kind;
        const char* key;
        bool madeFromAnother;
        // Compared with the 10 % that the fixture gives 消費税: "8/0/0" differs and "10/0/0" does
        // not. A changed rate is not enough for the question, since drafts, documents made from
        // another one and the quick sale are never asked about.
        const char* storedRate;
        bool ask;
    } cases[] = {
        {"recorded, rates changed", LSalesDocumentKind::kInvoice, "10000", false, "8/0/0", true},
        {"recorded, rates as now", LSalesDocumentKind::kInvoice, "10000", false, "10/0/0", false},
        {"a draft", LSalesDocumentKind::kOrder, "DFT1", false, "8/0/0", false},
        {"made from another document", LSalesDocumentKind::kQuote, "10000", true, "8/0/0", false},
        {"a credit note by its key, though not marked draft", LSalesDocumentKind::kCreditNote,
         "DFT3", false, "8/0/0", false},
        {"a recorded credit note", LSalesDocumentKind::kCreditNote, "10000", false, "8/0/0", true},
        {"the quick sale", LSalesDocumentKind::kQuickSale, "10000", false, "8/0/0", false},
    };
    for (const Case& c : cases) {
        // A credit note record stands in for every kind, as the kind is passed separately.
        LCreditNote stored;
        stored.SetPrimaryKey(c.key);
        // Never marked as a draft, so in the cases with a DFT key only the key can tell that the
        // document is one.
        stored.SetString("IsDraft", "0");
        WriteLines(stored, {{.code = "A", .unit = 1000, .tax = "消費税", .rate = c.storedRate}});
        EXPECT_EQ(LSalesTotalsAskToKeepOldRates(Profile(), c.kind, stored, c.madeFromAnother),
                  c.ask)
            << c.what;
    }
}

TEST_F(LSalesDocumentTotalsTest, CurrencyDigitsAndRounding) {
    struct Case {
        const char* what;
        int digits;
        std::vector<GridLine> lines;
        Rows rows;
        // Counted in the currency's smallest unit: 332 is 3.32 with two digits, and 1359 is 1.359
        // with three.
        long long total;
    } cases[] = {
        {"whole yen: 123.4 of tax",
         0,
         {{1, "A", "消費税", "1,234"}},
         {{"小計： ", "¥1,234"}, {"消費税", "¥123"}, {"合計： ", "¥1,357"}},
         1357},
        {"a price with more decimals than the currency: 3.015",
         2,
         {{3, "A", "消費税", "1.005"}},
         {{"小計： ", "¥3.02"}, {"消費税", "¥0.30"}, {"合計： ", "¥3.32"}},
         332},
        {"a tax of a half rounds up",
         2,
         {{1, "A", "消費税", "0.15"}},
         {{"小計： ", "¥0.15"}, {"消費税", "¥0.02"}, {"合計： ", "¥0.17"}},
         17},
        {"each line rounds before the sum: 0.333 twice",
         2,
         {{1, "A", "軽減", "0.333"}, {1, "B", "軽減", "0.333"}},
         {{"小計： ", "¥0.66"}, {"軽減", "¥0.05"}, {"合計： ", "¥0.71"}},
         71},
        {"three currency digits: 1.2345 and 123.5 thousandths of tax",
         3,
         {{1, "A", "消費税", "1.2345"}},
         {{"小計： ", "¥1.235"}, {"消費税", "¥0.124"}, {"合計： ", "¥1.359"}},
         1359},
    };
    // Halves round up: 3 × 1.005 = 3.015 becomes 3.02, and 10 % of 0.15 becomes 0.02. Two lines of
    // 0.333 become 0.33 each, so the subtotal is 0.66 and not 0.67. Their tax is rounded only once
    // summed: 8 % of 0.66 is 0.0528, shown as 0.05, where rounding it line by line would give
    // 0.06.
    for (const Case& c : cases) {
        SetCurrencyDigits(c.digits);
        LSalesDocumentTotals totals(Profile(), LSalesDocumentKind::kQuote);
        ASSERT_TRUE(totals.Compute(*Grid(c.lines), {})) << c.what;
        EXPECT_EQ(BoxRows(totals), c.rows) << c.what << ": " << Describe(BoxRows(totals));
        EXPECT_EQ(totals.GetTotal(), c.total) << c.what;
    }
}

TEST_F(LSalesDocumentTotalsTest, NegativeLines) {
    SetOption("Options", "DontShowDiscountColumn", "0");
    struct Case {
        const char* what;
        bool inclusive;
        std::vector<GridLine> lines;
        // The line's index, counted from 0, so 3 is the fourth line. That line takes 10 % off
        // every other line's base although it is untaxed itself: the taxes become 10 % of 900 = 90
        // and 8 % of 1,800 = 144. The fixed untaxed discount of the first case leaves the tax at
        // 100.
        int wholeDocumentDiscountLine;
        Rows rows;
    } cases[] = {
        {"a fixed discount, untaxed",
         false,
         {{1, "A", "消費税", "1,000"}, {1, "割引", "無し", "-100"}},
         kLNoDiscountItem,
         {{"小計： ", "¥900"}, {"消費税", "¥100"}, {"合計： ", "¥1,000"}}},
        {"a taxed line taken back lowers the tax",
         false,
         {{1, "A", "消費税", "1,000"}, {1, "B", "消費税", "-300"}},
         kLNoDiscountItem,
         {{"小計： ", "¥700"}, {"消費税", "¥70"}, {"合計： ", "¥770"}}},
        {"only negative lines",
         false,
         {{1, "A", "消費税", "-1,000"}},
         kLNoDiscountItem,
         {{"小計： ", "-¥1,000"}, {"消費税", "-¥100"}, {"合計： ", "-¥1,100"}}},
        {"only negative lines, tax included",
         true,
         {{1, "A", "消費税", "-1,100"}},
         kLNoDiscountItem,
         {{"小計： ", "-¥1,000"}, {"消費税", "-¥100"}, {"合計： ", "-¥1,100"}}},
        {"a whole-document discount of 10 % off every tax's base",
         false,
         {{1, "A", "消費税", "1,000"},
          {1, "B", "軽減", "2,000"},
          {1, "C", "無し", "500"},
          {1, "割引", "無し", "-1", 10}},
         3,
         {{"小計： ", "¥3,150"}, {"消費税", "¥90"}, {"軽減", "¥144"}, {"合計： ", "¥3,384"}}},
    };
    for (const Case& c : cases) {
        SetRates({LTaxRate("消費税", 10), LTaxRate("軽減", 8)}, 1, c.inclusive);
        auto grid = Grid(c.lines);
        // Has to come before the computation, which reads the marked line from the grid.
        grid->SetFixedPercentageDiscountItem(c.wholeDocumentDiscountLine);
        Rows rows = Compute(LSalesDocumentKind::kCreditNote, *grid);
        EXPECT_EQ(rows, c.rows) << c.what << ": " << Describe(rows);
        // The grid shows what the whole-document discount takes off.
        if (c.wholeDocumentDiscountLine != kLNoDiscountItem) {
            // 10 % of all 3,500, the untaxed 500 included. The cell's text ends in a space, which
            // the exact comparison needs.
            EXPECT_STREQ(grid->GetCell(c.wholeDocumentDiscountLine, kLInvCellTotal), "-¥350 ");
        }
    }
}

// Subtotal and total are shown even at zero, while a tax without any amount gets no row. Shipping
// is taxed without goods too: 500 gives 50 of tax and a total of 550.
TEST_F(LSalesDocumentTotalsTest, EmptyDocument) {
    auto grid = Grid({});
    EXPECT_EQ(Compute(LSalesDocumentKind::kOrder, *grid),
              (Rows{{"小計： ", "¥0"}, {"合計： ", "¥0"}}));
    EXPECT_EQ(
        Compute(LSalesDocumentKind::kInvoice, *grid,
                {.shipping = 500, .shippingTaxName = "消費税"}),
        (Rows{{"小計： ", "¥0"}, {"送料：", "¥500"}, {"消費税", "¥50"}, {"合計： ", "¥550"}}));
}

TEST_F(LSalesDocumentTotalsTest, AmountsBeyond64BitsShowNothing) {
    struct Case {
        const char* what;
        // A signed 64-bit amount ends near 9.22e18. The first line alone is 1e12 × 1e13 = 1e25.
        // The other two cases start from 9e18, which still fits, and pass the limit with 10 % of
        // tax or with 1e18 of shipping, so each stage of the sum is tried.
        std::vector<GridLine> lines;
        long long shipping;
    } cases[] = {
        {"a line", {{1e12, "A", "消費税", "10,000,000,000,000"}}, 0},
        {"a tax on top", {{900000, "A", "消費税", "10,000,000,000,000"}}, 0},
        {"shipping on top", {{900000, "A", "無し", "10,000,000,000,000"}}, 1000000000000000000LL},
    };
    for (const Case& c : cases) {
        LSalesDocumentTotals totals(Profile(), LSalesDocumentKind::kInvoice);
        // A good computation comes first, so that there are rows and a total of 1,100 which the
        // failing one has to clear.
        ASSERT_TRUE(totals.Compute(*Grid({{1, "A", "消費税", "1,000"}}), {}));
        EXPECT_FALSE(
            totals.Compute(*Grid(c.lines), {.shipping = c.shipping, .shippingTaxName = "無し"}))
            << c.what;
        EXPECT_EQ(BoxRows(totals), Rows{}) << c.what;
        EXPECT_EQ(totals.GetTaxRowCount(), 0) << c.what;
        EXPECT_EQ(totals.GetTotal(), 0) << c.what;
    }
}

// The totals an editor shows are the totals recording stores: the grid's lines saved into
// each kind of record and summed by its own function.
TEST_F(LSalesDocumentTotalsTest, LiveTotalsMatchWhatRecordingStores) {
    SetOption("Options", "DontShowDiscountColumn", "0");
    SetRates({LTaxRate("消費税", 10), LTaxRate("軽減", 8), LTaxRate("GST", 5),
              LTaxRate("QST", 9.975), LTaxRate("HST", 5, 9.975, true, "*GST+QST")},
             1);
    struct Case {
        const char* what;
        bool inclusive, exempt;
        std::vector<GridLine> lines;
    } cases[] = {
        {"mixed taxes and discounts",
         false,
         false,
         {{3, "A", "消費税", "1,234", 15},
          {1, "B", "軽減", "505"},
          {2, "C", "デフォルト", "333"},
          {1, "D", "無し", "200"},
          {1, "割引", "無し", "-150"}}},
        {"included taxes", true, false, {{3, "A", "消費税", "1,234"}, {1, "B", "HST", "999"}}},
        {"a compound tax", false, false, {{7, "A", "HST", "1,111"}, {1, "B", "GST", "95"}}},
        {"exempt", false, true, {{3, "A", "消費税", "1,234"}, {1, "B", "軽減", "505"}}},
    };
    // Follows two paths from one grid: the live totals, and a record that is filled, saved into
    // and summed as recording does it. No amounts are written out; the two results only have to
    // agree.
    auto check = [&]<class Document>(const Case& c, LSalesDocumentKind kind,
                                     bool (*sumTotals)(LProfile&, Document&)) {
        SetOption("Tax", "TaxInclusive", c.inclusive ? "1" : "0");
        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        // An exempt document has no default tax. The value goes through LQVUpdateDefaultTax before
        // the lines are saved with it.
        int defaultTax = c.exempt ? 0 : 1;
        auto grid = Grid(c.lines);
        if (c.exempt)
            grid->ApplyTaxRate(1);
        LSalesDocumentTotals totals(Profile(), kind);
        ASSERT_TRUE(totals.Compute(
            *grid, {.shipping = 700, .shippingTaxName = "軽減", .exempt = c.exempt}));

        Document stored;
        // Here 1 marks the document as exempt and 0 as taxed, matching the ApplyTaxRate(1) made on
        // the grid. It is not a position in the rate table like the default tax above.
        stored.SetInt("TaxRate", c.exempt ? 1 : 0);
        LQVUpdateDefaultTax(taxOptions, stored, defaultTax);
        std::vector<int> corrected;
        ASSERT_TRUE(grid->SaveItemsToRecord(stored, defaultTax, corrected));
        // The same shipping as in the choices given to the live totals. Only the invoice counts
        // it; for the other kinds the record's summing function has to leave it out just as the
        // box does.
        stored.SetInt64("ShippingCosts", 700);
        stored.SetString("ShippingTaxName", "軽減");
        stored.SetString("ShippingTaxRate", "8.000000/0.000000/0");
        ASSERT_TRUE(sumTotals(Profile(), stored));
        long long storedSubTotal = 0;
        ASSERT_TRUE(stored.GetSubTotal(storedSubTotal));
        EXPECT_EQ(totals.GetTotal(), stored.GetInt64("Total", 0))
            << c.what << " " << static_cast<int>(kind);
        EXPECT_EQ(totals.GetSubTotal(), storedSubTotal) << c.what << " " << static_cast<int>(kind);
    };
    // The quick sale is left out, having no summing function of its own among these.
    for (const Case& c : cases) {
        check(c, LSalesDocumentKind::kInvoice, &LInvoiceSumTotalsBeforeRecording);
        check(c, LSalesDocumentKind::kOrder, &LOrderSumTotals);
        check(c, LSalesDocumentKind::kQuote, &LQuoteSumTotals);
        check(c, LSalesDocumentKind::kCreditNote, &LCreditNoteSumTotals);
    }
}

} // namespace

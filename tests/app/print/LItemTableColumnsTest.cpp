/*
 * Checks the item table of a printed document in three steps: choosing the column order, giving
 * the columns their titles and widths, and filling the rows from the stored lines. A list of
 * column ids closed by kLItemColumnEnd links the steps, as the first writes it and the other two
 * read it. Lines are stored as numbered fields of an invoice record, and the filled table is
 * compared as a grid of cell texts. The column order is a user setting that outlives a test, so
 * the fixture deletes it before and after each one.
 */
#include "app/print/LItemTableColumns.h"

#include "app/data/LDocuments.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/print/YenDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ids = std::vector<int>;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kA = kLItemColumnQuantity, kC = kLItemColumnItemCode, kD = kLItemColumnDescription,
              kP = kLItemColumnUnitPrice, kDi = kLItemColumnDiscount, kTN = kLItemColumnTaxName,
              kTR = kLItemColumnTaxRate, kTA = kLItemColumnTaxAmount, kT = kLItemColumnLineTotal,
              kE = kLItemColumnEnd;

// Walks the linked rows and cells and copies their texts, so a whole table can be compared in one
// expectation. Rows may differ in length, which small paper relies on. Every row has to be a
// detail row; another kind is reported as a failure but the walk goes on.
Rows Cells(const LReportTable& table) {
    Rows rows;
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        EXPECT_EQ(row->GetKind(), kLReportRowDetail);
        rows.emplace_back();
        for (const LReportTableCell* cell = row->GetFirstCell(); cell; cell = cell->pNext)
            rows.back().push_back(cell->GetText());
    }
    return rows;
}

// One stored line; fields left empty are not written.
struct StoredLine {
    std::string code;
    double qty = 1;
    long long unit = 0;
    std::string description;
    // Below zero means that the field is not written. Zero is written, because a line that says no
    // decimals is a case of its own.
    int digits = -1;
    double discount = 0;
    std::string taxName;
    std::string rateText; // "Item<n>VATPercentage"
    std::string rate;     // "Item<n>TaxRate"
    std::string taxAmount;
};

// A yen business: symbol before, no minor digits, "," between thousands; the user's
// column order starts unset.
class LItemTableColumnsTest : public print_test::YenDocumentTest {
protected:
    void SetUp() override {
        YenDocumentTest::SetUp();
        LUserSettingDeleteSection(kLItemColumnOrderSection);
        // The business takes line discounts off.
        SetOption("Options", "DontShowDiscountColumn", "0");
    }
    void TearDown() override {
        LUserSettingDeleteSection(kLItemColumnOrderSection);
        YenDocumentTest::TearDown();
    }

    static void Store(LInvoice& invoice, const std::vector<StoredLine>& lines) {
        int i = 0;
        for (const StoredLine& line : lines) {
            // Skips empty values, so the printing code meets a missing field and not an empty one.
            auto set = [&](const char* stem, const std::string& value) {
                if (!value.empty())
                    invoice.SetString(LQVItemField(i, stem), value.c_str());
            };
            set("Code", line.code);
            invoice.SetFloat(LQVItemField(i, "Qty"), line.qty);
            invoice.SetInt64(LQVItemField(i, "UnitValue"), line.unit);
            set("Description", line.description);
            if (line.digits >= 0)
                invoice.SetInt(LQVItemField(i, "UnitValueDigits"), line.digits);
            if (line.discount != 0)
                invoice.SetFloat(LQVItemField(i, "Discount"), line.discount);
            set("TaxName", line.taxName);
            set("VATPercentage", line.rateText);
            set("TaxRate", line.rate);
            set("VATAmount", line.taxAmount);
            ++i;
        }
        // The fields are numbered from 0, so after the loop i is the number of lines.
        invoice.SetInt("ItemCount", i);
        invoice.SetString("DefaultTaxName", "標準税");
        // Runs after the lines and their count are stored, because a discount line is marked by
        // its index in the finished document.
        for (int n = 0; n < i; ++n)
            if (lines[n].code == kLDiscountItemCode)
                invoice.SetFixedPercentageDiscountItem(n);
    }

    // Builds a new invoice and table for each call, so calls do not affect one another. The
    // profile is shared, though, so an option set between two calls changes the second.
    Rows Fill(const Ids& ids, const std::vector<StoredLine>& lines, bool smallPaper = false) {
        LInvoice invoice;
        Store(invoice, lines);
        LReportTable table(&Profile(), nullptr, kLItemTableFlags);
        Ids list = ids;
        // The filler is given no length and stops at this mark, so callers pass their ids without
        // it.
        list.push_back(kE);
        LInvoicePrinterFillItemTable(table, invoice, list.data(), Profile(), smallPaper);
        return Cells(table);
    }
};

TEST_F(LItemTableColumnsTest, ColumnOrder) {
    struct Case {
        // The position in this list is the place in the table and the text is a group number: 0
        // quantity, 1 code, 2 description, 3 price, 4 discount, 5 taxes, 6 total. The flags drop
        // optional columns, but quantity, description and total have none and disappear only when
        // the settings leave them out.
        std::vector<const char*> settings; // ColumnHeader0.., unset when empty
        bool code, discount, price, rate, amount, name;
        Ids expected;
    } cases[] = {
        {{}, true, false, true, false, false, false, {kA, kC, kD, kP, kT}},
        {{}, false, false, false, false, false, false, {kA, kD, kT}},
        // The tax group is always name, amount, rate.
        {{}, true, true, true, true, true, true, {kA, kC, kD, kP, kDi, kTN, kTA, kTR, kT}},
        {{"6", "5", "4", "3", "2", "1", "0"},
         true,
         true,
         true,
         true,
         true,
         true,
         {kT, kTN, kTA, kTR, kDi, kP, kD, kC, kA}},
        // Hand-edited settings: a group named twice or out of range adds nothing.
        {{"2", "2", "9", "-1", "0", "6", "6"}, true, true, true, true, true, true, {kD, kA, kT}},
        {{"5", "5", "5", "5", "5", "5", "5"}, true, true, true, true, true, true, {kTN, kTA, kTR}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since a shorter list would otherwise keep the later positions of
        // the case before.
        LUserSettingDeleteSection(kLItemColumnOrderSection);
        for (size_t n = 0; n < c.settings.size(); ++n)
            LUserSettingSetString(kLItemColumnOrderSection,
                                  ("ColumnHeader" + std::to_string(n)).c_str(), c.settings[n]);
        int ids[kLItemColumnListSize];
        // The count leaves out the end mark, which is stored at ids[count]. The array therefore
        // needs room for one id more than the columns.
        int count = LInvoicePrinterGetItemColumnOrder(
            ids, {c.code, c.discount, c.price, c.rate, c.amount, c.name});
        ASSERT_EQ(count, int(c.expected.size()));
        EXPECT_EQ(Ids(ids, ids + count), c.expected);
        EXPECT_EQ(ids[count], kE);
    }
}

TEST_F(LItemTableColumnsTest, ColumnDefinitions) {
    // Titles set by the business replace the built-in ones. The refund table further down is given
    // no profile and still shows "数量".
    SetOption("Invoice", "QuantityColumnTitle", "個数");
    SetOption("Invoice", "SalesTaxNameColumnTitle", "税区分");
    const int ids[] = {kA, kC, kD, kP, kDi, kTN, kTA, kTR, kT, kE};
    struct Expected {
        const char* title;
        int width, alignment;
        bool stretch;
    };
    // Compares the entries in order and then expects a null title right after the last one. That
    // null ends the table, so the arrays passed in start zeroed and have room for one more entry.
    auto check = [&](const LVColDynamicGlobal* columns, const std::vector<Expected>& expected) {
        for (size_t j = 0; j < expected.size(); ++j) {
            SCOPED_TRACE(j);
            ASSERT_NE(columns[j].title, nullptr);
            EXPECT_STREQ(columns[j].title, expected[j].title);
            EXPECT_EQ(columns[j].width, expected[j].width);
            EXPECT_EQ(columns[j].alignment, expected[j].alignment);
            EXPECT_EQ(columns[j].stretch, expected[j].stretch);
        }
        EXPECT_EQ(columns[expected.size()].title, nullptr) << "the zeroed entry ends the table";
    };
    {
        LVColDynamicGlobal columns[kLItemColumnListSize] = {};
        char titles[kLItemColumnListSize][kLFixedBufferSize];
        LInvoicePrinterInitItemColumns(columns, titles, ids, Profile(), false);
        check(columns, {{"個数", 4, 1, false},
                        {"品目コード", 6, 0, false},
                        {"品名", 14, 0, true},
                        {"単価", 9, 1, false},
                        {"割引", 10, 1, false},
                        {"税区分", 6, 0, false},
                        {"消費税", 6, 1, false},
                        {"税金%", 8, 1, false},
                        {"合計", 14, 1, false}});
    }
    {
        // Small paper: the discount and the tax name and rate stay untitled.
        LVColDynamicGlobal columns[kLItemColumnListSize] = {};
        char titles[kLItemColumnListSize][kLFixedBufferSize];
        LInvoicePrinterInitItemColumns(columns, titles, ids, Profile(), true);
        // Only quantity, description and total keep a width; the other columns stay in the list
        // with a width of 0. Their missing titles are empty strings and not null, because a null
        // title would end the table at that column.
        check(columns, {{"個数", 4, 2, false},
                        {"品目コード", 0, 0, false},
                        {"品名", 11, 0, true},
                        {"単価", 0, 1, false},
                        {"", 0, 1, false},
                        {"", 0, 0, false},
                        {"消費税", 0, 1, false},
                        {"", 0, 1, false},
                        {"合計", 9, 1, false}});
    }
    {
        // A refund names the same ids differently: the price is titled "金額" and the total "返金",
        // with the widths of normal paper.
        const int refundIds[] = {kA, kD, kP, kT, kE};
        LVColDynamicGlobal columns[kLItemColumnListSize] = {};
        char titles[kLItemColumnListSize][kLFixedBufferSize];
        LRefundPrinterInitItemColumns(columns, titles, refundIds, false);
        check(columns, {{"数量", 4, 1, false},
                        {"品名", 14, 0, true},
                        {"金額", 9, 1, false},
                        {"返金", 14, 1, false}});
    }
}

TEST_F(LItemTableColumnsTest, RowCells) {
    const Ids all = {kA, kC, kD, kP, kDi, kTN, kTA, kTR, kT};
    std::vector<StoredLine> lines = {
        {"A-1", 1234.5, 1500, "ボールペン\n黒", -1, 0, "消費税", "10%", "", "185185"},
        // A text line prints only its description.
        {"", 0, 0, "備考", -1, 0, "", "", "", ""},
        // An article without quantity prints its zeros; "デフォルト" (or no tax name) is
        // the document's default tax; a rate text is made from the rates.
        {"B", 0, 500, "", -1, 0, "", "", "", ""},
        // The discount line's own amount is never discounted.
        {kLDiscountItemCode, 1, -1000, "", -1, 10, "デフォルト", "", "", ""},
        {"C", 3, 1000, "", -1, 10, "消費税", "", "8/2/0", ""},
        // Three decimals of a yen price: the total is rounded half up.
        {"D", 1, 1500, "", 3, 0, "消費税", "", "", ""},
    };
    // Unit prices and line totals end in a space, but tax amounts do not. Line A is 1234.5 * 1500
    // = 1,851,750. Line C is 3 * 1000 less 10%, which is 2,700. Line D stores 1500 with three
    // decimals, so its price is 1.500 and its total rounds to 2. The discount line shows its 10%
    // but keeps the full -1,000.
    EXPECT_EQ(Fill(all, lines),
              (Rows{
                  {"1,234.5", "A-1", "ボールペン\n黒", "¥1,500 ", "0%", "消費税", "¥185,185", "10%",
                   "¥1,851,750 "},
                  {"", "", "備考", "", "", "", "", "", ""},
                  {"0", "B", "", "¥500 ", "0%", "標準税", "¥0", "0%", "¥0 "},
                  {"1", "割引", "", "-¥1,000 ", "10%", "標準税", "¥0", "0%", "-¥1,000 "},
                  {"3", "C", "", "¥1,000 ", "10%", "消費税", "¥0", "8%, 2%", "¥2,700 "},
                  {"1", "D", "", "¥1.500 ", "0%", "消費税", "¥0", "0%", "¥2 "},
              }));

    // A line total is the amount the document's totals count, after the line's discount,
    // with or without a discount column, and when the business hides that column too.
    EXPECT_EQ(Fill({kA, kD, kT}, {lines[4]}), (Rows{{"3", "", "¥2,700 "}}));
    SetOption("Options", "DontShowDiscountColumn", "1");
    EXPECT_EQ(Fill({kA, kD, kT}, {lines[4]}), (Rows{{"3", "", "¥2,700 "}}));

    // Two rates as one: their sum, or compounded.
    SetOption("Invoice", "DisplayCombinedTaxSeparately", "0");
    StoredLine compound = lines[4];
    // The last part says whether the second rate is charged on top of the first. With 0 the rates
    // add up to 8 + 2 = 10%; with 1 they give 1.08 * 1.02 = 1.1016, so 10.16%.
    compound.rate = "8/2/1";
    EXPECT_EQ(Fill({kTR}, {lines[4], compound}), (Rows{{"10%"}, {"10.16%"}}));
}

TEST_F(LItemTableColumnsTest, PricesWithFewerDecimalsThanTheCurrency) {
    SetCurrencyDigits(2);
    // Stored as 250 in a currency of two decimals: 2.50, as the document's totals take it,
    // whether the line says no decimals or none at all.
    StoredLine line{"A", 3, 250, "", 0, 0, "", "", "", ""};
    StoredLine unmarked = line;
    unmarked.digits = -1;
    // Both 0 and -1 give way to the currency's two decimals, so 250 is 2.50 and three of them make
    // 7.50. Reading the 0 literally would print 250. More decimals than the currency has are kept,
    // as the three-decimal yen price in RowCells shows.
    EXPECT_EQ(Fill({kP, kT}, {line, unmarked}), (Rows{{"¥2.50 ", "¥7.50 "}, {"¥2.50 ", "¥7.50 "}}));
}

TEST_F(LItemTableColumnsTest, SmallPaperRows) {
    int ids[kLItemColumnListSize];
    // The flags not named here stay false, so code, price and tax amount are absent from the list.
    LInvoicePrinterGetItemColumnOrder(ids, {.discount = true, .taxRate = true, .taxName = true});
    // Takes the six ids without their end mark, since Fill appends one.
    Ids small(ids, ids + 6);
    ASSERT_EQ(small, (Ids{kA, kD, kDi, kTN, kTR, kT}));
    std::vector<StoredLine> lines = {
        {"C", 3, 1000, "ノート", -1, 10, "消費税", "10%", "", ""},
        {"", 0, 0, "備考", -1, 0, "", "", "", ""},
        {"E", 1, 100, "", -1, 0, "無税", "0%", "", ""},
    };
    // The first row of a line holds quantity, description and total. Discount, tax name and tax
    // rate follow as rows of two cells, with the text under the description. A text line gets no
    // such rows. A discount of zero still prints "0% 割引", but a tax rate of zero adds no row, so
    // the last line ends at "無税".
    EXPECT_EQ(Fill(small, lines, true), (Rows{
                                            {"3", "ノート", "¥2,700 "},
                                            {"", "10% 割引"},
                                            {"", "消費税"},
                                            {"", "10% 税金"},
                                            {"", "備考", ""},
                                            {"1", "", "¥100 "},
                                            {"", "0% 割引"},
                                            {"", "無税"},
                                        }));
    // On small paper the discount comes off without a discount column too.
    EXPECT_EQ(Fill({kA, kD, kT}, {lines[0]}, true), (Rows{{"3", "ノート", "¥2,700 "}}));
}

// A stored line count larger than the lines the record holds adds no empty rows, however
// large it is.
TEST_F(LItemTableColumnsTest, LineCountBeyondTheStoredLines) {
    LInvoice invoice;
    Store(invoice,
          {{"A", 1, 100, "", -1, 0, "", "", "", ""}, {"B", 2, 100, "", -1, 0, "", "", "", ""}});
    // Two billion still fits in a 32-bit int, so the count reaches the filler as a valid number.
    // The two rows expected below show that filling ends with the lines the record holds.
    invoice.SetInt("ItemCount", 2000000000);
    LReportTable table(&Profile(), nullptr, kLItemTableFlags);
    const int ids[] = {kC, kE};
    LInvoicePrinterFillItemTable(table, invoice, ids, Profile(), false);
    EXPECT_EQ(Cells(table), (Rows{{"A"}, {"B"}}));
    // A smaller stored count still limits the lines.
    invoice.SetInt("ItemCount", 1);
    // A second table is used because the first still holds its two rows.
    LReportTable one(&Profile(), nullptr, kLItemTableFlags);
    LInvoicePrinterFillItemTable(one, invoice, ids, Profile(), false);
    EXPECT_EQ(Cells(one), (Rows{{"A"}}));
}

} // namespace

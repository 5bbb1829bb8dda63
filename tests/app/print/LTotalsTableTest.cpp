/*
 * Checks which rows the totals table of a sales document gets, in what order and with which label,
 * amount and kind. The row tests store plain field values in a document, let the printing code
 * fill a two-column table and compare its rows with a list written out by hand. Invoices use a
 * fill function that can leave out the paid and balance rows; orders, quotes and credit notes
 * share a helper that takes their fill function as an argument. The last test covers how the two
 * columns line up with the item table.
 */
#include "app/print/LTotalsTable.h"

#include "app/data/LDocuments.h"
#include "app/print/LItemTableColumns.h"
#include "tests/app/print/YenDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using DocumentFields = std::vector<std::pair<const char*, std::string>>;
// Label, amount, kind.
using Row = std::tuple<std::string, std::string, int>;
using Rows = std::vector<Row>;

constexpr int kDetail = kLReportRowDetail;
constexpr int kFinal = kLReportRowFinal;

// Copies the texts into strings, so the result stays valid after the table, a local of the
// callers, is gone. Comparing two such lists also checks the number and order of the rows.
Rows RowsOf(const LReportTable& table) {
    Rows rows;
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        EXPECT_EQ(row->GetCellCount(), 2);
        const LReportTableCell* label = row->GetFirstCell();
        rows.emplace_back(label->GetText(), label->pNext->GetText(), row->GetKind());
    }
    return rows;
}

// A yen business with one tax rate, "軽減", marked zero-rated.
class LTotalsTableTest : public print_test::YenDocumentTest {
protected:
    void SetUp() override {
        YenDocumentTest::SetUp();
        SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減", 0)}, 1);
        // Taxes are numbered from 1 in the option names, so ZeroRate2 marks the second rate of the
        // list above.
        SetOption("Tax", "ZeroRate2", "1");
    }

    template <class Document>
    static void SetFields(Document& document, const DocumentFields& fields) {
        document.SetPrimaryKey("DOC1");
        for (const auto& [name, value] : fields)
            document.SetString(name, value.c_str());
    }

    Rows Invoice(const DocumentFields& fields, bool withPaid = true) {
        LInvoice invoice;
        SetFields(invoice, fields);
        LReportTable totals(&Profile(), InvoiceSubTotalTableCols, kLTotalsTableFlags);
        LInvoicePrinterFillTotalTable(totals, invoice, Profile(), withPaid);
        return RowsOf(totals);
    }
    template <class Document>
    Rows Other(const DocumentFields& fields, void (*build)(LReportTable&, Document&, LProfile&)) {
        Document document;
        SetFields(document, fields);
        LReportTable totals(&Profile(), InvoiceSubTotalTableCols, kLTotalsTableFlags);
        build(totals, document, Profile());
        return RowsOf(totals);
    }
};

TEST_F(LTotalsTableTest, InvoiceRows) {
    // The subtotal is worked out as the total less tax and shipping (1500 - 500, 1100 - 100), and
    // its row appears only with a tax or shipping row; a discount alone brings none. The balance
    // is the total less the paid amount: 1000 - 1200 prints as -200, while a balance of zero gets
    // no row.
    struct Case {
        const char* what;
        // Tax slots are found with or without TaxAmountCount. A count of 3 or of two billion adds
        // no rows for slots that are not stored, and the zero-rated case prints its slot with no
        // count at all.
        DocumentFields fields;
        bool withPaid;
        // In the zero-rated case both taxes are 0, but 消費税 is not marked zero-rated and is
        // dropped. The ¥0 row of 軽減 is enough to bring the subtotal row.
        Rows expected;
    } cases[] = {
        {"no tax, no shipping, nothing paid",
         {{"Total", "1000"}},
         true,
         {{"合計", "¥1,000", kFinal}, {"残高", "¥1,000", kFinal}}},
        {"shipping without tax",
         {{"Total", "1500"}, {"ShippingCosts", "500"}},
         true,
         {{"小計", "¥1,000", kDetail},
          {"送料", "¥500", kDetail},
          {"合計", "¥1,500", kFinal},
          {"残高", "¥1,500", kFinal}}},
        {"a tax, paid in full",
         {{"Total", "1100"},
          {"TaxAmountCount", "3"},
          {"TaxAmount1", "100"},
          {"TaxAmountName1", "消費税"},
          {"AmountPaid", "1100"}},
         true,
         {{"小計", "¥1,000", kDetail},
          {"消費税", "¥100", kDetail},
          {"合計", "¥1,100", kFinal},
          {"入金済み", "¥1,100", kFinal}}},
        {"overpaid",
         {{"Total", "1000"}, {"AmountPaid", "1200"}},
         true,
         {{"合計", "¥1,000", kFinal}, {"入金済み", "¥1,200", kFinal}, {"残高", "-¥200", kFinal}}},
        {"a document discount",
         {{"Total", "1000"}, {"RecordDiscountAmount", "500"}},
         true,
         {{"割引", "-¥500", kDetail}, {"合計", "¥1,000", kFinal}, {"残高", "¥1,000", kFinal}}},
        {"small paper: no paid or balance rows",
         {{"Total", "1000"}, {"AmountPaid", "300"}},
         false,
         {{"合計", "¥1,000", kFinal}}},
        {"a zero amount of a zero-rated tax prints where value-added tax applies",
         {{"Total", "1000"},
          {"TaxAmount1", "0"},
          {"TaxAmountName1", "消費税"},
          {"TaxAmount2", "0"},
          {"TaxAmountName2", "軽減"}},
         false,
         {{"小計", "¥1,000", kDetail}, {"軽減", "¥0", kDetail}, {"合計", "¥1,000", kFinal}}},
        {"a stored slot count beyond the stored slots",
         {{"Total", "1000"}, {"TaxAmountCount", "2000000000"}},
         false,
         {{"合計", "¥1,000", kFinal}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Invoice(c.fields, c.withPaid), c.expected);
    }
}

TEST_F(LTotalsTableTest, TaxSlotsAndLabels) {
    DocumentFields zeroRated = {{"Total", "1000"}, {"TaxAmount1", "0"}, {"TaxAmountName1", "軽減"}};
    // Without value-added tax (a business in the US) a zero amount never prints.
    UseLocale("en_US.UTF-8");
    // The labels and the yen sign stay the same under this locale; what goes is the zero tax row,
    // and with it the subtotal row that depended on it.
    EXPECT_EQ(Invoice(zeroRated, false), (Rows{{"合計", "¥1,000", kFinal}}));
    UseLocale("ja_JP.UTF-8");

    // The combined slots and their names, with the labels of the business.
    SetOption("Invoice", "DisplayCombinedTaxSeparately", "0");
    SetOption("Invoice", "SubtotalTitle", "税抜金額");
    SetOption("Invoice", "TotalTitle", "総額");
    // The combined slots replace the plain ones instead of adding to them, so 80 is taken off
    // once: 1080 - 80 = 1000. The count of 2 with one stored slot still gives one row.
    DocumentFields combined = {{"Total", "1080"},
                               {"TaxAmount1", "80"},
                               {"TaxAmountName1", "消費税"},
                               {"TaxAmountCountCombined", "2"},
                               {"TaxAmountCombined1", "80"},
                               {"TaxAmountNameCombined1", "国税+地方税"}};
    EXPECT_EQ(Invoice(combined, false), (Rows{{"税抜金額", "¥1,000", kDetail},
                                              {"国税+地方税", "¥80", kDetail},
                                              {"総額", "¥1,080", kFinal}}));
}

TEST_F(LTotalsTableTest, OrderQuoteAndCreditNoteRows) {
    DocumentFields taxed = {{"Total", "1100"}, {"TaxAmount1", "100"}, {"TaxAmountName1", "消費税"}};
    // The subtotal is worked out as for an invoice, 1100 - 100, but no balance row follows the
    // total.
    Rows taxedRows = {
        {"小計", "¥1,000", kDetail}, {"消費税", "¥100", kDetail}, {"合計", "¥1,100", kFinal}};
    EXPECT_EQ(Other<LOrder>(taxed, LOrderPrinterInitTotalTable), taxedRows);
    EXPECT_EQ(Other<LQuote>(taxed, LQuotePrinterInitTotalTable), taxedRows);
    EXPECT_EQ(Other<LCreditNote>(taxed, LCreditNotePrinterInitTotalTable), taxedRows);
    // Neither shipping, discount nor payments belong to them.
    DocumentFields untaxed = {{"Total", "500"},
                              {"TaxAmount1", "0"},
                              {"TaxAmountName1", "消費税"},
                              {"ShippingCosts", "200"},
                              {"RecordDiscountAmount", "50"},
                              {"AmountPaid", "500"}};
    // The zero amount of 消費税 prints nothing, so there is no subtotal row either. The stored total
    // stands as it is: the 200 for shipping and the 50 of discount neither get rows nor change it.
    Rows totalOnly = {{"合計", "¥500", kFinal}};
    EXPECT_EQ(Other<LOrder>(untaxed, LOrderPrinterInitTotalTable), totalOnly);
    EXPECT_EQ(Other<LQuote>(untaxed, LQuotePrinterInitTotalTable), totalOnly);
    EXPECT_EQ(Other<LCreditNote>(untaxed, LCreditNotePrinterInitTotalTable), totalOnly);
}

TEST(LTotalsTable, PlainAlignmentTakesTheLastTwoItemColumns) {
    // The values are left, textLeft, right and textRight. The text edges lie 2 inside the column
    // edges, so mixing up the two pairs would show.
    const LReportTablePrinterColunm items[] = {
        {10, 12, 60, 58}, {60, 62, 200, 198}, {200, 202, 300, 298}};
    // The list of ids ends at kLItemColumnEnd, which tells how many item columns there are. The
    // two entries before the end, items 1 and 2, lend their places to the totals.
    const int ids[] = {kLItemColumnQuantity, kLItemColumnDescription, kLItemColumnLineTotal,
                       kLItemColumnEnd};
    LReportTablePrinterColunm totals[2];
    LInvoicePrinterAlignTotals(totals, items, ids);
    // Labels go where the descriptions are, which leaves the amounts to stand under the line
    // totals.
    EXPECT_EQ(
        std::make_tuple(totals[0].left, totals[0].textLeft, totals[0].right, totals[0].textRight),
        std::make_tuple(60, 62, 200, 198));
    EXPECT_EQ(
        std::make_tuple(totals[1].left, totals[1].textLeft, totals[1].right, totals[1].textRight),
        std::make_tuple(200, 202, 300, 298));
}

} // namespace

#include "app/print/LRemittanceSlip.h"

#include "llib/gen/LSystemLocale.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/app/print/LRecordingSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::MakeStyle;
using print_test::RecordedOp;
using print_test::RecordingPDF;

namespace {

using Cells = std::vector<std::vector<std::string>>;

Cells CellsOf(const LReportTable& table) {
    Cells cells;
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        EXPECT_EQ(row->GetKind(), kLReportRowRemittance);
        cells.emplace_back();
        for (const LReportTableCell* cell = row->GetFirstCell(); cell; cell = cell->pNext)
            cells.back().push_back(cell->GetText());
    }
    return cells;
}

class RemittanceSlipTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        SetOptions("Options", {{"PrintedDateFormat", "2"},
                               {"PrintedDateOrder", std::to_string(kLDateOrderYearMonthDay)},
                               {"PrintedDateSeparator", "/"}});
        LOptionRecordOpen(Profile(), options);
        LOptionRecordOpen(Profile(), invoiceOptions);
    }
    // The slip of a stored invoice paid so much.
    Cells SlipOf(const char* paid) {
        WriteInvoice("Invoices", "INV10001", 1, {{"AmountPaid", paid}});
        LInvoice invoice;
        EXPECT_TRUE(OpenInvoice("Invoices", "INV10001", invoice));
        LInvoiceRemittanceSlip slip(invoice, invoiceOptions, options, Profile());
        return CellsOf(slip);
    }
    int MeasureWith(const Fields& fields) {
        LInvoiceStyleOptions style;
        MakeStyle(style, fields);
        LInvoice invoice;
        LInvoiceRemittanceSlip slip(invoice, invoiceOptions, options, Profile());
        LReportLayoutData frame(options, surface, false, &style);
        int y = 0;
        return LInvoicePrinterPrintRemittanceSlip(surface, y, frame, slip, 1, style, true);
    }

    LOptions options;
    LInvoiceOptions invoiceOptions;
    RecordingPDF surface;
};

} // namespace

// Number, customer, date, and what is still owed: nothing for a paid invoice, a negative
// amount for an overpaid one.
TEST_F(RemittanceSlipTest, RowsOfTheInvoice) {
    EXPECT_EQ(SlipOf("1000"), (Cells{{"請求書番号：", "INV10001"},
                                     {"お客様名：", print_test::kCustomerName},
                                     {"日付：", "2024/05/10"},
                                     {"同封金額：", "¥1,200"}}));
    EXPECT_EQ(SlipOf("2200")[3][1], "¥0");
    EXPECT_EQ(SlipOf("3000")[3][1], "-¥800");
    SetOptions("Invoice", {{"InvoiceNoTitle", "No."}, {"InvoiceDateTitle", "Date:"}});
    LOptionRecordOpen(Profile(), invoiceOptions);
    Cells relabelled = SlipOf("0");
    EXPECT_EQ(relabelled[0][0], "No.");
    EXPECT_EQ(relabelled[2][0], "Date:");
}

// The global heading style without backgrounds, heading rules and left bars; the slip's
// own style only when the global one is off, whatever its value.
TEST_F(RemittanceSlipTest, HeadingStyle) {
    const eInvoiceStyleBlockOptions fromGlobal[] = {
        eBlockStyleNone, eBlockStyleNone,        eBlockStyleNone,        eBlockStyleBox1,
        eBlockStyleBox2, eBlockStyleBlockRules1, eBlockStyleBlockRules2, eBlockStyleNone,
        eBlockStyleNone, eBlockStyleNone,        eBlockStyleNone};
    for (int global = 0; global <= 10; ++global) {
        LInvoiceStyleOptions style;
        style.SetInt("GlobalHeaderStyle", global);
        style.SetInt("RemittanceSlipHeaderStyle", 4);
        EXPECT_EQ(LRemittanceSlipBlockStyle(style), fromGlobal[global]) << global;
        style.SetBool("UseGlobalHeaderStyle", false);
        EXPECT_EQ(LRemittanceSlipBlockStyle(style), eBlockStyleBox2) << global;
        style.SetInt("RemittanceSlipHeaderStyle", 9);
        EXPECT_EQ(LRemittanceSlipBlockStyle(style), eBlockStyleLeftBar1) << global;
    }
    // A box takes 0.12 inch of padding above and below instead of 0.09: 8 pixels, not 6.
    EXPECT_EQ(MeasureWith({{"GlobalHeaderStyle", "3"}}) - MeasureWith({}), 2 * (8 - 6));
    EXPECT_EQ(MeasureWith({{"GlobalHeaderStyle", "1"}}), MeasureWith({}));
}

// Drawn: the decoration across the frame, the instruction in the small font and the
// title in bold, both centred over the table, then the four rows in the large font; the
// block's measured height; nothing of the document's page counter.
TEST_F(RemittanceSlipTest, DrawnAcrossTheFrame) {
    LInvoiceStyleOptions style;
    MakeStyle(style, {{"Color1Red", "200"},
                      {"Color1Green", "0"},
                      {"Color1Blue", "0"},
                      {"GlobalHeaderStyle", "3"},
                      {"OtherTextFontSize", "12"}});
    LInvoice invoice;
    invoice.SetPrimaryKey("INV10001");
    invoice.SetString("Customer", print_test::kCustomerName);
    LInvoiceRemittanceSlip slip(invoice, invoiceOptions, options, Profile());
    LReportLayoutData frame(options, surface, false, &style);
    LReportStartPage(surface);
    int y = 400;
    int measuredY = 400;
    int height =
        LInvoicePrinterPrintRemittanceSlip(surface, measuredY, frame, slip, 3, style, true);
    EXPECT_EQ(measuredY, 400);
    EXPECT_TRUE(surface.ops.size() == 1) << "measuring draws nothing";
    EXPECT_EQ(LInvoicePrinterPrintRemittanceSlip(surface, y, frame, slip, 3, style, false), height);

    // The box's four lines (2 pixels) around the block.
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_TRUE(print_test::FillAt(fills[0], 54, 400, 487, 2));
    EXPECT_TRUE(print_test::FillAt(fills[1], 54, 400, 2, height));
    // Instruction (size 11: 20 characters of 5.5) and title (size 12 bold), 8 pixels in.
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 2u + 8u);
    EXPECT_TRUE(print_test::TextAt(texts[0], szRemText, 54, 408, 487, 11));
    EXPECT_EQ(texts[0].format.alignmentX, kLAlignCentreX);
    EXPECT_EQ(texts[0].fontSize, 11);
    EXPECT_TRUE(print_test::TextAt(texts[1], szRemTitle, 54, 419, 487, 12));
    EXPECT_EQ(texts[1].fontWeight, kLFontWeightBold);
    // The table from 431, half a line (5, of the bold row font 11) first; the rows in the
    // attributes' own size, each after half a line and with half a line and a rule pixel.
    EXPECT_EQ(texts[2].text, "請求書番号：");
    EXPECT_EQ(texts[2].fontSize, 12);
    EXPECT_EQ(texts[3].text, "INV10001");
    for (size_t i = 4; i < texts.size(); i += 2)
        EXPECT_EQ(texts[i].y - texts[i - 2].y, 5 + 12 + 5 + 1) << texts[i].text;
    EXPECT_EQ(texts[2].y, 431 + 5 + 5);
    EXPECT_EQ(y, 431 + 5 + 4 * (5 + 12 + 5 + 1));
    EXPECT_EQ(surface.pagesStarted, 1);
}

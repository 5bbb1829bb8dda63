#include "app/print/LInvoiceDetailsBlock.h"

#include "app/print/LReportLayoutData.h"
#include "llib/gen/LSystemLocale.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::FillAt;
using print_test::MakeStyle;
using print_test::ProgramSize;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::TextAt;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Recording metrics: the other-text font (12) is 6 pixels a character and 12 a line. A
// block 216 wide without decoration has a text column of 204: labels 102 wide (17
// characters) from x + 6, values 102 wide from x + 108.
class InvoiceDetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        invoice.SetPrimaryKey("INV10001");
        invoice.SetString("Date", "2024-05-10");
        // Dates as year/month/day.
        options.SetInt("PrintedDateFormat", 2);
        options.SetInt("PrintedDateOrder", kLDateOrderYearMonthDay);
        options.SetString("PrintedDateSeparator", "/");
    }
    // Label and value texts of the drawn rows, in order.
    Rows DrawnRows(bool draft = false) {
        Print(draft, 216);
        Rows rows;
        auto texts = surface.Texts();
        for (size_t i = 0; i + 1 < texts.size(); i += 2)
            rows.push_back({texts[i].text, texts[i + 1].text});
        return rows;
    }
    void Print(bool draft, int width) {
        surface.Clear();
        LReportStartPage(surface);
        LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "IPAMincho"));
        x = 300;
        y = 100;
        InvoicePrinterPrintInvoiceDetails(surface, invoice, options, invoiceOptions, style, draft,
                                          x, y, width);
    }

    LInvoice invoice;
    LOptions options;
    LInvoiceOptions invoiceOptions;
    LInvoiceStyleOptions style;
    RecordingPDF surface;
    int x = 0, y = 0;
};

} // namespace

TEST_F(InvoiceDetailsTest, RowsInOrderWithTheirConditions) {
    invoice.SetString("OrderNumber", "ORD100");
    invoice.SetString("SalesPerson", "佐藤");
    invoice.SetString("ShipBy", "宅配便");
    invoice.SetString("TrackingRef", "1234-5678");
    invoice.SetString("CustomerPO", "PO-77");
    invoice.SetInt("CustomFieldsTopCount", 3);
    invoice.SetString("CustomFieldsTopName1", "案件");
    invoice.SetString("CustomFieldsTopValue1", "A-1");
    invoice.SetString("CustomFieldsTopName3", "部署");
    invoice.SetString("CustomFieldsTopValue3", "経理");
    EXPECT_EQ(DrawnRows(), (Rows{{"日付：", "2024/05/10"},
                                 {"請求書番号：", "INV10001"},
                                 {"注文番号：", "ORD100"},
                                 {"支払い期日：", "2024/06/09"},
                                 {"営業担当者：", "佐藤"},
                                 {"発送方法：", "宅配便"},
                                 {"配送伝票番号：", "1234-5678"},
                                 {"取引先参照番号：", "PO-77"},
                                 {"案件", "A-1"},
                                 {"部署", "経理"}}));
    // Every row one line: ten rows of 12 between the paddings.
    EXPECT_EQ(y, 100 + 6 + 120 + 6);
    EXPECT_EQ(x, 300);
    // Changed labels, a draft, the switches off.
    invoiceOptions.SetString("CustomerPONumColumnTitle", "御社注文番号：");
    invoiceOptions.SetBool("PrintSalesperson", false);
    invoiceOptions.SetBool("PrintDueDate", false);
    invoice.SetInt("CustomFieldsTopCount", 1);
    EXPECT_EQ(DrawnRows(true), (Rows{{"日付：", "2024/05/10"},
                                     {"請求書番号：", "[下書き]"},
                                     {"注文番号：", "ORD100"},
                                     {"発送方法：", "宅配便"},
                                     {"配送伝票番号：", "1234-5678"},
                                     {"御社注文番号：", "PO-77"},
                                     {"案件", "A-1"}}));
    EXPECT_EQ(y, 100 + 6 + 84 + 6) << "no room for the rows left out";
}

TEST_F(InvoiceDetailsTest, DueDateByPaymentTerms) {
    struct Case {
        const char* terms;
        bool dueDate;
    } cases[] = {{"0", false}, {"1", false}, {"2", true}, {"3", true}, {"-1", true}, {"", true}};
    for (const Case& c : cases) {
        invoice.SetString("PaymentTerms", c.terms);
        Rows rows = DrawnRows();
        bool found = false;
        for (const auto& row : rows)
            found = found || row.first == "支払い期日：";
        EXPECT_EQ(found, c.dueDate) << "terms " << c.terms;
    }
    // Without a date there is no date row; the number row is always there.
    invoice.SetString("Date", "");
    invoice.SetString("PaymentTerms", "1");
    EXPECT_EQ(DrawnRows(), (Rows{{"請求書番号：", "INV10001"}}));
}

TEST_F(InvoiceDetailsTest, GeometryOfLabelsAndValues) {
    invoice.SetString("SalesPerson", "佐藤");
    // A label of two lines: its value lines up with the last one.
    invoiceOptions.SetString("InvoiceNoTitle",
                             "ご請求書の管理番号（お問い合わせ用）："); // 19 characters
    // A salesperson label wider than half the column: only its own value moves right.
    invoiceOptions.SetString("SalespersonTitle",
                             "担当営業スタッフの氏名（フルネーム）："); // 114 pixels
    Print(false, 216);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_TRUE(TextAt(texts[0], "日付：", 306, 106, 102, 12));
    // Opaque date values get a box 5 pixels wider.
    EXPECT_TRUE(TextAt(texts[1], "2024/05/10", 408, 106, 102 + 5, 12));
    EXPECT_TRUE(TextAt(texts[2], "ご請求書の管理番号（お問い合わせ用）：", 306, 118, 102, 24));
    EXPECT_TRUE(TextAt(texts[3], "INV10001", 408, 118 + 12, 102, 12));
    EXPECT_TRUE(TextAt(texts[5], "2024/06/09", 408, 142, 107, 12));
    EXPECT_TRUE(TextAt(texts[6], "担当営業スタッフの氏名（フルネーム）：", 306, 154, 114, 12));
    EXPECT_TRUE(TextAt(texts[7], "佐藤", 306 + 114, 154, 102, 12));
    EXPECT_EQ(y, 154 + 12 + 6);
    // Background styles draw transparent text: the dates keep the value width. A box
    // style has paddings of 8.
    MakeStyle(style, {{"GlobalHeaderStyle", "3"}});
    Print(false, 216);
    texts = surface.Texts();
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_TRUE(TextAt(texts[1], "2024/05/10", 308 + 100, 108, 100, 12));
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_TRUE(FillAt(fills[1], 300, 100, 2, 8 + 60 + 8));
}

TEST_F(InvoiceDetailsTest, FontAndColourGivenBack) {
    MakeStyle(style, {{"Color1Red", "0"},
                      {"Color1Green", "120"},
                      {"Color1Blue", "0"},
                      {"OtherTextColor", "1"},
                      {"OtherTextFontSize", "10"},
                      {"OtherTextAlign", "2"},
                      {"GlobalFontSize", "16"}});
    Print(false, 216);
    for (const RecordedOp& text : surface.Texts()) {
        EXPECT_EQ(text.fontSize, 10);
        EXPECT_EQ(text.colour, LGuiColorAlpha(LGuiColor(0, 120, 0), 255));
        EXPECT_EQ(text.format.alignmentX, kLAlignCentreX) << "labels and values alike";
    }
    EXPECT_EQ(ProgramSize(surface.context.font), 30) << "the caller's font";
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 0, 255));
    style.SetBool("UseGlobalTextAttributes", true);
    Print(false, 216);
    EXPECT_EQ(surface.Texts()[0].fontSize, 16);
    // A printer's scale.
    print_test::RecordingPrinter printer;
    printer.scale = 1.25;
    LReportStartPage(printer);
    int px = 0, py = 0;
    InvoicePrinterPrintInvoiceDetails(printer, invoice, options, invoiceOptions, style, false, px,
                                      py, 216);
    EXPECT_EQ(printer.Texts()[0].fontSize, 20);
}

// A custom-field count from an edited record is no reason to measure billions of rows: a
// block that did would not end within the case's time-out.
TEST_F(InvoiceDetailsTest, HugeCustomFieldCountEndsAtOnce) {
    invoice.SetString("CustomFieldsTopCount", "2000000000");
    invoice.SetString("CustomFieldsTopName2", "案件");
    invoice.SetString("CustomFieldsTopValue2", "A-1");
    Rows rows = DrawnRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3], (std::pair<std::string, std::string>("案件", "A-1")));
}

// The block on a real PDF page: labels in the left half, values in the right half.
TEST_F(InvoiceDetailsTest, OnARealPdf) {
    invoice.SetString("SalesPerson", "佐藤");
    MakeStyle(style, {{"Color1Red", "0"},
                      {"Color1Green", "0"},
                      {"Color1Blue", "200"},
                      {"GlobalHeaderStyle", "1"}});
    std::string path = image_test::TempPath("details.pdf");
    int endY = 0;
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LReportStartPage(writer);
        int bx = 300, by = 100;
        InvoicePrinterPrintInvoiceDetails(writer, invoice, options, invoiceOptions, style, false,
                                          bx, by, 240);
        endY = by;
        PrintingFunction_EndPage(writer, &style);
        ASSERT_TRUE(writer.Finish());
    }
    std::string text = print_test::PdfText(path);
    for (const char* expected : {"請求書番号：", "INV10001", "2024/05/10", "2024/06/09", "佐藤"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    for (const print_test::PdfWord& word : print_test::PdfWords(path, 1)) {
        if (word.text == "請求書番号：" || word.text == "日付：") {
            EXPECT_NEAR(word.xMin, 306, 2) << word.text;
        }
        if (word.text == "INV10001" || word.text == "2024/05/10") {
            EXPECT_NEAR(word.xMin, 306 + 114, 2) << word.text;
        }
        EXPECT_GT(word.yMin, 100) << word.text;
        EXPECT_LT(word.yMax, endY) << word.text;
    }
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    EXPECT_TRUE(print_test::SameColour(page.At(302, 102), LGuiColor(0, 0, 200)))
        << "the background";
    EXPECT_TRUE(print_test::SameColour(page.At(302, endY + 2), print_test::kWhite));
}

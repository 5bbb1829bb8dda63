#include "app/print/LDeliveryStatementComposer.h"

#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Count;
using print_test::Fields;
using print_test::LayoutText;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::TextsOf;

namespace {

constexpr const char* kRecipient = "佐藤倉庫";
constexpr const char* kDeliveryAddress = "兵庫県神戸市中央区港島1-1";

// A business with a recorded invoice of 3 lines and one of 80, both with the delivery
// fields the delivery dialog stores, the first with a salesperson.
class DeliveryStatementTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        WriteStatement("Invoices", kShort, 3, {{"SalesPerson", "鈴木"}});
        WriteStatement("Invoices", kLong, 80);
    }
    void WriteStatement(const char* list, const char* key, int lines, const Fields& more = {}) {
        Fields fields = {{"RecipientName", kRecipient},
                         {"DeliveryAddress", kDeliveryAddress},
                         {"IssuedDate", "2024-05-12"}};
        fields.insert(fields.end(), more.begin(), more.end());
        WriteInvoice(list, key, lines, fields);
    }
    std::string PrintPdf(const char* key, const char* name) {
        std::string path = image_test::TempPath(name);
        LDeliveryStatementPrinterData data(Profile(), key);
        EXPECT_TRUE(print_test::WritePdf(path, data));
        return path;
    }
    template <class S>
    void Record(S& surface, const char* key, bool smallPaper = false) {
        LDeliveryStatementPrinterData data(Profile(), key);
        data.smallPaper = smallPaper;
        print_test::RecordDocument(surface, data);
    }

    static constexpr const char* kShort = "INV20001";
    static constexpr const char* kLong = "INV20002";
};

} // namespace

// A one-page statement: its own title and notes, the recipient in place of the bill-to,
// the details rows, the lines with unit price and line total but no discount or tax
// column whatever the options say, the totals, no stamp and no page label.
TEST_F(DeliveryStatementTest, OnePageStatementOnARealPdf) {
    SetOptions("DeliveryStatement", {{"NotesText", "納品書の備考です"}});
    SetOptions("Options", {{"DisplayTaxRateColumn", "1"},
                           {"DisplayRowTaxPercentage", "1"},
                           {"DisplayRowTaxAmount", "1"},
                           {"DisplayRowTaxName", "1"}});
    SetOptions("Invoice", {{"PaidWatermark", "1"}, {"RemittanceSlip", "1"}});
    WriteStatement("Invoices", kShort, 3,
                   {{"SalesPerson", "鈴木"}, {"Item1Discount", "10"}, {"AmountPaid", "6600"}});
    std::string path = PrintPdf(kShort, "statement.pdf");
    image_test::Bytes out;
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}, &out))
        << std::string(out.begin(), out.end());
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = LayoutText(path);
    for (const char* word :
         {"納品書", "タリオン商事", "納品先：", kRecipient, kDeliveryAddress, "請求書番号：",
          "INV20001", "請求書発行日：", "納品書発行日：", "営業担当者：", "鈴木", "数量",
          "品目コード", "品名", "単価", "ボールペン3", "¥6,000", "¥6,600", "納品書の備考です"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    for (const char* word : {"割引", "税金%", "請求先", "送付先", "山田商店", "ページ", "送金伝票"})
        EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_EQ(Count(text, "入金済み"), 1u) << "the totals' row, no stamp";
}

// Without a discount column a line's amount is still the one after its discount, as the
// subtotal counts it: 2 x 1,000 less 10 % is 1,800; the undiscounted 2,000 is not printed.
TEST_F(DeliveryStatementTest, LineAmountsAreAfterTheirDiscount) {
    SetOptions("Options", {{"DontShowDiscountColumn", "0"}});
    WriteStatement("Invoices", "D10", 1, {{"Item1Discount", "10.000000"}});
    RecordingPDF surface;
    Record(surface, "D10");
    EXPECT_EQ(print_test::Count(surface, "¥1,800 "), 1u);
    EXPECT_EQ(print_test::Count(surface, "¥2,000 "), 0u);
}

// The details rows by the invoice and the options; the label column takes 110 / 200 of
// the text width, values start there.
TEST_F(DeliveryStatementTest, DetailsRows) {
    struct Case {
        const char* name;
        const char* list;
        Fields invoice;
        Fields invoiceOptions;
        std::vector<std::string> labels;
        const char* number;
    } cases[] = {
        {"recorded",
         "Invoices",
         {{"SalesPerson", "鈴木"}},
         {},
         {"請求書番号：", "請求書発行日：", "納品書発行日：", "営業担当者："},
         "D1"},
        {"draft",
         "InvoicesDrafts",
         {},
         {},
         {"請求書番号：", "請求書発行日：", "納品書発行日："},
         "[下書き]"},
        {"issue date not printed",
         "Invoices",
         {},
         {{"PrintDueDate", "0"}},
         {"請求書番号：", "請求書発行日："},
         "D3"},
        {"no dates", "Invoices", {{"Date", ""}, {"IssuedDate", ""}}, {}, {"請求書番号："}, "D4"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string key = "D" + std::to_string(++n);
        WriteStatement(c.list, key.c_str(), 2, c.invoice);
        SetOptions("Invoice", {{"PrintDueDate", "1"}});
        SetOptions("Invoice", c.invoiceOptions);
        RecordingPDF surface;
        Record(surface, key.c_str());
        std::vector<std::string> labels;
        for (const RecordedOp& op : surface.Texts())
            for (const char* label :
                 {"請求書番号：", "請求書発行日：", "納品書発行日：", "営業担当者："})
                if (op.text == label)
                    labels.push_back(op.text);
        EXPECT_EQ(labels, c.labels) << c.name;
        auto label = TextsOf(surface, "請求書番号：");
        auto number = TextsOf(surface, c.number);
        ASSERT_EQ(label.size(), 1u) << c.name;
        ASSERT_EQ(number.size(), 1u) << c.name;
        EXPECT_EQ(number[0].y, label[0].y) << c.name;
        // The block's padding is 6 at 72 pixels per inch.
        int textWidth = int(label[0].width + number[0].width);
        EXPECT_EQ(number[0].x, label[0].x - 6 + textWidth * 110 / 200) << c.name;
    }
}

// With default options: the title in the header row's right cell, the company in the
// middle row's left, the details at its right, the recipient in the bottom row's left
// cell, nothing in the ship-to cell even for an invoice with a shipping address.
TEST_F(DeliveryStatementTest, DefaultGrid) {
    WriteStatement("Invoices", kShort, 3,
                   {{"ShippingAddressRequired", "1"}, {"ShippingAddress", "京都府京都市"}});
    RecordingPDF surface;
    Record(surface, kShort);
    auto title = TextsOf(surface, "納品書");
    auto company = TextsOf(surface, print_test::kCompanyName);
    auto details = TextsOf(surface, "請求書番号：");
    auto heading = TextsOf(surface, "納品先：");
    auto recipient = TextsOf(surface, kRecipient);
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(company.size(), 1u);
    ASSERT_EQ(details.size(), 1u);
    ASSERT_EQ(heading.size(), 1u);
    ASSERT_EQ(recipient.size(), 1u);
    // The frame: 54 from the page's edges, 487 wide, cells of 163.
    EXPECT_GE(title[0].x, 54 + 2 * 163 - 163);
    EXPECT_LT(title[0].y, company[0].y);
    EXPECT_LT(company[0].x, 54 + 163);
    EXPECT_GE(details[0].x, 54 + 163);
    EXPECT_EQ(company[0].page, 1);
    EXPECT_GT(heading[0].y, details[0].y);
    EXPECT_EQ(heading[0].x, 54 + 6);
    EXPECT_GT(recipient[0].y, heading[0].y);
    EXPECT_TRUE(TextsOf(surface, "京都府京都市").empty());
    EXPECT_TRUE(TextsOf(surface, "送付先：").empty());
    EXPECT_TRUE(TextsOf(surface, "請求先：").empty());
}

// The footer band hangs from the page's bottom margin (842 - 54, 0.09 inch lower, less
// its own 0.15 inch), whatever the style's footer padding keeps free above it.
TEST_F(DeliveryStatementTest, FooterBandFromTheBottomMargin) {
    SetOptions("InvoiceStyle",
               {{"Color1Red", "0"}, {"FooterBorderStyle", "1"}, {"FooterPadding", "1"}});
    RecordingPDF surface;
    Record(surface, kShort);
    int bands = 0;
    for (const RecordedOp& fill : surface.Fills())
        bands += print_test::FillAt(fill, 54, 842 - 54 + 6 - 10, 487, 4) ? 1 : 0;
    EXPECT_EQ(bands, 1);
}

// Eighty lines over several pages labelled with the invoice number, the totals on the
// last; small paper drops the balance row.
TEST_F(DeliveryStatementTest, LongStatementOnARealPdf) {
    std::string path = PrintPdf(kLong, "long.pdf");
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    int pages = std::stoi(print_test::PdfInfo(path, "Pages"));
    ASSERT_GE(pages, 2);
    std::string all;
    for (int page = 1; page <= pages; ++page) {
        std::string text = LayoutText(path, page);
        EXPECT_EQ(Count(text, "品目コード"), 1u) << page;
        EXPECT_EQ(Count(text, "請求書番号INV20002 ページ " + std::to_string(page)), 1u) << text;
        all += text;
    }
    for (int n = 1; n <= 80; ++n)
        EXPECT_EQ(Count(all, "ボールペン" + std::to_string(n) + " "), 1u) << n;
    EXPECT_EQ(Count(all, "¥176,000"), 2u) << "the total and the balance";

    RecordingPDF small;
    Record(small, kLong, true);
    EXPECT_EQ(TextsOf(small, "¥176,000").size(), 1u) << "no balance row";
}

// Blocks placed by the options: the recipient at its margins (less the unprintable left
// offset on the printer), the table below it and below the shipping block's top; a
// company block wider than a cell takes one and a half cells.
TEST_F(DeliveryStatementTest, PositionedBlocks) {
    SetOptions("Options", {{"AddressPositioningEnabled", "1"},
                           {"CustomerAddressMarginLeft", "1"},
                           {"CustomerAddressMarginTop", "2.25"},
                           {"CustomerShippingMarginTop", "4"},
                           {"CompanyInfoPositioningEnabled", "1"}});
    // A style without a colour would take the default template's fields.
    SetOptions("InvoiceStyle", {{"Color1Red", "0"}, {"CompanyInfoWidth", "5"}});
    RecordingPrinter printer;
    print_test::SetMarginedA4(printer);
    Record(printer, kShort);
    auto heading = TextsOf(printer, "納品先：");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].x, 72 - 18 + 6);
    EXPECT_EQ(heading[0].y, 162 + 6);
    auto column = TextsOf(printer, "数量");
    ASSERT_EQ(column.size(), 1u);
    EXPECT_GE(column[0].y, 4 * 72 + 7);
    auto company = TextsOf(printer, print_test::kCompanyName);
    ASSERT_EQ(company.size(), 1u);
    // Cells of 163: the block 244 wide less its padding.
    EXPECT_EQ(company[0].x, 54 - 18 + 6);
    EXPECT_EQ(company[0].width, 244 - 12);
}

// The printer's twin draws the same texts at the same places; printed through the
// adapter on a print server the statement has the words of the saved PDF.
TEST_F(DeliveryStatementTest, PrinterTwinAndPrintJob) {
    RecordingPDF pdf;
    RecordingPrinter printer;
    Record(pdf, kLong);
    Record(printer, kLong);
    EXPECT_TRUE(print_test::SameTexts(pdf, printer));

    print_test::CupsTestServer server;
    LDeliveryStatementPrinterData data(Profile(), kShort);
    ASSERT_TRUE(print_test::PrintJob(server, data));
    EXPECT_EQ(print_test::PdfInfo(server.OutputPath(), "Pages"), "1");
    std::string paper = LayoutText(server.OutputPath());
    for (const char* word : {"納品書", "納品先：", kRecipient, "INV20001", "¥6,600"})
        EXPECT_NE(paper.find(word), std::string::npos) << word << "\n" << paper;
}

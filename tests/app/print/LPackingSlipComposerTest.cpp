#include "app/print/LPackingSlipComposer.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::LayoutText;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::Snapshot;
using print_test::TextsOf;

namespace {

bool Drawn(const print_test::Recorder& surface, const std::string& text) {
    return !TextsOf(surface, text).empty();
}

class PackingSlipComposerTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        LClockSetFixedTime(print_test::LocalTime(2024, 5, 20, 12));
        WriteInvoice("Invoices", kShort, 3,
                     {{"SalesPerson", "佐藤"},
                      {"ShipBy", "宅配便"},
                      {"CustomerPO", "PO-77"},
                      {"ShippingAddress", "京都府京都市下京区"},
                      {"Notes", "請求書だけの備考"}});
        WriteInvoice("Invoices", kLong, 80);
    }
    void TearDown() override {
        LUserSettingDeleteSection(kLItemColumnOrderSection);
        InvoiceBusinessTest::TearDown();
    }
    template <class S>
    void Record(S& surface, const char* key) {
        LPackingSlipPrinterData data(Profile(), key);
        print_test::RecordDocument(surface, data);
    }

    static constexpr const char* kShort = "INV10001";
    static constexpr const char* kLong = "INV10002";
};

} // namespace

// A real PDF of the packing slip: its title, the goods without prices, the packing slip's
// notes with the number of the empty invoice they are printed for; and the business
// folder is left byte for byte as it was, a draft under that very key included.
TEST_F(PackingSlipComposerTest, RealPdfWritesNothing) {
    SetOptions("PackingSlip", {{"NotesText", "梱包番号%NUMBER%"}, {"FooterText", "割れ物注意"}});
    SetOptions("Invoice", {{"InvoiceCommentsReplaceText", "1"}, {"DraftNumber", "7"}});
    WriteInvoice("InvoicesDrafts", "DFT7", 1, {{"Notes", "本物の下書き"}});
    auto before = Snapshot(Home().Path(".local/share"));

    std::string path = image_test::TempPath("slip.pdf");
    LPackingSlipPrinterData data(Profile(), kShort);
    ASSERT_TRUE(print_test::WritePdf(path, data));

    EXPECT_TRUE(before == Snapshot(Home().Path(".local/share")));
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = LayoutText(path);
    for (const char* word : {"梱包明細書", "INV10001", "山田商店", "京都府京都市下京区", "P101",
                             "ボールペン3", "品目コード", "数量", "梱包番号DFT7", "割れ物注意"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    for (const char* absent : {"¥", "単価", "請求書だけの備考", "ページ"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
}

// The details rows: which print, with the customer reference's label in full; the draft
// mark for a draft, whose key still labels the pages.
TEST_F(PackingSlipComposerTest, DetailsRows) {
    struct Case {
        const char* name;
        const char* list;
        Fields invoice;
        Fields invoiceOptions;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {"all",
         "Invoices",
         {{"OrderNumber", "ORD5"}, {"TrackingRef", "TR-9"}},
         {},
         {"請求書番号：", "注文番号：", "日付：", "支払い期日：", "営業担当者：", "発送方法：",
          "トラッキング番号：", "取引先参照番号：", "ORD5", "TR-9"},
         {}},
        {"no date, no due date",
         "Invoices",
         {{"Date", ""}, {"PaymentTerms", "0"}},
         {},
         {"請求書番号："},
         {"日付：", "支払い期日："}},
        {"due date switched off",
         "Invoices",
         {},
         {{"PrintDueDate", "0"}},
         {"日付："},
         {"支払い期日："}},
        // The salesperson prints whatever PrintSalesperson says.
        {"salesperson", "Invoices", {}, {{"PrintSalesperson", "0"}}, {"佐藤"}, {}},
        {"draft", "InvoicesDrafts", {}, {}, {"[下書き]"}, {"DFT3"}},
    };
    for (const Case& c : cases) {
        const char* key = strcmp(c.list, "Invoices") == 0 ? "INV20000" : "DFT3";
        Fields fields = {{"SalesPerson", "佐藤"}, {"ShipBy", "宅配便"}, {"CustomerPO", "PO-77"}};
        fields.insert(fields.end(), c.invoice.begin(), c.invoice.end());
        WriteInvoice(c.list, key, 1, fields);
        SetOptions("Invoice", {{"PrintDueDate", "1"}});
        SetOptions("Invoice", c.invoiceOptions);
        RecordingPDF surface;
        Record(surface, key);
        for (const char* text : c.shown)
            EXPECT_TRUE(Drawn(surface, text)) << c.name << ": " << text;
        for (const char* text : c.hidden)
            EXPECT_FALSE(Drawn(surface, text)) << c.name << ": " << text;
    }
    // The customer reference's long label is drawn on one line, its value after it.
    RecordingPDF surface;
    Record(surface, kShort);
    auto label = TextsOf(surface, "取引先参照番号：");
    auto value = TextsOf(surface, "PO-77");
    ASSERT_EQ(label.size(), 1u);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(label[0].height, value[0].height);
    EXPECT_EQ(value[0].x, label[0].x + label[0].width);

    // A draft over two pages: its key in the page labels.
    WriteInvoice("InvoicesDrafts", "DFT4", 80);
    RecordingPDF pages;
    Record(pages, "DFT4");
    EXPECT_GE(pages.pagesStarted, 2);
    EXPECT_TRUE(Drawn(pages, "請求書番号DFT4 ページ 1"));
    EXPECT_TRUE(Drawn(pages, "[下書き]"));
}

// Item code, description and quantity in that order, whatever the user's column order
// says; both addresses in one height, the ship-to shown even when it repeats the
// bill-to; positioned addresses lower by the title block's height.
TEST_F(PackingSlipComposerTest, ColumnsAndAddresses) {
    for (int n = 0; n < 7; ++n)
        LUserSettingSetString(kLItemColumnOrderSection,
                              ("ColumnHeader" + std::to_string(n)).c_str(),
                              std::to_string(6 - n).c_str());
    WriteInvoice("Invoices", "INV30000", 2, {{"ShippingAddress", "大阪府大阪市北区梅田2-2"}});
    RecordingPDF surface;
    Record(surface, "INV30000");
    auto code = TextsOf(surface, "品目コード"), description = TextsOf(surface, "品名"),
         quantity = TextsOf(surface, "数量");
    ASSERT_EQ(code.size(), 1u);
    ASSERT_EQ(description.size(), 1u);
    ASSERT_EQ(quantity.size(), 1u);
    EXPECT_LT(code[0].x, description[0].x);
    EXPECT_LT(description[0].x, quantity[0].x);
    auto billTo = TextsOf(surface, "請求先："), shipTo = TextsOf(surface, "送付先：");
    ASSERT_EQ(billTo.size(), 1u);
    ASSERT_EQ(shipTo.size(), 1u) << "the ship-to repeats the bill-to and is still drawn";
    EXPECT_EQ(billTo[0].y, shipTo[0].y);

    // Positioned: the title in the header row moves both addresses down by its height.
    SetOptions("Options", {{"AddressPositioningEnabled", "1"}});
    RecordingPDF positioned;
    Record(positioned, "INV30000");
    auto title = TextsOf(positioned, "梱包明細書");
    ASSERT_EQ(title.size(), 1u);
    LInvoiceStyleOptions style;
    LOptionRecordOpen(Profile(), style);
    int x = 0, y = 0;
    int titleHeight = LReportPrintTitle(positioned, style, "梱包明細書", x, y, 500, true);
    ASSERT_GT(titleHeight, 0);
    billTo = TextsOf(positioned, "請求先：");
    shipTo = TextsOf(positioned, "送付先：");
    ASSERT_EQ(billTo.size(), 1u);
    ASSERT_EQ(shipTo.size(), 1u);
    // 2.25 inch and the block's top padding of 0.09 inch.
    EXPECT_EQ(billTo[0].y, 162 + titleHeight + 6);
    EXPECT_EQ(billTo[0].x, 72 + 6);
    EXPECT_EQ(shipTo[0].x, 396 + 6);
}

// The footer band stays at its place on the last page even when the notes run past it;
// the printer draws the same texts in the same places as the PDF.
TEST_F(PackingSlipComposerTest, FooterBandAndPrinterTwin) {
    std::string lines;
    for (int n = 0; n < 20; ++n)
        lines += "注意事項\n";
    SetOptions("PackingSlip", {{"FooterText", lines}});
    SetOptions("InvoiceStyle", {{"Color1Red", "10"}, {"FooterBorderStyle", "1"}});
    RecordingPDF pdf;
    Record(pdf, kLong);
    RecordingPrinter printer;
    Record(printer, kLong);
    auto pdfTexts = pdf.Texts(), printerTexts = printer.Texts();
    ASSERT_EQ(pdfTexts.size(), printerTexts.size());
    for (size_t i = 0; i < pdfTexts.size(); ++i)
        EXPECT_TRUE(pdfTexts[i].text == printerTexts[i].text &&
                    pdfTexts[i].page == printerTexts[i].page &&
                    pdfTexts[i].x == printerTexts[i].x && pdfTexts[i].y == printerTexts[i].y)
            << pdfTexts[i].text;
    // The band's fills on the last page lie at the page height less the top margin.
    int lastPage = pdf.pagesStarted;
    double lowest = 0;
    for (const RecordedOp& op : pdf.Fills())
        if (op.page == lastPage && op.colour == LGuiColorAlpha(10, 0, 0, 255))
            lowest = std::max(lowest, op.y + op.height);
    EXPECT_GT(lowest, 700);
    EXPECT_LE(lowest, 842 - 54 + 6 + 1);
    EXPECT_TRUE(Drawn(pdf, "請求書番号INV10002 ページ " + std::to_string(lastPage)));
}

#include "app/print/LSalesDocumentComposer.h"

#include "app/print/LPrintFunctionTemplate.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

// One document type: where its records are kept and how it is printed.
enum DocumentType { kOrder, kQuote, kCreditNote };

struct TypeInfo {
    DocumentType type;
    const char* name;
    const char* list;
    const char* draftsList;
    const char* title;
    // Its option record in "Misc".
    const char* options;
};

const TypeInfo kTypes[] = {
    {kOrder, "order", "Orders", "OrdersDrafts", "注文書", "Order"},
    {kQuote, "quote", "Quotes", "QuotesDrafts", "見積書", "Quote"},
    {kCreditNote, "credit note", "CreditNotes", "CreditNotesDrafts", "貸方票", "CreditNote"},
};

template <class S>
void Print(S& surface, LProfile& profile, DocumentType type, const char* key) {
    switch (type) {
    case kOrder: {
        LOrderPrinterData data(profile, key);
        PrintingFunction(surface, data);
        break;
    }
    case kQuote: {
        LQuotePrinterData data(profile, key);
        PrintingFunction(surface, data);
        break;
    }
    case kCreditNote: {
        LCreditNotePrinterData data(profile, key);
        PrintingFunction(surface, data);
        break;
    }
    }
}

std::vector<RecordedOp> TextsOf(const print_test::Recorder& surface, const std::string& text) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Texts())
        if (op.text == text)
            found.push_back(op);
    return found;
}

// The page text of pdftotext -layout.
std::string PageText(const std::string& path, int page) {
    std::string number = std::to_string(page);
    return paint_test::ToolOutput(
        {"pdftotext", "-layout", "-enc", "UTF-8", "-f", number, "-l", number, path, "-"});
}

size_t Count(const std::string& text, const std::string& word) {
    size_t found = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++found;
    return found;
}

// A style of these fields; a style needs a colour, or it takes the default template's
// fields instead of its own.
Fields StyleFields(const Fields& fields) {
    Fields all = {{"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}};
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

// The business of the invoice tests, with documents of each type.
class SalesDocumentComposerTest : public print_test::InvoiceBusinessTest {
protected:
    // A document of the type, of that many lines, recorded or in the drafts list.
    void WriteDocument(const TypeInfo& type, const char* key, int lines, const Fields& more = {},
                       bool draft = false) {
        WriteInvoice(draft ? type.draftsList : type.list, key, lines, more);
    }
    std::string PrintPdf(const TypeInfo& type, const char* key, const std::string& name) {
        std::string path = image_test::TempPath(name);
        LReportPrinterData paper(Profile());
        LPDFWriter writer(path.c_str(), paper.GetPaperSize());
        EXPECT_TRUE(writer.IsOpen());
        Print(writer, Profile(), type.type, key);
        EXPECT_TRUE(writer.Finish());
        return path;
    }
    template <class S>
    void Record(S& surface, const TypeInfo& type, const char* key) {
        Print(surface, Profile(), type.type, key);
        EXPECT_EQ(surface.openPages, 0) << type.name << ": every page ended";
        EXPECT_EQ(surface.drawnOutsidePage, 0) << type.name;
    }
};

} // namespace

// Each type as a real PDF: a one-page document with its title, lines and totals and no
// page label; a long one over three pages, each labelled by the type's own words, every
// line once.
TEST_F(SalesDocumentComposerTest, EachTypeOnARealPdf) {
    struct Labels {
        DocumentType type;
        const char* label;
    } labels[] = {
        {kOrder, "注文番号D2の ページ "},
        {kQuote, "見積書番号D2、 ページ "},
        {kCreditNote, " ページ "},
    };
    for (const TypeInfo& type : kTypes) {
        WriteDocument(type, "D1", 3, {{"Notes", "毎度ありがとうございます"}});
        WriteDocument(type, "D2", 80);
        std::string shortPath = PrintPdf(type, "D1", std::string(type.list) + "-short.pdf");
        EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", shortPath})) << type.name;
        EXPECT_EQ(print_test::PdfInfo(shortPath, "Pages"), "1") << type.name;
        std::string text = PageText(shortPath, 1);
        for (const char* word : {type.title, "D1", "タリオン商事", "山田商店", "ボールペン1",
                                 "ボールペン3", "¥6,600", "毎度ありがとうございます"})
            EXPECT_NE(text.find(word), std::string::npos) << type.name << ": " << word << "\n"
                                                          << text;
        EXPECT_EQ(text.find("ページ"), std::string::npos) << type.name << "\n" << text;

        std::string longPath = PrintPdf(type, "D2", std::string(type.list) + "-long.pdf");
        EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", longPath})) << type.name;
        ASSERT_EQ(print_test::PdfInfo(longPath, "Pages"), "3") << type.name;
        const char* label = labels[type.type].label;
        std::string all;
        for (int page = 1; page <= 3; ++page) {
            std::string pageText = PageText(longPath, page);
            EXPECT_EQ(Count(pageText, label + std::to_string(page)), 1u) << type.name << "\n"
                                                                         << pageText;
            EXPECT_EQ(Count(pageText, "品目コード"), 1u) << type.name << " " << page;
            all += pageText;
        }
        for (int n = 1; n <= 80; ++n)
            EXPECT_EQ(Count(all, "ボールペン" + std::to_string(n) + " "), 1u) << type.name << n;
        EXPECT_EQ(Count(all, "¥176,000"), 1u) << type.name << ": the total";
    }
}

// What sets the three apart, each checked on the recording surface: the title, the drafts
// list, the address blocks, the details rows, the header band's room and the page label.
TEST_F(SalesDocumentComposerTest, DifferencesByType) {
    struct Case {
        DocumentType type;
        // The bill-to and ship-to titles, the shipping address.
        int billToTitles;
        int shipToBlocks;
        // The details labels in their order.
        std::vector<std::string> details;
        // Times the header band's room (25 pixels) lies above the title's block.
        int bandRooms;
        // The label of the long document's first page.
        const char* pageLabel;
    } cases[] = {
        {kOrder,
         1,
         1,
         {"日付：", "注文番号：", "見積書番号：", "営業担当者：", "発送方法：",
          "トラッキング番号：", "取引先参照番号："},
         1,
         "注文番号L1の ページ 1"},
        {kQuote, 1, 1, {"日付：", "見積書番号：", "営業担当者："}, 2, "見積書番号L1、 ページ 1"},
        {kCreditNote,
         0,
         0,
         {"日付：", "貸方票番号：", "注文番号：", "営業担当者："},
         1,
         " ページ 1"},
    };
    SetOptions("InvoiceStyle", StyleFields({{"HeaderBorderStyle", "3"}}));
    Fields everything = {{"QuoteNumber", "Q9"},         {"OrderNumber", "O9"},
                         {"SalesPerson", "鈴木"},       {"ShipBy", "宅配便"},
                         {"TrackingRef", "T9"},         {"CustomerPO", "PO9"},
                         {"ShippingAddress", "京都府"}, {"ShippingAddressRequired", "1"}};
    for (const Case& c : cases) {
        const TypeInfo& type = kTypes[c.type];
        SCOPED_TRACE(type.name);
        WriteDocument(type, "D1", 3, everything);
        RecordingPDF surface;
        Record(surface, type, "D1");
        EXPECT_EQ(surface.pagesStarted, 1);
        // The title below the band's room(s) and the block's padding of 6.
        auto title = TextsOf(surface, type.title);
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0].y, 54 + c.bandRooms * 25 + 6);
        // Addresses: no extra text of the customer on any of them.
        EXPECT_EQ(TextsOf(surface, "請求先：").size(), size_t(c.billToTitles));
        EXPECT_EQ(TextsOf(surface, "送付先：").size(), size_t(c.shipToBlocks));
        EXPECT_EQ(TextsOf(surface, "京都府").size(), size_t(c.shipToBlocks));
        EXPECT_EQ(TextsOf(surface, print_test::kCustomerName).size(), 1u);
        EXPECT_TRUE(TextsOf(surface, "経理部御中").empty());
        // The details labels: the texts in the date label's column, from it down.
        auto date = TextsOf(surface, "日付：");
        ASSERT_EQ(date.size(), 1u);
        std::vector<std::string> labels;
        for (const RecordedOp& op : surface.Texts())
            if (op.x == date[0].x && op.y >= date[0].y && op.y < date[0].y + 100)
                labels.push_back(op.text);
        EXPECT_EQ(labels, c.details);
        EXPECT_EQ(TextsOf(surface, "D1").size(), 1u) << "the number";

        // A draft shows its mark in the number row.
        WriteDocument(type, "DFT1", 3, {}, true);
        RecordingPDF draft;
        Record(draft, type, "DFT1");
        EXPECT_EQ(TextsOf(draft, "[下書き]").size(), 1u);
        EXPECT_TRUE(TextsOf(draft, "DFT1").empty());

        // The page label of a long document.
        WriteDocument(type, "L1", 80);
        RecordingPDF longer;
        Record(longer, type, "L1");
        EXPECT_EQ(longer.pagesStarted, 3);
        auto label = TextsOf(longer, c.pageLabel);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(label[0].page, 1);
    }
}

// What the three share and the invoice does not: the last page without the style's main
// border and with the page label in the default attributes; the footer band where it
// would lie without the footer padding, which still stops the tables higher; the notes
// text and footer text of the option record, never the document's stored copies.
TEST_F(SalesDocumentComposerTest, SharedDifferencesFromTheInvoice) {
    const LGuiColorAlpha red(200, 0, 0, 255);
    for (const TypeInfo& type : kTypes) {
        SCOPED_TRACE(type.name);
        WriteDocument(type, "L1", 80);
        SetOptions("InvoiceStyle", {{"Color1Red", "200"},
                                    {"Color1Green", "0"},
                                    {"Color1Blue", "0"},
                                    {"BorderStyle", "1"},
                                    {"OtherTextFontSize", "14"},
                                    {"FooterBorderStyle", "0"},
                                    {"FooterPadding", "0"}});
        RecordingPDF bordered;
        Record(bordered, type, "L1");
        int last = bordered.pagesStarted;
        ASSERT_GT(last, 1);
        std::vector<int> borderFills(last + 1);
        for (const RecordedOp& fill : bordered.Fills())
            borderFills[fill.page] += fill.colour == red;
        for (int page = 1; page < last; ++page)
            EXPECT_GT(borderFills[page], 0) << page;
        EXPECT_EQ(borderFills[last], 0) << "no main border on the last page";
        std::vector<RecordedOp> labels;
        for (const RecordedOp& op : bordered.Texts())
            if (op.text.find("ページ") != std::string::npos)
                labels.push_back(op);
        ASSERT_EQ(labels.size(), size_t(last));
        EXPECT_EQ(labels[0].fontSize, 13) << "the style's size, one smaller";
        EXPECT_EQ(labels[last - 1].fontSize, 10) << "Helvetica 11, one smaller";
        EXPECT_EQ(labels[last - 1].face, "Helvetica");

        // The footer band (3: 25 pixels) from 842 - 54 + 6 - 25, padding or not.
        auto footerBand = [&](const char* padding, int& rowsOnFirstPage) {
            SetOptions(
                "InvoiceStyle",
                {{"BorderStyle", "0"}, {"FooterBorderStyle", "3"}, {"FooterPadding", padding}});
            RecordingPDF surface;
            Record(surface, type, "L1");
            double top = 842;
            for (const RecordedOp& fill : surface.Fills())
                if (fill.page == surface.pagesStarted && fill.y > 600)
                    top = std::min(top, fill.y);
            rowsOnFirstPage = 0;
            for (const RecordedOp& op : surface.Texts())
                rowsOnFirstPage += op.page == 1 && op.text.rfind("ボールペン", 0) == 0;
            return top;
        };
        int rows = 0, paddedRows = 0;
        EXPECT_EQ(footerBand("0", rows), 842 - 54 + 6 - 25);
        EXPECT_EQ(footerBand("0.5", paddedRows), 842 - 54 + 6 - 25);
        EXPECT_LT(paddedRows, rows);

        SetOptions(type.options, {{"NotesText", "今の備考"}, {"FooterText", "今の脚注"}});
        WriteDocument(type, "D1", 3,
                      {{"CommonNotes", "保存された備考"}, {"CommonFootNotes", "保存された脚注"}});
        RecordingPDF notes;
        Record(notes, type, "D1");
        EXPECT_EQ(TextsOf(notes, "今の備考").size(), 1u);
        EXPECT_EQ(TextsOf(notes, "今の脚注").size(), 1u);
        EXPECT_TRUE(TextsOf(notes, "保存された備考").empty());
    }
}

// Bill-to and ship-to in the bottom row are drawn as tall as the taller; a ship-to with
// nothing to show is not drawn and the bill-to keeps its own height. A credit note's
// bill-to always has its own.
TEST_F(SalesDocumentComposerTest, AddressBlocksShareOneHeight) {
    const LGuiColorAlpha blue(0, 0, 200, 255);
    SetOptions("InvoiceStyle", StyleFields({{"Color2Red", "0"},
                                            {"Color2Green", "0"},
                                            {"Color2Blue", "200"},
                                            {"UseGlobalHeaderStyle", "0"},
                                            {"BillToShipToHeaderStyle", "2"}}));
    // The heights of the blue address backgrounds, left to right.
    auto heights = [&](const TypeInfo& type, const char* shippingAddress) {
        WriteDocument(type, "D1", 3, {{"ShippingAddress", shippingAddress}});
        RecordingPDF surface;
        Record(surface, type, "D1");
        std::vector<double> found;
        for (const RecordedOp& fill : surface.Fills())
            if (fill.colour == blue)
                found.push_back(fill.height);
        return found;
    };
    for (const TypeInfo& type : kTypes) {
        SCOPED_TRACE(type.name);
        std::vector<double> tall = heights(type, "京都府\n京都市\n中京区\n烏丸通");
        std::vector<double> none = heights(type, "");
        ASSERT_EQ(none.size(), 1u);
        if (type.type == kCreditNote) {
            EXPECT_EQ(tall, none);
            continue;
        }
        ASSERT_EQ(tall.size(), 2u);
        EXPECT_EQ(tall[0], tall[1]);
        EXPECT_GT(tall[0], none[0]);
    }
}

// The details block's columns: the label from the left padding (half of it on a credit
// note), the value from the middle of the text column to the right padding (a quarter of
// it); a long salesperson label pushes its value right; the order's customer reference
// is measured in the label column but drawn in its whole width; a draft credit note's
// number row is as tall as its number. The order's block leaves its font current.
TEST_F(SalesDocumentComposerTest, DetailsBlockColumns) {
    LOptions options;
    LOptionRecordOpen(Profile(), options);
    LInvoiceStyleOptions style;
    print_test::MakeStyle(style, {});
    SetOptions("Invoice", {{"SalespersonTitle", std::string(30, 'S') + "："}});
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(Profile(), invoiceOptions);
    const LGuiFont entryFont = LReportMakeFont(11, 400, false, "Helvetica");
    // Each block at (100, 200), the entry font current.
    int x = 100, y = 200;
    auto start = [&](RecordingPDF& surface) {
        surface.context.font.SetFont(entryFont);
        x = 100, y = 200;
    };
    auto find = [](const RecordingPDF& surface, const std::string& text) {
        auto found = TextsOf(surface, text);
        EXPECT_EQ(found.size(), 1u) << text;
        return found.empty() ? RecordedOp() : found[0];
    };

    WriteDocument(kTypes[kOrder], "O1", 1, {{"SalesPerson", "鈴木"}, {"CustomerPO", "PO9"}});
    LOrder order;
    ASSERT_TRUE(LOrderOpen(Profile(), order, "O1"));
    LOrderOptions orderOptions;
    LOptionRecordOpen(Profile(), orderOptions);
    RecordingPDF wide;
    start(wide);
    OrderPrinterPrintOrderDetails(wide, order, options, orderOptions, invoiceOptions, style, false,
                                  x, y, 300);
    // Paddings of 6: text column 288, labels 138 wide from 106, values 150 from 244.
    EXPECT_TRUE(print_test::TextAt(find(wide, "注文番号："), "注文番号：", 106, 218, 138, 12));
    EXPECT_TRUE(print_test::TextAt(find(wide, "O1"), "O1", 244, 218, 150, 12));
    // 31 characters of 6: the label widened to 186, its value from 292.
    EXPECT_TRUE(print_test::TextAt(find(wide, "鈴木"), "鈴木", 106 + 186, 230, 150, 12));
    EXPECT_EQ(print_test::ProgramSize(wide.context.font), 12) << "the block's font stays";

    RecordingPDF narrow;
    start(narrow);
    OrderPrinterPrintOrderDetails(narrow, order, options, orderOptions, invoiceOptions, style,
                                  false, x, y, 100);
    // Text column 88, label column 38: "取引先参照番号：" (48 wide) takes two lines there
    // but is drawn 48 wide, its value after it.
    RecordedOp reference = find(narrow, "取引先参照番号：");
    EXPECT_EQ(reference.width, 48);
    EXPECT_EQ(reference.height, 24);
    EXPECT_EQ(find(narrow, "PO9").x, 106 + 48);

    WriteDocument(kTypes[kCreditNote], "CN-00000000000000000000001", 1, {{"OrderNumber", "O9"}},
                  true);
    LCreditNote note;
    ASSERT_TRUE(LCreditNoteOpen(Profile(), note, "CN-00000000000000000000001"));
    LCreditNoteOptions noteOptions;
    LOptionRecordOpen(Profile(), noteOptions);
    RecordingPDF credit;
    start(credit);
    CreditNotePrinterPrintCreditNoteDetails(credit, note, options, noteOptions, invoiceOptions,
                                            style, true, x, y, 300);
    // Text column 300 - 3 - 1 = 296: labels 145 wide from 103, values 151 from 248 to the
    // block's right edge less 1. The draft's row is as tall as the 26-character number.
    EXPECT_TRUE(print_test::TextAt(find(credit, "日付："), "日付：", 103, 206, 145, 12));
    EXPECT_TRUE(print_test::TextAt(find(credit, "[下書き]"), "[下書き]", 248, 218, 151, 24));
    EXPECT_EQ(find(credit, "注文番号：").y, 218 + 24);
    EXPECT_EQ(print_test::ProgramSize(credit.context.font), 11) << "the entry font again";
}

// The printer's twin draws the same texts at the same places; blocks placed from the
// options' left margin take off the unprintable left offset.
TEST_F(SalesDocumentComposerTest, PrinterTwinOfThePdf) {
    for (const TypeInfo& type : kTypes) {
        SCOPED_TRACE(type.name);
        WriteDocument(type, "L1", 80, {{"ShippingAddress", "京都府"}});
        RecordingPDF pdf;
        RecordingPrinter printer;
        Record(pdf, type, "L1");
        Record(printer, type, "L1");
        auto pdfTexts = pdf.Texts(), printerTexts = printer.Texts();
        ASSERT_EQ(pdfTexts.size(), printerTexts.size());
        for (size_t i = 0; i < pdfTexts.size(); ++i) {
            const RecordedOp &a = pdfTexts[i], &b = printerTexts[i];
            EXPECT_TRUE(a.text == b.text && a.page == b.page && a.x == b.x && a.y == b.y &&
                        a.fontSize == b.fontSize)
                << a.text << " / " << b.text;
        }
    }
    SetOptions("Options",
               {{"CompanyInfoPositioningEnabled", "1"}, {"AddressPositioningEnabled", "1"}});
    RecordingPrinter offset;
    offset.unprintableLeft = 18;
    offset.unprintableTop = 36;
    offset.pageWidth = 595 - 36;
    offset.pageHeight = 842 - 72;
    Record(offset, kTypes[kOrder], "L1");
    auto company = TextsOf(offset, print_test::kCompanyName);
    ASSERT_EQ(company.size(), 1u);
    EXPECT_EQ(company[0].x, 54 - 18 + 6);
    auto billTo = TextsOf(offset, "請求先：");
    ASSERT_EQ(billTo.size(), 1u);
    EXPECT_EQ(billTo[0].x, 72 - 18 + 6);
    EXPECT_EQ(billTo[0].y, 162 + 6);
    auto shipTo = TextsOf(offset, "送付先：");
    ASSERT_EQ(shipTo.size(), 1u);
    EXPECT_EQ(shipTo[0].x, 396 - 18 + 6);
}

// A quote printed through the adapter on a print server and saved as a PDF: the same
// pages and words at the same places on the paper (the page labels lie 0.25 inch above
// the printable area's bottom on paper).
TEST_F(SalesDocumentComposerTest, PrintedLikeThePdf) {
    const TypeInfo& quote = kTypes[kQuote];
    WriteDocument(quote, "L1", 80, {{"ShippingAddress", "京都府"}});
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    LPrintInfoSetShared(LPrintInfo());
    LQuotePrinterData data(Profile(), "L1");
    LPrintFunctionTemplate<LQuotePrinterData> adapter(data);
    ASSERT_TRUE(LPrinter::PrintToDefaultPrinterV(adapter)) << server.LogTail();
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    std::string pdf = PrintPdf(quote, "L1", "quote.pdf");
    ASSERT_EQ(print_test::PdfInfo(server.OutputPath(), "Pages"), "3");
    for (int page = 1; page <= 3; ++page) {
        auto paper = print_test::PdfWords(server.OutputPath(), page);
        auto file = print_test::PdfWords(pdf, page);
        ASSERT_EQ(paper.size(), file.size()) << page;
        for (size_t i = 0; i < paper.size(); ++i) {
            EXPECT_EQ(paper[i].text, file[i].text) << page;
            EXPECT_NEAR(paper[i].xMin, file[i].xMin, 1) << paper[i].text;
            if (file[i].yMin < 842 - 18 - 1) {
                EXPECT_NEAR(paper[i].yMin, file[i].yMin, 1) << paper[i].text;
            }
        }
    }
}

// A document that cannot be opened prints one page: the title, the date row with the
// text of an unset date, an empty number, no lines.
TEST_F(SalesDocumentComposerTest, MissingDocumentPrintsEmpty) {
    for (const TypeInfo& type : kTypes) {
        SCOPED_TRACE(type.name);
        RecordingPDF surface;
        Record(surface, type, "NONE");
        EXPECT_EQ(surface.pagesStarted, 1);
        EXPECT_EQ(TextsOf(surface, type.title).size(), 1u);
        EXPECT_EQ(TextsOf(surface, "日付：").size(), 1u);
        EXPECT_TRUE(TextsOf(surface, "NONE").empty());
        EXPECT_TRUE(TextsOf(surface, "ボールペン1").empty());
    }
}

#include "app/print/LInvoiceComposer.h"

#include "app/data/LTotals.h"
#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/graphics/LImagePainter.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using print_test::Count;
using print_test::Fields;
using print_test::kBlue;
using print_test::kRed;
using print_test::LayoutText;
using print_test::MakeStyle;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::SameColour;
using print_test::StyleFields;
using print_test::TextsOf;

namespace {

// Local time of a day of 2024 at noon.
time_t Noon(int month, int day) {
    return print_test::LocalTime(2024, month, day, 12);
}

// A business with a one-page invoice (3 lines) and a long one (80 lines), due on
// 2024-06-09, printed on 2024-05-20 unless a test moves the clock.
class InvoiceComposerTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        LClockSetFixedTime(Noon(5, 20));
        WriteInvoice("Invoices", kShort, 3, {{"Notes", "毎度ありがとうございます"}});
        WriteInvoice("Invoices", kLong, 80);
    }
    // The invoice as a PDF file of the business's paper at 72 pixels per inch.
    std::string PrintPdf(const char* key, const char* name, const char* style = nullptr) {
        std::string path = image_test::TempPath(name);
        LInvoicePrinterData data(Profile(), key, style);
        EXPECT_TRUE(print_test::WritePdf(path, data));
        return path;
    }
    template <class S>
    void Record(S& surface, const char* key) {
        LInvoicePrinterData data(Profile(), key);
        print_test::RecordDocument(surface, data);
    }

    static constexpr const char* kShort = "INV10001";
    static constexpr const char* kLong = "INV10002";
};

} // namespace

// A one-page invoice: a sound file with embedded fonts, the title, number, lines and
// totals, and no page label.
TEST_F(InvoiceComposerTest, OnePageInvoiceOnARealPdf) {
    std::string path = PrintPdf(kShort, "short.pdf");
    image_test::Bytes out;
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}, &out))
        << std::string(out.begin(), out.end());
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    EXPECT_EQ(print_test::PdfInfo(path, "Page size"), "595 x 842 pts (A4)");
    std::string fonts = paint_test::ToolOutput({"pdffonts", path});
    EXPECT_NE(fonts.find("IPAGothic"), std::string::npos) << fonts;
    std::istringstream lines(fonts);
    int rows = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '-' || line.compare(0, 4, "name") == 0)
            continue;
        ++rows;
        EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << "embedded: " << line;
    }
    EXPECT_GT(rows, 0);
    std::string text = LayoutText(path);
    for (const char* word :
         {"請求書", "INV10001", "タリオン商事", "山田商店", "経理部御中", "ボールペン1",
          "ボールペン3", "¥6,000", "¥600", "¥6,600", "毎度ありがとうございます"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_EQ(text.find("ページ"), std::string::npos) << "a single page has no label";
    EXPECT_EQ(text.find("送付先"), std::string::npos) << "the ship-to repeats the bill-to";
}

// Eighty lines over three pages: every line once, the column titles on every page, the
// pages labelled with the invoice number, the totals on the last.
TEST_F(InvoiceComposerTest, LongInvoiceOnARealPdf) {
    std::string path = PrintPdf(kLong, "long.pdf");
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    int pages = std::stoi(print_test::PdfInfo(path, "Pages"));
    ASSERT_EQ(pages, 3);
    std::string all;
    for (int page = 1; page <= pages; ++page) {
        std::string number = std::to_string(page);
        std::string text = LayoutText(path, page);
        EXPECT_EQ(Count(text, "品目コード"), 1u) << page;
        EXPECT_EQ(Count(text, "請求書番号INV10002 ページ " + number), 1u) << text;
        all += text;
    }
    for (int n = 1; n <= 80; ++n)
        EXPECT_EQ(Count(all, "ボールペン" + std::to_string(n) + " "), 1u) << n;
    EXPECT_EQ(Count(all, "¥176,000"), 2u) << "the total and the balance";
}

// Which stamp: paid in full, else overdue, else a copy; never paid or overdue for a
// recurring template; at most one.
TEST_F(InvoiceComposerTest, WatermarkMatrix) {
    struct Case {
        const char* name;
        const char* list;
        const char* key;
        Fields invoice;
        Fields options;
        time_t now;
        eInvoiceWatermark stamp;
    } cases[] = {
        {"paid",
         "Invoices",
         "I1",
         {{"AmountPaid", "6600"}},
         {},
         Noon(5, 20),
         kLInvoiceWatermarkPaid},
        {"paid, stamp off",
         "Invoices",
         "I2",
         {{"AmountPaid", "6600"}},
         {{"PaidWatermark", "0"}},
         Noon(5, 20),
         kLInvoiceWatermarkNone},
        {"paid, stamp off, printed",
         "Invoices",
         "I3",
         {{"AmountPaid", "6600"}, {"InvLog", "2024-05-11 10:00 印刷済み\r\n"}},
         {{"PaidWatermark", "0"}, {"CopyWatermark", "1"}},
         Noon(5, 20),
         kLInvoiceWatermarkCopy},
        {"partly paid, due",
         "Invoices",
         "I4",
         {{"AmountPaid", "100"}},
         {},
         Noon(7, 1),
         kLInvoiceWatermarkOverdue},
        {"partly paid, not yet due",
         "Invoices",
         "I5",
         {{"AmountPaid", "100"}},
         {},
         Noon(6, 8),
         kLInvoiceWatermarkNone},
        {"cash on delivery",
         "Invoices",
         "I6",
         {{"PaymentTerms", "1"}},
         {},
         Noon(7, 1),
         kLInvoiceWatermarkNone},
        {"due, stamp off",
         "Invoices",
         "I7",
         {},
         {{"OverdueWatermark", "0"}},
         Noon(7, 1),
         kLInvoiceWatermarkNone},
        {"due and printed",
         "Invoices",
         "I8",
         {{"InvoiceWasPrinted", "1"}},
         {{"CopyWatermark", "1"}},
         Noon(7, 1),
         kLInvoiceWatermarkOverdue},
        {"zero total, never paid",
         "Invoices",
         "I9",
         {{"Total", "0"}},
         {},
         Noon(5, 20),
         kLInvoiceWatermarkNone},
        {"zero total, due",
         "Invoices",
         "I10",
         {{"Total", "0"}},
         {},
         Noon(7, 1),
         kLInvoiceWatermarkOverdue},
        {"recurring, paid",
         "InvoicesRecurring",
         "RCR1",
         {{"AmountPaid", "6600"}},
         {},
         Noon(7, 1),
         kLInvoiceWatermarkNone},
        {"recurring, printed",
         "InvoicesRecurring",
         "RCR2",
         {{"InvoiceWasPrinted", "1"}},
         {{"CopyWatermark", "1"}},
         Noon(7, 1),
         kLInvoiceWatermarkCopy},
    };
    for (const Case& c : cases) {
        WriteInvoice(c.list, c.key, 3, c.invoice);
        SetOptions("Invoice",
                   {{"PaidWatermark", "1"}, {"OverdueWatermark", "1"}, {"CopyWatermark", "0"}});
        SetOptions("Invoice", c.options);
        LClockSetFixedTime(c.now);
        LInvoiceOptions invoiceOptions;
        LOptionRecordOpen(Profile(), invoiceOptions);
        LInvoice invoice;
        ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, c.key));
        EXPECT_EQ(LInvoiceChooseWatermark(Profile(), invoice, invoiceOptions, c.key), c.stamp)
            << c.name;
    }
}

// The paid stamp across the frame's top in its colour, the header below it.
TEST_F(InvoiceComposerTest, StampLiesAboveTheHeader) {
    WriteInvoice("Invoices", kShort, 3, {{"AmountPaid", "6600"}});
    RecordingPDF surface;
    Record(surface, kShort);
    // The first of the two: the totals have a row of that title too.
    auto stamp = TextsOf(surface, "入金済み");
    ASSERT_EQ(stamp.size(), 2u);
    // Helvetica 24 bold: a line of 24.
    EXPECT_TRUE(print_test::TextAt(stamp[0], "入金済み", 54, 54, 487, 24));
    EXPECT_EQ(stamp[0].colour, LGuiColorAlpha(230, 72, 72, 255));
    EXPECT_EQ(stamp[0].fontSize, 24);
    auto title = TextsOf(surface, "請求書");
    ASSERT_EQ(title.size(), 1u);
    // The title block's padding of 6 below the stamp.
    EXPECT_EQ(title[0].y, 54 + 24 + 6);
}

// Where the grid starts and what it holds, by the style and the options.
TEST_F(InvoiceComposerTest, HeaderLayoutRules) {
    // The title's top, with the block's padding of 6: below the band (3: 0.26 + 0.09
    // inch, 25 pixels), or at the top when the band runs through it.
    struct BandCase {
        const char* band;
        const char* inline_;
        const char* padding;
        int titleTop;
    } bands[] = {
        {"0", "0", "0", 54 + 6},
        {"3", "0", "0", 54 + 25 + 6},
        {"3", "1", "0", 54 + 6},
        {"3", "0", "1", 54 + 72 + 25 + 6},
    };
    for (const BandCase& c : bands) {
        SetOptions("InvoiceStyle", StyleFields({{"HeaderBorderStyle", c.band},
                                                {"HeaderBorderStyleInline", c.inline_},
                                                {"HeaderPadding", c.padding}}));
        RecordingPDF surface;
        Record(surface, kShort);
        auto title = TextsOf(surface, "請求書");
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0].y, c.titleTop) << c.titleTop;
    }
    // Four empty rows still take 7 pixels each: the table's header row (half a line of
    // the bold row font, 11, first) at 54 + 28 + 5.
    SetOptions("InvoiceStyle", {{"HeaderBorderStyle", "0"},
                                {"HeaderPadding", "0"},
                                {"TextBlockRightHeader", "0"},
                                {"TextBlockMiddleLeft", "0"},
                                {"TextBlockMiddleRight", "0"},
                                {"TextBlockBottomLeft", "0"},
                                {"TextBlockBottomRight", "0"}});
    RecordingPDF empty;
    Record(empty, kShort);
    auto heading = TextsOf(empty, "数量");
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].y, 54 + 4 * 7 + 5);
    EXPECT_TRUE(TextsOf(empty, print_test::kCompanyName).empty());
}

// The ship-to block only when it differs from the bill-to (or the option lets it
// repeat); the company at a fixed position only from a whole pixel on; seven columns
// make the item table compact.
TEST_F(InvoiceComposerTest, BlocksByTheOptions) {
    struct Case {
        const char* name;
        Fields invoice;
        Fields invoiceOptions;
        Fields options;
        Fields style;
        int shipTo;
        int companyX;
        int rowFontSize;
    } cases[] = {
        // The company's name lies 6 + 7 below its block's top (the logo's gap, without a
        // logo), the grid's cell at 54.
        {"defaults", {}, {}, {}, {}, 0, 54 + 6, 11},
        {"shipping address",
         {{"ShippingAddressRequired", "1"}, {"ShippingAddress", "京都"}},
         {},
         {},
         {},
         1,
         54 + 6,
         11},
        {"same address shown", {}, {{"HideBillLabelSameAsShip", "0"}}, {}, {}, 1, 54 + 6, 11},
        {"under a pixel",
         {},
         {},
         {},
         {{"CompanyInfoLeft", "0.01"}, {"CompanyInfoTop", "0.01"}},
         0,
         54 + 6,
         11},
        {"fixed by the style",
         {},
         {},
         {},
         {{"CompanyInfoLeft", "0.5"}, {"CompanyInfoTop", "2"}},
         0,
         36 + 6,
         11},
        {"tax columns",
         {},
         {},
         {{"DisplayTaxRateColumn", "1"}, {"DisplayRowTaxName", "1"}, {"DisplayRowTaxAmount", "1"}},
         {},
         0,
         54 + 6,
         10},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string key = "B" + std::to_string(++n);
        WriteInvoice("Invoices", key.c_str(), 3, c.invoice);
        SetOptions("Invoice", {{"HideBillLabelSameAsShip", "1"}});
        SetOptions("Invoice", c.invoiceOptions);
        SetOptions("Options", {{"DisplayTaxRateColumn", "0"}});
        SetOptions("Options", c.options);
        SetOptions("InvoiceStyle", {{"CompanyInfoLeft", "0"}, {"CompanyInfoTop", "0"}});
        SetOptions("InvoiceStyle", StyleFields(c.style));
        RecordingPDF surface;
        Record(surface, key.c_str());
        EXPECT_EQ(TextsOf(surface, "送付先：").size(), size_t(c.shipTo)) << c.name;
        auto company = TextsOf(surface, print_test::kCompanyName);
        ASSERT_EQ(company.size(), 1u) << c.name;
        EXPECT_EQ(company[0].x, c.companyX) << c.name;
        auto line = TextsOf(surface, "ボールペン1");
        ASSERT_EQ(line.size(), 1u) << c.name;
        EXPECT_EQ(line[0].fontSize, c.rowFontSize) << c.name;
    }
}

// A caller that asked for the paper first composes with that reading of "Options" (the
// paper and the document of one version, read once); a later printout of the same data
// reads the record anew.
TEST_F(InvoiceComposerTest, ThePaperReadingServesOnePrintout) {
    SetOptions("Options", {{"DisplayTaxRateColumn", "0"}});
    LInvoicePrinterData data(Profile(), kShort);
    EXPECT_EQ(data.GetPaperSize(), LPrint::kPaperA4);
    SetOptions(
        "Options",
        {{"DisplayTaxRateColumn", "1"}, {"DisplayRowTaxName", "1"}, {"DisplayRowTaxAmount", "1"}});
    RecordingPDF first, second;
    print_test::RecordDocument(first, data);
    print_test::RecordDocument(second, data);
    auto before = TextsOf(first, "ボールペン1"), after = TextsOf(second, "ボールペン1");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(before[0].fontSize, 11);
    EXPECT_EQ(after[0].fontSize, 10);
}

// The slip g below the last block when it fits; else at the top of a page of its own,
// after the page before got its furniture.
TEST_F(InvoiceComposerTest, RemittanceSlipPlacement) {
    SetOptions("Invoice", {{"RemittanceSlip", "1"}});
    RecordingPDF fits;
    Record(fits, kShort);
    EXPECT_EQ(fits.pagesStarted, 1);
    auto notes = TextsOf(fits, "毎度ありがとうございます");
    auto instruction = TextsOf(fits, szRemText);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(instruction.size(), 1u);
    EXPECT_EQ(instruction[0].y, notes[0].y + notes[0].height + 6 + 6);
    EXPECT_EQ(TextsOf(fits, "送金伝票").size(), 1u);

    // Notes that run past the page: the slip goes to a new page.
    std::string lines;
    for (int n = 0; n < 70; ++n)
        lines += "備考\n";
    WriteInvoice("Invoices", kShort, 3, {{"Notes", lines}});
    RecordingPDF moved;
    Record(moved, kShort);
    instruction = TextsOf(moved, szRemText);
    ASSERT_EQ(instruction.size(), 1u);
    EXPECT_EQ(instruction[0].page, moved.pagesStarted);
    EXPECT_EQ(instruction[0].y, 54 + 6);
    std::string before = "請求書番号INV10001 ページ " + std::to_string(moved.pagesStarted - 1);
    auto label = TextsOf(moved, before);
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0].page, moved.pagesStarted - 1);
}

// Page starts and ends on the printer: one of each per page, the style's layer-3 images
// before every end, layer 1 on the first page only, layer 2 on the last only.
TEST_F(InvoiceComposerTest, PagesAndImageLayersOnThePrinter) {
    print_test::WriteStylePicture("first.png", 2, 2, kRed);
    print_test::WriteStylePicture("last.png", 2, 2, kBlue);
    print_test::WriteStylePicture("every.png", 2, 2, kRed);
    SetOptions("InvoiceStyle", {{"Color1Red", "0"},
                                {"Images", "3"},
                                {"Image1", "first.png"},
                                {"Image1w", "1"},
                                {"Image1h", "1"},
                                {"Image1z", "1"},
                                {"Image2", "last.png"},
                                {"Image2x", "2"},
                                {"Image2w", "1"},
                                {"Image2h", "1"},
                                {"Image2z", "2"},
                                {"Image3", "every.png"},
                                {"Image3x", "4"},
                                {"Image3w", "1"},
                                {"Image3h", "1"},
                                {"Image3z", "3"}});
    RecordingPrinter surface;
    Record(surface, kLong);
    ASSERT_EQ(surface.pagesStarted, 3);
    std::vector<std::string> sequence;
    for (const RecordedOp& op : surface.ops) {
        if (op.kind == RecordedOp::kStartPage)
            sequence.push_back("start");
        else if (op.kind == RecordedOp::kEndPage)
            sequence.push_back("end");
        else if (op.kind == RecordedOp::kImage)
            sequence.push_back("layer" + std::to_string(op.x == 0 ? 1 : op.x == 144 ? 2 : 3));
    }
    EXPECT_EQ(sequence,
              (std::vector<std::string>{"start", "layer1", "layer3", "end", "start", "layer3",
                                        "end", "start", "layer2", "layer3", "end"}));
}

// The printer's twin draws the same texts at the same places as the PDF composer; blocks
// placed from the options' left margin take off the unprintable left offset, their top
// stays.
TEST_F(InvoiceComposerTest, PrinterTwinOfThePdf) {
    RecordingPDF pdf;
    RecordingPrinter printer;
    Record(pdf, kLong);
    Record(printer, kLong);
    EXPECT_TRUE(print_test::SameTexts(pdf, printer));

    SetOptions("Options",
               {{"CompanyInfoPositioningEnabled", "1"}, {"AddressPositioningEnabled", "1"}});
    RecordingPrinter offset;
    print_test::SetMarginedA4(offset);
    Record(offset, kShort);
    auto company = TextsOf(offset, print_test::kCompanyName);
    ASSERT_EQ(company.size(), 1u);
    // Its name 6 + 7 below the block's top (the logo's gap, without a logo).
    EXPECT_EQ(company[0].x, 54 - 18 + 6);
    EXPECT_EQ(company[0].y, 54 + 6 + 7);
    auto billTo = TextsOf(offset, "請求先：");
    ASSERT_EQ(billTo.size(), 1u);
    EXPECT_EQ(billTo[0].x, 72 - 18 + 6);
    EXPECT_EQ(billTo[0].y, 162 + 6);
}

// The same invoice printed through the adapter on a print server and saved as a PDF:
// the same pages and words, at the same places on the paper (the page labels lie 0.25
// inch above the printable area's bottom on paper).
TEST_F(InvoiceComposerTest, PrintedLikeThePdf) {
    print_test::CupsTestServer server;
    LInvoicePrinterData data(Profile(), kLong);
    ASSERT_TRUE(print_test::PrintJob(server, data));
    std::string pdf = PrintPdf(kLong, "long.pdf");
    ASSERT_EQ(print_test::PdfInfo(server.OutputPath(), "Pages"), "3");
    EXPECT_TRUE(print_test::SameWordsOnPaper(server.OutputPath(), pdf, 3));
}

// A style thumbnail: the invoice drawn by the template's name into a 595 x 842 bitmap.
// A name the style store does not hold takes the business's own style.
TEST_F(InvoiceComposerTest, ThumbnailOfANamedStyle) {
    // The style store is made once per process, in the first test's home.
    std::string folder =
        std::string(LStyleOptionsGetDataStoreFolder().GetStoreFolder()) + "/" + kLTemplatesListName;
    LFile::CreateFolderTree(folder.c_str());
    LInvoiceTemplateList templates;
    LInvoiceStyleOptions blue;
    templates.CreateNewRecord(blue, "T1");
    print_test::SetFields(blue, {{"Name", "青"},
                                 {"Color1Red", "0"},
                                 {"Color1Green", "0"},
                                 {"Color1Blue", "200"},
                                 {"BorderStyle", "3"}});
    ASSERT_TRUE(blue.Flush());
    SetOptions(
        "InvoiceStyle",
        {{"Color1Red", "200"}, {"Color1Green", "0"}, {"Color1Blue", "0"}, {"BorderStyle", "1"}});
    LImageBuffer bitmap;
    bitmap.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 595, 842, false));
    LInvoicePrinterData data(Profile(), kShort, "青");
    {
        LImageBufferPainter painter(bitmap);
        LPaintSurface::Clear(painter.context, LGuiColorAlpha(255, 255, 255, 255));
        TemplatePrintPreviewSurface surface(painter);
        EXPECT_EQ(surface.pageWidth, 595);
        EXPECT_EQ(surface.pageHeight, 842);
        PrintingFunction(surface, data);
        EXPECT_EQ(surface.openPages, 0);
    }
    ASSERT_EQ(bitmap.GetFormat().width, 595);
    ASSERT_EQ(bitmap.GetFormat().height, 842);
    auto at = [&bitmap](int x, int y) {
        LPixelColour c;
        memcpy(&c, bitmap.GetData() + size_t(y) * bitmap.GetFormat().stride + 4 * size_t(x),
               sizeof c);
        return LGuiColor(c.red, c.green, c.blue);
    };
    // Where the recording puts the border's top edge (the first fill) and the title.
    RecordingPrinter named;
    PrintingFunction(named, data);
    auto fills = named.Fills();
    ASSERT_FALSE(fills.empty());
    const RecordedOp& top = fills[0];
    EXPECT_EQ(top.colour, LGuiColorAlpha(0, 0, 200, 255));
    EXPECT_TRUE(SameColour(at(int(top.x + top.width / 2), int(top.y + top.height / 2)), kBlue));
    auto title = TextsOf(named, "請求書");
    ASSERT_EQ(title.size(), 1u);
    int ink = 0;
    for (int y = int(title[0].y); y < int(title[0].y + title[0].height); ++y)
        for (int x = int(title[0].x); x < int(title[0].x + title[0].width); ++x)
            ink += at(x, y).GetRed8() < 128;
    EXPECT_GT(ink, 50) << "the title is drawn";
    EXPECT_TRUE(SameColour(at(297, 500), print_test::kWhite));
    for (const char* fallback : {"無い", ""}) {
        LInvoicePrinterData own(Profile(), kShort, fallback);
        RecordingPrinter recorded;
        PrintingFunction(recorded, own);
        ASSERT_FALSE(recorded.Fills().empty());
        EXPECT_EQ(recorded.Fills()[0].colour, LGuiColorAlpha(200, 0, 0, 255)) << fallback;
    }
    tallion_test::RemoveTree(folder);
}

// One invoice at one clock is the same file, byte for byte; another clock changes only
// the creation date.
TEST_F(InvoiceComposerTest, TheClockAloneDatesTheFile) {
    auto bytes = [](const std::string& path) {
        image_test::Bytes file = image_test::ReadFileBytes(path);
        return std::string(file.begin(), file.end());
    };
    std::string first = bytes(PrintPdf(kShort, "first.pdf"));
    std::string again = bytes(PrintPdf(kShort, "again.pdf"));
    EXPECT_TRUE(first == again);

    LClockSetFixedTime(Noon(5, 20) + 90 * 60 + 7);
    std::string later = bytes(PrintPdf(kShort, "later.pdf"));
    const std::string kDate = "/CreationDate (D:";
    size_t date = first.find(kDate);
    ASSERT_NE(date, std::string::npos);
    ASSERT_EQ(later.find(kDate), date);
    size_t end = first.find(')', date);
    ASSERT_EQ(later.size(), first.size());
    EXPECT_EQ(first.substr(date, end - date), kDate + "20240520030000Z");
    EXPECT_EQ(later.substr(date, end - date), kDate + "20240520043007Z");
    EXPECT_TRUE(later.substr(0, date) == first.substr(0, date));
    EXPECT_TRUE(later.substr(end) == first.substr(end));
}

// A printout reads records and writes none, whatever the style lacks.
TEST_F(InvoiceComposerTest, PrintingWritesNoRecord) {
    SetOptions("InvoiceStyle", {{"BorderStyle", "2"}});
    SetOptions("Company", {{"LogoJpeg", "/gone/logo.png"}});
    SetOptions(
        "Invoice",
        {{"StampsEnabled", "1"}, {"LeftStampEnabled", "1"}, {"LeftStampPath", "/gone/stamp.png"}});
    auto snapshot = [this]() {
        std::map<std::string, image_test::Bytes> files;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(Home().Path(".local/share")))
            if (entry.is_regular_file())
                files[entry.path().string()] = image_test::ReadFileBytes(entry.path().string());
        return files;
    };
    auto before = snapshot();
    PrintPdf(kShort, "short.pdf");
    PrintPdf(kLong, "long.pdf", "無い");
    EXPECT_TRUE(before == snapshot());
}

// An invoice that cannot be opened prints empty on one page; margins that leave no room
// for a table row end the document instead of making pages without end.
TEST_F(InvoiceComposerTest, NothingToPrintAndNoRoom) {
    RecordingPDF missing;
    Record(missing, "NONE");
    EXPECT_EQ(missing.pagesStarted, 1);
    EXPECT_TRUE(TextsOf(missing, "ボールペン1").empty());
    EXPECT_EQ(TextsOf(missing, "請求書").size(), 1u);

    SetOptions("Options", {{"MarginTopBottom", "5.8"}});
    RecordingPDF cramped;
    Record(cramped, kLong);
    EXPECT_LE(cramped.pagesStarted, 3);
}

namespace {

// The minor units of a printed yen amount ("¥54,122 ", "-¥1,000").
long long PrintedYen(const std::string& text) {
    long long value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
    return text.find('-') != std::string::npos ? -value : value;
}

} // namespace

// Random documents of lines with decimal quantities, decimal discounts and two taxes: the
// line totals the invoice prints add up to the subtotal it prints, and each is the amount
// the data layer computes for its line.
TEST_F(InvoiceComposerTest, PrintedLineTotalsAddUpToThePrintedSubtotal) {
    SetOptions("Options", {{"DontShowDiscountColumn", "0"}});
    SetOptions("Tax", {{"TaxSystem", "2"},
                       {"TaxName1", "消費税"},
                       {"TaxRate1", "10.000000/0.000000/0"},
                       {"TaxName2", "軽減税率"},
                       {"TaxRate2", "8.000000/0.000000/0"},
                       {"DefaultRate", "1"}});
    const char* taxes[] = {"消費税", "軽減税率", "無し"};
    std::mt19937 random(20240520);
    auto below = [&random](int n) { return static_cast<int>(random() % unsigned(n)); };
    for (int document = 0; document < 25; ++document) {
        LInvoice invoice;
        ASSERT_TRUE(OpenInvoice("Invoices", kShort, invoice));
        int lines = 1 + below(8);
        invoice.SetInt("ItemCount", lines);
        invoice.SetString("UseOldTaxRates", "0");
        for (int i = 0; i < lines; ++i) {
            char code[16], qty[32], discount[32];
            snprintf(code, sizeof code, "P%d", i);
            snprintf(qty, sizeof qty, "%d.%03d000", below(30), below(1000));
            snprintf(discount, sizeof discount, "%d.%d00000", below(3) ? 0 : below(100), below(10));
            invoice.SetString(LQVItemField(i, "Code"), code);
            invoice.SetString(LQVItemField(i, "Qty"), qty);
            invoice.SetInt64(LQVItemField(i, "UnitValue"), 1 + below(99999));
            invoice.SetString(LQVItemField(i, "Discount"), discount);
            invoice.SetString(LQVItemField(i, "TaxName"), taxes[i == 0 ? 0 : below(3)]);
        }
        ASSERT_TRUE(LInvoiceSumTotals(Profile(), invoice));
        ASSERT_TRUE(invoice.Flush());

        RecordingPDF surface;
        Record(surface, kShort);
        auto texts = surface.Texts();
        // The line totals stand in the last item column, under its title; they alone end
        // in a space there.
        auto title = std::find_if(texts.begin(), texts.end(),
                                  [](const RecordedOp& op) { return op.text == "合計"; });
        ASSERT_NE(title, texts.end());
        std::vector<long long> printed;
        for (const RecordedOp& op : texts)
            if (op.x == title->x && op.y > title->y && !op.text.empty() && op.text.back() == ' ')
                printed.push_back(PrintedYen(op.text));
        ASSERT_EQ(printed.size(), size_t(lines)) << document;
        long long sum = 0;
        for (int i = 0; i < lines; ++i) {
            long long amount = 0;
            ASSERT_TRUE(LQVGetItemTotal(invoice, i, false, 0, amount));
            EXPECT_EQ(printed[i], amount) << document << " line " << i;
            sum += printed[i];
        }
        RecordedOp label = print_test::OnlyTextOf(surface, "小計");
        auto subtotal = std::find_if(texts.begin(), texts.end(), [&](const RecordedOp& op) {
            return op.y == label.y && op.x > label.x && !op.text.empty();
        });
        ASSERT_NE(subtotal, texts.end()) << document;
        EXPECT_EQ(PrintedYen(subtotal->text), sum) << document;
    }
}

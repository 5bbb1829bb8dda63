#include "app/print/LPlainReportHeader.h"

#include "app/data/LCompanyOptions.h"
#include "app/print/LInvoiceTemplateList.h"
#include "llib/gen/LFile.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using print_test::FaceOf;
using print_test::FileExists;
using print_test::ImageAt;
using print_test::kGreen;
using print_test::ProgramSize;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::TextAt;
using print_test::WriteImagesPicture;
using tallion_test::ReadFileBytes;

namespace {

// Recording metrics: the name font (Helvetica 12 bold) is 6 pixels a character and 12 a
// line, the detail font (11) 5.5 and 11, the title font (20) 10 and 20.
constexpr const char* kName = "Tallion商事";
constexpr const char* kNumber = "T1234567890123";
constexpr const char* kAddress = "東京都千代田区丸の内1-2-3";
constexpr const char* kContact = "03-1234-5678";

class PlainHeaderTest : public print_test::BusinessTest {
protected:
    void SetUp() override {
        BusinessTest::SetUp();
        StoreCompany(
            {{"Name", kName}, {"Number", kNumber}, {"Address", kAddress}, {"Contact", kContact}});
    }
    void StoreCompany(const print_test::Fields& fields) {
        LCompanyOptions company;
        LOptionRecordOpen(Profile(), company);
        print_test::SetFields(company, fields);
        ASSERT_TRUE(company.Flush());
    }
    void SetLogo(int width, int height) {
        StoreCompany({{"LogoJpeg", WriteImagesPicture("logo.png", width, height, kGreen)}});
    }
    // The block at (36, 100) on a page with a caller's font current.
    void Print(bool logoAbove, int width, double logoHeight = 0.75) {
        surface.Clear();
        LReportStartPage(surface);
        LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "IPAMincho"));
        x = 36;
        y = 100;
        PrintCompanyDetails(surface, Profile(), x, y, logoAbove, logoHeight, width);
    }

    RecordingPDF surface;
    int x = 0, y = 0;
};

} // namespace

TEST_F(PlainHeaderTest, TextRunsToTheMiddleOfThePage) {
    // Width 0 at x 36 on a page 595 wide: 297 - 36 = 261.
    Print(false, 0);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(TextAt(texts[0], kName, 36, 100, 261, 12));
    EXPECT_EQ(texts[0].face, "Helvetica");
    EXPECT_EQ(texts[0].fontWeight, 700);
    EXPECT_TRUE(TextAt(texts[1], kNumber, 36, 112, 261, 11));
    EXPECT_EQ(texts[1].fontSize, 11);
    EXPECT_EQ(texts[1].fontWeight, 400);
    EXPECT_TRUE(TextAt(texts[2], kAddress, 36, 123, 261, 11));
    EXPECT_TRUE(TextAt(texts[3], kContact, 36, 134, 261, 11));
    EXPECT_EQ(y, 145);
    EXPECT_EQ(x, 36);
    // The name font is left current.
    EXPECT_EQ(ProgramSize(surface.context.font), 12);
    EXPECT_EQ(surface.context.font.GetWeight(), 700);
    // A given width is used as it is.
    Print(false, 60);
    EXPECT_EQ(surface.Texts()[0].width, 60);
    EXPECT_EQ(surface.Texts()[2].height, 22) << "wrapped in 60";
}

// An empty number takes no line; an empty address or contact is still drawn, taking the
// height the primitive gives an empty text (none).
TEST_F(PlainHeaderTest, EmptyParts) {
    StoreCompany({{"Number", ""}, {"Address", ""}});
    Print(false, 0);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(TextAt(texts[0], kName, 36, 100, 261, 12));
    EXPECT_TRUE(TextAt(texts[1], "", 36, 112, 261, 0));
    EXPECT_TRUE(TextAt(texts[2], kContact, 36, 112, 261, 11));
    EXPECT_EQ(y, 123);
}

TEST_F(PlainHeaderTest, LogoAboveOrAtTheLeft) {
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight;
        bool logoAbove;
        int logoWidth;
        int textX, textY, textWidth;
        int endY;
    } cases[] = {
        // 1.5 times as wide as high: at the left, 81 x 54, the text beside it.
        {"at the left", 150, 100, false, 81, 36 + 81 + 14, 100, 261 - 81, 100 + 54},
        // The text is shorter than the logo above it: the block ends a logo height below.
        {"above when asked", 150, 100, true, 81, 36, 100 + 54 + 7, 261, 161 + 54},
        // Three times as wide as high: always above.
        {"above when wide", 600, 200, false, 162, 36, 100 + 54 + 7, 261, 161 + 54},
        // Above, limited to the text width: squeezed.
        {"squeezed above", 2000, 100, true, 261, 36, 100 + 54 + 7, 261, 161 + 54},
    };
    for (const Case& c : cases) {
        SetLogo(c.pictureWidth, c.pictureHeight);
        Print(c.logoAbove, 0);
        auto images = surface.Of(RecordedOp::kImage);
        ASSERT_EQ(images.size(), 1u) << c.name;
        EXPECT_TRUE(ImageAt(images[0], 36, 100, c.logoWidth, 54)) << c.name;
        auto texts = surface.Texts();
        ASSERT_EQ(texts.size(), 4u) << c.name;
        EXPECT_TRUE(TextAt(texts[0], kName, c.textX, c.textY, c.textWidth, 12)) << c.name;
        EXPECT_EQ(y, c.endY) << c.name;
        EXPECT_EQ(x, c.textX) << c.name;
    }
}

// A wide logo that is not limited by the text is limited by the width given, else by the
// width of the business's page frame.
TEST_F(PlainHeaderTest, WideLogoLimitedByTheFrame) {
    SetLogo(2000, 100);
    Print(false, 0);
    ASSERT_EQ(surface.Of(RecordedOp::kImage).size(), 1u);
    EXPECT_EQ(surface.Of(RecordedOp::kImage)[0].width, 487) << "the frame of A4 less margins";
    Print(false, 300);
    EXPECT_EQ(surface.Of(RecordedOp::kImage)[0].width, 300);
    // The business's style with a border takes room from the frame.
    {
        LInvoiceStyleOptions style;
        LOptionRecordOpen(Profile(), style);
        print_test::SetFields(style, {{"BorderStyle", "8"},
                                      {"Color1Red", "200"},
                                      {"Color1Green", "0"},
                                      {"Color1Blue", "0"}});
        ASSERT_TRUE(style.Flush());
    }
    EXPECT_EQ(GetLayoutWidth(surface, Profile()), 425);
    Print(false, 0);
    EXPECT_EQ(surface.Of(RecordedOp::kImage)[0].width, 425);
}

// Reading the business's records for a printout never writes them: not the logo path
// repaired for the printout, not a style without colours that takes the default
// template's fields.
TEST_F(PlainHeaderTest, ReadingWritesNothing) {
    WriteImagesPicture("logo.png", 150, 100, kGreen);
    StoreCompany({{"LogoJpeg", "/Volumes/Old Disk/logo.png"}});
    {
        LInvoiceStyleOptions style;
        LOptionRecordOpen(Profile(), style);
        style.SetInt("BorderStyle", 2);
        ASSERT_TRUE(style.Flush());
    }
    // The default template, whose fields a style without colours takes.
    std::string templates =
        std::string(LStyleOptionsGetDataStoreFolder().GetStoreFolder()) + "/" + kLTemplatesListName;
    LFile::CreateFolderTree(templates.c_str());
    struct Removed {
        ~Removed() { tallion_test::RemoveTree(folder); }
        std::string folder;
    } removeTemplates{templates};
    {
        LInvoiceTemplateList list;
        LRecord record;
        list.CreateNewRecord(record, "1");
        print_test::SetFields(record, {{"BorderStyle", "8"}, {"Color1Red", "40"}});
        ASSERT_TRUE(record.Flush());
    }
    std::string company = ReadFileBytes(MiscFile("Company"));
    std::string style = ReadFileBytes(MiscFile("InvoiceStyle"));
    Print(false, 0);
    EXPECT_EQ(surface.Of(RecordedOp::kImage).size(), 1u) << "found in the images folder";
    EXPECT_EQ(GetLayoutWidth(surface, Profile()), 425) << "the template's border";
    EXPECT_EQ(ReadFileBytes(MiscFile("Company")), company);
    EXPECT_EQ(ReadFileBytes(MiscFile("InvoiceStyle")), style);
    // A business without a company record gets empty details and keeps having none.
    unlink(MiscFile("Company").c_str());
    char name[kLFixedBufferSize] = "x", number[kLFixedBufferSize] = "x",
         logo[kLFixedBufferSize] = "x";
    LStringLongTemplate<char> address, contact;
    GetCompanyDetails(Profile(), name, number, address, contact, logo);
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(number, "");
    EXPECT_STREQ(logo, "");
    EXPECT_EQ(address.GetLength(), 0u);
    EXPECT_FALSE(FileExists(MiscFile("Company")));
}

TEST_F(PlainHeaderTest, LogoOutsideTheImagesFolderIsLeftOut) {
    std::string outside =
        print_test::WritePictureAt(image_test::TempPath("logo.png"), 150, 100, kGreen);
    StoreCompany({{"LogoJpeg", outside}});
    char name[kLFixedBufferSize], number[kLFixedBufferSize], logo[kLFixedBufferSize];
    LStringLongTemplate<char> address, contact;
    GetCompanyDetails(Profile(), name, number, address, contact, logo);
    EXPECT_STREQ(name, kName);
    EXPECT_STREQ(logo, "");
    Print(false, 0);
    EXPECT_TRUE(surface.Of(RecordedOp::kImage).empty());
    EXPECT_EQ(surface.Texts()[0].x, 36);
}

TEST_F(PlainHeaderTest, TitleAtTheRightOfTheFrame) {
    LOptions options;
    LReportLayoutData frame(options, surface, false, nullptr);
    LReportStartPage(surface);
    LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "IPAMincho"));
    // A negative y starts at the frame's top; the title font restores the caller's.
    int y = -1;
    LReportPrintTitle(surface, frame, "売上レポート", y);
    EXPECT_EQ(y, 54 + 20 + 18);
    // 30 characters wrap at 24 in the right half (243).
    std::string wide(30, 'W');
    LReportPrintTitle(surface, frame, wide.c_str(), y);
    EXPECT_EQ(y, 92 + 40 + 18);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(TextAt(texts[0], "売上レポート", 54 + 243, 54, 243, 20));
    EXPECT_EQ(texts[0].format.alignmentX, kLAlignRight);
    EXPECT_EQ(texts[0].face, "Helvetica");
    EXPECT_EQ(texts[0].fontWeight, 700);
    EXPECT_EQ(texts[1].height, 40);
    EXPECT_EQ(FaceOf(surface.context.font), "IPAMincho");
    EXPECT_EQ(ProgramSize(surface.context.font), 30);
}

TEST_F(PlainHeaderTest, PrinterScalesTheFonts) {
    RecordingPrinter printer;
    printer.scale = 2;
    LOptions options;
    LReportLayoutData frame(options, printer, false, nullptr);
    LReportStartPage(printer);
    int y = 0;
    LReportPrintTitle(printer, frame, "売上", y);
    int x = 36;
    PrintCompanyDetails(printer, Profile(), x, y, false, 0.75, 200);
    auto texts = printer.Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].fontSize, 40);
    EXPECT_EQ(texts[1].fontSize, 24);
    EXPECT_EQ(texts[2].fontSize, 22);
    // 11 x 1.25 = 13.75 becomes 14.
    printer.scale = 1.25;
    printer.Clear();
    PrintCompanyDetails(printer, Profile(), x, y, false, 0.75, 200);
    EXPECT_EQ(printer.Texts()[1].fontSize, 14);
    EXPECT_EQ(printer.Texts()[0].fontSize, 15);
}

// The plain header of a report on a real PDF page: the title at the right, the logo at
// the left with the company's details beside it.
TEST_F(PlainHeaderTest, OnARealPdf) {
    SetLogo(150, 100);
    std::string path = image_test::TempPath("report.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LOptions options;
        LReportLayoutData frame(options, writer, false, nullptr);
        LReportStartPage(writer);
        int y = -1;
        LReportPrintTitle(writer, frame, "売上レポート", y);
        int x = frame.left;
        PrintCompanyDetails(writer, Profile(), x, y, false, 0.75, 0);
        EXPECT_EQ(x, 54 + 81 + 14);
        PrintingFunction_EndPage(writer, nullptr);
        ASSERT_TRUE(writer.Finish());
    }
    std::string text = print_test::PdfText(path);
    for (const char* expected : {"売上レポート", kName, kNumber, kAddress, kContact})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    double titleRight = 0, titleBottom = 0, nameX = 0, nameY = 0;
    for (const print_test::PdfWord& word : print_test::PdfWords(path, 1)) {
        if (word.text == "売上レポート") {
            titleRight = word.xMax;
            titleBottom = word.yMax;
        }
        if (word.text == kName) {
            nameX = word.xMin;
            nameY = word.yMin;
        }
    }
    EXPECT_NEAR(titleRight, 54 + 487 - 1, 3);
    EXPECT_NEAR(nameX, 54 + 81 + 14, 2);
    EXPECT_GT(nameY, titleBottom);
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    ASSERT_EQ(page.width, 595);
    // The logo, 81 x 54, level with the name.
    EXPECT_TRUE(print_test::SameColour(page.At(54 + 40, int(nameY) + 20), kGreen));
    EXPECT_TRUE(print_test::SameColour(page.At(54 + 90, int(nameY) + 40), print_test::kWhite));
}

// The plain header exists for the printer surface too.
template void LReportPrintTitle<LPrintSurface>(LPrintSurface&, const LReportLayoutData&,
                                               const char*, int&);
template void PrintCompanyDetails<LPrintSurface>(LPrintSurface&, const LProfile&, int&, int&, bool,
                                                 double, int);

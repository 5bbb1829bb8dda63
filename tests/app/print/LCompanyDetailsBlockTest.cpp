#include "app/print/LCompanyDetailsBlock.h"

#include "app/print/LReportLayoutData.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::FaceOf;
using print_test::FillAt;
using print_test::ImageAt;
using print_test::kBlue;
using print_test::kGreen;
using print_test::kRed;
using print_test::MakeStyle;
using print_test::ProgramSize;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;
using print_test::TextAt;
using print_test::WriteImagesPicture;

namespace {

// Recording metrics: the name (company-name font, 13) is 6.5 pixels a character and 13
// a line, the details (other-text font, 12) 6 and 12. The address has two lines, the
// first 15 characters (90 pixels) long.
constexpr const char* kName = "Tallion商事";
constexpr const char* kNumber = "T1234567890123";
constexpr const char* kAddress = "東京都千代田区丸の内1-2-3\r\n丸の内ビル5階";
constexpr const char* kContact = "03-1234-5678";

class CompanyDetailsTest : public print_test::BusinessTest {
protected:
    void SetUp() override {
        BusinessTest::SetUp();
        company.SetString("Name", kName);
        company.SetString("Number", kNumber);
        company.SetString("Address", kAddress);
        company.SetString("Contact", kContact);
    }
    void SetLogo(int width, int height) {
        company.SetString("LogoJpeg",
                          WriteImagesPicture("logo.png", width, height, kGreen).c_str());
    }
    // The block at (40, 100), 300 wide, on a page with a caller's font current.
    void Print(int blockStyle, bool includeLogo, double logoHeight, bool smallPaper = false,
               const print_test::Fields& more = {}) {
        print_test::Fields fields = {{"GlobalHeaderStyle", std::to_string(blockStyle)}};
        fields.insert(fields.end(), more.begin(), more.end());
        MakeStyle(style, fields);
        surface.Clear();
        LReportStartPage(surface);
        LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "IPAMincho"));
        x = 40;
        y = 100;
        PrintCompanyDetails(surface, company, style, x, y, 300, smallPaper, includeLogo,
                            logoHeight);
    }
    std::vector<RecordedOp> Texts() const { return surface.Texts(); }

    LCompanyOptions company;
    LInvoiceStyleOptions style;
    RecordingPDF surface;
    int x = 0, y = 0;
};

} // namespace

// Without a logo: the decoration is exactly as tall as paddings, name and details, and y
// ends 5 pixels lower.
TEST_F(CompanyDetailsTest, WithoutLogo) {
    // Block rules: top padding 15, bottom 8, sides 6.
    Print(5, false, 0.75);
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(FillAt(fills[0], 40, 100, 300, 9));
    EXPECT_TRUE(FillAt(fills[1], 40, 100 + 84 - 2, 300, 2));
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(TextAt(texts[0], kName, 46, 115, 288, 13));
    EXPECT_TRUE(TextAt(texts[1], kNumber, 46, 133, 288, 12));
    EXPECT_TRUE(TextAt(texts[2], kAddress, 46, 145, 288, 24));
    EXPECT_TRUE(TextAt(texts[3], kContact, 46, 169, 288, 12));
    EXPECT_EQ(y, 100 + 84 + 5);
    EXPECT_EQ(x, 46);
}

// A logo is wanted but none is configured: the logo-on-top layout with a logo 0 high.
TEST_F(CompanyDetailsTest, LogoWantedButNoneConfigured) {
    Print(5, true, 0.75);
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(FillAt(fills[1], 40, 100 + 91 - 2, 300, 2)) << "15 + 7 + 13 + 48 + 8";
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(TextAt(texts[0], kName, 46, 100 + 15 + 7, 288, 13));
    EXPECT_TRUE(TextAt(texts[3], kContact, 46, 122 + 18 + 36, 288, 12));
    EXPECT_EQ(y, 122 + 18 + 48 + 8);
    EXPECT_TRUE(surface.Of(RecordedOp::kImage).empty());
}

TEST_F(CompanyDetailsTest, TallLogoBesideTheText) {
    // 100 x 200 at 1.5 inches: 54 x 108, taller than the 61 pixels of text.
    SetLogo(100, 200);
    struct Case {
        const char* name;
        int blockStyle;
        std::vector<std::vector<int>> fills;
        std::vector<int> logo;
        int textX, textY, textWidth, endY;
    } cases[] = {
        // The decoration holds the logo and its paddings; the text right of the logo.
        {"block rules",
         5,
         {{40, 100, 300, 9}, {40, 229, 300, 2}},
         {46, 115, 54, 108},
         46 + 54 + 14,
         115,
         220,
         100 + 15 + 108 + 8},
        // The left bar is drawn beside the logo only; the logo touches the block's corner.
        {"left bar",
         9,
         {{40 + 14 + 54, 100, 4, 108}},
         {40, 100, 54, 108},
         40 + 54 + 14 + 11,
         106,
         300 - 54 - 14 - 11 - 6,
         100 + 108},
    };
    for (const Case& c : cases) {
        Print(c.blockStyle, true, 1.5);
        auto fills = surface.Fills();
        ASSERT_EQ(fills.size(), c.fills.size()) << c.name;
        for (size_t i = 0; i < fills.size(); ++i)
            EXPECT_TRUE(
                FillAt(fills[i], c.fills[i][0], c.fills[i][1], c.fills[i][2], c.fills[i][3]))
                << c.name;
        auto images = surface.Of(RecordedOp::kImage);
        ASSERT_EQ(images.size(), 1u) << c.name;
        EXPECT_TRUE(ImageAt(images[0], c.logo[0], c.logo[1], c.logo[2], c.logo[3])) << c.name;
        auto texts = Texts();
        ASSERT_EQ(texts.size(), 4u) << c.name;
        EXPECT_TRUE(TextAt(texts[0], kName, c.textX, c.textY, c.textWidth, 13)) << c.name;
        EXPECT_EQ(x, c.textX) << c.name;
        EXPECT_EQ(y, c.endY) << c.name;
    }
}

// Where the logo goes: beside only when tall enough and the column wide enough, always
// above on small paper, always beside when the style forces it.
TEST_F(CompanyDetailsTest, LogoPlacementRules) {
    struct Case {
        const char* name;
        int logoWidth, logoHeight;
        double inches;
        bool smallPaper;
        bool forceRight;
        bool beside;
    } cases[] = {
        {"tall logo", 100, 200, 1.5, false, false, true},
        {"tall logo on small paper", 100, 200, 1.5, true, false, false},
        {"short logo", 200, 100, 0.5, false, false, false},
        {"short logo forced right", 200, 100, 0.5, false, true, true},
        {"forced right on small paper", 200, 100, 0.5, true, true, true},
        // 270 wide at 1.5 inches: a column of 4 pixels is narrower than "WWWWW".
        {"too wide to leave a column", 500, 200, 1.5, false, false, false},
    };
    for (const Case& c : cases) {
        SetLogo(c.logoWidth, c.logoHeight);
        Print(0, true, c.inches, c.smallPaper,
              {{"ForceCompanyInfoRight", c.forceRight ? "1" : "0"}});
        auto images = surface.Of(RecordedOp::kImage);
        ASSERT_EQ(images.size(), 1u) << c.name;
        auto texts = Texts();
        ASSERT_FALSE(texts.empty()) << c.name;
        if (c.beside) {
            EXPECT_EQ(texts[0].y, images[0].y) << c.name << ": the name level with the logo";
            EXPECT_GE(texts[0].x, images[0].x + images[0].width + 14) << c.name;
        } else {
            EXPECT_EQ(texts[0].y, images[0].y + images[0].height + 7) << c.name;
            EXPECT_EQ(texts[0].x, 46) << c.name;
            EXPECT_EQ(texts[0].width, 288) << c.name;
        }
    }
}

// Logo above the text: it is counted into y a second time, so a blank band as tall as the
// logo plus 5 pixels follows the block.
TEST_F(CompanyDetailsTest, LogoAboveAddsItsHeightAgain) {
    SetLogo(100, 200);
    // Small paper, no decoration.
    Print(0, true, 1.5, true);
    auto images = surface.Of(RecordedOp::kImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(ImageAt(images[0], 46, 106, 54, 108));
    auto texts = Texts();
    EXPECT_TRUE(TextAt(texts[0], kName, 46, 106 + 108 + 7, 288, 13));
    EXPECT_EQ(y, 221 + 13 + 5 + 48 + 108 + 6);
    EXPECT_EQ(x, 46);
    // Heading rules: the logo outside the decoration, at the block's corner, the
    // decoration below it with its heading rule under the name.
    Print(7, true, 1.5, true);
    images = surface.Of(RecordedOp::kImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(ImageAt(images[0], 40, 100, 54, 108));
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(FillAt(fills[0], 40, 215, 300, 9));
    EXPECT_TRUE(FillAt(fills[1], 40, 215 + 9 + 13 + 12, 300, 2));
    texts = Texts();
    EXPECT_TRUE(TextAt(texts[0], kName, 46, 230, 288, 13));
    EXPECT_EQ(y, 230 + 13 + 15 + 5 + 48 + 108 + 6);
}

// Forced to the right of a logo shorter than the text: the decoration holds only the logo
// and the text runs out below it. Background styles draw the details as one text.
TEST_F(CompanyDetailsTest, ForcedRightWithTallerTextAndJoinedDetails) {
    SetLogo(200, 100);
    Print(1, true, 0.5, false, {{"ForceCompanyInfoRight", "1"}});
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(FillAt(fills[0], 40, 100, 300, 6 + 36 + 6));
    auto images = surface.Of(RecordedOp::kImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(ImageAt(images[0], 46, 106, 72, 36));
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    int textX = 46 + 72 + 14;
    EXPECT_TRUE(TextAt(texts[0], kName, textX, 106, 202, 13));
    EXPECT_TRUE(TextAt(texts[1], std::string(kNumber) + "\r\n" + kAddress + "\r\n" + kContact,
                       textX, 124, 202, 48));
    EXPECT_EQ(y, 124 + 48 + 36 + 6);
    // An empty part adds no blank line; an empty number does not start with one.
    for (const char* empty : {"Address", "Number"}) {
        company.SetString(empty, "");
        Print(3, false, 0.5);
        texts = Texts();
        ASSERT_EQ(texts.size(), 2u) << empty;
        EXPECT_EQ(texts[1].text.find("\r\n\r\n"), std::string::npos) << empty;
        EXPECT_NE(texts[1].text.compare(0, 2, "\r\n"), 0) << empty;
        company.SetString(empty, empty[0] == 'A' ? kAddress : kNumber);
    }
}

TEST_F(CompanyDetailsTest, FontsColoursAndTheFontLeftCurrent) {
    print_test::Fields colours = {{"Color1Red", "200"},      {"Color1Green", "0"},
                                  {"Color1Blue", "0"},       {"Color2Red", "0"},
                                  {"Color2Green", "0"},      {"Color2Blue", "200"},
                                  {"CompanyNameColor", "1"}, {"OtherTextColor", "2"},
                                  {"OtherTextAlign", "1"},   {"CompanyNameTextAlign", "2"}};
    Print(0, false, 0.75, false, colours);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].face, "MS Gothic");
    EXPECT_EQ(texts[0].fontSize, 13);
    EXPECT_EQ(texts[0].fontWeight, 700);
    EXPECT_EQ(texts[0].colour, LGuiColorAlpha(kRed, 255));
    EXPECT_EQ(texts[0].format.alignmentX, kLAlignCentreX);
    EXPECT_EQ(texts[1].fontSize, 12);
    EXPECT_EQ(texts[1].fontWeight, 400);
    EXPECT_EQ(texts[1].colour, LGuiColorAlpha(kBlue, 255));
    EXPECT_EQ(texts[1].format.alignmentX, kLAlignRight);
    // The heading font is left in both slots, the text colour black.
    EXPECT_EQ(ProgramSize(surface.context.font), 13);
    EXPECT_EQ(ProgramSize(surface.context.previousFont), 13);
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 0, 255));
    // The global attributes for both texts when the style says so.
    colours.push_back({"UseGlobalTextAttributes", "1"});
    colours.push_back({"GlobalFontSize", "14"});
    Print(0, false, 0.75, false, colours);
    texts = Texts();
    EXPECT_EQ(texts[0].fontSize, 14);
    EXPECT_EQ(texts[0].fontWeight, 400);
    EXPECT_EQ(texts[3].fontSize, 14);
    // Printer sizes times the scale, rounded half away from zero.
    RecordingPrinter printer;
    printer.scale = 1.5;
    LInvoiceStyleOptions plain;
    LReportStartPage(printer);
    int px = 0, py = 0;
    PrintCompanyDetails(printer, company, plain, px, py, 400, false, false, 0.75);
    texts = printer.Texts();
    EXPECT_EQ(texts[0].fontSize, 20);
    EXPECT_EQ(texts[1].fontSize, 18);
    EXPECT_EQ(FaceOf(printer.context.font), "MS Gothic");
}

TEST_F(CompanyDetailsTest, MeasuredWidthShowsEveryLineUnwrapped) {
    LInvoiceStyleOptions plain;
    LReportStartPage(surface);
    // The widest line is the address's first, 90 pixels; paddings 6.
    EXPECT_EQ(MeasureWidthCompanyDetails(surface, company, plain, false, 0.75, 500), 90 + 12);
    // The gap is counted when a logo is wanted, even without a logo file.
    EXPECT_EQ(MeasureWidthCompanyDetails(surface, company, plain, true, 0.75, 500), 90 + 14 + 12);
    SetLogo(200, 100);
    EXPECT_EQ(MeasureWidthCompanyDetails(surface, company, plain, true, 0.5, 500),
              90 + 14 + 72 + 12);
    EXPECT_EQ(MeasureWidthCompanyDetails(surface, company, plain, true, 0.5, 50),
              90 + 14 + 50 + 12);
    // A long name in the larger heading font.
    company.SetString("Name", "株式会社タリオン商事東京本社営業部");
    EXPECT_EQ(MeasureWidthCompanyDetails(surface, company, plain, false, 0.5, 500),
              int(17 * 6.5 + 1) + 12);
    EXPECT_EQ(ProgramSize(surface.context.font), 13);
}

// The block on a real PDF page: the logo at the left, the name and the details to its
// right in reading order, the decoration in its colour.
TEST_F(CompanyDetailsTest, OnARealPdf) {
    SetLogo(100, 200);
    MakeStyle(style, {{"Color1Red", "200"},
                      {"Color1Green", "0"},
                      {"Color1Blue", "0"},
                      {"GlobalHeaderStyle", "5"}});
    std::string path = image_test::TempPath("company.pdf");
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LReportStartPage(writer);
        int bx = 40, by = 100;
        PrintCompanyDetails(writer, company, style, bx, by, 300, false, true, 1.5);
        EXPECT_EQ(by, 231);
        PrintingFunction_EndPage(writer, &style);
        ASSERT_TRUE(writer.Finish());
    }
    std::string text = print_test::PdfText(path);
    for (const char* expected : {"Tallion商事", kNumber, "丸の内ビル5階", kContact})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    double nameX = -1, nameY = -1, numberY = -1, contactY = -1;
    for (const print_test::PdfWord& word : print_test::PdfWords(path, 1)) {
        if (word.text == "Tallion商事") {
            nameX = word.xMin;
            nameY = word.yMin;
        }
        if (word.text == kNumber)
            numberY = word.yMin;
        if (word.text == kContact)
            contactY = word.yMin;
    }
    EXPECT_NEAR(nameX, 114, 2);
    EXPECT_NEAR(nameY, 115, 4);
    EXPECT_GT(numberY, nameY);
    EXPECT_GT(contactY, numberY);
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    ASSERT_EQ(page.width, 595);
    EXPECT_TRUE(print_test::SameColour(page.At(73, 169), kGreen)) << "the logo";
    EXPECT_TRUE(print_test::SameColour(page.At(200, 104), kRed)) << "the top bar";
    EXPECT_TRUE(print_test::SameColour(page.At(200, 230), kRed)) << "the bottom rule";
    EXPECT_TRUE(print_test::SameColour(page.At(300, 200), print_test::kWhite));
}

// The measure exists for the printer and thumbnail surfaces too.
template int MeasureWidthCompanyDetails<LPrintSurface>(LPrintSurface&, LCompanyOptions&,
                                                       const LInvoiceStyleOptions&, bool, double,
                                                       int);
template int MeasureWidthCompanyDetails<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                                     LCompanyOptions&,
                                                                     const LInvoiceStyleOptions&,
                                                                     bool, double, int);

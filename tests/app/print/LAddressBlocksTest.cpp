/*
 * Checks PrintAddress, which prints a heading, a name, an extra line and an address as one block
 * inside a decoration. Most tests go through PrintAt, which draws on a recording surface, then
 * compare the recorded texts and fills with positions added up from paddings and line heights.
 * They also check what the call leaves behind: the returned height, the moved x and y, and the
 * current font. The last test writes a real PDF page and reads its words and pixels back.
 */
#include "app/print/LAddressBlocks.h"

#include "app/print/LReportLayoutData.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using print_test::FillAt;
using print_test::MakeStyle;
using print_test::ProgramSize;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::TextAt;

namespace {

// Recording metrics: the heading (header-text font, 11) is 11 pixels a line, the body
// (other-text font, 12) 12; the address has two lines.
constexpr const char* kTitle = "請求先：";
constexpr const char* kName = "山田太郎";
constexpr const char* kExtra = "営業部 御中";
constexpr const char* kAddress = "東京都港区芝1-1\r\n芝ビル";

struct Drawn {
    int height;
    int x, y;
};

// Clearing the surface first lets a test call this twice and see only the second run's operations.
// The block always starts at (30, 200) and is 250 wide, and address comes before extra in the
// arguments although the extra is printed first.
Drawn PrintAt(RecordingPDF& surface, int blockStyle, const char* title, const char* name,
              const char* address, const char* extra, int minimumHeight, bool measureOnly) {
    LInvoiceStyleOptions style;
    MakeStyle(style, {{"GlobalHeaderStyle", std::to_string(blockStyle)}});
    surface.Clear();
    // The page start is itself recorded, so a run that draws nothing still leaves one operation.
    LReportStartPage(surface);
    // Size 30 differs from the block's own 11 and 12, so the font found afterwards tells whether
    // the call changed it.
    LReportSelectFont(surface, LReportMakeFont(30, kLFontWeightRegular, false, "IPAMincho"));
    Drawn drawn{0, 30, 200};
    // x and y are passed by reference and come back moved, while the height is the return value.
    drawn.height = PrintAddress(surface, title, name, address, extra, style, drawn.x, drawn.y, 250,
                                minimumHeight, measureOnly);
    return drawn;
}

} // namespace

TEST(PrintAddress, HeadingThenNameExtraAndAddress) {
    RecordingPDF surface;
    // No decoration, paddings 6: the text column is 238 wide.
    Drawn drawn = PrintAt(surface, 0, kTitle, kName, kAddress, kExtra, 0, false);
    EXPECT_EQ(drawn.height, 6 + 11 + 12 + 12 + 24 + 6);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 4u);
    // Each text starts where the one before ends: 200 + 6 = 206, then 206 + 11 = 217, 217 + 12 =
    // 229 and 229 + 12 = 241.
    EXPECT_TRUE(TextAt(texts[0], kTitle, 36, 206, 238, 11));
    EXPECT_TRUE(TextAt(texts[1], kName, 36, 217, 238, 12));
    EXPECT_TRUE(TextAt(texts[2], kExtra, 36, 229, 238, 12)) << "the extra before the address";
    EXPECT_TRUE(TextAt(texts[3], kAddress, 36, 241, 238, 24));
    EXPECT_EQ(texts[0].fontSize, 11);
    EXPECT_EQ(texts[0].fontWeight, 700);
    EXPECT_EQ(texts[1].fontSize, 12);
    EXPECT_EQ(texts[1].fontWeight, 400);
    EXPECT_EQ(drawn.y, 200 + drawn.height);
    // x comes back at the text column, 30 + 6, not at the block's left edge.
    EXPECT_EQ(drawn.x, 36);
    EXPECT_EQ(ProgramSize(surface.context.font), 11) << "the heading font is left current";
    EXPECT_EQ(surface.context.textColor, LGuiColorAlpha(0, 0, 0, 255));
}

TEST(PrintAddress, NothingToShowDrawsNothing) {
    RecordingPDF surface;
    // A title alone does not count as content, and the minimum height of 200 is ignored too: the
    // answer is 0 and the font stays at 30.
    Drawn drawn = PrintAt(surface, 3, kTitle, "", "", "", 200, false);
    EXPECT_EQ(drawn.height, 0);
    EXPECT_EQ(drawn.y, 200);
    EXPECT_EQ(drawn.x, 30);
    EXPECT_EQ(surface.ops.size(), 1u) << "only the page start";
    EXPECT_EQ(ProgramSize(surface.context.font), 30);
}

// The minimum height enlarges the decoration and the answer, not the advance of y.
TEST(PrintAddress, MinimumHeightEnlargesTheDecorationOnly) {
    RecordingPDF surface;
    // Box: paddings 8, a frame 2 thick; content 8 + 11 + 12 + 12 + 24 + 8 = 75.
    Drawn drawn = PrintAt(surface, 3, kTitle, kName, kAddress, kExtra, 200, false);
    EXPECT_EQ(drawn.height, 200);
    EXPECT_EQ(drawn.y, 200 + 75);
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 4u);
    // The left side of the frame runs the full 200, although the content ends at 75.
    EXPECT_TRUE(FillAt(fills[1], 30, 200, 2, 200));
    EXPECT_TRUE(FillAt(fills[3], 30, 200 + 200 - 2, 250, 2));
    drawn = PrintAt(surface, 3, kTitle, kName, kAddress, kExtra, 50, false);
    EXPECT_EQ(drawn.height, 75) << "a smaller minimum changes nothing";
}

TEST(PrintAddress, MeasuringGivesTheDrawnHeightAndDrawsNothing) {
    struct Case {
        int blockStyle;
        const char* title;
        const char* name;
        const char* extra;
        int minimumHeight;
    } cases[] = {
        {0, kTitle, kName, kExtra, 0}, {3, kTitle, kName, "", 0}, {5, "", "", kExtra, 0},
        {7, kTitle, kName, kExtra, 0}, {7, "", kName, "", 0},     {9, kTitle, kName, kExtra, 300},
    };
    // Each case is measured and then drawn with the same arguments. The last one has a minimum
    // height, which both runs must treat alike.
    for (const Case& c : cases) {
        RecordingPDF surface;
        Drawn measured = PrintAt(surface, c.blockStyle, c.title, c.name, kAddress, c.extra,
                                 c.minimumHeight, true);
        EXPECT_EQ(surface.ops.size(), 1u) << c.blockStyle;
        EXPECT_EQ(measured.x, 30);
        EXPECT_EQ(measured.y, 200);
        // Measuring leaves x and y alone but still changes the current font, even in the cases
        // without a title.
        EXPECT_EQ(ProgramSize(surface.context.font), 11) << c.blockStyle;
        Drawn drawn = PrintAt(surface, c.blockStyle, c.title, c.name, kAddress, c.extra,
                              c.minimumHeight, false);
        EXPECT_EQ(measured.height, drawn.height) << c.blockStyle;
    }
}

// Without a title (labels hidden) the heading rules are not drawn but the heading gap
// stays; the heading font is still the one left current.
TEST(PrintAddress, HiddenLabelKeepsTheHeadingGap) {
    RecordingPDF surface;
    // Heading rules: top padding 15, heading gap 15, bottom 6.
    Drawn drawn = PrintAt(surface, 7, "", "", kAddress, "", 0, false);
    EXPECT_TRUE(surface.Fills().empty());
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(TextAt(texts[0], kAddress, 36, 200 + 15 + 15, 238, 24));
    EXPECT_EQ(drawn.height, 15 + 15 + 24 + 6);
    EXPECT_EQ(drawn.y, 200 + drawn.height);
    EXPECT_EQ(ProgramSize(surface.context.font), 11);
    // Both font slots hold the heading font, so the caller's font of size 30 is in neither.
    EXPECT_EQ(ProgramSize(surface.context.previousFont), 11);
    // With a title, both rules around it.
    drawn = PrintAt(surface, 7, kTitle, "", kAddress, "", 0, false);
    auto fills = surface.Fills();
    ASSERT_EQ(fills.size(), 2u);
    // The heading ends at 200 + 15 + 11 = 226 and the rule lies 6 below it, at 232, inside the
    // heading gap of 15.
    EXPECT_TRUE(FillAt(fills[1], 30, 200 + 9 + 11 + 12, 250, 2));
}

TEST(PrintAddress, GlobalAttributesAndTransparentText) {
    LInvoiceStyleOptions style;
    MakeStyle(style, {{"Color1Red", "0"},
                      {"Color1Green", "0"},
                      {"Color1Blue", "200"},
                      {"GlobalHeaderStyle", "1"},
                      {"UseGlobalTextAttributes", "1"},
                      {"GlobalFontSize", "10"},
                      {"GlobalColor", "1"},
                      {"GlobalTextAlign", "1"}});
    RecordingPDF surface;
    LReportStartPage(surface);
    int x = 0, y = 0;
    // The PDF's transparent text moves a closing parenthesis's width to the right.
    PrintAddress(surface, "送付先：", "(株)タリオン", "港区", "（本社)", style, x, y, 200, 0,
                 false);
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 4u);
    for (const RecordedOp& text : texts) {
        // The global size replaces both the heading's 11 and the body's 12.
        EXPECT_EQ(text.fontSize, 10) << text.text;
        EXPECT_EQ(text.colour, LGuiColorAlpha(LGuiColor(0, 0, 200), 255)) << text.text;
        EXPECT_EQ(text.format.alignmentX, kLAlignRight) << text.text;
    }
    EXPECT_EQ(texts[2].text, "（本社)");
    // The extra ends in a half-width parenthesis, 5 pixels at size 10, added to the padding of 6.
    // The name has one too, but not at its end, and stays at 6.
    EXPECT_EQ(texts[2].x, 6 + 5);
    EXPECT_EQ(texts[1].x, 6);
}

// Bill-to and ship-to on a real PDF page.
TEST(PrintAddress, OnARealPdf) {
    std::string path = image_test::TempPath("address.pdf");
    LInvoiceStyleOptions style;
    MakeStyle(style, {{"GlobalHeaderStyle", "3"}});
    int billHeight = 0, shipHeight = 0;
    {
        LPDFWriter writer(path.c_str(), LPrint::kPaperA4);
        ASSERT_TRUE(writer.IsOpen());
        LReportStartPage(writer);
        int x = 54, y = 300;
        billHeight =
            PrintAddress(writer, kTitle, kName, kAddress, kExtra, style, x, y, 240, 0, false);
        // The first call moved both x and y, so they are set again to put the second block level
        // with the first.
        x = 300;
        y = 300;
        // The bill-to height is passed as the minimum, which stretches this shorter block to
        // match.
        shipHeight = PrintAddress(writer, "送付先：", "", "大阪府大阪市北区梅田2-2", "", style, x,
                                  y, 240, billHeight, false);
        PrintingFunction_EndPage(writer, &style);
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(shipHeight, billHeight);
    // A word that is not found keeps 0 and fails the chain of comparisons below.
    double title = 0, name = 0, extra = 0, address = 0, shipTitle = 0;
    for (const print_test::PdfWord& word : print_test::PdfWords(path, 1)) {
        if (word.text == kTitle)
            title = word.yMin;
        if (word.text == kName)
            name = word.yMin;
        // The extra holds a blank and is read back as separate words, so its first part is looked
        // up.
        if (word.text == "営業部")
            extra = word.yMin;
        if (word.text == "芝ビル")
            address = word.yMin;
        if (word.text == "送付先：") {
            shipTitle = word.yMin;
            // The block's left edge at 300 plus this style's padding of 8.
            EXPECT_NEAR(word.xMin, 308, 2);
        }
    }
    EXPECT_GT(title, 300);
    EXPECT_GT(name, title);
    EXPECT_GT(extra, name);
    EXPECT_GT(address, extra);
    EXPECT_NEAR(shipTitle, title, 1);
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    // x = 301 falls within the left frame side, which covers 300 to 302.
    EXPECT_TRUE(print_test::SameColour(page.At(301, 300 + billHeight / 2), print_test::kBlack, 60))
        << "the ship-to frame as tall as the bill-to block";
    EXPECT_TRUE(print_test::SameColour(page.At(301, 300 + billHeight + 3), print_test::kWhite));
}

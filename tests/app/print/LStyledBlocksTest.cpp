/*
 * Checks block decoration from style number to drawn output: the paddings measured for a style,
 * the rectangles filled for it, the colours those take, the choice of style number from stored
 * options, and the text placed inside. Drawing goes to a recording surface, so expectations are
 * exact pixel values at 72 per inch unless a test sets another resolution. Styles 1 to 10 are
 * decorated; 0, -1 and 11 stand for plain or out-of-range values and must give the plain paddings
 * and no fills.
 */
#include "app/print/LStyledBlocks.h"

#include "app/print/LReportLayoutData.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/app/print/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::kBlack;
using print_test::kBlue;
using print_test::kRed;
using print_test::kTwoColours;
using print_test::MakeStyle;
using print_test::RecordedOp;
using print_test::RecordingPDF;

namespace {

struct Rect {
    int x, y, width, height;
};

// Draws one block at (10, 20), 100 wide and 50 high, so its right edge is 110 and its bottom edge
// 70. The fills come back in drawing order, which the callers compare index by index.
std::vector<RecordedOp> BlockFills(int style, int headingHeight, const Fields& colours) {
    LInvoiceStyleOptions styleOptions;
    MakeStyle(styleOptions, colours);
    RecordingPDF surface;
    // The recorder tells drawing on a page from drawing outside one, so a page is opened first.
    LReportStartPage(surface);
    ReportDrawStyleBlock(surface, 10, 20, 100, 50, headingHeight,
                         static_cast<eInvoiceStyleBlockOptions>(style), styleOptions);
    return surface.Fills();
}

} // namespace

TEST(BlockStyleLayout, PaddingsOfEachStyle) {
    struct Case {
        int style;
        int top, right, bottom, left, headingGap;
        bool transparent;
    } cases[] = {
        {0, 6, 6, 6, 6, 0, false},  {1, 6, 6, 6, 6, 0, true},    {2, 6, 6, 6, 6, 0, true},
        {3, 8, 8, 8, 8, 0, true},   {4, 8, 8, 8, 8, 0, true},    {5, 15, 6, 8, 6, 0, false},
        {6, 15, 6, 8, 6, 0, false}, {7, 15, 6, 6, 6, 15, false}, {8, 15, 6, 6, 6, 15, false},
        {9, 6, 6, 6, 11, 0, false}, {10, 6, 6, 6, 11, 0, false}, {-1, 6, 6, 6, 6, 0, false},
        {11, 6, 6, 6, 6, 0, false},
    };
    RecordingPDF surface;
    for (const Case& c : cases) {
        BlockStyleLayout layout(surface);
        layout.MeasureLayout(surface, static_cast<eInvoiceStyleBlockOptions>(c.style));
        EXPECT_EQ(layout.paddingTop, c.top) << c.style;
        EXPECT_EQ(layout.paddingRight, c.right) << c.style;
        EXPECT_EQ(layout.paddingBottom, c.bottom) << c.style;
        EXPECT_EQ(layout.paddingLeft, c.left) << c.style;
        EXPECT_EQ(layout.headingGap, c.headingGap) << c.style;
        EXPECT_EQ(layout.textTransparent, c.transparent) << c.style;
    }
    // At 600 pixels per inch each length is its own truncated product.
    RecordingPDF fine(4960, 7016, 600);
    // At 72 per inch this style's top padding and heading gap are both 15; at 600 they part into
    // 132 and 126, which shows they are separate lengths.
    BlockStyleLayout layout(fine);
    layout.MeasureLayout(fine, eBlockStyleHeadingRules2);
    EXPECT_EQ(layout.paddingTop, 132);
    EXPECT_EQ(layout.headingGap, 126);
    EXPECT_EQ(layout.paddingLeft, 54);
}

// Expected rectangles are absolute and listed in drawing order. For style 5 the bottom rule starts
// at 20 + 50 - 2 = 68, inside the block. Styles 7 and 8 place their rule from the heading height,
// not the block height: a heading of 30 gives 20 + 9 + 30 + 12 = 71. With no heading they draw
// nothing, not even the bar.
TEST(ReportDrawStyleBlock, DecorationOfEachStyle) {
    struct Case {
        int style;
        int headingHeight;
        std::vector<Rect> fills;
    } cases[] = {
        {1, 12, {{10, 20, 100, 50}}},
        {2, 12, {{10, 20, 100, 50}}},
        // The frame lies inside the block.
        {3, 12, {{10, 20, 100, 2}, {10, 20, 2, 50}, {108, 20, 2, 50}, {10, 68, 100, 2}}},
        {4, 0, {{10, 20, 100, 2}, {10, 20, 2, 50}, {108, 20, 2, 50}, {10, 68, 100, 2}}},
        {5, 12, {{10, 20, 100, 9}, {10, 68, 100, 2}}},
        {6, 0, {{10, 20, 100, 9}, {10, 68, 100, 2}}},
        // The rule lies one gap under the heading line, which starts a gap under the bar.
        {7, 12, {{10, 20, 100, 9}, {10, 20 + 9 + 12 + 12, 100, 2}}},
        {8, 30, {{10, 20, 100, 9}, {10, 20 + 9 + 30 + 12, 100, 2}}},
        {7, 0, {}},
        {8, 0, {}},
        // A bar of half of int(0.13 x 72) = 9.
        {9, 12, {{10, 20, 4, 50}}},
        {10, 12, {{10, 20, 4, 50}}},
        {0, 12, {}},
        {-1, 12, {}},
        {11, 12, {}},
    };
    for (const Case& c : cases) {
        auto fills = BlockFills(c.style, c.headingHeight, kTwoColours);
        // Stops the test on a count mismatch, since the loop below indexes both lists together.
        ASSERT_EQ(fills.size(), c.fills.size()) << c.style;
        for (size_t i = 0; i < fills.size(); ++i) {
            const Rect& e = c.fills[i];
            EXPECT_EQ(fills[i].x, e.x) << c.style << " fill " << i;
            EXPECT_EQ(fills[i].y, e.y) << c.style << " fill " << i;
            EXPECT_EQ(fills[i].width, e.width) << c.style << " fill " << i;
            EXPECT_EQ(fills[i].height, e.height) << c.style << " fill " << i;
            // Odd styles take the first colour and even styles the second, at full opacity.
            EXPECT_EQ(fills[i].colour, LGuiColorAlpha(c.style % 2 ? kRed : kBlue, 255)) << c.style;
        }
    }
}

// A missing second colour falls back to black, not to the first colour. The heading height of 12
// matters: at 0, styles 7 and 8 yield no fills and the inner loops would have nothing to compare.
TEST(ReportDrawStyleBlock, MissingColoursAreBlack) {
    const Fields oneColour = {{"Color1Red", "200"}, {"Color1Green", "0"}, {"Color1Blue", "0"}};
    for (int style = 1; style <= 10; ++style) {
        for (const RecordedOp& fill : BlockFills(style, 12, Fields()))
            EXPECT_EQ(fill.colour, LGuiColorAlpha(kBlack, 255)) << style;
        for (const RecordedOp& fill : BlockFills(style, 12, oneColour))
            EXPECT_EQ(fill.colour, LGuiColorAlpha(style % 2 ? kRed : kBlack, 255)) << style;
    }
}

// The block's own number counts once the global switch is off. A block without a stored number
// gives 0, and 12 is returned unclamped, so code that receives the result must cope with numbers
// beyond 10.
TEST(ReportGetBlockStyle, GlobalStyleUnlessTheBlocksOwn) {
    LInvoiceStyleOptions style;
    style.SetInt("GlobalHeaderStyle", 5);
    style.SetInt("CompanyInfoHeaderStyle", 9);
    style.SetInt("BillToShipToHeaderStyle", 12);
    EXPECT_EQ(ReportGetBlockStyle(style, "CompanyInfoHeaderStyle"), 5) << "global by default";
    style.SetBool("UseGlobalHeaderStyle", false);
    EXPECT_EQ(ReportGetBlockStyle(style, "CompanyInfoHeaderStyle"), 9);
    EXPECT_EQ(ReportGetBlockStyle(style, "InvoiceTitleHeaderStyle"), 0);
    EXPECT_EQ(ReportGetBlockStyle(style, "BillToShipToHeaderStyle"), 12) << "as stored";
}

// The text ends in ")" so that the two drawing paths give different positions: the transparent one
// shifts x by that character's width, 10 in the selected font, taking 50 to 60, while the other
// leaves it at 50. Texts are recorded in loop order, so index 0 belongs to the background style.
TEST(LReportDrawBlockText, TransparentStylesUseTheTransparentPrimitive) {
    RecordingPDF surface;
    LReportStartPage(surface);
    LReportSelectFont(surface, LReportMakeFont(20, kLFontWeightRegular, false, "Helvetica"));
    for (int style : {eBlockStyleBackground1, eBlockStyleBlockRules1}) {
        BlockStyleLayout layout(surface);
        layout.MeasureLayout(surface, static_cast<eInvoiceStyleBlockOptions>(style));
        LReportDrawBlockText(surface, layout, "合計)", 50, 60, 70, 80, kLTextAlignLeft);
    }
    auto texts = surface.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].x, 60) << "moved by the width of \")\"";
    EXPECT_EQ(texts[1].x, 50);
}

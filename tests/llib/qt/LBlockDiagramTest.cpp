// The workflow diagram on a real scroll view on the offscreen platform, its painting
// checked on the recording target. One character unit is 17 pixels: the 13-point font
// of the diagram times 17/13.
#include "LControlTestWindow.h"
#include "llib/qt/LBlockDiagramPanel.h"
#include "llib/qt/LCocoaTooltip.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>

namespace {

using paint_test::PaintOp;

constexpr int kDiagramId = 1602;
// The unit is a float, so products such as 2.5f * kUnit keep their fraction; the expectations
// about whole pixels cut it off with int().
constexpr float kUnit = 17;

// The hover, dimmed and text colours are fixed and differ from one another, so a recorded paint
// shows which of them the panel used. The tests hand the block to the panel and do not delete it
// themselves, as the layouts free their blocks in Destroy.
LBlockDiagramBlock* MakeBlock(float left, float top, float width, float height, int command,
                              LGuiColor fill) {
    auto* block = new LBlockDiagramBlock;
    block->left = left;
    block->top = top;
    block->width = width;
    block->height = height;
    block->command = command;
    block->fillColor = fill;
    block->hoverColor = LGuiColor(200, 220, 250);
    block->dimmedColor = LGuiColor(210, 210, 210);
    block->textColor = LGuiColor(10, 20, 30);
    return block;
}

class BlockDiagramTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open(700, 400);
        panel.InitBlockDiagramPanel(window, kDiagramId);
        // A fatal failure here keeps the test body from running, so the tests can use the panel
        // without checking the binding again.
        ASSERT_TRUE(panel.IsBound());
    }
    // The extent test has already called Destroy by the time this runs, so Destroy has to bear a
    // second call on the same panel.
    void TearDown() override { panel.Destroy(); }

    void Place(int width, int height) {
        panel.MoveScrollViewPixels(10, 10, width, height);
        Settle();
    }
    // A press and a release in pixels of the visible area.
    void Click(int x, int y, int releaseX, int releaseY) {
        // The handlers are called directly, without Qt events, so the coordinates reach the panel
        // as they stand. The two points are separate because the distance between them decides
        // whether the command is sent.
        panel.EvLButtonDown(x, y);
        panel.EvLButtonUp(releaseX, releaseY);
    }
    // One matching fill is enough. Tests therefore give the blocks they want to tell apart
    // different colours, and use the colour as the block's identity.
    static bool HasFill(const std::vector<PaintOp>& ops, LGuiColor colour) {
        return std::any_of(ops.begin(), ops.end(), [&](const PaintOp& op) {
            return op.HasColour(colour.GetRed8(), colour.GetGreen8(), colour.GetBlue8());
        });
    }

    LControlTestWindow window;
    LBlockDiagramPanel panel;
};

TEST(BlockDiagramUnits, CharacterUnitsBecomeWholePixelUnits) {
    // 13 * 17 / 13 gives 17 and 26 * 17 / 13 gives 34.
    EXPECT_EQ(LBlockDiagramUnitPixels(13), 17);
    EXPECT_EQ(LBlockDiagramUnitPixels(26), 34);
    // Without a bound control there is no unit to multiply by: the result is 0, not 170.
    LBlockDiagramPanel unbound;
    EXPECT_EQ(unbound.MapCharacterUnitsToPixels(10), 0);
}

TEST(BlockDiagramArrowPoints, TheEleventhPointIsRefused) {
    LBlockDiagramArrow arrow;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(arrow.AddPoint(float(i), 0));
    // The points have a fixed capacity of ten. A refused point leaves the count at 10, so the
    // caller learns of the loss from the return value alone.
    EXPECT_FALSE(arrow.AddPoint(10, 0));
    EXPECT_EQ(arrow.pointCount, 10);
}

TEST_F(BlockDiagramTest, ContentIsTheLayoutsExtentInPixels) {
    // The unit is whole but a product need not be: 2.5 units are 42.5 pixels, and the mapping does
    // not round them.
    EXPECT_EQ(panel.MapCharacterUnitsToPixels(2.5f), 2.5f * kUnit);
    panel.AddBlock(MakeBlock(2, 3, 30, 20, 1, LGuiColor(255, 255, 255)));
    // One unit past the block's right and bottom edges.
    EXPECT_EQ(panel.normal.extentX, 33);
    // Across, 2 + 30 + 1 makes 33 units; down, 3 + 20 + 1 makes 24. In pixels that is 561 by 408,
    // more than the 300 by 200 of the control in both directions, so both scroll bars must show.
    EXPECT_EQ(panel.normal.extentY, 24);
    Place(300, 200);
    EXPECT_EQ(panel.GetContentSizeHorizontalPixels(), int(33 * kUnit));
    EXPECT_EQ(panel.GetContentSizeVerticalPixels(), int(24 * kUnit));
    EXPECT_TRUE(panel.IsHScrollVisible());
    EXPECT_TRUE(panel.IsVScrollVisible());
    // Destroy frees both layouts and starts the extents again.
    panel.Destroy();
    EXPECT_FALSE(panel.normal.HasBlocks());
    // An empty layout has an extent of 1, not 0.
    EXPECT_EQ(panel.normal.extentX, 1);
}

TEST_F(BlockDiagramTest, BlocksWithoutWidthOrHeightAreNotDrawn) {
    // Four distinct fills, one per block, let the recorded paint tell which blocks were drawn. A
    // negative width has to be treated like a zero one.
    const LGuiColor drawn(10, 200, 10), noWidth(200, 10, 10), noHeight(10, 10, 200),
        negative(200, 200, 10);
    panel.AddBlock(MakeBlock(1, 1, 4, 3, 0, drawn));
    panel.AddBlock(MakeBlock(6, 1, 0, 3, 0, noWidth));
    panel.AddBlock(MakeBlock(11, 1, 4, 0, 0, noHeight));
    panel.AddBlock(MakeBlock(16, 1, -2, 3, 0, negative));
    Place(600, 300);
    paint_test::LPaintRecorder recorder(700, 400);
    recorder.Paint(panel);
    std::vector<PaintOp> fills = recorder.Fills();
    ASSERT_FALSE(fills.empty());
    EXPECT_TRUE(fills.front().HasColour(232, 232, 232)); // the background first
    EXPECT_TRUE(HasFill(fills, drawn));
    EXPECT_FALSE(HasFill(fills, noWidth));
    EXPECT_FALSE(HasFill(fills, noHeight));
    EXPECT_FALSE(HasFill(fills, negative));
}

TEST_F(BlockDiagramTest, AClickWithinTheToleranceSendsTheCommand) {
    // The block covers pixels 17 to 187 both ways. From the press at 60, the releases land between
    // 20 and 105, so they stay inside the block and the distance alone decides the outcome.
    panel.AddBlock(MakeBlock(1, 1, 10, 10, 77, LGuiColor(255, 255, 255)));
    Place(600, 300);
    // 2.31 units are 39.27 pixels: a move must stay below that both ways.
    struct Case {
        int dx, dy;
        bool sent;
    } cases[] = {{0, 0, true},   {39, 0, true},  {0, -39, true},  {39, 39, true},
                 {40, 0, false}, {0, 40, false}, {-40, 0, false}, {45, 45, false}};
    // The two directions are tested separately, not as a diagonal: 39 and 39 pixels make a
    // distance of about 55, yet the command is sent. At 40 pixels one direction is enough to
    // refuse it.
    for (const Case& c : cases) {
        // Clearing first keeps the command of an earlier case out of the comparison, which also
        // fails if one click sends 77 twice.
        window.commands.clear();
        Click(60, 60, 60 + c.dx, 60 + c.dy);
        EXPECT_EQ(window.commands == std::vector<int>{77}, c.sent) << c.dx << "," << c.dy;
    }
    // Outside every block, and on a block without a command, nothing is sent.
    panel.AddBlock(MakeBlock(14, 1, 5, 5, 0, LGuiColor(255, 255, 255)));
    window.commands.clear();
    Click(300, 20, 300, 20);
    Click(260, 40, 260, 40);
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(BlockDiagramTest, AScrolledDiagramHitsWhatItPainted) {
    panel.AddBlock(MakeBlock(1, 1, 4, 4, 1, LGuiColor(255, 255, 255)));
    panel.AddBlock(MakeBlock(1, 20, 4, 4, 2, LGuiColor(255, 255, 255)));
    Place(300, 100);
    // The content is 25 units high, 425 pixels, so a control of 100 pixels can scroll by up to
    // 325. The 306 pixels asked for lie within that and are not cut.
    panel.SetScrollOffsetY(int(18 * kUnit));
    paint_test::LPaintRecorder recorder(700, 400);
    recorder.Paint(panel);
    EXPECT_EQ(panel.offsetY, 18 * kUnit);
    // The second block shows two units below the visible top.
    Click(40, int(3 * kUnit), 40, int(3 * kUnit));
    EXPECT_EQ(window.commands, std::vector<int>{2});
    // A taller control pulls the offset back to the last page of the 25 units.
    panel.MoveScrollViewPixels(10, 10, 300, 400);
    // 425 - 400 leaves 25 pixels as the largest offset, so the former 306 must shrink to that.
    EXPECT_EQ(panel.GetScrollOffsetY(), int(25 * kUnit) - 400);
}

TEST_F(BlockDiagramTest, TheLaterOfTwoOverlappingBlocksIsDrawnBelowAndFoundFirst) {
    const LGuiColor first(250, 0, 0), later(0, 0, 250);
    panel.AddBlock(MakeBlock(1, 1, 10, 10, 1, first));
    panel.AddBlock(MakeBlock(5, 5, 10, 10, 2, later));
    Place(600, 300);
    // The blocks span 1 to 11 and 5 to 15 units, so 8 units lies in both. Command 2 shows that the
    // search for a hit meets the block added last before the earlier one.
    Click(8 * kUnit, 8 * kUnit, 8 * kUnit, 8 * kUnit);
    EXPECT_EQ(window.commands, std::vector<int>{2});

    paint_test::LPaintRecorder recorder(700, 400);
    recorder.Paint(panel);
    std::vector<PaintOp> fills = recorder.Fills();
    // The lookup returns the first fill of a colour, or the end if there is none. Both lookups
    // search the same stored vector, which is what makes their positions comparable; the two
    // ASSERT_NE checks come first because a missing fill would make the order meaningless.
    auto at = [&](LGuiColor colour) {
        return std::find_if(fills.begin(), fills.end(), [&](const PaintOp& op) {
            return op.HasColour(colour.GetRed8(), colour.GetGreen8(), colour.GetBlue8());
        });
    };
    ASSERT_NE(at(later), fills.end());
    ASSERT_NE(at(first), fills.end());
    EXPECT_LT(at(later), at(first)); // the earlier block ends on top
}

TEST_F(BlockDiagramTest, NarrowLayoutBelowTheNormalWidth) {
    // Normal: 40 units wide (680 pixels); narrow: 12 units.
    panel.AddBlock(MakeBlock(1, 1, 38, 4, 10, LGuiColor(255, 255, 255)));
    panel.AddNarrowBlock(MakeBlock(1, 1, 10, 4, 20, LGuiColor(255, 255, 255)));
    panel.AddNarrowBlock(MakeBlock(1, 6, 10, 4, 21, LGuiColor(255, 255, 255)));
    auto* arrow = new LBlockDiagramArrow;
    // The arrow goes straight into the layout's list, so its panel has to be set by hand. Its
    // points run from the bottom of the first narrow block, at 5 units, to the top of the second,
    // at 6.
    arrow->pPanel = &panel;
    arrow->AddPoint(6, 5);
    arrow->AddPoint(6, 6);
    panel.narrow.arrows.AddHead(arrow);

    Place(690, 300);
    // 690 pixels hold the 680 of the normal layout, so it stays, and the content is widened to the
    // control's 690.
    EXPECT_FALSE(panel.bNarrow);
    EXPECT_EQ(panel.GetContentSizeHorizontalPixels(), 690);

    Place(400, 300);
    // 400 pixels are less than 680, and there are narrow blocks to turn to. Their 12 by 11 units
    // make 204 by 187 pixels, which fit.
    ASSERT_TRUE(panel.bNarrow);
    // Measured from the narrow extents (12 x 11 units), never smaller than the control.
    EXPECT_EQ(panel.GetContentSizeHorizontalPixels(), 400);
    EXPECT_EQ(panel.GetContentSizeVerticalPixels(), 300);
    EXPECT_FALSE(panel.IsHScrollVisible());
    // The second narrow block lies where the normal layout has nothing.
    Click(100, 7 * kUnit, 100, 7 * kUnit);
    EXPECT_EQ(window.commands, std::vector<int>{21});
    // The narrow arrow is drawn: one line and one head.
    paint_test::LPaintRecorder recorder(700, 400);
    recorder.Paint(panel);
    // The head is a fill, so it does not count among the strokes, and neither do the two blocks.
    EXPECT_EQ(recorder.Strokes().size(), 1u);

    // Wide again: the normal layout comes back.
    Place(690, 300);
    EXPECT_FALSE(panel.bNarrow);
}

TEST_F(BlockDiagramTest, WithoutNarrowBlocksANarrowControlScrollsAcross) {
    // The same 40 units as in the test above, but with nothing in the narrow layout to switch to:
    // the content keeps its 680 pixels and the control of 400 scrolls.
    panel.AddBlock(MakeBlock(1, 1, 38, 4, 10, LGuiColor(255, 255, 255)));
    Place(400, 300);
    EXPECT_FALSE(panel.bNarrow);
    EXPECT_EQ(panel.GetContentSizeHorizontalPixels(), int(40 * kUnit));
    EXPECT_TRUE(panel.IsHScrollVisible());
}

TEST_F(BlockDiagramTest, AnArrowOfThreePointsIsTwoSegmentsAndOneHead) {
    const LGuiColor colour(200, 0, 0);
    auto addArrow = [&](std::initializer_list<LPointTemplate<float>> points) {
        auto* arrow = new LBlockDiagramArrow;
        arrow->pPanel = &panel;
        arrow->colour = colour;
        arrow->lineWidth = 0.2f;
        for (const auto& p : points)
            arrow->AddPoint(p.x, p.y);
        panel.normal.arrows.AddHead(arrow);
    };
    // The fill equals the background, so the block does not stand out in the picture.
    panel.AddBlock(MakeBlock(1, 1, 1, 1, 0, LGuiColor(232, 232, 232)));
    // The extents are set by hand to 20 units, 340 pixels. The block alone would give 3, while the
    // arrows reach to 15 units. The result still fits the control, so no scrolling shifts the
    // expected coordinates.
    panel.normal.extentX = panel.normal.extentY = 20;
    addArrow({{2, 2}, {12, 2}, {12, 12}});
    addArrow({{15, 15}}); // one point: nothing
    Place(600, 380);
    paint_test::LPaintRecorder recorder(700, 400);
    recorder.Paint(panel);

    std::vector<PaintOp> strokes = recorder.Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0].HasColour(200, 0, 0));
    // The arrow's line width is in character units as well: 0.2 units become 3.4 pixels.
    EXPECT_NEAR(strokes[0].lineWidth, 0.2 * kUnit, 1e-3);
    // The line's path runs through the three points.
    EXPECT_TRUE(strokes[0].HasRect(2 * kUnit, 2 * kUnit, 10 * kUnit, 10 * kUnit, 0.01));
    std::vector<PaintOp> heads;
    for (const PaintOp& op : recorder.Fills())
        if (op.HasColour(200, 0, 0))
            heads.push_back(op);
    ASSERT_EQ(heads.size(), 1u);
    // The head is drawn along the last segment only, ending at its end.
    EXPECT_NEAR(heads[0].y + heads[0].height, 12 * kUnit, 2);
    EXPECT_GT(heads[0].x, 11 * kUnit);

    // Painted for real: both segments are there, the chord between their ends is not.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 380);
    cairo_t* cr = cairo_create(image);
    panel.EvPaint(cr, 1.0, QRectF(0, 0, 600, 380));
    // The surface holds its own reference, so its pixels outlive the context. The flush must
    // precede the direct reads of the data, or drawing still pending could be missed.
    cairo_destroy(cr);
    cairo_surface_flush(image);
    auto redAt = [&](int x, int y) {
        const unsigned char* pixel =
            cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image) + 4 * x;
        // ARGB32 pixels are native 32-bit words, so on a little-endian machine the bytes are blue,
        // green, red and alpha. The low limits for green and blue rule out the light grey
        // background, whose red is high as well.
        return pixel[2] > 150 && pixel[1] < 60 && pixel[0] < 60;
    };
    // The samples are the middles of the two segments, (7, 2) and (12, 7) units, and then (7, 7),
    // the middle of the straight line from the first point to the last.
    EXPECT_TRUE(redAt(int(7 * kUnit), int(2 * kUnit)));
    EXPECT_TRUE(redAt(int(12 * kUnit), int(7 * kUnit)));
    EXPECT_FALSE(redAt(int(7 * kUnit), int(7 * kUnit)));
    cairo_surface_destroy(image);
}

TEST_F(BlockDiagramTest, ADimmedBlockLooksFlatButKeepsItsCommandAndTip) {
    const LGuiColor fill(0, 120, 0);
    LBlockDiagramBlock* block = MakeBlock(1, 1, 10, 6, 55, fill);
    // A rounded shape with a shadow is chosen so that dimming has something to override: the
    // dimmed fill must come out as a plain rectangle.
    block->shape = kLBlockRoundedSolidShadow;
    block->bDimmed = 1;
    block->SetTitle("入金確認");
    block->SetTip("入金の一覧を開きます");
    panel.AddBlock(block);
    Place(600, 300);

    paint_test::LPaintRecorder recorder(700, 400);
    recorder.Paint(panel);
    std::vector<PaintOp> fills = recorder.Fills();
    EXPECT_FALSE(HasFill(fills, fill));
    EXPECT_FALSE(HasFill(fills, block->hoverColor)); // no shadow either
    auto dimmed = std::find_if(fills.begin(), fills.end(),
                               [](const PaintOp& op) { return op.HasColour(210, 210, 210); });
    ASSERT_NE(dimmed, fills.end());
    EXPECT_TRUE(dimmed->rectangle);
    std::vector<PaintOp> texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "入金確認");
    // The title is grey too, in place of the block's own text colour of 10, 20, 30.
    EXPECT_TRUE(texts[0].HasColour(128, 128, 128));
    EXPECT_EQ(texts[0].fontWeight, kLFontWeightBold);

    Click(50, 50, 52, 51);
    EXPECT_EQ(window.commands, std::vector<int>{55});
    // The move comes before the hover, in the order a real pointer would produce them. The
    // short-circuit in the check below avoids calling a tip panel that does not exist.
    panel.EvMouseMove(50, 50);
    panel.EvMouseHover(50, 50);
    ASSERT_TRUE(panel.tip.pPanel && panel.tip.pPanel->isShown());
    EXPECT_EQ(panel.tip.pPanel->text(), QStringLiteral("入金の一覧を開きます"));
}

TEST_F(BlockDiagramTest, TheTipFollowsThePointerOverItsBlockAndGoesOffIt) {
    // In pixels the blocks span 17 to 187 and 204 to 374 across, so x values of 40 and 60 are on
    // the first and 250 is on the second.
    LBlockDiagramBlock* withTip = MakeBlock(1, 1, 10, 6, 1, LGuiColor(255, 255, 255));
    withTip->SetTip("見積書の一覧");
    LBlockDiagramBlock* without = MakeBlock(12, 1, 10, 6, 2, LGuiColor(255, 255, 255));
    panel.AddBlock(withTip);
    panel.AddBlock(without);
    Place(600, 300);

    panel.EvMouseMove(40, 40);
    EXPECT_TRUE(withTip->bHover);
    EXPECT_FALSE(without->bHover);
    panel.EvMouseHover(40, 40);
    ASSERT_TRUE(panel.tip.pPanel && panel.tip.pPanel->isShown());
    QWidget* viewport = panel.GetScrollView()->viewport();
    panel.EvMouseMove(60, 45);
    // The anchor is in screen coordinates, while the handler takes coordinates of the viewport,
    // hence the mapping. The tip moves along without a second hover.
    EXPECT_EQ(panel.tip.pPanel->anchor(), QPointF(viewport->mapToGlobal(QPoint(60, 45))));
    // Onto the block without a tip: the tip goes and the hover moves.
    panel.EvMouseMove(250, 40);
    EXPECT_FALSE(panel.tip.pPanel->isShown());
    EXPECT_FALSE(withTip->bHover);
    EXPECT_TRUE(without->bHover);
    panel.EvMouseHover(250, 40);
    EXPECT_FALSE(panel.tip.pPanel->isShown());
    // Leaving the control hides the tip and lights no block.
    panel.EvMouseMove(40, 40);
    panel.EvMouseHover(40, 40);
    panel.EvMouseOut();
    EXPECT_FALSE(panel.tip.pPanel->isShown());
    EXPECT_FALSE(withTip->bHover);
}

TEST_F(BlockDiagramTest, ADisabledDiagramIsPlainGrey) {
    panel.AddBlock(MakeBlock(1, 1, 10, 6, 1, LGuiColor(0, 0, 255)));
    Place(600, 300);
    window.EnableControl(kDiagramId, false);
    paint_test::LPaintRecorder recorder(700, 400);
    recorder.Paint(panel);
    std::vector<PaintOp> fills = recorder.Fills();
    // A single opaque fill means that neither the light background nor the blue block was painted
    // beneath or above the grey.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(fills[0].HasColour(100, 100, 100));
    EXPECT_EQ(fills[0].alpha, 255);
}

} // namespace

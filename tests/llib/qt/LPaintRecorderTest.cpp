// The recording target sees what the paint layer draws: rectangles filled and stroked
// with their colours and widths, and texts with their rectangle, colour and font.
#include "tests/llib/qt/LPaintRecorder.h"

#include "llib/graphics/LPaintSurface.h"

#include <gtest/gtest.h>

using paint_test::LPaintRecorder;
using paint_test::PaintOp;

// Draws two fills, one stroke and one text, then checks each kind on its own, so the order between
// kinds is not tested.
TEST(LPaintRecorderTest, RecordsFillsStrokesAndTexts) {
    LPaintRecorder recorder(40, 30);
    LPaintContext& context = recorder.Context();
    LPaintSurface::FillRect(context, LGuiSolidBrush(LGuiColorAlpha(10, 20, 30, 255)), 1, 2, 30, 20);
    LPaintSurface::SetPen(context, LGuiSolidPen(false, LGuiColorAlpha(200, 0, 0, 255), 1));
    // With a line width of 1, an edge at 0.5 covers exactly the pixels from 0 to 1. The recorded
    // rectangle is still the path's, 29 by 19, without the pen's half width on each side.
    LPaintSurface::StrokeRect(context, 0.5f, 0.5f, 29, 19);
    LPaintSurface::FillEllipse(context, 5, 5, 10, 10,
                               LGuiSolidBrush(LGuiColorAlpha(64, 64, 64, 255)));
    context.textColor = LGuiColorAlpha(0, 0, 255, 255);
    LPaintSurface::DrawText(context, "請求書", 2, 3, 30, 20, kLAlignLeft, kLAlignTop, 0, 0);

    auto fills = recorder.Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_TRUE(fills[0].rectangle);
    EXPECT_TRUE(fills[0].HasRect(1, 2, 30, 20));
    EXPECT_TRUE(fills[0].HasColour(10, 20, 30));
    EXPECT_FALSE(fills[1].rectangle);
    // Extents of a curved path are approximate, so this allows 0.01 in place of the default 1e-6.
    EXPECT_TRUE(fills[1].HasRect(5, 5, 10, 10, 0.01));
    auto strokes = recorder.Strokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0].rectangle);
    EXPECT_TRUE(strokes[0].HasRect(0.5, 0.5, 29, 19));
    EXPECT_TRUE(strokes[0].HasColour(200, 0, 0));
    EXPECT_EQ(strokes[0].lineWidth, 1);
    auto texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "請求書");
    EXPECT_TRUE(texts[0].HasRect(2, 3, 30, 20));
    EXPECT_TRUE(texts[0].HasColour(0, 0, 255));
    // Glyphs are reported by cairo itself, so this shows that the text reached the surface and was
    // not merely announced to the text observer. How many glyph calls one text makes is left open.
    EXPECT_FALSE(recorder.Of(PaintOp::kGlyphs).empty());
}

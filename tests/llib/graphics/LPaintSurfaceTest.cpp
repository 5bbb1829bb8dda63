/*
 * Shapes, lines, gradients and transforms are drawn through the paint surface into small in-memory
 * images, whose pixels are then read back. Colours are compared exactly where a pixel is fully
 * covered by one colour, and within a tolerance where blending, gradients or half-covered pixels
 * involve rounding. Regions that must stay untouched are checked for any ink at all. A fake view
 * and a fake set of system services supply the sizes, scales and colours that a window would give.
 * The services are set globally, so the test that replaces them has to put them back.
 */
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaintView.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using paint_test::ImageTarget;
using paint_test::NearColour;
using paint_test::Rgba;

namespace {

const LPixelColour kClear = Rgba(0, 0, 0, 0);
const LPixelColour kWhite = Rgba(255, 255, 255, 255);
const LPixelColour kRed = Rgba(255, 0, 0, 255);

// A new target is transparent; a white, opaque ground lets a test see how a translucent colour
// blends.
void FillWhite(ImageTarget& target, int width, int height) {
    LPaintSurface::FillRect(target.context, LGuiSolidBrush(LGuiColor(255, 255, 255), 255), 0, 0,
                            width, height);
}

// Stands in for a window's view: it reports whatever bounds and scale a test sets, and counts the
// requests to redraw.
class FakeView : public LPaintView {
public:
    void GetBoundsSize(double& width, double& height) const override {
        width = boundsWidth;
        height = boundsHeight;
    }
    double GetBackingScaleFactor() const override { return scale; }
    void SetNeedsDisplay() override { ++displays; }
    bool GetControlFont(LGuiFont&) const override { return false; }

    // The fractions show the order of rounding. 100.7 is cut to 100 before the scale of 2 makes it
    // 200; scaling first would give 201.
    double boundsWidth = 100.7;
    double boundsHeight = 50.2;
    double scale = 2;
    int displays = 0;
};

// The surface of a scale test: only its width and height matter.
class PlainSurface : public LPaintSurface {};

} // namespace

TEST(LPaintSurfaceFill, SolidBrushOpacity) {
    struct Case {
        uint8_t alpha;
        // Over white, red at alpha 128 keeps the red channel at 255 and leaves 255 * (1 - 128 /
        // 255) = 127 of green and blue.
        LPixelColour inside;
    } cases[] = {{0, kWhite}, {128, Rgba(255, 127, 127, 255)}, {255, kRed}};
    for (const Case& c : cases) {
        ImageTarget target(20, 20);
        FillWhite(target, 20, 20);
        LPaintSurface::FillRect(target.context, LGuiSolidBrush(LGuiColor(255, 0, 0), c.alpha), 5, 5,
                                10, 10);
        EXPECT_TRUE(NearColour(target.Pixel(10, 10), c.inside, 1)) << int(c.alpha);
        // The rectangle covers columns and rows 5 to 14, so 4 and 15 are the nearest pixels
        // outside it.
        EXPECT_EQ(target.Pixel(4, 10), kWhite) << int(c.alpha);
        EXPECT_EQ(target.Pixel(15, 15), kWhite) << int(c.alpha);
    }
    // The transparent brush paints nothing; FillRectAA takes its own opacity.
    ImageTarget target(20, 20);
    LPaintSurface::FillRect(target.context, LGuiTransparentBrush(), 0, 0, 20, 20);
    EXPECT_FALSE(target.AnyInk(0, 0, 20, 20));
    LPaintSurface::FillRectAA(target.context, LGuiColor(0, 0, 255), 64, 0, 0, 10, 10);
    // The colour read back is not multiplied by its alpha: blue stays 255 at opacity 64.
    EXPECT_TRUE(NearColour(target.Pixel(5, 5), Rgba(0, 0, 255, 64), 1));
}

TEST(LPaintSurfaceFill, ContextOpacityAppliesToEveryFill) {
    ImageTarget target(20, 20);
    target.context.alpha = 0.5f;
    LPaintSurface::FillRect(target.context, LGuiSolidBrush(LGuiColor(255, 0, 0), 255), 0, 0, 20,
                            20);
    // The context's opacity multiplies the brush's own: 255 * 0.5 is 127.5, and the tolerance of
    // one admits either rounding.
    EXPECT_TRUE(NearColour(target.Pixel(10, 10), Rgba(255, 0, 0, 128), 1));
}

TEST(LPaintSurfaceFill, LinearGradientInterpolatesAndExtends) {
    ImageTarget target(100, 10);
    LGuiBrushGradientLinear brush(20, 0, 80, 0);
    brush.stops.AddStop(LGuiColorAlpha(0, 0, 0, 255), 0);
    brush.stops.AddStop(LGuiColorAlpha(255, 255, 255, 255), 1);
    LPaintSurface::FillRect(target.context, brush, 0, 0, 100, 10);
    // The gradient runs from x 20 to 80. The centre of column 50 is 30.5 / 60 = 0.508 of the way,
    // about 130, hence the tolerance of 3. Columns 2 and 97 lie outside the run and take the end
    // colours.
    EXPECT_TRUE(NearColour(target.Pixel(50, 5), Rgba(128, 128, 128, 255), 3));
    EXPECT_TRUE(NearColour(target.Pixel(2, 5), Rgba(0, 0, 0, 255), 1));
    EXPECT_TRUE(NearColour(target.Pixel(97, 5), kWhite, 1));

    // Three stops: the middle stop's colour at its position.
    ImageTarget three(101, 4);
    LGuiBrushGradientLinear rgb(0, 0, 100, 0);
    rgb.stops.AddStop(LGuiColorAlpha(255, 0, 0, 255), 0);
    rgb.stops.AddStop(LGuiColorAlpha(0, 255, 0, 255), 0.25f);
    rgb.stops.AddStop(LGuiColorAlpha(0, 0, 255, 255), 1);
    LPaintSurface::FillRect(three.context, rgb, 0, 0, 101, 4);
    EXPECT_TRUE(NearColour(three.Pixel(25, 2), Rgba(0, 255, 0, 255), 6));
    // The centre of column 62 is at 0.625, which is (0.625 - 0.25) / 0.75 = 0.5 of the way from
    // the middle stop to the last, so half green and half blue.
    EXPECT_TRUE(NearColour(three.Pixel(62, 2), Rgba(0, 128, 128, 255), 6));

    // Two stops at one position: a hard edge, and no division by zero.
    ImageTarget edge(100, 4);
    LGuiBrushGradientLinear hard(0, 0, 100, 0);
    hard.stops.AddStop(LGuiColorAlpha(255, 0, 0, 255), 0.5f);
    hard.stops.AddStop(LGuiColorAlpha(0, 0, 255, 255), 0.5f);
    LPaintSurface::FillRect(edge.context, hard, 0, 0, 100, 4);
    EXPECT_EQ(edge.Pixel(25, 2), kRed);
    EXPECT_EQ(edge.Pixel(75, 2), Rgba(0, 0, 255, 255));
}

TEST(LPaintSurfaceFill, RadialGradientRunsFromTheEllipseToTheCentre) {
    ImageTarget target(100, 100);
    // The arguments are the centre and the two radii. Position 0 is on the ellipse and position 1
    // at the centre, so the last stop's colour appears in the middle.
    LGuiBrushGradientRadial brush(50, 50, 40, 20);
    brush.stops.AddStop(LGuiColorAlpha(255, 0, 0, 255), 0);
    brush.stops.AddStop(LGuiColorAlpha(0, 0, 255, 255), 1);
    LPaintSurface::FillRect(target.context, brush, 0, 0, 100, 100);
    EXPECT_TRUE(NearColour(target.Pixel(50, 50), Rgba(0, 0, 255, 255), 8));
    // Half way out along either radius: the same colour, so the gradient is elliptical.
    LPixelColour alongX = target.Pixel(70, 50), alongY = target.Pixel(50, 60);
    EXPECT_TRUE(NearColour(alongX, Rgba(128, 0, 128, 255), 10));
    EXPECT_TRUE(NearColour(alongY, alongX, 8));
    // On and beyond the ellipse: the first stop.
    EXPECT_TRUE(NearColour(target.Pixel(50, 71), kRed, 8));
    EXPECT_EQ(target.Pixel(2, 2), kRed);

    // Without a width the ellipse has no inside.
    ImageTarget flat(20, 20);
    LGuiBrushGradientRadial none(10, 10, 0, 10);
    none.stops.AddStop(LGuiColorAlpha(255, 0, 0, 255), 0);
    LPaintSurface::FillRect(flat.context, none, 0, 0, 20, 20);
    EXPECT_FALSE(flat.AnyInk(0, 0, 20, 20));
    // A cairo context that meets an error, such as a matrix without an inverse, stays in that
    // state and draws nothing more. A zero radius must therefore be caught before it becomes a
    // scale.
    EXPECT_EQ(cairo_status(flat.context.pPlatformContext), CAIRO_STATUS_SUCCESS);
}

TEST(LPaintSurfaceFill, TwoColourGradientStaysInItsRectangle) {
    ImageTarget target(40, 40);
    // The flag set to true runs the colours from top to bottom; false, as below, runs them from
    // left to right.
    LPaintSurface::_FillRectGradient(target.context, LGuiColorAlpha(255, 0, 0, 255),
                                     LGuiColorAlpha(0, 0, 255, 255), true, 10, 10, 20, 20);
    EXPECT_FALSE(target.AnyInk(0, 0, 40, 10));
    EXPECT_FALSE(target.AnyInk(0, 30, 40, 10));
    EXPECT_FALSE(target.AnyInk(0, 0, 10, 40));
    EXPECT_FALSE(target.AnyInk(30, 0, 10, 40));
    // Colours are taken at pixel centres: the first of 20 rows is already 0.5 / 20 of the way,
    // about 6 levels from pure red.
    EXPECT_TRUE(NearColour(target.Pixel(20, 10), kRed, 14));
    EXPECT_TRUE(NearColour(target.Pixel(20, 29), Rgba(0, 0, 255, 255), 14));
    EXPECT_EQ(target.Pixel(10, 20).alpha, 255);            // no anti-aliased edge
    EXPECT_EQ(target.Pixel(12, 20), target.Pixel(28, 20)); // constant across a row

    ImageTarget across(40, 10);
    LPaintSurface::_FillRectGradient(across.context, LGuiColorAlpha(255, 0, 0, 255),
                                     LGuiColorAlpha(0, 0, 255, 255), false, 0, 0, 40, 10);
    EXPECT_TRUE(NearColour(across.Pixel(0, 5), kRed, 8));
    EXPECT_TRUE(NearColour(across.Pixel(39, 5), Rgba(0, 0, 255, 255), 8));
}

TEST(LPaintSurfaceFill, TextureBrushTilesTheImage) {
    LImageBuffer tile;
    tile.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 2, 2, false));
    const LPixelColour pixels[4] = {kRed, kWhite, kWhite, Rgba(0, 0, 255, 255)};
    for (int i = 0; i < 4; ++i) {
        // Rows are found through the stride, which may be longer than the eight bytes that two
        // pixels take. Within a pixel the bytes run blue, green, red, alpha.
        unsigned char* p = tile.GetData() + (i / 2) * tile.GetFormat().stride + 4 * (i % 2);
        p[0] = pixels[i].blue, p[1] = pixels[i].green, p[2] = pixels[i].red, p[3] = pixels[i].alpha;
    }
    ImageTarget target(10, 10);
    LPaintSurface::FillRect(target.context, LGuiTextureBrush(tile, 0), 0, 0, 10, 10);
    EXPECT_EQ(target.Pixel(0, 0), kRed);
    // The two-pixel tile repeats from the origin, so odd or even decides the colour: (4, 6) is its
    // pixel (0, 0), (5, 5) its (1, 1) and (6, 7) its (0, 1).
    EXPECT_EQ(target.Pixel(4, 6), kRed);
    EXPECT_EQ(target.Pixel(5, 5), Rgba(0, 0, 255, 255));
    EXPECT_EQ(target.Pixel(6, 7), kWhite);
}

TEST(LPaintSurfaceLine, PixelCentresUnlessTheContextSaysOtherwise) {
    ImageTarget centred(20, 20);
    // Whole coordinates are moved by half a pixel, so a line of width 1 at y 5 covers 5 to 6,
    // exactly one row. Without the shift it covers 4.5 to 5.5 and leaves two rows at half
    // strength, as the second target shows.
    LPaintSurface::DrawLine(centred.context, 0, 5, 10, 5);
    EXPECT_EQ(centred.Pixel(5, 5), Rgba(0, 0, 0, 255));
    EXPECT_FALSE(centred.AnyInk(0, 4, 20, 1));
    EXPECT_FALSE(centred.AnyInk(0, 6, 20, 1));
    EXPECT_FALSE(centred.AnyInk(11, 0, 9, 20));

    ImageTarget edges(20, 20);
    edges.context.bNoPixelCentre = true;
    LPaintSurface::DrawLine(edges.context, 0, 5, 10, 5);
    EXPECT_TRUE(NearColour(edges.Pixel(5, 4), Rgba(0, 0, 0, 128), 2));
    EXPECT_TRUE(NearColour(edges.Pixel(5, 5), Rgba(0, 0, 0, 128), 2));
}

TEST(LPaintSurfaceLine, PenColourWidthAndDash) {
    ImageTarget target(40, 20);
    // With the half-pixel shift, a width of 3 at y 10 spans 9 to 12, which fills rows 9, 10 and
    // 11.
    LPaintSurface::SetPen(target.context, LGuiSolidPen(false, LGuiColorAlpha(255, 0, 0, 255), 3));
    LPaintSurface::DrawLine(target.context, 0, 10, 39, 10);
    EXPECT_EQ(target.Pixel(20, 9), kRed);
    EXPECT_EQ(target.Pixel(20, 11), kRed);
    EXPECT_FALSE(target.AnyInk(0, 0, 40, 8));

    // Kept and restored with the graphics state.
    LPaintSurface::SaveGraphicsState(target.context);
    // The first argument set to true makes the pen dashed. This pen must not outlast the restore
    // below.
    LPaintSurface::SetPen(target.context, LGuiSolidPen(true, LGuiColorAlpha(0, 0, 255, 255), 1));
    LPaintSurface::DrawLine(target.context, 0, 2, 39, 2);
    LPaintSurface::RestoreGraphicsState(target.context);
    EXPECT_EQ(target.context.pen.colour, LGuiColorAlpha(255, 0, 0, 255));
    EXPECT_EQ(target.context.pen.width, 3);
    // Only nearly opaque and wholly empty columns are counted; the blurred ends of dashes belong
    // to neither. The lower limits leave the exact dash pattern open.
    int solid = 0, empty = 0;
    for (int x = 0; x < 39; ++x) {
        solid += target.Pixel(x, 2).alpha > 200;
        empty += target.Pixel(x, 2).alpha == 0;
    }
    EXPECT_GE(solid, 10); // a dashed line: dashes and gaps
    EXPECT_GE(empty, 8);

    // Drawn with the restored pen: red here shows that the platform state came back along with the
    // context's fields.
    LPaintSurface::StrokeRect(target.context, 5.5f, 14.5f, 10, 3);
    EXPECT_EQ(target.Pixel(10, 14), kRed);
}

TEST(LPaintSurfaceLine, FocusRectWithNegativeExtents) {
    ImageTarget target(20, 20);
    // A width of -5 from x 10 means the columns from 5 up to 10. The ring is then drawn half a
    // pixel inside so that it fills whole pixels.
    LPaintSurface::DrawFocusRect(target.context, 10, 10, -5, 4);
    // The rectangle (5.5, 10.5, 4, 3): columns 5 to 9, rows 10 to 13.
    LGuiColor focus = LGuiGetSystemServices().GetKeyboardFocusIndicatorColor();
    LPixelColour ring = Rgba(focus.GetRed8(), focus.GetGreen8(), focus.GetBlue8(), 255);
    EXPECT_EQ(target.Pixel(5, 10), ring);
    EXPECT_EQ(target.Pixel(9, 13), ring);
    EXPECT_FALSE(target.AnyInk(6, 11, 3, 2)); // inside
    EXPECT_FALSE(target.AnyInk(0, 0, 5, 20));
    EXPECT_FALSE(target.AnyInk(10, 0, 10, 20));
    EXPECT_FALSE(target.AnyInk(0, 14, 20, 6));
    // The focus pen stays in the context afterwards, so a caller that goes on drawing must set its
    // own pen again.
    EXPECT_EQ(target.context.pen.colour, LGuiColorAlpha(focus, 255));
}

TEST(LPaintSurfaceLine, PolyLinesStrokeEachSegment) {
    ImageTarget target(30, 30);
    LPointTemplate<float> points[3] = {{0, 5.5f}, {20, 5.5f}, {20, 25}};
    // The count is of points, not segments: two points draw one line, and zero must draw nothing.
    // No half-pixel shift is added here, which is why the points carry the .5 themselves.
    LPaintSurface::DrawLinesAA(target.context, LGuiColor(0, 0, 255), points, 2, 1);
    EXPECT_EQ(target.Pixel(10, 5), Rgba(0, 0, 255, 255));
    EXPECT_FALSE(target.AnyInk(21, 7, 9, 23)); // only the first segment
    LPaintSurface::DrawLinesAA(target.context, LGuiColor(0, 0, 255), points, 0, 1);
    LPaintSurface::DrawLinesAA(target.context, LGuiColor(0, 0, 255), points, 3, 1);
    EXPECT_TRUE(target.AnyInk(19, 20, 2, 2));
}

TEST(LPaintSurfaceClear, ClearsThenFills) {
    ImageTarget target(20, 20);
    FillWhite(target, 20, 20);
    // The client origin and width are cut to whole pixels, 5 and 10, so columns 5 to 14 are
    // cleared.
    target.context.clientX = 5.9;
    target.context.clientWidth = 10.9;
    target.context.clientHeight = 20;
    LPaintSurface::Clear(target.context, LGuiColorAlpha(255, 0, 0, 128));
    EXPECT_TRUE(NearColour(target.Pixel(5, 5), Rgba(255, 0, 0, 128), 1)); // not red over white
    EXPECT_TRUE(NearColour(target.Pixel(14, 5), Rgba(255, 0, 0, 128), 1));
    EXPECT_EQ(target.Pixel(4, 5), kWhite);
    EXPECT_EQ(target.Pixel(15, 5), kWhite);

    // On a view: the view is told to redraw, and the colour is painted.
    ImageTarget onView(20, 20);
    FakeView view;
    onView.context.pView = &view;
    LPaintSurface::Clear(onView.context, LGuiColorAlpha(0, 255, 0, 255));
    // Clearing a view both asks it once to redraw and paints at once.
    EXPECT_EQ(view.displays, 1);
    EXPECT_EQ(onView.Pixel(10, 10), Rgba(0, 255, 0, 255));
}

TEST(LPaintSurfaceScale, ScaleModes) {
    ImageTarget target(100, 100);
    PlainSurface surface;
    // The odd starting values show whether a refused scale writes to its outputs: a zero factor
    // has no reciprocal, so the call must leave them alone.
    float outX = -7, outY = -7;
    surface.SetScale(target.context, 0, 2, outX, outY, kLScaleFresh);
    EXPECT_EQ(outX, -7);
    EXPECT_EQ(outY, -7);

    cairo_translate(target.context.pPlatformContext, 10, 20);
    // The factors are divisors: 0.5 and 0.25 enlarge by 2 and 4, and GetScale gives back the same
    // reciprocals.
    surface.SetScale(target.context, 0.5f, 0.25f, outX, outY, kLScaleFresh);
    EXPECT_EQ(outX, 11); // (1, 1) under the old transform
    EXPECT_EQ(outY, 21);
    float scaleX = 0, scaleY = 0;
    surface.GetScale(target.context, scaleX, scaleY);
    EXPECT_FLOAT_EQ(scaleX, 0.5f);
    EXPECT_FLOAT_EQ(scaleY, 0.25f);
    LPaintSurface::FillRect(target.context, LGuiSolidBrush(LGuiColor(255, 0, 0), 255), 0, 0, 5, 5);
    EXPECT_EQ(target.Pixel(19, 39), kRed); // 10 + 2 * 5 - 1, 20 + 4 * 5 - 1
    EXPECT_FALSE(target.AnyInk(20, 0, 80, 100));

    // Uniform, on top of what is there: both axes by 1 / min.
    surface.SetScale(target.context, 2, 4, outX, outY, kLScaleConcatUniform);
    surface.GetScale(target.context, scaleX, scaleY);
    // The smaller factor, 2, halves both axes: 2 * 0.5 = 1 reads back as 1, and 4 * 0.5 = 2 reads
    // back as 0.5.
    EXPECT_FLOAT_EQ(scaleX, 1.0f);
    EXPECT_FLOAT_EQ(scaleY, 0.5f);

    // A fresh start forgets the old scale but keeps the origin.
    surface.SetScale(target.context, 1, 1, outX, outY, kLScaleFreshUniform);
    surface.GetScale(target.context, scaleX, scaleY);
    EXPECT_FLOAT_EQ(scaleX, 1.0f);
    EXPECT_FLOAT_EQ(scaleY, 1.0f);
    cairo_matrix_t m;
    cairo_get_matrix(target.context.pPlatformContext, &m);
    EXPECT_EQ(m.x0, 10);
    EXPECT_EQ(m.y0, 20);
}

TEST(LPaintSurfaceScale, LogicalExtents) {
    ImageTarget target(10, 10);
    PlainSurface surface;
    surface.width = 600;
    surface.height = 800;
    float outX = 0, outY = 0, scaleX = 0, scaleY = 0;
    // The surface is 600 / 300 = 2 times the extent across and 800 / 200 = 4 times down. The
    // uniform mode takes the smaller for both axes, so the whole extent still fits.
    surface.SetScaleFromLogicalExtents(target.context, 300, 200, outX, outY, kLScaleFreshUniform);
    surface.GetScale(target.context, scaleX, scaleY);
    EXPECT_FLOAT_EQ(scaleX, 0.5f); // both axes scaled by 2
    EXPECT_FLOAT_EQ(scaleY, 0.5f);
    surface.SetScaleFromLogicalExtents(target.context, 300, 200, outX, outY, kLScaleFresh);
    surface.GetScale(target.context, scaleX, scaleY);
    EXPECT_FLOAT_EQ(scaleX, 0.5f);
    EXPECT_FLOAT_EQ(scaleY, 0.25f);

    // A zero extent, or a surface without a size, leaves the transform usable.
    surface.SetScaleFromLogicalExtents(target.context, 0, 200, outX, outY, kLScaleFresh);
    PlainSurface empty;
    empty.SetScaleFromLogicalExtents(target.context, 300, 200, outX, outY, kLScaleFresh);
    surface.GetScale(target.context, scaleX, scaleY);
    EXPECT_FLOAT_EQ(scaleX, 0.5f);
    EXPECT_EQ(cairo_status(target.context.pPlatformContext), CAIRO_STATUS_SUCCESS);
}

TEST(LPaintContext, ClientAreaInDevicePixels) {
    LPaintContext context;
    context.clientWidth = 120.9;
    context.clientHeight = 80.2;
    int width = 0, height = 0;
    context.GetClientAreaDimensions(width, height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);

    FakeView view;
    // With a view set, its bounds and backing scale replace the client fields filled in above.
    context.pView = &view;
    context.GetClientAreaDimensions(width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 100);
    view.scale = 0.5; // never below 1
    context.GetClientAreaDimensions(width, height);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
}

TEST(LPaintContext, DefaultsAndSystemColours) {
    LPaintContext context;
    EXPECT_EQ(context.textColor, LGuiColorAlpha(0, 0, 0, 255));
    EXPECT_EQ(context.outlineColor, LGuiColorAlpha(0, 0, 0, 255));
    EXPECT_EQ(context.outlineWidth, 1.5f);
    EXPECT_EQ(context.alpha, 1.0f);
    EXPECT_FALSE(context.bNoPixelCentre);
    EXPECT_TRUE(context.font.bSystemFont);
    EXPECT_FLOAT_EQ(context.font.GetPointSize() * LMacFontSizeGetRatio(), 17.0f);
    EXPECT_FLOAT_EQ(context.previousFont.GetPointSize(), context.font.GetPointSize());
    EXPECT_EQ(LGuiColor::GetSysWindowBackgroundColor(), LGuiColor(236, 236, 236));
    // Components are kept in 16 bits, with the eight-bit value in the high byte, although the
    // constructor takes eight-bit values.
    EXPECT_EQ(LGuiColor::GetSysWindowBackgroundColor().red, 236 * 256);

    // Nothing draws without a platform context.
    LPaintSurface::FillRect(context, LGuiSolidBrush(LGuiColor(1, 2, 3), 255), 0, 0, 5, 5);
    LPaintSurface::DrawLine(context, 0, 0, 5, 5);
    LPaintSurface::DrawText(context, "x", 0, 0, 10, 10, 0, 0, 0, 0);
}

TEST(LPaintSurfaceScale, TranslateAndScaleTheTransform) {
    ImageTarget target(40, 40);
    LPaintSurface::TranslateTransform(target.context, 10, 5);
    // These factors multiply, unlike the divisors of SetScale. The translation came first and is
    // not scaled, so five units from (10, 5) reach columns 10 to 19 and rows 5 to 14.
    LPaintSurface::ScaleTransform(target.context, 2, 2);
    LPaintSurface::ScaleTransform(target.context, 0, 2); // refused: no inverse
    LPaintSurface::FillRect(target.context, LGuiSolidBrush(LGuiColor(255, 0, 0), 255), 0, 0, 5, 5);
    EXPECT_EQ(target.Pixel(10, 5), kRed);
    EXPECT_EQ(target.Pixel(19, 14), kRed);
    EXPECT_FALSE(target.AnyInk(20, 0, 20, 40));
    EXPECT_FALSE(target.AnyInk(0, 15, 40, 25));
}

TEST(LGuiSystemServices, TheWindowFrameworkAnswersInstead) {
    class Services : public LGuiSystemServices {
    public:
        double GetMainScreenBackingScaleFactor() const override { return 3; }
        LGuiColor GetKeyboardFocusIndicatorColor() const override { return LGuiColor(1, 2, 3); }
    } services;
    EXPECT_EQ(LPaintViewGetBackingScaleFactor(nullptr), 1);
    LGuiSetSystemServices(&services);
    // Without a view the main screen's scale is used, which now comes from the replacement object.
    EXPECT_EQ(LPaintViewGetBackingScaleFactor(nullptr), 3);
    ImageTarget target(10, 10);
    LPaintSurface::DrawFocusRect(target.context, 0, 0, 10, 10);
    EXPECT_EQ(target.Pixel(0, 0), Rgba(1, 2, 3, 255));
    LGuiFont font;
    // With no face name and no size, the font takes the system size multiplied by the main
    // screen's scale, here 3.
    font.CreateFromDialog(nullptr, 0, false, false);
    EXPECT_FLOAT_EQ(font.GetPointSize(), 3 * kLSystemFontPointSize);
    // The replacement is a local object, so it has to be removed before it goes out of scope; the
    // call after it confirms that the default scale is back.
    LGuiSetSystemServices(nullptr);
    EXPECT_EQ(LPaintViewGetBackingScaleFactor(nullptr), 1);
}

TEST(LPaintSurfaceShapes, PathsEllipsesBoxesAndArrows) {
    // A five-pointed star drawn in one run: its centre is wound twice, a hole under
    // even-odd and filled under non-zero winding.
    for (bool winding : {false, true}) {
        ImageTarget target(40, 40);
        LGraphicsPathPoint star[5];
        for (int i = 0; i < 5; ++i) {
            // Steps of 144 degrees visit every second corner, so the lines cross and enclose the
            // centre twice. The first point is straight up, at (20, 1), and a radius of 19 keeps
            // the star inside the image. Filling closes the figure from the fifth point back to
            // the first.
            double angle = -M_PI / 2 + i * 4 * M_PI / 5;
            star[i] = {float(20 + 19 * std::cos(angle)), float(20 + 19 * std::sin(angle))};
        }
        LGraphicsPath path;
        path.AddLines(star, 5);
        path.bWindingFill = winding;
        LPaintSurface::FillPath(target.context, LGuiSolidBrush(LGuiColor(255, 0, 0), 255), path);
        EXPECT_EQ(target.Pixel(20, 4), kRed) << winding; // a point of the star
        EXPECT_EQ(target.Pixel(20, 20).alpha, winding ? 255 : 0) << winding;
        EXPECT_FALSE(target.AnyInk(0, 0, 3, 3)) << winding;
    }

    ImageTarget ellipse(60, 40);
    LGuiBrushGradientLinear gradient(0, 0, 60, 0);
    gradient.stops.AddStop(LGuiColorAlpha(255, 0, 0, 255), 0);
    gradient.stops.AddStop(LGuiColorAlpha(0, 0, 255, 255), 1);
    LPaintSurface::FillEllipse(ellipse.context, 0, 0, 60, 40, gradient);
    // The gradient spans the ellipse's full width, so the centre of column 3 is 3.5 / 60 of the
    // way along, about 15 levels from pure red.
    EXPECT_TRUE(NearColour(ellipse.Pixel(3, 20), kRed, 16));
    EXPECT_TRUE(NearColour(ellipse.Pixel(56, 20), Rgba(0, 0, 255, 255), 16));
    EXPECT_FALSE(ellipse.AnyInk(0, 0, 6, 6));
    EXPECT_FALSE(ellipse.AnyInk(54, 34, 6, 6));

    ImageTarget box(60, 40);
    // The first flag rounds the top left corner and the last the bottom right; the two false ones
    // leave the other corners square.
    LPaintSurface::FillRoundedBox(box.context, LGuiColor(0, 128, 0), 0, 0, 60, 40, 10, true, false,
                                  false, true);
    EXPECT_FALSE(box.AnyInk(0, 0, 2, 2));              // rounded
    EXPECT_EQ(box.Pixel(59, 0), Rgba(0, 128, 0, 255)); // square
    EXPECT_EQ(box.Pixel(0, 39), Rgba(0, 128, 0, 255)); // square
    EXPECT_FALSE(box.AnyInk(58, 38, 2, 2));            // rounded
    EXPECT_EQ(box.Pixel(30, 20), Rgba(0, 128, 0, 255));

    ImageTarget arrow(120, 40);
    // The head sits at the second point only, and its tip ends there instead of lengthening the
    // line: column 100 is already inside the head, and nothing is drawn from column 111 on.
    LPaintSurface::DrawLineArrow(arrow.context, LGuiColor(0, 0, 0), 10, 20, 110, 20, 2, false, true,
                                 5);
    EXPECT_EQ(arrow.Pixel(50, 20).alpha, 255);  // the shaft
    EXPECT_FALSE(arrow.AnyInk(50, 23, 1, 17));  // only 2 either side of it
    EXPECT_EQ(arrow.Pixel(100, 27).alpha, 255); // the head, 10 either side
    EXPECT_FALSE(arrow.AnyInk(111, 0, 9, 40));
}

/*
 * Checks shadow drawing by reading back coverage and colour. The blur is run directly on a byte
 * mask, while the LPaintSurface calls draw into an ImageTarget whose pixels are then sampled. Soft
 * edges are held to alpha bounds instead of exact values, and areas that must stay empty are
 * scanned with AnyInk. Calls whose results could overlap get a target of their own.
 */
#include "llib/graphics/LShadow.h"
#include "llib/graphics/LPaintSurface.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using paint_test::ImageTarget;
using paint_test::NearColour;
using paint_test::Rgba;

TEST(LShadowBlur, SpreadsCoverageSymmetricallyWithoutLosingIt) {
    // The stride exceeds the width by three bytes, which leaves padding in each row for the last
    // loop to watch. The filled square spans 8 to 12 around the centre 10, so positions 7 and 13
    // mirror each other.
    const int side = 21, stride = 24;
    std::vector<unsigned char> mask(stride * side, 0);
    for (int y = 8; y < 13; ++y)
        for (int x = 8; x < 13; ++x)
            mask[y * stride + x] = 255;
    LShadowBlurAlphaMask(mask.data(), side, side, stride, 1.0);
    int sum = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            sum += mask[y * stride + x];
    // Blurring moves coverage but should keep its total of 25 * 255 = 6375; the tolerance of 75
    // absorbs rounding in the single bytes.
    EXPECT_NEAR(sum, 25 * 255, 25 * 3);   // rounding only
    EXPECT_LT(mask[8 * stride + 8], 255); // the corner softened
    EXPECT_GT(mask[7 * stride + 10], 0);  // spread outward
    EXPECT_EQ(mask[0], 0);                // beyond three deviations
    EXPECT_EQ(mask[10 * stride + 7], mask[10 * stride + 13]);
    EXPECT_EQ(mask[7 * stride + 10], mask[13 * stride + 10]);
    EXPECT_EQ(mask[10 * stride + 20], 0);
    for (int i = 0; i < stride * side; ++i)
        EXPECT_TRUE(i % stride < side || mask[i] == 0) << "padding touched at " << i;
}

TEST(LShadow, RoundedBoxShadowFallsRightAndDown) {
    ImageTarget target(100, 100);
    // The box covers columns 20 to 59 and rows 20 to 49, so ink at row 51 or column 61 can only
    // come from the shadow.
    LPaintSurface::DrawRoundedBoxShadow(target.context, LGuiColor(0, 0, 255), 20, 20, 40, 30, 4, 6);
    const LPixelColour blue = Rgba(0, 0, 255, 255);
    EXPECT_EQ(target.Pixel(40, 35), blue);      // the box
    EXPECT_FALSE(target.AnyInk(20, 20, 1, 1));  // its rounded corner
    EXPECT_GT(target.Pixel(40, 51).alpha, 200); // shadow under the bottom edge
    EXPECT_GT(target.Pixel(61, 35).alpha, 200); // and right of the right edge
    EXPECT_GT(target.Pixel(40, 55).alpha, 0);   // softened by the blur
    EXPECT_LT(target.Pixel(40, 55).alpha, 255);
    EXPECT_FALSE(target.AnyInk(0, 0, 100, 19));  // nothing above
    EXPECT_FALSE(target.AnyInk(0, 0, 19, 100));  // nor left
    EXPECT_FALSE(target.AnyInk(0, 58, 100, 42)); // nor past offset and blur
    EXPECT_TRUE(NearColour(target.Pixel(40, 52), blue, 255 - 200));
}

TEST(LShadow, BandsFadeFromTheColour) {
    ImageTarget target(40, 40);
    // The two horizontal bands lie side by side, columns 0 to 19 and 20 to 39. With true the
    // strong end is at the left, with false at the right; for the vertical band true puts it at
    // the top.
    LPaintSurface::FillRectShadowHorizontal(target.context, LGuiColor(255, 0, 0), 0, 0, 20, 10,
                                            true);
    LPaintSurface::FillRectShadowHorizontal(target.context, LGuiColor(255, 0, 0), 20, 0, 20, 10,
                                            false);
    LPaintSurface::FillRectShadowVertical(target.context, LGuiColor(255, 0, 0), 0, 20, 10, 20,
                                          true);
    EXPECT_GT(target.Pixel(0, 5).alpha, 240);
    EXPECT_LT(target.Pixel(19, 5).alpha, 20);
    EXPECT_LT(target.Pixel(20, 5).alpha, 20);
    EXPECT_GT(target.Pixel(39, 5).alpha, 240);
    EXPECT_GT(target.Pixel(5, 20).alpha, 240);
    EXPECT_LT(target.Pixel(5, 39).alpha, 20);
    // Two columns inside the band are compared as well, since the end pixels alone would also
    // accept a hard step.
    EXPECT_GT(target.Pixel(10, 5).alpha, target.Pixel(15, 5).alpha);
    EXPECT_TRUE(NearColour(target.Pixel(0, 5), Rgba(255, 0, 0, 255), 16));
}

TEST(LShadow, CornerShadowFadesFromTheNamedCorner) {
    struct Case {
        int corner;
        int opaqueX, opaqueY;
    } cases[] = {{0, 10, 10}, {1, 19, 10}, {2, 10, 19}, {3, 19, 19}};
    // The square spans 10 to 19 both ways. Corners 0 to 3 are top left, top right, bottom left and
    // bottom right.
    for (const Case& c : cases) {
        ImageTarget target(40, 40);
        LPaintSurface::FillRectCornerShadow(target.context, LGuiColor(255, 0, 0), c.corner, 10, 10,
                                            10);
        EXPECT_GT(target.Pixel(c.opaqueX, c.opaqueY).alpha, 200) << c.corner;
        // Subtracting from 29 mirrors a coordinate within the square, 10 to 19 and back, which
        // gives the corner diagonally opposite.
        EXPECT_LT(target.Pixel(29 - c.opaqueX, 29 - c.opaqueY).alpha, 20) << c.corner;
        EXPECT_FALSE(target.AnyInk(0, 0, 40, 10)) << c.corner;
        EXPECT_FALSE(target.AnyInk(20, 0, 20, 40)) << c.corner;
    }
    // Another value centres the gradient at the origin, far outside this square.
    ImageTarget far(40, 40);
    LPaintSurface::FillRectCornerShadow(far.context, LGuiColor(255, 0, 0), 5, 20, 20, 10);
    EXPECT_FALSE(far.AnyInk(0, 0, 40, 40));
}

TEST(LShadow, BoxShadowLiesBelowAndRight) {
    ImageTarget target(100, 100);
    // The box covers columns 10 to 59 and rows 10 to 49. With size 8 the shadow may reach row 57
    // and column 67, so the scans below start at row 58 and column 68.
    LPaintSurface::DrawBoxShadow(target.context, LGuiColor(0, 0, 0), 10, 10, 50, 40, 8);
    EXPECT_FALSE(target.AnyInk(10, 10, 50, 40)); // not under the box
    EXPECT_GT(target.Pixel(35, 50).alpha, 200);  // under the bottom edge
    EXPECT_LT(target.Pixel(35, 57).alpha, 40);   // faded out over the size
    EXPECT_GT(target.Pixel(60, 30).alpha, 200);  // right of the right edge
    EXPECT_GT(target.Pixel(61, 51).alpha, 100);  // beyond the bottom-right corner
    EXPECT_FALSE(target.AnyInk(0, 58, 100, 42));
    EXPECT_FALSE(target.AnyInk(68, 0, 32, 100));

    ImageTarget none(100, 100);
    // A size of 0 must draw nothing at all, neither box nor shadow.
    LPaintSurface::DrawBoxShadow(none.context, LGuiColor(0, 0, 0), 10, 10, 50, 40, 0);
    EXPECT_FALSE(none.AnyInk(0, 0, 100, 100));
}

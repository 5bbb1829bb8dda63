/*
 * Checks the way of a picture from an image buffer to a cairo surface and back, and the drawing of
 * such buffers onto a paint surface. Most tests start from one six-pixel picture, stored top-down
 * or bottom-up, and read results back as straight-alpha colours. Surfaces are created by the
 * bridge but destroyed by the caller, so the tests release each one they get.
 */
#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/LConvertPixelFormat.h"
#include "llib/graphics/LPaintSurface.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

using paint_test::ImageTarget;
using paint_test::NearColour;
using paint_test::Rgba;

namespace {

// A 3 x 2 B8G8R8A8 picture: opaque red, green, blue on top, then half-transparent
// white, a quarter-opaque orange and transparent black.
const LPixelColour kPicture[6] = {Rgba(255, 0, 0, 255),  Rgba(0, 255, 0, 255),
                                  Rgba(0, 0, 255, 255),  Rgba(255, 255, 255, 128),
                                  Rgba(255, 128, 0, 64), Rgba(0, 0, 0, 0)};

// Stores the same visible picture in either row order: bottom-up puts picture row 0 in memory row
// 1 and picture row 1 in memory row 0. The copy relies on the colour struct having the byte order
// of B8G8R8A8.
void MakePicture(LImageBuffer& buffer, bool bottomUp) {
    buffer.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 3, 2, bottomUp));
    for (int i = 0; i < 6; ++i) {
        int row = bottomUp ? 1 - i / 3 : i / 3;
        unsigned char* p = buffer.GetData() + row * buffer.GetFormat().stride + 4 * (i % 3);
        memcpy(p, &kPicture[i], 4);
    }
}

// Converts the whole surface back to a buffer and picks one pixel, so every colour read this way
// has also passed through the bridge's return path. It takes memory row y as picture row y, which
// needs a top-down result.
LPixelColour SurfacePixel(cairo_surface_t* surface, int x, int y) {
    LImageBuffer back;
    EXPECT_TRUE(LCairoImageBridge::GetImageBufferFromSurface(back, surface));
    LPixelColour c;
    memcpy(&c, back.GetData() + y * back.GetFormat().stride + 4 * x, 4);
    return c;
}

} // namespace

// The tolerance of 2 allows for rounding in the premultiplied form. Orange's green of 128 at alpha
// 64 is stored as 128 * 64 / 255, about 32, and comes back as 32 * 255 / 64, which is 127.5.
TEST(LCairoImageBridge, RoundTripPremultipliesOnTheWayIn) {
    for (bool bottomUp : {false, true}) {
        LImageBuffer buffer;
        MakePicture(buffer, bottomUp);
        cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, false);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(cairo_image_surface_get_format(surface), CAIRO_FORMAT_ARGB32);
        // The platform holds half-transparent white premultiplied: 128 on every channel.
        uint32_t word;
        // One stride into the data is the first pixel of the second row, the half-transparent
        // white. Cairo keeps ARGB32 as a 32-bit word in native byte order, so it is read as a
        // word.
        memcpy(&word,
               cairo_image_surface_get_data(surface) + cairo_image_surface_get_stride(surface), 4);
        EXPECT_EQ(word, 0x80808080u) << bottomUp;
        // Upright whatever the row order, and straight alpha again on the way back.
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(NearColour(SurfacePixel(surface, i % 3, i / 3), kPicture[i], 2))
                << i << " bottom-up " << bottomUp;
        cairo_surface_destroy(surface);
    }
}

TEST(LCairoImageBridge, OpaqueIgnoresAlpha) {
    LImageBuffer buffer;
    buffer.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 1, 1, false));
    // Green 200 with alpha 0 tells the two modes apart. Ignoring alpha gives opaque green, while
    // premultiplying by 0 wipes out the green as well, so it cannot come back.
    const unsigned char zeroAlphaGreen[4] = {0, 200, 0, 0};
    memcpy(buffer.GetData(), zeroAlphaGreen, 4);
    cairo_surface_t* opaque = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, true);
    cairo_surface_t* kept = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, false);
    EXPECT_EQ(SurfacePixel(opaque, 0, 0), Rgba(0, 200, 0, 255));
    EXPECT_EQ(SurfacePixel(kept, 0, 0), Rgba(0, 0, 0, 0));
    cairo_surface_destroy(opaque);
    cairo_surface_destroy(kept);
}

TEST(LCairoImageBridge, EveryColourFormatShowsTheSamePicture) {
    LImageBuffer source;
    MakePicture(source, false);
    for (pixelformat_t format :
         {kLPixelFormatB8G8R8, kLPixelFormatB5G6R5, kLPixelFormatB5G5R5A1, kLPixelFormatB5G5R5X1,
          kLPixelFormatR8G8B8A8, kLPixelFormatR8G8B8}) {
        LImageBuffer converted;
        converted.AllocateNewBuffer(LImageFormat(format, 3, 2, false));
        ASSERT_TRUE(LConvertPixelFormat(converted, source)) << format;
        cairo_surface_t* surface =
            LCairoImageBridge::CreateSurfaceFromImageBuffer(converted, false);
        ASSERT_NE(surface, nullptr) << format;
        bool alpha = LPixelFormatHasAlpha(format);
        // The opaque top row survives every format (5-bit channels to within 8).
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(NearColour(SurfacePixel(surface, x, 0), kPicture[x], 8))
                << format << " column " << x;
        // Pixel (2, 1) is the transparent one. A format without an alpha channel cannot keep that,
        // so it must come out fully opaque.
        EXPECT_TRUE(alpha || SurfacePixel(surface, 2, 1).alpha == 255) << format;
        cairo_surface_destroy(surface);
    }
    // Indexed formats and a buffer with no image give a null surface, which callers have to check
    // for.
    for (pixelformat_t format : {kLPixelFormat4Bit, kLPixelFormatI8}) {
        LImageBuffer indexed;
        indexed.AllocateNewBuffer(LImageFormat(format, 3, 2, false));
        EXPECT_EQ(LCairoImageBridge::CreateSurfaceFromImageBuffer(indexed, false), nullptr);
    }
    LImageBuffer empty;
    EXPECT_EQ(LCairoImageBridge::CreateSurfaceFromImageBuffer(empty, false), nullptr);
}

TEST(LCairoImageBridge, SurfacesOfOtherKindsAreRefused) {
    LImageBuffer buffer;
    EXPECT_FALSE(LCairoImageBridge::GetImageBufferFromSurface(buffer, nullptr));
    cairo_surface_t* wide = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, 2, 2);
    EXPECT_FALSE(LCairoImageBridge::GetImageBufferFromSurface(buffer, wide));
    cairo_surface_destroy(wide);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, 2, 2);
    cairo_t* cr = cairo_create(mask);
    // Painting an A8 surface at 0.5 stores 127.5 rounded to 128. The bridge accepts this kind of
    // surface and puts the coverage in the alpha byte, at offset 3 of the pixel.
    cairo_paint_with_alpha(cr, 0.5);
    cairo_destroy(cr);
    EXPECT_TRUE(LCairoImageBridge::GetImageBufferFromSurface(buffer, mask));
    EXPECT_EQ(buffer.GetData()[3], 128);
    cairo_surface_destroy(mask);
}

TEST(LPaintSurfaceImage, DrawImageScalesIntoTheRectangle) {
    LImageBuffer picture;
    MakePicture(picture, false);
    // The sample points lie well inside the 20 x 20 blocks, away from the borders where smoothing
    // may mix neighbours.
    ImageTarget target(60, 40);
    LPaintSurface::DrawImage(target.context, picture, 0, 0, 60, 40, 1.0f,
                             kLImageInterpolationDefault);
    EXPECT_EQ(target.Pixel(5, 5), kPicture[0]); // each source pixel 20 x 20
    EXPECT_EQ(target.Pixel(55, 5), kPicture[2]);
    EXPECT_TRUE(NearColour(target.Pixel(10, 30), kPicture[3], 2));
    EXPECT_EQ(target.Pixel(50, 30).alpha, 0);

    // At half opacity, and the context's opacity is its own again afterwards.
    ImageTarget faded(60, 40);
    // The opacity argument replaces the context's own for the call: red at 0.5 gives alpha 128,
    // where multiplying by 0.8 as well would give 102. The rectangle spans x 10 to 40 and y 10 to
    // 30, so there must be no ink above or to the right of it.
    faded.context.alpha = 0.8f;
    LPaintSurface::DrawImage(faded.context, picture, 10, 10, 30, 20, 0.5f,
                             kLImageInterpolationHigh);
    EXPECT_TRUE(NearColour(faded.Pixel(14, 14), Rgba(255, 0, 0, 128), 1));
    EXPECT_FALSE(faded.AnyInk(0, 0, 60, 10));
    EXPECT_FALSE(faded.AnyInk(40, 0, 20, 40));
    EXPECT_EQ(faded.context.alpha, 0.8f);
    // A rectangle of no width must not reach cairo as a zero scale. Cairo contexts keep their
    // first error and ignore later drawing, so the status has to stay clean.
    LPaintSurface::DrawImage(faded.context, picture, 0, 0, 0, 10, 1.0f,
                             kLImageInterpolationDefault);
    EXPECT_EQ(cairo_status(faded.context.pPlatformContext), CAIRO_STATUS_SUCCESS);
}

TEST(LPaintSurfaceImage, DrawImageNoTransformCopiesAPartUnscaled) {
    LImageBuffer picture;
    MakePicture(picture, true);
    ImageTarget target(10, 10);
    // Copies a 2 x 1 part, starting at column 1 of the top row, to (4, 4). The picture is
    // bottom-up here, so source row 0 must mean the top of the picture and not the first row in
    // memory.
    LPaintSurface::DrawImageNoTransform(target.context, picture, 4, 4, 2, 1, 1, 0);
    EXPECT_EQ(target.Pixel(4, 4), kPicture[1]);
    EXPECT_EQ(target.Pixel(5, 4), kPicture[2]);
    EXPECT_FALSE(target.AnyInk(0, 5, 10, 5));
    EXPECT_FALSE(target.AnyInk(6, 0, 4, 10));

    ImageTarget whole(10, 10);
    LPaintSurface::DrawImageNoTransform(whole.context, picture, 0, 0, 3, 2, 0, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(NearColour(whole.Pixel(i % 3, i / 3), kPicture[i], 2)) << i;
}

/*
 * Draws simple shapes through the image painters and reads single pixels back to see what reached
 * the target. A painter offers a context for LPaintSurface calls, and LImagePainter and
 * LImageBufferPainter hand the result over when they are destroyed, the latter also on Flush. That
 * is why painters live in inner blocks and most pixels are checked after the block ends. Shapes
 * are placed so that the pixels on both sides of an edge can be compared. The last test draws
 * print preview pages through a surface built on such a painter.
 */
#include "llib/graphics/LImagePainter.h"

#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/TemplatePrintPreviewSurface.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using paint_test::NearColour;
using paint_test::Rgba;

namespace {

// The second argument is the opacity: 255 covers what lies below, 128 lets about half of it
// through.
const LGuiSolidBrush kRed(LGuiColor(255, 0, 0), 255);
const LGuiSolidBrush kGreen(LGuiColor(0, 255, 0), 255);
const LGuiSolidBrush kHalfBlack(LGuiColor(0, 0, 0), 128);
// In the 16-bit format blue takes the low five bits and red the top five, with six bits of green
// between them.
constexpr uint16_t kBlue565 = 0x001F;
constexpr uint16_t kRed565 = 0xF800;

// Reads a pixel of a buffer with three or four bytes a pixel; 16-bit buffers go through Word565.
// Three-byte pixels have no alpha and come back as opaque, so both kinds compare with the same
// Rgba values. The offset is computed in 64 bits so that large rows and strides cannot overflow an
// int.
LPixelColour PixelAt(const LImageBuffer& buffer, int x, int y) {
    const LImageFormat& format = buffer.GetFormat();
    const unsigned char* p = buffer.GetData() + uint64_t(y) * format.stride +
                             uint64_t(x) * LPixelFormatGetBytesPerPixel(format.pixelFormat);
    if (format.pixelFormat == kLPixelFormatB8G8R8)
        return LPixelColour(p[0], p[1], p[2], 255);
    LPixelColour c;
    // Relies on LPixelColour having the same four bytes in the same order as a B8G8R8A8 pixel.
    memcpy(&c, p, sizeof c);
    return c;
}

// For buffers with four bytes a pixel only, as the fixed factor in the offset shows.
void SetPixel(LImageBuffer& buffer, int x, int y, const LPixelColour& colour) {
    memcpy(buffer.GetData() + uint64_t(y) * buffer.GetFormat().stride + 4 * uint64_t(x), &colour,
           sizeof colour);
}

uint16_t Word565(const LImageBuffer& buffer, int x, int y) {
    // The pixel is put together low byte first: the bytes 0x1F, 0x00 give 0x001F, which is
    // kBlue565.
    const unsigned char* p = buffer.GetData() + uint64_t(y) * buffer.GetFormat().stride + 2 * x;
    return uint16_t(p[0] | p[1] << 8);
}

// Returns its result through a parameter because ASSERT_TRUE needs a void function. A failure here
// leaves only this helper, and the calling test goes on.
void ImagePixels(const LGuiImage& image, LImageBuffer& pixels) {
    ASSERT_TRUE(
        LCairoImageBridge::GetImageBufferFromSurface(pixels, image.image.GetPlatformImage()));
}

} // namespace

TEST(LImagePainter, DrawingBecomesTheTargetImageWithoutAntiAliasing) {
    LGuiImage image;
    {
        LImagePainter painter(image);
        ASSERT_TRUE(painter.CreateContext(20, 10));
        EXPECT_EQ(painter.context.clientWidth, 20);
        LPaintSurface::FillRect(painter.context, kRed, 0, 0, 8, 4);
        // The fractional position and size make the outline cut through pixels. With anti-aliasing
        // those would get an alpha between 0 and 255, which the loop below looks for. The ellipse
        // starts at x = 10.3, clear of the rectangle that ends at 8.
        LPaintSurface::FillEllipse(painter.context, 10.3f, 0.2f, 9.1f, 9.5f, kGreen);
        int width, height;
        EXPECT_FALSE(image.GetSize(width, height)) << "the image comes when the painter goes";
    }
    int width, height;
    ASSERT_TRUE(image.GetSize(width, height));
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    LImageBuffer pixels;
    ImagePixels(image, pixels);
    EXPECT_EQ(PixelAt(pixels, 1, 1), Rgba(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(pixels, 1, 8), Rgba(0, 0, 0, 0)) << "a fresh bitmap is transparent";
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) {
            uint8_t alpha = PixelAt(pixels, x, y).alpha;
            EXPECT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
        }
}

TEST(LImagePainter, PainterWithoutBitmapLeavesTheTargetEmpty) {
    // The target gets a 2x2 picture first, so that finding it empty at the end shows that the
    // painter removed the old image.
    LGuiImage image;
    LImageBuffer tile;
    tile.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 2, 2, false));
    tile.Clear(LPixelColour(0, 0, 255, 255));
    ASSERT_TRUE(image.SetFromImageBuffer(tile, false));
    {
        LImagePainter painter(image);
        // A width of 0 gives no bitmap, so the context stays null. Drawing on it must do nothing
        // rather than crash.
        EXPECT_FALSE(painter.CreateContext(0, 10));
        EXPECT_EQ(painter.context.pPlatformContext, nullptr);
        LPaintSurface::FillRect(painter.context, kRed, 0, 0, 8, 4);
    }
    int width, height;
    // The old picture is not kept: a painter without a bitmap still replaces the target's image,
    // with an empty one.
    EXPECT_FALSE(image.GetSize(width, height));
}

TEST(LImageBufferPainter, DrawingIsWrittenBackInTheTargetsFormat) {
    LImageBuffer target;
    target.AllocateNewBuffer(LImageFormat(kLPixelFormatB5G6R5, 8, 4, false));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            memcpy(target.GetData() + y * target.GetFormat().stride + 2 * x, &kBlue565, 2);
    {
        LImageBufferPainter painter(target);
        ASSERT_TRUE(painter.HasContext());
        // Covers columns 0 to 3, so columns 3 and 4 below are the two sides of the edge.
        LPaintSurface::FillRect(painter.context, kRed, 0, 0, 4, 4);
        EXPECT_EQ(Word565(target, 0, 0), kBlue565) << "nothing shows before the painter goes";
    }
    EXPECT_EQ(target.GetFormat().pixelFormat, kLPixelFormatB5G6R5);
    for (int y = 0; y < 4; ++y) {
        // Compared exactly, since full red and full blue survive the way from 5 bits to 8 and back
        // without rounding.
        EXPECT_EQ(Word565(target, 0, y), kRed565);
        EXPECT_EQ(Word565(target, 3, y), kRed565);
        EXPECT_EQ(Word565(target, 4, y), kBlue565);
        EXPECT_EQ(Word565(target, 7, y), kBlue565);
    }
}

TEST(LImageBufferPainter, DrawingGoesOnAfterAFlush) {
    LImageBuffer target;
    target.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8, 6, 2, false));
    memset(target.GetData(), 0xFF, target.GetFormat().GetImageBytes());
    {
        LImageBufferPainter painter(target);
        LPaintSurface::FillRect(painter.context, kRed, 0, 0, 3, 2);
        // Copies what has been drawn so far into the target while the context stays usable. The
        // green drawn afterwards arrives when the painter is destroyed.
        painter.Flush();
        EXPECT_EQ(PixelAt(target, 1, 1), Rgba(255, 0, 0, 255));
        EXPECT_EQ(PixelAt(target, 4, 1), Rgba(255, 255, 255, 255));
        LPaintSurface::FillRect(painter.context, kGreen, 3, 0, 3, 2);
    }
    // The second write-back must keep the red from before the flush, so the working copy has to
    // hold the whole picture and not only the new drawing.
    EXPECT_EQ(PixelAt(target, 1, 1), Rgba(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(target, 4, 1), Rgba(0, 255, 0, 255));
}

TEST(LImageBufferPainter, ConvertingTheWorkingCopyStopsDrawingUntilItIsFourChannelsAgain) {
    LImageBuffer target;
    target.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 6, 2, false));
    memset(target.GetData(), 0xFF, target.GetFormat().GetImageBytes());
    {
        LImageBufferPainter painter(target);
        painter.ConvertContextImagePixelFormat(kLPixelFormatB8G8R8A8);
        ASSERT_TRUE(painter.HasContext()) << "the same format changes nothing";
        // The three fills take columns 0-1, 2-3 and 4-5. The middle one falls in the time without
        // a context, so its columns must stay white.
        LPaintSurface::FillRect(painter.context, kRed, 0, 0, 2, 2);
        // Two bytes a pixel: nothing can be drawn, and what was drawn stays.
        painter.ConvertContextImagePixelFormat(kLPixelFormatB5G6R5);
        EXPECT_FALSE(painter.HasContext());
        LPaintSurface::FillRect(painter.context, kGreen, 2, 0, 2, 2);
        // Flushing works without a context too: the 16-bit working copy is converted to the
        // target's own format on the way.
        painter.Flush();
        EXPECT_EQ(PixelAt(target, 1, 1), Rgba(255, 0, 0, 255));
        EXPECT_EQ(PixelAt(target, 3, 1), Rgba(255, 255, 255, 255));
        painter.ConvertContextImagePixelFormat(kLPixelFormatB8G8R8A8);
        ASSERT_TRUE(painter.HasContext());
        // The working copy has been through 16 bits by now, but the red and white in it are full
        // values and come back unchanged.
        LPaintSurface::FillRect(painter.context, kGreen, 4, 0, 2, 2);
    }
    EXPECT_EQ(target.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8);
    EXPECT_EQ(PixelAt(target, 1, 1), Rgba(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(target, 3, 1), Rgba(255, 255, 255, 255));
    EXPECT_EQ(PixelAt(target, 5, 1), Rgba(0, 255, 0, 255));
}

TEST(LImageBufferPainter, PartlyTransparentPixelsKeepStraightAlpha) {
    // Cairo works with colours multiplied by alpha, so even an untouched pixel is converted there
    // and back. With alpha 128 a red of 200 becomes 100 and returns as 199, which is why the check
    // below allows a difference of 2.
    const LPixelColour translucent = Rgba(200, 100, 50, 128);
    LImageBuffer target;
    target.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 2, 1, false));
    SetPixel(target, 0, 0, translucent);
    SetPixel(target, 1, 0, Rgba(255, 255, 255, 255));
    {
        LImageBufferPainter painter(target);
        // Only the white pixel is drawn on: black at 128 leaves 255 * 127 / 255 = 127 in each
        // channel, and the pixel stays opaque.
        LPaintSurface::FillRect(painter.context, kHalfBlack, 1, 0, 1, 1);
    }
    EXPECT_TRUE(NearColour(PixelAt(target, 0, 0), translucent, 2));
    EXPECT_TRUE(NearColour(PixelAt(target, 1, 0), Rgba(127, 127, 127, 255), 1));
}

TEST(LImageBufferPainterDirect, OnlyFourChannelBuffersAreDrawnOn) {
    LImageBuffer threeChannels;
    threeChannels.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8, 4, 4, false));
    memset(threeChannels.GetData(), 0x40, threeChannels.GetFormat().GetImageBytes());
    {
        LImageBufferPainterDirect painter(threeChannels);
        // Three bytes a pixel give no context here, while LImageBufferPainter above accepts such a
        // buffer. The fill must leave the grey bytes untouched.
        EXPECT_FALSE(painter.HasContext());
        LPaintSurface::FillRect(painter.context, kRed, 0, 0, 4, 4);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PixelAt(threeChannels, i, i), Rgba(0x40, 0x40, 0x40, 255));

    const LPixelColour translucent = Rgba(10, 200, 90, 200);
    LImageBuffer fourChannels;
    fourChannels.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 4, 4, false));
    fourChannels.Clear(translucent);
    {
        LImageBufferPainterDirect painter(fourChannels);
        ASSERT_TRUE(painter.HasContext());
        // Fills the left two columns only, so that column 3 shows whether the translucent pixels
        // beside the drawing keep their colour and alpha.
        LPaintSurface::FillRect(painter.context, kRed, 0, 0, 2, 4);
    }
    EXPECT_EQ(PixelAt(fourChannels, 1, 2), Rgba(255, 0, 0, 255));
    EXPECT_TRUE(NearColour(PixelAt(fourChannels, 3, 2), translucent, 1));
}

TEST(TemplatePrintPreviewSurface, PagesDrawIntoTheThumbnailBitmap) {
    constexpr int kWidth = 595, kHeight = 842;
    LImageBuffer page;
    page.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, kWidth, kHeight, false));
    {
        LImageBufferPainter painter(page);
        // The new buffer is painted white first, since the half-covered edges checked below are a
        // mix of red and this background.
        LPaintSurface::Clear(painter.context, LGuiColorAlpha(255, 255, 255, 255));
        TemplatePrintPreviewSurface surface(painter);
        // The page takes its size from the painter's buffer, and at this scale one unit is one
        // pixel.
        EXPECT_EQ(surface.pageWidth, kWidth);
        EXPECT_EQ(surface.pageHeight, kHeight);
        EXPECT_EQ(surface.pixelsPerInch, 72);
        EXPECT_EQ(surface.scale, 1);
        EXPECT_EQ(surface.unprintableLeft, 0);
        EXPECT_EQ(surface.unprintableTop, 0);
        // Both pages go onto the same bitmap, with squares at x = 100 and x = 300. Finding both
        // afterwards shows that starting a page does not wipe the one before.
        for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
            surface.StartPage();
            // The surface's context is used only between StartPage and EndPage, so it is checked
            // before each page draws.
            ASSERT_NE(surface.context.pPlatformContext, nullptr);
            EXPECT_EQ(surface.context.clientWidth, kWidth);
            LPaintSurface::FillRect(surface.context, kRed, 100 + 200 * pageNumber, 100, 50, 50);
            surface.EndPage();
        }
        // The surface draws into the painter's working copy, so the page buffer shows the squares
        // only after this.
        painter.Flush();
        // Half a pixel right and down: the square's edges cover half their pixels.
        EXPECT_EQ(PixelAt(page, 120, 120), Rgba(255, 0, 0, 255));
        EXPECT_EQ(PixelAt(page, 320, 120), Rgba(255, 0, 0, 255));
        // The first square runs from 100.5 to 150.5. Columns 100 and 150 are each half covered,
        // which turns white into (255, 128, 128), while columns 99 and 151 stay white.
        EXPECT_TRUE(NearColour(PixelAt(page, 100, 120), Rgba(255, 128, 128, 255), 2));
        EXPECT_EQ(PixelAt(page, 99, 120), Rgba(255, 255, 255, 255));
        EXPECT_TRUE(NearColour(PixelAt(page, 150, 120), Rgba(255, 128, 128, 255), 2));
        EXPECT_EQ(PixelAt(page, 151, 120), Rgba(255, 255, 255, 255));
    }
}

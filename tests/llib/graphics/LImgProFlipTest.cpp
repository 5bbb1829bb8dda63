/*
 * Checks that LImgProFlip mirrors pixels left to right, top to bottom or both ways, from one
 * buffer to another and within a single buffer. MakeNumbered gives the bytes of an image distinct
 * values, and PixelAt fetches a pixel's raw bytes, so a pixel moved to the wrong place or with its
 * bytes reordered is noticed. The last test covers the modes, formats and sizes that must be
 * refused.
 */
#include "llib/graphics/LImgProFlip.h"

#include "llib/graphics/LImage.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

Bytes PixelAt(const LImageBuffer& buffer, int x, int y) {
    const LImageFormat& format = buffer.GetFormat();
    const int bytes = LPixelFormatGetBytesPerPixel(format.pixelFormat);
    // Rows are addressed in storage order through the stride, which may be larger than width *
    // bytes; x and y must lie inside the image.
    const uint8_t* p = buffer.GetData() + y * format.stride + x * bytes;
    return Bytes(p, p + bytes);
}

// Rows start 50 apart, so values stay distinct while a row has at most 50 bytes and the largest
// value fits in a byte. At 4 bytes a pixel, a 3x3 image ends at 2 * 50 + 11 + 1 = 112 and a 1x5
// one at 204.
void MakeNumbered(LImageBuffer& buffer, pixelformat_t format, int width, int height) {
    LImage::New(buffer, width, height, format);
    const int bytes = LPixelFormatGetBytesPerPixel(format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bytes; ++x)
            buffer.GetData()[y * buffer.GetFormat().stride + x] = uint8_t(y * 50 + x + 1);
}

TEST(LImgProFlip, MirrorsEveryColourFormatCopyingAndInPlace) {
    // Odd sizes have a middle row or column that must stay in place, even ones have none, and a
    // width of 1 leaves nothing to swap horizontally.
    const int sizes[][2] = {{3, 3}, {4, 2}, {1, 5}};
    for (pixelformat_t format = 0; format <= kLPixelFormatR8G8B8; ++format) {
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            for (int mode = LImgProFlip::kNone; mode <= LImgProFlip::kHorizontalAndVertical;
                 ++mode) {
                SCOPED_TRACE(testing::Message()
                             << "format " << format << " " << w << "x" << h << " mode " << mode);
                // The mode is a set of bits, so the combined mode turns on both mirrorings.
                const bool mirrorX = mode & LImgProFlip::kHorizontal;
                const bool mirrorY = mode & LImgProFlip::kVertical;
                LImageBuffer source, copy, inPlace;
                MakeNumbered(source, format, w, h);
                // Both buffers start with the same bytes, so source still holds the original
                // pixels after inPlace has been overwritten.
                MakeNumbered(inPlace, format, w, h);
                LImage::New(copy, w, h, format);
                LImgProFlip flip(mode);
                ASSERT_EQ(flip.ProcessImage(copy, source), kLProcessDone);
                LProcessResult inPlaceResult = flip.ProcessImage(inPlace, inPlace);
                if (mode == LImgProFlip::kVertical && h < 2 && format != kLPixelFormatB8G8R8A8) {
                    EXPECT_EQ(inPlaceResult, kLProcessFailed);
                    continue;
                }
                ASSERT_EQ(inPlaceResult, kLProcessDone);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // The pixel at x comes from w - 1 - x: in a row of 4, column 0 shows
                        // column 3.
                        Bytes expected =
                            PixelAt(source, mirrorX ? w - 1 - x : x, mirrorY ? h - 1 - y : y);
                        ASSERT_EQ(PixelAt(copy, x, y), expected) << x << "," << y;
                        ASSERT_EQ(PixelAt(inPlace, x, y), expected) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(LImgProFlip, RefusesWhatItCannotMirror) {
    LImageBuffer source, other, index, empty;
    MakeNumbered(source, kLPixelFormatB5G6R5, 2, 2);
    LImage::New(other, 3, 2, kLPixelFormatB5G6R5);
    MakeNumbered(index, kLPixelFormatI8, 2, 2);
    EXPECT_EQ(LImgProFlip(LImgProFlip::kNone).ProcessImage(source, source), kLProcessDone);
    // Mode 4 lies outside the two direction bits and must fail, whereas kNone succeeds with
    // nothing to move.
    EXPECT_EQ(LImgProFlip(4).ProcessImage(source, source), kLProcessFailed);
    EXPECT_EQ(LImgProFlip(LImgProFlip::kHorizontal).ProcessImage(index, index), kLProcessFailed);
    EXPECT_EQ(LImgProFlip(LImgProFlip::kHorizontal).ProcessImage(empty, source), kLProcessFailed);
    // The formats agree here, but 3x2 and 2x2 do not, and each mirroring mode must refuse the
    // pair.
    for (int mode = 1; mode <= 3; ++mode)
        EXPECT_EQ(LImgProFlip(mode).ProcessImage(other, source), kLProcessFailed) << mode;
}

} // namespace

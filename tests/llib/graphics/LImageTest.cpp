/*
 * Checks that LImage::DeleteAlpha blends pixels onto a background colour, or just drops their
 * alpha, and returns an opaque top-down image with the source's resolution. MakeColumn builds
 * sources one pixel wide, so that reading the result with an iterator shows both the colours and
 * the order of the rows.
 */
#include "llib/graphics/LImage.h"

#include "llib/graphics/LImageIterator.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kBlack = 0x000000;
// No packed 24-bit colour is negative, so -1 cannot be mistaken for a background.
constexpr int kKeepColours = -1;

// One column of pixels (top first) in a buffer of the given format and row order.
void MakeColumn(LImageBuffer& buffer, const std::vector<LPixelColour>& pixels, pixelformat_t format,
                bool bottomUp) {
    buffer.AllocateNewBuffer(LImageFormat(format, 1, int(pixels.size()), bottomUp));
    // The resolution is set through a changed copy of the buffer's format, after the allocation
    // that fixes the other fields. The two values differ so that swapped axes would show.
    LImageFormat withResolution = buffer.GetFormat();
    withResolution.resolutionX = 2835, withResolution.resolutionY = 5670;
    buffer.SetFormat(withResolution);
    size_t i = 0;
    for (LImageIterator it(buffer, 0); !it.IsDone(); it.Next())
        it.Write(pixels[i++]);
}

TEST(LImageDeleteAlpha, BlendsOntoTheBackground) {
    struct Case {
        LPixelColour pixel; // blue, green, red, alpha
        int background;
        LPixelColour expected;
    };
    // Each channel becomes (colour * alpha + background * (255 - alpha)) / 255: black at alpha 128
    // on white gives 127, and white at 128 on black gives 128. The background has red in its high
    // byte, so 0x405060 is blue 0x60, green 0x50 and red 0x40.
    const Case cases[] = {
        {{0, 0, 0, 128}, kWhite, {127, 127, 127, 255}},
        {{0, 0, 0, 255}, kWhite, {0, 0, 0, 255}},
        {{0, 0, 0, 0}, kWhite, {255, 255, 255, 255}},
        {{255, 255, 255, 128}, kBlack, {128, 128, 128, 255}},
        {{10, 20, 30, 0}, 0x405060, {0x60, 0x50, 0x40, 255}},
        {{10, 20, 30, 77}, kKeepColours, {10, 20, 30, 255}},
    };
    for (bool bottomUp : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << int(c.pixel.alpha) << " on " << c.background);
            // Two rows: the case, then opaque red, which must stay the bottom one.
            LImageBuffer source, destination;
            MakeColumn(source, {c.pixel, {0, 0, 255, 255}}, kLPixelFormatB8G8R8A8, false);
            // The column is built again bottom-up only for cases that blend; the case that keeps
            // its colours uses top-down rows in both passes.
            if (bottomUp && c.background != kKeepColours)
                MakeColumn(source, {c.pixel, {0, 0, 255, 255}}, kLPixelFormatB8G8R8A8, true);
            ASSERT_TRUE(LImage::DeleteAlpha(source, destination, c.background));
            EXPECT_EQ(destination.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8);
            EXPECT_FALSE(destination.GetFormat().bottomUp);
            EXPECT_EQ(destination.GetFormat().resolutionX, 2835);
            EXPECT_EQ(destination.GetFormat().resolutionY, 5670);
            LImageConstIterator it(destination, 0);
            EXPECT_EQ(it.Read(), c.expected);
            it.Next();
            EXPECT_EQ(it.Read(), LPixelColour(0, 0, 255, 255));
        }
    }
    // A source without alpha keeps its colours; an empty one fails.
    LImageBuffer source, destination, empty;
    // Five or six bits cannot hold values as small as 1, 2 and 3 exactly, so the result is
    // compared with what the source buffer reads back.
    MakeColumn(source, {{1, 2, 3, 255}}, kLPixelFormatB5G6R5, false);
    ASSERT_TRUE(LImage::DeleteAlpha(source, destination, kWhite));
    EXPECT_EQ(LImageConstIterator(destination, 0).Read(), LImageConstIterator(source, 0).Read());
    EXPECT_FALSE(LImage::DeleteAlpha(empty, destination, kWhite));
}

} // namespace

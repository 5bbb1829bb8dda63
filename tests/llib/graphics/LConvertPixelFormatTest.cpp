/*
 * Pins down pixel format conversion at the level of bytes and over whole pictures. A table of
 * single rows fixes the exact rounding, channel order and alpha rules, then a noise picture is
 * sent through the pairs of colour formats and compared within a tolerance. The remaining tests
 * cover refused input and the handling of rows and strides. The destination is allocated
 * beforehand, and its format and size decide what the conversion must produce.
 */
#include "llib/graphics/LConvertPixelFormat.h"

#include "llib/graphics/LImage.h"
#include "llib/graphics/LImageIterator.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace image_test;

namespace {

// The byte formats name their channels in memory order: R8G8B8A8 holds red in the first byte and
// B8G8R8A8 holds blue there.
constexpr pixelformat_t B8G8R8A8 = kLPixelFormatB8G8R8A8, B8G8R8 = kLPixelFormatB8G8R8,
                        B5G6R5 = kLPixelFormatB5G6R5, B5G5R5A1 = kLPixelFormatB5G5R5A1,
                        B5G5R5X1 = kLPixelFormatB5G5R5X1, R8G8B8A8 = kLPixelFormatR8G8B8A8,
                        R8G8B8 = kLPixelFormatR8G8B8, I8 = kLPixelFormatI8;

// One row of pixels given as bytes, converted; the destination may start with bytes.
Bytes Convert(pixelformat_t from, const Bytes& pixels, pixelformat_t to,
              const Bytes& destinationBefore = {}) {
    // The width comes from the byte count, so the pixels must fill whole pixels of the source
    // format: six bytes of R8G8B8 make two.
    const int width = int(pixels.size()) / LPixelFormatGetBytesPerPixel(from);
    LImageBuffer source, destination;
    LImage::New(source, width, 1, from);
    memcpy(source.GetData(), pixels.data(), pixels.size());
    LImage::New(destination, width, 1, to);
    // Earlier destination bytes matter for B5G5R5X1, where a conversion may leave the spare top
    // bit as it finds it.
    if (!destinationBefore.empty())
        memcpy(destination.GetData(), destinationBefore.data(), destinationBefore.size());
    EXPECT_TRUE(LConvertPixelFormat(destination, source));
    const uint8_t* out = destination.GetData();
    return Bytes(out, out + width * LPixelFormatGetBytesPerPixel(to));
}

TEST(LConvertPixelFormat, ChannelRules) {
    struct Case {
        pixelformat_t from;
        Bytes pixels;
        pixelformat_t to;
        Bytes before;
        Bytes expected;
    };
    // Widening repeats the top bits in the low ones: 5-bit blue 24 becomes 192 + 6 = 198, and
    // 6-bit green 56 becomes 224 + 3 = 227. Narrowing drops low bits, so 7 becomes 0 and 8 becomes
    // 1. One-bit alpha is set from 128 upwards, and sources without alpha become opaque. Into
    // B5G5R5X1, 8-bit colours keep the destination's top bit: 10, 20, 30 gives 0x0443, or 0x8443
    // over 0x8000. From B5G5R5A1 the whole word is copied, top bit included.
    const Case cases[] = {
        {B5G6R5, {0xFF, 0xFF}, B8G8R8A8, {}, {255, 255, 255, 255}},
        {B5G6R5, {0x00, 0x00}, B8G8R8A8, {}, {0, 0, 0, 255}},
        {B5G6R5, {0x00, 0x07}, B8G8R8, {}, {0, 227, 0}},
        {B5G6R5, {0x18, 0x00}, B8G8R8, {}, {198, 0, 0}},
        {B5G5R5A1, {0x00, 0x80}, B8G8R8A8, {}, {0, 0, 0, 255}},
        {B5G5R5A1, {0xFF, 0x7F}, B8G8R8A8, {}, {255, 255, 255, 0}},
        {B8G8R8A8, {0, 0, 0, 127, 0, 0, 0, 128}, B5G5R5A1, {}, {0x00, 0x00, 0x00, 0x80}},
        {B8G8R8A8,
         {7, 0, 0, 255, 8, 0, 0, 255, 255, 0, 0, 255},
         B5G5R5A1,
         {},
         {0x00, 0x80, 0x01, 0x80, 0x1F, 0x80}},
        {B5G6R5, {0xE0, 0x07, 0x20, 0x00}, B5G5R5A1, {}, {0xE0, 0x83, 0x00, 0x80}},
        {B5G5R5A1, {0xE0, 0x03, 0x00, 0x02}, B5G6R5, {}, {0xE0, 0x07, 0x20, 0x04}},
        {R8G8B8, {10, 20, 30}, B8G8R8, {}, {30, 20, 10}},
        {R8G8B8,
         {10, 20, 30, 10, 20, 30},
         B5G5R5X1,
         {0x00, 0x80, 0x00, 0x00},
         {0x43, 0x84, 0x43, 0x04}},
        {B8G8R8A8, {255, 255, 255, 0}, B5G5R5X1, {0x00, 0x80}, {0xFF, 0xFF}},
        {B5G5R5A1,
         {0x00, 0x80, 0x00, 0x00},
         B5G5R5X1,
         {0x00, 0x00, 0x00, 0x80},
         {0x00, 0x80, 0x00, 0x00}},
        {B5G5R5X1, {0x00, 0x00}, B5G5R5A1, {}, {0x00, 0x80}},
        {R8G8B8A8, {1, 2, 3, 4}, R8G8B8, {}, {1, 2, 3}},
        {R8G8B8A8, {1, 2, 3, 4}, B8G8R8A8, {}, {3, 2, 1, 4}},
        {B8G8R8A8, {1, 2, 3, 4}, B8G8R8, {}, {1, 2, 3}},
        {B8G8R8, {1, 2, 3}, B8G8R8A8, {}, {1, 2, 3, 255}},
        {R8G8B8, {1, 2, 3}, R8G8B8A8, {}, {1, 2, 3, 255}},
        {B8G8R8, {1, 2, 3}, R8G8B8A8, {}, {3, 2, 1, 255}},
        {I8, {9, 8, 7}, I8, {}, {9, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        EXPECT_EQ(Convert(c.from, c.pixels, c.to, c.before), c.expected);
    }
}

// Every pair of colour formats keeps the picture within the coarser format's precision.
TEST(LConvertPixelFormat, EveryColourPairKeepsThePicture) {
    const int width = 9, height = 4;
    Bytes noise = MakeNoise(width, height, true);
    // Both loops count through the format numbers, so they rely on the colour formats running
    // without a gap from 0 to R8G8B8, with the 16-bit ones next to each other.
    for (pixelformat_t from = 0; from <= R8G8B8; ++from) {
        LImageBuffer source;
        LImage::New(source, width, height, from);
        size_t i = 0;
        // The noise is written through the iterator, so the source already holds it at its own
        // precision. Later checks read the source back and thus measure the conversion alone.
        for (LImageIterator it(source, 0); !it.IsDone(); it.Next(), i += 4)
            it.Write(LPixelColour(noise[i + 2], noise[i + 1], noise[i], noise[i + 3]));
        for (pixelformat_t to = 0; to <= R8G8B8; ++to) {
            SCOPED_TRACE(testing::Message() << from << " to " << to);
            LImageBuffer destination;
            LImage::New(destination, width, height, to);
            ASSERT_TRUE(LConvertPixelFormat(destination, source));
            const bool coarse =
                (from >= B5G6R5 && from <= B5G5R5X1) || (to >= B5G6R5 && to <= B5G5R5X1);
            // Dropping three low bits and refilling them from the top ones moves a channel by at
            // most 7. Pairs of 8-bit formats must match exactly.
            const int tolerance = coarse ? 8 : 0;
            LImageConstIterator a(source, 0), b(destination, 0);
            for (; !a.IsDone(); a.Next(), b.Next()) {
                LPixelColour in = a.Read(), out = b.Read();
                ASSERT_NEAR(in.red, out.red, tolerance);
                ASSERT_NEAR(in.green, out.green, tolerance);
                ASSERT_NEAR(in.blue, out.blue, tolerance);
                // A destination without alpha reads as opaque. With one-bit alpha on either side
                // only the half of the range can survive: 200 may come back as 255, but not as 0.
                // Other pairs keep alpha exactly.
                if (!LPixelFormatHasAlpha(to))
                    ASSERT_EQ(out.alpha, 255);
                else if (from == B5G5R5A1 || to == B5G5R5A1)
                    ASSERT_EQ(out.alpha >= 128, in.alpha >= 128);
                else
                    ASSERT_EQ(out.alpha, in.alpha);
            }
        }
    }
}

TEST(LConvertPixelFormat, RefusesWhatCannotBeConverted) {
    LImageBuffer index, colour, wider, empty;
    LImage::New(index, 2, 2, I8);
    LImage::New(colour, 2, 2, B8G8R8A8);
    LImage::New(wider, 3, 2, B8G8R8A8);
    // Index and colour formats do not convert into each other in either direction, and the sizes
    // must be equal, since nothing is scaled or cropped.
    EXPECT_FALSE(LConvertPixelFormat(colour, index));
    EXPECT_FALSE(LConvertPixelFormat(index, colour));
    EXPECT_FALSE(LConvertPixelFormat(wider, colour));
    // A pair's converter refuses buffers of other formats rather than misread them.
    EXPECT_FALSE((LConvertPixelFormatRGB<LPFB8G8R8A8, LPFB8G8R8>(colour, index)));
    EXPECT_FALSE(LConvertPixelFormatRGBtoRGBA(colour, index));
    // An empty source leaves the destination as it was.
    const LImageBufferStore* store = colour.GetStore();
    EXPECT_FALSE(LConvertPixelFormat(colour, empty));
    EXPECT_EQ(colour.GetStore(), store);
    EXPECT_EQ(colour.GetFormat().width, 2);
    // A destination without a format cannot be made.
    LImageBuffer unformatted;
    EXPECT_FALSE(LConvertPixelFormat(unformatted, colour));
}

TEST(LConvertPixelFormat, RowsFollowMemoryOrderAndTheDestinationStride) {
    LImageBuffer source, destination;
    source.AllocateNewBuffer(LImageFormat(B8G8R8, 1, 2, true));
    // A 3-byte pixel is padded to a stride of 4, so the fourth byte in each row is filler and must
    // not show up in the result.
    const uint8_t rows[] = {1, 2, 3, 0, 4, 5, 6, 0};
    memcpy(source.GetData(), rows, sizeof rows);
    // The caller's stride stays; memory row i goes to memory row i.
    LImageFormat wanted(R8G8B8A8, 1, 2, true);
    // One R8G8B8A8 pixel needs only 4 bytes. A stride of 16 puts the second row at byte 16, so a
    // converter that assumed packed rows would write it in the wrong place.
    wanted.stride = 16;
    destination.AllocateNewBuffer(wanted);
    ASSERT_TRUE(LConvertPixelFormat(destination, source));
    EXPECT_EQ(destination.GetFormat().stride, 16u);
    EXPECT_EQ(Bytes(destination.GetData(), destination.GetData() + 4), (Bytes{3, 2, 1, 255}));
    EXPECT_EQ(Bytes(destination.GetData() + 16, destination.GetData() + 20), (Bytes{6, 5, 4, 255}));
}

} // namespace

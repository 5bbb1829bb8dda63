/*
 * Tests the BMP decoder in two ways. Files written by ImageMagick and netpbm are decoded and
 * compared with ImageMagick's own reading of them. For layouts and faults that need exact bytes,
 * the Bitmap struct builds a file from its fields, and the expected pixels are written out by
 * hand. The refusal test starts from a small bitmap and changes it once per case, so each case
 * names the property that must make decoding fail.
 */
#include "llib/graphics/LBMPDecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

constexpr int kWidth = 7; // odd, so that rows carry padding
// At 24 bits a row of 7 pixels takes 21 bytes and is padded to 24.
constexpr int kHeight = 5;

struct MagickCase {
    // Both the trace label and the target for MagickWrite, format prefix included.
    const char* name;
    std::vector<std::string> options;
    // Chooses the five-colour picture, which fits a 4-bit palette; alpha is then not looked at.
    bool fewColours;
    bool alpha;
    // The bits per pixel the decoder must report, which also shows that ImageMagick wrote the
    // intended kind of file.
    int bits;
};

// Writes with ImageMagick, decodes with ours, compares with what ImageMagick reads back.
TEST(LBMPDecoder, DecodesWhatImageMagickWrites) {
    const MagickCase cases[] = {
        {"bmp3:rgb24.bmp", {"-alpha", "off"}, false, false, 24},
        {"bmp:argb32.bmp", {}, false, true, 32},
        {"bmp:rgb565.bmp", {"-alpha", "off", "-define", "bmp:subtype=RGB565"}, false, false, 16},
        {"bmp:rgb555.bmp", {"-alpha", "off", "-define", "bmp:subtype=RGB555"}, false, false, 16},
        {"bmp3:palette4.bmp", {"-type", "Palette"}, true, false, 4},
        {"bmp3:palette8.bmp",
         {"-alpha", "off", "-colors", "40", "-type", "Palette"},
         false,
         false,
         8},
        {"bmp3:rle8.bmp", {"-type", "Palette", "-compress", "RLE"}, true, false, 8},
        {"bmp3:mono.bmp", {"-monochrome"}, true, false, 1},
    };
    for (const MagickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rgba =
            c.fewColours ? MakeFewColours(kWidth, kHeight, 5) : MakeNoise(kWidth, kHeight, c.alpha);
        std::string path = MagickWrite(rgba, kWidth, kHeight, c.options, c.name);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessBMPLoad>(ReadFileBytes(path), buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, c.bits);
        // Palette and 16-bit files are expected to be expanded to 24-bit pixels; the 32-bit file
        // alone keeps an alpha channel.
        EXPECT_EQ(buffer.GetFormat().pixelFormat,
                  c.bits == 32 ? kLPixelFormatB8G8R8A8 : kLPixelFormatB8G8R8);
        EXPECT_FALSE(buffer.GetFormat().bottomUp);
        // ImageMagick widens 5- and 6-bit fields by repeating bits, we round.
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, MagickRGBA(path), c.bits == 16 ? 1 : 0));
    }
}

// netpbm writes 4-bit and OS/2 files (12-byte header, three-byte palette entries).
TEST(LBMPDecoder, DecodesWhatNetpbmWrites) {
    // Five colours, so that the 4-bit file can hold them without loss.
    std::string ppm = MagickWrite(MakeFewColours(kWidth, kHeight, 5), kWidth, kHeight,
                                  {"-alpha", "off"}, "few.ppm");
    const std::vector<std::string> cases[] = {
        {"-bpp", "4"}, {"-bpp", "8", "-os2"}, {"-bpp", "1", "-os2"}};
    for (const std::vector<std::string>& options : cases) {
        SCOPED_TRACE(options[1]);
        std::vector<std::string> argv = {"ppmtobmp", "-quiet"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(ppm);
        Bytes file;
        // One bit per pixel allows two colours, so the picture is first reduced to black and
        // white. The last argument is the input file and is replaced by the new one.
        if (options[1] == "1") {
            std::string pbm = TempPath("few.pbm");
            ASSERT_TRUE(RunTool({"convert", ppm, "-monochrome", pbm}));
            argv.back() = pbm;
        }
        ASSERT_TRUE(RunTool(argv, &file));
        std::string path = TempPath("netpbm.bmp");
        WriteFileBytes(path, file);
        LImageBuffer buffer;
        ASSERT_EQ(Decode<LProcessBMPLoad>(file, buffer), kLProcessDone);
        // The expected pixels come from the BMP itself, not from the source picture, so the
        // reduction to two colours doesn't matter.
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, MagickRGBA(path)));
    }
}

// A hand-made bitmap: file header, 40-byte information header, masks, palette, pixels.
struct Bitmap {
    int32_t width = 1;
    // A negative height marks a file whose top row is stored first.
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    // 0 stands for the full palette of the bit depth, 256 entries at 8 bits.
    uint32_t coloursUsed = 0;
    std::vector<uint32_t> masks;   // written after the header when present
    std::vector<uint32_t> palette; // 0x00RRGGBB
    Bytes pixels;
    // Signed, so that the offset can also be moved back into the headers.
    int64_t offsetChange = 0; // added to the true pixel data offset
    Bytes gap;                // between the palette and the pixels

    // The body is assembled first because the file size and the pixel offset depend on its length.
    // With one 24-bit pixel and no palette the body has 40 bytes and the pixels 4, giving a size
    // of 58 and an offset of 54. The fields are written as they are, without any check, so that
    // faulty files can be built too.
    Bytes Build() const {
        Bytes body;
        PutLE32(body, 40);
        PutLE32(body, uint32_t(width));
        // The cast keeps the two's complement bits: -2 is written as 0xFFFFFFFE.
        PutLE32(body, uint32_t(height));
        PutLE16(body, 1);
        PutLE16(body, bits);
        PutLE32(body, compression);
        PutLE32(body, uint32_t(pixels.size()));
        // Pixels per metre, about 72 per inch, horizontally and then vertically.
        PutLE32(body, 2835);
        PutLE32(body, 2835);
        PutLE32(body, coloursUsed);
        PutLE32(body, 0);
        for (uint32_t m : masks)
            PutLE32(body, m);
        // Written little-endian, 0x00RRGGBB gives the blue, green, red, zero order of a palette
        // entry.
        for (uint32_t c : palette)
            PutLE32(body, c);
        // The gap belongs to the body, so the offset written below still points at the pixels.
        body.insert(body.end(), gap.begin(), gap.end());
        Bytes file = {'B', 'M'};
        PutLE32(file, uint32_t(14 + body.size() + pixels.size()));
        PutLE32(file, 0);
        PutLE32(file, uint32_t(14 + body.size() + offsetChange));
        file.insert(file.end(), body.begin(), body.end());
        file.insert(file.end(), pixels.begin(), pixels.end());
        return file;
    }
};

Bitmap TwoColourPalette(uint16_t bits, uint32_t compression, Bytes pixels, int32_t width,
                        int32_t height) {
    Bitmap b;
    b.width = width, b.height = height, b.bits = bits, b.compression = compression;
    // Indices 0, 1 and 2 are black, red and blue; 3 and above lie outside the palette, which some
    // refusal cases rely on.
    b.coloursUsed = 3;
    b.palette = {0x000000, 0xFF0000, 0x0000FF};
    b.pixels = std::move(pixels);
    return b;
}

TEST(LBMPDecoder, SmallestFileAndRowOrder) {
    Bitmap one;
    // Stored as blue, green, red and one padding byte, so the pixel reads as red 30, green 20,
    // blue 10: 0x1E140A.
    one.pixels = {10, 20, 30, 0};
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessBMPLoad>(one.Build(), buffer), kLProcessDone);
    // Three bytes of pixel are rounded up to a multiple of four.
    EXPECT_EQ(buffer.GetFormat().stride, 4u);
    EXPECT_EQ(buffer.GetFormat().resolutionX, 2835);
    EXPECT_TRUE(SamePixels(buffer, 1, 1, Rgba({0x1E140AFF})));

    // Bottom-up: the first stored row is the bottom one; a negative height keeps the order.
    Bitmap rows;
    rows.height = 2;
    // Two padded rows, first red, then blue. With height 2 red ends up at the bottom, with height
    // -2 at the top.
    rows.pixels = {0, 0, 255, 0, 255, 0, 0, 0};
    ASSERT_EQ(Decode<LProcessBMPLoad>(rows.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 1, 2, Rgba({0x0000FFFF, 0xFF0000FF})));
    rows.height = -2;
    ASSERT_EQ(Decode<LProcessBMPLoad>(rows.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 1, 2, Rgba({0xFF0000FF, 0x0000FFFF})));
}

TEST(LBMPDecoder, EmptyAlphaMeansOpaque) {
    Bitmap b;
    b.width = 2, b.bits = 32;
    // Every fourth byte is the alpha, here 0 in both pixels, so the picture is taken as opaque.
    b.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x030201FF, 0x060504FF})));
    // One non-zero alpha is enough for the stored values to count: the first pixel now becomes
    // fully transparent instead of opaque.
    b.pixels[7] = 9;
    ASSERT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x03020100, 0x06050409})));
}

TEST(LBMPDecoder, SixteenBitFieldsAndDefaults) {
    // Without bit fields: 5-5-5; 0x7FFF is white, blue 16 reads as 132.
    Bitmap b;
    b.width = 2, b.bits = 16;
    // The little-endian values 0x7FFF and 0x0010. The second has blue 16 of 31, and 16 * 255 / 31
    // rounds to 132, or 0x84.
    b.pixels = {0xFF, 0x7F, 0x10, 0x00};
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0xFFFFFFFF, 0x000084FF})));
    // Bit fields that are not contiguous are gathered: a 2-bit red in bits 0 and 15.
    b.compression = 3;
    // The blue mask leaves out bit 0, which belongs to red, so that the masks don't overlap.
    b.masks = {0x8001, 0x07E0, 0x001E};
    // 0x8001 sets both red bits: 3 of 3 gives 255. 0x8000 sets only the upper one: 2 of 3 gives
    // 170, or 0xAA.
    b.pixels = {0x01, 0x80, 0x00, 0x80};
    ASSERT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0xFF0000FF, 0xAA0000FF})));
}

TEST(LBMPDecoder, RunLengthFour) {
    // Bottom row: a run of 4 with 0x12 alternates indices 1 and 2, then one index 0.
    // Top row: an absolute run of 5 takes three bytes and a padding byte; the end of the
    // bitmap follows the full last row.
    Bitmap b =
        TwoColourPalette(4, 2, {4, 0x12, 1, 0x00, 0, 0, 0, 5, 0x21, 0x02, 0x10, 0x00, 0, 1}, 5, 2);
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer), kLProcessDone);
    const uint32_t k = 0x000000FF, r = 0xFF0000FF, u = 0x0000FFFF;
    // The top row comes first here although it is stored second. Its bytes 0x21, 0x02, 0x10 hold
    // the indices 2, 1, 0, 2, 1 and an unused half byte: blue, red, black, blue, red.
    EXPECT_TRUE(SamePixels(buffer, 5, 2, Rgba({u, r, k, u, r, r, u, r, u, k})));
}

TEST(LBMPDecoder, PaletteSizeAndPixelOffset) {
    // Colours used 0 at 8 bits: 256 entries, the last one reachable.
    Bitmap b;
    b.width = 1, b.bits = 8;
    b.palette.assign(256, 0);
    // Only the last entry has a colour, so a palette read too short or shifted would not give this
    // pixel.
    b.palette[255] = 0x123456;
    b.pixels = {255, 0, 0, 0};
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 1, 1, Rgba({0x123456FF})));
    // An offset beyond the palette is honoured by skipping.
    b.gap = {9, 9, 9, 9, 9, 9};
    // The six extra bytes move the pixel offset from 1078 (14 + 40 + 256 * 4) to 1084; a decoder
    // that read on right after the palette would take the index 9 and give black.
    ASSERT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 1, 1, Rgba({0x123456FF})));
}

TEST(LBMPDecoder, RefusesMalformedFiles) {
    // A well-formed row for a 2x1 picture: a run of two pixels with index 1, the end of the line,
    // the end of the bitmap. The cases that use it are refused for the field they change, not for
    // the data.
    const Bytes rle8Row = {2, 1, 0, 0, 0, 1};
    struct Case {
        const char* name;
        Bitmap bitmap;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        Bitmap b;
        // Two 24-bit pixels take 6 bytes, padded to 8, so the bitmap is complete before the change
        // is applied.
        b.width = 2, b.bits = 24, b.pixels = Bytes(8, 0);
        change(b);
        cases.push_back({name, b});
    };
    auto rle8 = [&](Bytes data) { return TwoColourPalette(8, 1, std::move(data), 2, 1); };
    add("compression 4", [](Bitmap& b) { b.compression = 4; });
    add("2 bits per pixel", [](Bitmap& b) { b.bits = 2; });
    add("257 colours", [](Bitmap& b) { b.coloursUsed = 257; });
    add("bit fields at 24 bits", [](Bitmap& b) {
        b.compression = 3, b.masks = {0xFF, 0xFF00, 0xFF0000};
    });
    // Blue's 0x1FF reaches into bit 8, the lowest bit of green.
    add("overlapping masks", [](Bitmap& b) {
        b.bits = 32, b.compression = 3, b.masks = {0xFF0000, 0x00FF00, 0x0001FF};
    });
    // The red mask has 24 bits set, one more than the limit.
    add("mask over 23 bits", [](Bitmap& b) {
        b.bits = 32, b.compression = 3, b.masks = {0xFFFFFF00, 0, 0};
    });
    add("16-bit mask above 0xFFFF", [](Bitmap& b) {
        b.bits = 16, b.compression = 3, b.masks = {0x10000, 0x3E0, 0x1F};
    });
    // This height has no positive counterpart in 32 bits, so it can't simply be negated.
    add("height of -2^31", [](Bitmap& b) { b.height = INT32_MIN; });
    add("width 0", [](Bitmap& b) { b.width = 0; });
    add("too large", [](Bitmap& b) { b.width = 0x7FFFFFFF, b.height = 0x7FFFFFFF; });
    // Moves the offset from 54 to 20, into the information header.
    add("pixel offset inside the headers", [](Bitmap& b) { b.offsetChange = -34; });
    // The six pixel bytes are there and only one padding byte is missing, yet the file must be
    // refused.
    add("truncated pixels", [](Bitmap& b) { b.pixels.resize(7); });
    add("palette index out of range", [](Bitmap& b) {
        b = TwoColourPalette(8, 0, {3, 0, 0, 0}, 1, 1);
    });
    // 200 entries need 800 bytes, but the file ends after three entries.
    add("truncated palette", [](Bitmap& b) {
        b = TwoColourPalette(8, 0, {}, 1, 1);
        b.coloursUsed = 200;
    });
    add("RLE8 at 4 bits", [&](Bitmap& b) { b = rle8(rle8Row), b.bits = 4; });
    add("top-down RLE", [&](Bitmap& b) { b = rle8(rle8Row), b.height = -1; });
    // The line ends after one of its two pixels.
    add("RLE row ended early", [&](Bitmap& b) { b = rle8({1, 1, 0, 0, 0, 1}); });
    // The pair 0, 2 is a delta, followed by its two offsets, 1 and 0.
    add("RLE delta", [&](Bitmap& b) { b = rle8({0, 2, 1, 0, 2, 1, 0, 0, 0, 1}); });
    add("RLE without end", [&](Bitmap& b) { b = rle8({2, 1, 0, 0}); });
    // The row has two pixels, padded to four bytes; a run of five exceeds even that.
    add("RLE run past the padded row", [&](Bitmap& b) { b = rle8({5, 1, 0, 0, 0, 1}); });
    add("RLE index out of range", [&](Bitmap& b) { b = rle8({2, 3, 0, 0, 0, 1}); });
    // The height is 1, so the second run has no row left to go into.
    add("RLE beyond the last row", [&](Bitmap& b) { b = rle8({2, 1, 0, 0, 2, 1, 0, 0, 0, 1}); });
    // An absolute run of four bytes is announced, but only one follows.
    add("RLE absolute run cut", [&](Bitmap& b) { b = rle8({0, 4, 1}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessBMPLoad>(c.bitmap.Build(), buffer), kLProcessFailed);
    }
    // Not a bitmap at all, and a header cut short.
    LImageBuffer buffer;
    // As long as a whole file header, so the wrong second letter is met rather than a short file.
    EXPECT_EQ(Decode<LProcessBMPLoad>({'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, buffer),
              kLProcessFailed);
    // Without pixels the file has 54 bytes; 30 leave the 14-byte file header and 16 bytes of the
    // information header.
    Bytes cut = Bitmap().Build();
    cut.resize(30);
    EXPECT_EQ(Decode<LProcessBMPLoad>(cut, buffer), kLProcessFailed);
}

TEST(LBMPDecoder, StopsWhenAsked) {
    Bitmap b;
    b.pixels = {1, 2, 3, 0};
    LImageBuffer buffer;
    // With 0 the very first question is answered with a stop, so the decoder must ask at least
    // once even for a single pixel, and must report the stop rather than done or failed.
    StopAfter stop(0);
    EXPECT_EQ(Decode<LProcessBMPLoad>(b.Build(), buffer, nullptr, &stop), kLProcessStopped);
}

} // namespace

/*
 * Decodes Targa files through LProcessTGALoad and compares pixels, buffer format and reported
 * depth. Files from convert and ppmtotga cover the usual kinds, with ImageMagick's oriented
 * reading as the reference. The Tga struct assembles a file field by field for what needs exact
 * bytes: the four corner orders, 16-bit and alpha pixels, a map with skipped entries, and
 * malformed input. Its header fields are independent of its byte vectors, so a test has to keep
 * them in step itself or make them disagree on purpose.
 */
#include "llib/graphics/LTGADecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

// Unequal sides make a swap of width and height visible.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

TEST(LTGADecoder, DecodesWhatTheToolsWrite) {
    std::string noise = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                    {"-alpha", "off"}, "noise.ppm");
    std::string alpha =
        MagickWrite(MakeNoise(kWidth, kHeight, true), kWidth, kHeight, {}, "alpha.pam");
    std::string few = MagickWrite(MakeFewColours(kWidth, kHeight, 5), kWidth, kHeight,
                                  {"-alpha", "off"}, "few.ppm");
    struct Case {
        std::vector<std::string> argv;
        pixelformat_t format;
        int bits;
    };
    // The depth expected here is that of the stored pixel: a mapped or grey file reports 8
    // although its buffer is expanded to B8G8R8.
    const Case cases[] = {
        {{"convert", noise, "-compress", "None", "tga:-"}, kLPixelFormatB8G8R8, 24},
        {{"convert", noise, "-compress", "RLE", "tga:-"}, kLPixelFormatB8G8R8, 24},
        {{"convert", alpha, "tga:-"}, kLPixelFormatB8G8R8A8, 32},
        {{"convert", alpha, "-compress", "RLE", "tga:-"}, kLPixelFormatB8G8R8A8, 32},
        {{"convert", noise, "-colorspace", "Gray", "tga:-"}, kLPixelFormatB8G8R8, 8},
        {{"convert", few, "-type", "Palette", "tga:-"}, kLPixelFormatB8G8R8, 8},
        {{"convert", few, "-type", "Palette", "-compress", "RLE", "tga:-"}, kLPixelFormatB8G8R8, 8},
        {{"ppmtotga", "-norle", "-rgb", noise}, kLPixelFormatB8G8R8, 24},
        {{"ppmtotga", "-cmap", few}, kLPixelFormatB8G8R8, 8},
        {{"ppmtotga", "-mono", noise}, kLPixelFormatB8G8R8, 8},
    };
    for (const Case& c : cases) {
        std::string command;
        for (const std::string& a : c.argv)
            command += a + " ";
        SCOPED_TRACE(command);
        Bytes file;
        // The command's standard output is the file under test; it is also saved to a path,
        // because the reference reader works from a file.
        ASSERT_TRUE(RunTool(c.argv, &file));
        std::string path = TempPath("tool.tga");
        WriteFileBytes(path, file);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessTGALoad>(file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(buffer.GetFormat().pixelFormat, c.format);
        // ImageMagick keeps a file's row order unless told to orient it (and writes its
        // rows top first while it declares them bottom first, as netpbm agrees).
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, MagickRGBA(path, {"-auto-orient"})));
    }
}

// A hand-made file: header, ID, colour map, pixels.
struct Tga {
    // The defaults describe an uncompressed 2 by 2 picture at 24 bits without ID or map, so 2 * 2
    // * 3 = 12 data bytes complete it.
    uint8_t idLength = 0, mapType = 0, type = 2;
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t entrySize = 0;
    uint16_t width = 2, height = 2;
    uint8_t depth = 24, descriptor = 0;
    Bytes map;
    Bytes data;

    Bytes Build() const {
        // The fields add up to an 18-byte header in little-endian order. mapLength is written as
        // it stands, whatever the size of map.
        Bytes file = {idLength, mapType, type};
        PutLE16(file, mapFirst);
        PutLE16(file, mapLength);
        file.push_back(entrySize);
        // These four bytes are the picture's x and y origin, two bytes each.
        PutLE32(file, 0);
        PutLE16(file, width);
        PutLE16(file, height);
        file.insert(file.end(), {depth, descriptor});
        // The ID is filled with a visible byte, so a decoder that did not skip it would take 'x'
        // for map entries or pixels.
        file.insert(file.end(), idLength, 'x');
        file.insert(file.end(), map.begin(), map.end());
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
};

TEST(LTGADecoder, EveryCornerOrder) {
    // File pixels a b c d (blue bytes 1 to 4): where they land by descriptor bits 5 and 4.
    const uint32_t a = 0x000001FF, b = 0x000002FF, c = 0x000003FF, d = 0x000004FF;
    struct Case {
        uint8_t descriptor;
        Bytes picture; // top row first
    };
    // With descriptor 0 the file starts at the bottom left, so a and b form the lower row. Bit 5
    // (0x20) puts the first row at the top and bit 4 (0x10) runs each row from right to left.
    const Case cases[] = {{0x00, Rgba({c, d, a, b})},
                          {0x20, Rgba({a, b, c, d})},
                          {0x10, Rgba({d, c, b, a})},
                          {0x30, Rgba({b, a, d, c})}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.descriptor));
        for (bool runLength : {false, true}) {
            Tga tga;
            tga.descriptor = k.descriptor;
            // Type 10 is the run-length form of type 2. A packet's low seven bits hold its count
            // less one, so 2 announces three pixels and 0x80 a run of one; both forms must give
            // the same picture.
            tga.type = runLength ? 10 : 2;
            // Run-length: one raw packet of three pixels crossing a row, then a run of one.
            tga.data = runLength ? Bytes{2, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0x80, 4, 0, 0}
                                 : Bytes{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
            LImageBuffer buffer;
            ASSERT_EQ(Decode<LProcessTGALoad>(tga.Build(), buffer), kLProcessDone);
            EXPECT_TRUE(SamePixels(buffer, 2, 2, k.picture));
        }
    }
}

TEST(LTGADecoder, PixelKindsAndColourMaps) {
    // 16-bit: 0x7FFF is white, 0x001F pure blue; bit 15 is ignored.
    Tga sixteen;
    sixteen.depth = 16, sixteen.width = 2, sixteen.height = 1, sixteen.descriptor = 0x20;
    // Stored low byte first, the pixels are 0x7FFF and 0x801F. The second has bit 15 set and must
    // still come out as plain opaque blue, its five bits of 31 widened to 255.
    sixteen.data = {0xFF, 0x7F, 0x1F, 0x80};
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessTGALoad>(sixteen.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0xFFFFFFFF, 0x0000FFFF})));
    // 32 bits without alpha bits: no alpha.
    Tga opaque = sixteen;
    // The descriptor copied from the 16-bit file has zero in its low four bits, the alpha bit
    // count, so the fourth byte of each pixel is not taken as alpha.
    opaque.depth = 32;
    opaque.data = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(Decode<LProcessTGALoad>(opaque.Build(), buffer), kLProcessDone);
    EXPECT_EQ(buffer.GetFormat().pixelFormat, kLPixelFormatB8G8R8);
    // Grey with alpha.
    Tga grey = sixteen;
    grey.type = 3;
    // Each pixel is a grey byte followed by an alpha byte: 10, 20 becomes 0x0A0A0A14. Alpha is
    // expected here although the descriptor declares no alpha bits.
    grey.data = {10, 20, 30, 40};
    ASSERT_EQ(Decode<LProcessTGALoad>(grey.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x0A0A0A14, 0x1E1E1E28})));
    // A mapped image whose map starts at entry 2: the first two stored entries are
    // skipped and index i takes the i-th entry kept; 32-bit entries give alpha.
    Tga mapped = sixteen;
    mapped.type = 1, mapped.mapType = 1, mapped.depth = 8, mapped.idLength = 3;
    // The length of 4 counts the two skipped entries too, so the map holds 4 * 4 = 16 bytes and
    // two usable entries.
    mapped.mapFirst = 2, mapped.mapLength = 4, mapped.entrySize = 32;
    mapped.map = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Index 1 takes the blue, green, red, alpha entry 5, 6, 7, 8, which is 0x07060508; index 0
    // takes 1, 2, 3, 4. The three ID bytes in front of the map have to be skipped first.
    mapped.data = {1, 0};
    ASSERT_EQ(Decode<LProcessTGALoad>(mapped.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x07060508, 0x03020104})));
}

TEST(LTGADecoder, RefusesMalformedFiles) {
    struct Case {
        const char* name;
        void (*change)(Tga&);
    };
    // Each case starts from a complete 24-bit file and alters only what its name tells, along with
    // the fields needed to reach that check.
    const Case cases[] = {
        {"image type 16", [](Tga& t) { t.type = 16; }},
        {"width 0", [](Tga& t) { t.width = 0; }},
        {"depth 20", [](Tga& t) { t.depth = 20; }},
        {"32 bits with 4 alpha bits", [](Tga& t) { t.depth = 32, t.descriptor = 4; }},
        {"grey at 24 bits", [](Tga& t) { t.type = 3; }},
        {"no image kind", [](Tga& t) { t.type = 4; }},
        {"map length without a map", [](Tga& t) { t.mapLength = 2; }},
        {"map type 2", [](Tga& t) { t.mapType = 2; }},
        {"mapped without a map", [](Tga& t) { t.type = 1, t.depth = 8; }},
        {"map of 12-bit entries",
         [](Tga& t) { t.type = 1, t.depth = 8, t.mapType = 1, t.mapLength = 1, t.entrySize = 12; }},
        {"map longer than its table",
         [](Tga& t) {
             // 257 is one entry more than an 8-bit index can address. The map bytes are supplied
             // in full, so the file is not short of map data.
             t.type = 1, t.depth = 8, t.mapType = 1, t.mapLength = 257, t.entrySize = 24;
             t.map.assign(257 * 3, 0);
         }},
        {"map first beyond its length",
         [](Tga& t) {
             // The first entry, 3, lies past the length of 2, so no entry would be left after
             // skipping.
             t.type = 1, t.depth = 8, t.mapType = 1, t.mapFirst = 3, t.mapLength = 2;
             t.entrySize = 24;
         }},
        {"index beyond the map",
         [](Tga& t) {
             // The map has the single entry 0, and the third pixel asks for entry 1.
             t.type = 1, t.depth = 8, t.mapType = 1, t.mapLength = 1, t.entrySize = 24;
             t.map = {1, 2, 3}, t.data = {0, 0, 1, 0};
         }},
        {"truncated pixels", [](Tga& t) { t.data.resize(11); }},
        {"truncated packets",
         [](Tga& t) {
             // 0x83 announces a run of four pixels, but only two of the colour's three bytes
             // follow.
             t.type = 10, t.data = {0x83, 1, 2};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tga tga;
        // The parentheses matter: this is twelve bytes of value 1, while braces would make a list
        // of the two bytes 12 and 1.
        tga.data = Bytes(12, 1);
        c.change(tga);
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessTGALoad>(tga.Build(), buffer), kLProcessFailed);
    }
}

} // namespace

/*
 * Portable bitmap, grey map and pixel map files are decoded from memory, and the status, the
 * reported bits and the pixels are checked. Files from the command-line tools are compared with
 * ImageMagick's own reading of the same bytes. Short files typed in by hand pin down header and
 * sample rules whose results can be worked out on paper. The last test covers input that must fail
 * and a decode that is told to stop.
 */
#include "llib/graphics/LPNMDecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace image_test;

namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 5;

// A literal passed here ends at its first zero byte, so samples that contain zeros have to be
// appended to the result afterwards.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Every variant as ImageMagick and netpbm write it, raw and plain, 8- and 16-bit.
TEST(LPNMDecoder, DecodesWhatTheToolsWrite) {
    std::string noise = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                    {"-alpha", "off"}, "noise.ppm");
    struct Case {
        std::vector<std::string> argv;
        int bits;
    };
    // Bits are channels times the stored sample size, 8 or 16. The maxval of 15 from pamdepth
    // still uses whole bytes, hence 24. Turning compression off selects the plain text variants.
    const Case cases[] = {
        {{"convert", noise, "ppm:-"}, 24},
        {{"convert", noise, "-compress", "none", "ppm:-"}, 24},
        {{"convert", noise, "-colorspace", "gray", "pgm:-"}, 8},
        {{"convert", noise, "-colorspace", "gray", "-compress", "none", "pgm:-"}, 8},
        {{"convert", noise, "-monochrome", "pbm:-"}, 1},
        {{"convert", noise, "-monochrome", "-compress", "none", "pbm:-"}, 1},
        {{"convert", noise, "-depth", "16", "ppm:-"}, 48},
        {{"convert", noise, "-colorspace", "gray", "-depth", "16", "pgm:-"}, 16},
        {{"convert", noise, "-depth", "16", "-compress", "none", "ppm:-"}, 48},
        {{"pamdepth", "-quiet", "15", noise}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[c.argv.size() - 1] + " " + c.argv[c.argv.size() - 2]);
        Bytes file;
        ASSERT_TRUE(RunTool(c.argv, &file));
        std::string path = TempPath("tool.pnm");
        // ImageMagick reads from a path, so the very bytes given to the decoder are also written
        // out for it.
        WriteFileBytes(path, file);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessPNMLoad>(file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, c.bits);
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, MagickRGBA(path)));
    }
}

Bytes Grey(std::initializer_list<uint8_t> levels) {
    Bytes rgba;
    for (uint8_t v : levels)
        rgba.insert(rgba.end(), {v, v, v, 255});
    return rgba;
}

TEST(LPNMDecoder, HeaderAndSampleRules) {
    struct Case {
        const char* name;
        Bytes file;
        int width;
        Bytes expected;
        int bits;
    };
    Bytes wide = Text("P5 2 1 65535\n");
    wide.insert(wide.end(), {0xFF, 0xFF, 0x00, 0x00});
    // Samples scale by 255 / maxval: 5 of 15 gives 85. The sample 300 wraps to 300 - 256 = 44. In
    // bitmaps a set bit is black: 0xA0 starts with 101, giving 0, 255, 0, and the row's other five
    // bits are padding.
    const Case cases[] = {
        {"comment after the magic", Text("P2\n# made by hand\n2 1\n255\n0 255\n"), 2,
         Grey({0, 255}), 8},
        {"16-bit raw samples, high byte first", wide, 2, Grey({255, 0}), 16},
        {"one separator byte before raw samples", Text("P5 2 1 255  !"), 2, Grey({32, 33}), 8},
        {"bitmap characters need no spaces", Text("P1 4 1 0110"), 4, Grey({255, 0, 0, 255}), 1},
        {"samples above maxval wrap as bytes", Text("P2 1 1 255 300"), 1, Grey({44}), 8},
        {"small maxval", Text("P3 1 1 15 15 0 5"), 1, Bytes{255, 0, 85, 255}, 24},
        {"raw bitmap rows padded to bytes", Text("P4 3 2\n\xA0\x40"), 3,
         Grey({0, 255, 0, 255, 0, 255}), 1},
        {"comment at the very end", Text("P2 1 1 9 9 #end"), 1, Grey({255}), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessPNMLoad>(c.file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, c.bits);
        // The height follows from the expected pixels: 24 bytes are six pixels, which at width 3
        // make two rows.
        EXPECT_TRUE(SamePixels(buffer, c.width, int(c.expected.size() / 4 / c.width), c.expected));
    }
}

TEST(LPNMDecoder, RefusesMalformedFiles) {
    // Some cases miss by little: nine bitmap pixels need two bytes and have one, and a 16-bit
    // colour pixel needs six and has four. In the last, 70000 * 70000 does not fit in 32 bits.
    const char* cases[] = {
        "P7 1 1 255 x",
        "Q1 1 1 0",
        "P2 1 1 0 0",
        "P2 1 1 65536 0",
        "P2 1 1 -3 0",
        "P2 1",
        "P2 1 1 # cut",
        "P1 2 1 02",
        "P2 2 1 255 7",
        "P2 2 1 255 7 #x",
        "P3 1 1 255 1 2",
        "P5 2 1 255\nA",
        "P5 2 1 255",
        "P6 1 1 65535\nABCD",
        "P4 9 1\n\xFF",
        "P5 0 1 255\n",
        "P2 99999999999 1 255 0",
        "P6 70000 70000 255\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessPNMLoad>(Text(text), buffer), kLProcessFailed);
    }
    LImageBuffer buffer;
    // The file itself is valid, so the status must come from the stop and not from a decoding
    // failure.
    StopAfter stop(0);
    EXPECT_EQ(Decode<LProcessPNMLoad>(Text("P2 1 1 255 0"), buffer, nullptr, &stop),
              kLProcessStopped);
}

} // namespace

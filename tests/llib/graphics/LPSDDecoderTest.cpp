/*
 * Photoshop files are decoded and checked for status, bits, pixel format and pixels. Files written
 * by ImageMagick cover the usual colour modes, while a small builder produces files byte by byte
 * for what needs exact control: packed runs, ink, alpha and palettes. The builder starts as a
 * valid picture of two pixels. Each refusal case changes that picture before building it, so the
 * decoder is expected to fail on the change.
 */
#include "llib/graphics/LPSDDecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 5;

TEST(LPSDDecoder, DecodesWhatImageMagickWrites) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool alpha;
        bool fewColours;
        pixelformat_t format;
        int bits;
        int tolerance; // ImageMagick turns CMYK into RGB with its own rounding
    };
    // The format depends on alpha alone, while the bits describe the file: 16-bit RGB reports 48
    // and grey reports 8, though both decode to 8-bit blue, green and red.
    const Case cases[] = {
        {"rgb.psd", {"-alpha", "off"}, false, false, kLPixelFormatB8G8R8, 24, 0},
        {"rgba.psd", {}, true, false, kLPixelFormatB8G8R8A8, 32, 0},
        {"raw.psd",
         {"-alpha", "off", "-compress", "None"},
         false,
         false,
         kLPixelFormatB8G8R8,
         24,
         0},
        {"rgb16.psd", {"-alpha", "off", "-depth", "16"}, false, false, kLPixelFormatB8G8R8, 48, 0},
        {"grey.psd",
         {"-alpha", "off", "-colorspace", "Gray"},
         false,
         false,
         kLPixelFormatB8G8R8,
         8,
         0},
        {"greyalpha.psd", {"-colorspace", "Gray"}, true, false, kLPixelFormatB8G8R8A8, 16, 0},
        {"indexed.psd",
         {"-alpha", "off", "-type", "Palette"},
         false,
         true,
         kLPixelFormatB8G8R8,
         8,
         0},
        {"cmyk.psd",
         {"-alpha", "off", "-colorspace", "CMYK"},
         false,
         false,
         kLPixelFormatB8G8R8,
         32,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rgba =
            c.fewColours ? MakeFewColours(kWidth, kHeight, 6) : MakeNoise(kWidth, kHeight, c.alpha);
        std::string path =
            MagickWrite(rgba, kWidth, kHeight, c.options, std::string("psd:") + c.name);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessPSDLoad>(ReadFileBytes(path), buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(buffer.GetFormat().pixelFormat, c.format);
        // ImageMagick's reader takes the merged image for matted and cannot read its own
        // indexed files: the picture is compared with what was written instead.
        Bytes expected = MagickConvert(rgba, kWidth, kHeight, c.options);
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, expected, c.tolerance));
    }
}

// A hand-made file: header, empty sections, then the image data as given.
struct Psd {
    // The defaults make one row of two RGB pixels, so uncompressed data needs 3 * 1 * 2 = 6 bytes.
    // A test has to supply them, as the data starts empty.
    Bytes signature = {'8', 'B', 'P', 'S'};
    unsigned version = 1;
    uint8_t reserved = 0;
    unsigned channels = 3;
    uint32_t height = 1, width = 2;
    unsigned depth = 8, mode = 3;
    Bytes colourModeData;
    unsigned compression = 0;
    // Samples are stored channel by channel: all the red ones, then all the green, then all the
    // blue.
    Bytes data;

    // Fields go out in file order with the high byte first, and the height precedes the width.
    // Nothing is checked here, so that wrong values reach the decoder unchanged.
    Bytes Build() const {
        Bytes file = signature;
        PutBE16(file, version);
        // Six reserved bytes, of which a test can set the last. With them the fixed header is 4 +
        // 2 + 6 + 2 + 4 + 4 + 2 + 2 = 26 bytes long.
        file.insert(file.end(), {0, 0, 0, 0, 0, reserved});
        PutBE16(file, channels);
        PutBE32(file, height);
        PutBE32(file, width);
        PutBE16(file, depth);
        PutBE16(file, mode);
        // The length is taken from the data, so a palette of the wrong size is still framed
        // correctly and the decoder has to notice the size itself.
        PutBE32(file, uint32_t(colourModeData.size()));
        file.insert(file.end(), colourModeData.begin(), colourModeData.end());
        PutBE32(file, 0); // image resources
        PutBE32(file, 0); // layers and masks
        PutBE16(file, compression);
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
};

TEST(LPSDDecoder, PackBitsChannelsAndInk) {
    // PackBits: -128 is skipped, 0 copies one byte, -2 repeats the next three times, 2
    // copies three bytes. Six samples make the red, green and blue rows of two pixels.
    Psd packed;
    packed.compression = 1;
    // Each row of each channel has a two-byte count. Leaving them zero means that the samples can
    // be found only by following the run codes.
    packed.data = Bytes(3 * 2, 0); // row byte counts, skipped
    // The run of three 20s begins in the red row and ends in the green one, so unpacking has to
    // carry on across channels.
    packed.data.insert(packed.data.end(), {0x80, 0x00, 10, 0xFE, 20, 0x02, 30, 40, 50});
    // One buffer serves all four decodes, so each must replace the size, format and pixels left by
    // the one before.
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessPSDLoad>(packed.Build(), buffer), kLProcessDone);
    // Red 10, 20; green 20, 20; blue 30, 40 (the fifty is one byte too many).
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x0A141EFF, 0x141428FF})));

    // CMYK: black 255 keeps the colour bytes, black 0 makes black.
    Psd cmyk;
    cmyk.mode = 4, cmyk.channels = 4;
    // The planes are cyan, magenta, yellow and black, two samples each. The stored values act as
    // light rather than ink: the first pixel is 200, 100, 50 times 255 / 255, the second is the
    // same times 0.
    cmyk.data = {200, 200, 100, 100, 50, 50, 255, 0};
    ASSERT_EQ(Decode<LProcessPSDLoad>(cmyk.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0xC86432FF, 0x000000FF})));

    // Grey with a second channel is alpha; 16-bit samples keep their high byte.
    Psd grey;
    grey.mode = 1, grey.channels = 2, grey.depth = 16;
    // The grey samples are 0x12FF and 0x3400, then the alpha samples 0x8011 and 0xFF22. The high
    // bytes leave grey 0x12 with alpha 0x80 and grey 0x34 with alpha 0xFF.
    grey.data = {0x12, 0xFF, 0x34, 0x00, 0x80, 0x11, 0xFF, 0x22};
    int bits = 0;
    ASSERT_EQ(Decode<LProcessPSDLoad>(grey.Build(), buffer, &bits), kLProcessDone);
    EXPECT_EQ(bits, 32);
    EXPECT_EQ(buffer.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x12121280, 0x343434FF})));

    // Indexed: 256 red, 256 green, 256 blue bytes.
    Psd indexed;
    indexed.mode = 2, indexed.channels = 1;
    indexed.colourModeData.assign(768, 0);
    // Entry 255 is the last of each table, so its blue value sits in the final byte of the
    // section, at 767. A wrong table size or order would give another colour.
    indexed.colourModeData[255] = 1, indexed.colourModeData[256 + 255] = 2;
    indexed.colourModeData[512 + 255] = 3;
    indexed.data = {255, 0};
    ASSERT_EQ(Decode<LProcessPSDLoad>(indexed.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x010203FF, 0x000000FF})));
}

TEST(LPSDDecoder, RefusesMalformedFiles) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each receives
        // the file to alter by reference.
        void (*change)(Psd&);
    };
    // Several cases fall short by a single byte: a palette of 767 instead of 768, raw data of five
    // instead of six. The truncated run has its repeat code, 0xFE, but not the byte to repeat.
    const Case cases[] = {
        {"signature",
         [](Psd& p) {
             p.signature = {'8', 'B', 'P', 'X'};
         }},
        {"version 2", [](Psd& p) { p.version = 2; }},
        {"reserved byte", [](Psd& p) { p.reserved = 1; }},
        {"no channels", [](Psd& p) { p.channels = 0; }},
        {"25 channels", [](Psd& p) { p.channels = 25; }},
        {"width 30001", [](Psd& p) { p.width = 30001; }},
        {"height 0", [](Psd& p) { p.height = 0; }},
        {"depth 32", [](Psd& p) { p.depth = 32; }},
        {"depth 1", [](Psd& p) { p.depth = 1; }},
        {"bitmap mode", [](Psd& p) { p.mode = 0; }},
        {"Lab mode", [](Psd& p) { p.mode = 9; }},
        {"RGB with two channels", [](Psd& p) { p.channels = 2; }},
        {"indexed with two channels", [](Psd& p) { p.mode = 2, p.channels = 2; }},
        {"short palette section",
         [](Psd& p) { p.mode = 2, p.channels = 1, p.colourModeData.assign(767, 0); }},
        {"compression 2", [](Psd& p) { p.compression = 2; }},
        {"truncated raw data", [](Psd& p) { p.data.resize(5); }},
        {"truncated runs",
         [](Psd& p) { p.compression = 1, p.data = Bytes(6, 0), p.data.push_back(0xFE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Psd psd;
        psd.data = {1, 2, 3, 4, 5, 6};
        c.change(psd);
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessPSDLoad>(psd.Build(), buffer), kLProcessFailed);
    }
    Psd psd;
    psd.data = {1, 2, 3, 4, 5, 6};
    LImageBuffer buffer;
    // The data is complete and valid here, which separates a stopped decode from a failed one.
    StopAfter stop(0);
    EXPECT_EQ(Decode<LProcessPSDLoad>(psd.Build(), buffer, nullptr, &stop), kLProcessStopped);
}

} // namespace

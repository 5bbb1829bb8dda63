/*
 * Decodes PCX files through LProcessPCXLoad and checks the result code, the reported bit depth and
 * the RGBA pixels. The files come from two sources: real encoders run as outside programs, and the
 * Pcx struct, which lays out a small file byte by byte so that a test can bend its fields. The
 * refusal test starts from one good file and applies one change function per case, so a failure
 * points at one rule of the decoder.
 */
#include "llib/graphics/LPCXDecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

constexpr int kWidth = 7;
constexpr int kHeight = 5;

// Written by ImageMagick and netpbm, compared with what ImageMagick reads back.
TEST(LPCXDecoder, DecodesWhatTheToolsWrite) {
    std::string noise = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                    {"-alpha", "off"}, "noise.ppm");
    std::string few = MagickWrite(MakeFewColours(kWidth, kHeight, 5), kWidth, kHeight,
                                  {"-alpha", "off"}, "few.ppm");
    struct Case {
        std::vector<std::string> argv; // writes the file to standard output
        int bits;
    };
    const Case cases[] = {
        {{"convert", noise, "pcx:-"}, 24},
        {{"convert", few, "-type", "Palette", "pcx:-"}, 8},
        {{"ppmtopcx", "-quiet", "-24bit", noise}, 24},
        {{"ppmtopcx", "-quiet", "-8bit", few}, 8},
    };
    for (const Case& c : cases) {
        // The second to last argument tells the cases apart: the path of noise, Palette, -24bit
        // and -8bit.
        SCOPED_TRACE(c.argv[c.argv.size() - 2]);
        Bytes file;
        ASSERT_TRUE(RunTool(c.argv, &file));
        std::string path = TempPath("tool.pcx");
        WriteFileBytes(path, file);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessPCXLoad>(file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, c.bits);
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, MagickRGBA(path)));
    }
}

// A hand-made file: the header fields that matter, then the data.
struct Pcx {
    uint8_t version = 5;
    uint8_t encoding = 1;
    uint8_t bits = 8;
    // Both corners belong to the picture, so x 0 to 1 and y 0 to 0 is 2 x 1 pixels, and three
    // planes of two bytes make 6 bytes of data.
    uint16_t xMin = 0, yMin = 0, xMax = 1, yMax = 0;
    uint16_t dpi = 72;
    uint8_t planes = 3;
    uint16_t bytesPerLine = 2;
    Bytes data;

    Bytes Build() const {
        Bytes file = {10, version, encoding, bits};
        for (unsigned v : {xMin, yMin, xMax, yMax, dpi, dpi})
            PutLE16(file, v);
        // The padding puts planes at offset 65 and bytesPerLine at 66; the data starts after the
        // 128-byte header.
        file.resize(65, 0);
        file.push_back(planes);
        PutLE16(file, bytesPerLine);
        file.resize(128, 0);
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
};

TEST(LPCXDecoder, RunsPlanesAndPalette) {
    // A run of four 0x7F crosses from the red plane into the green one; 0xC0 and its
    // value are skipped; the byte past the width in each plane line is dropped.
    Pcx pcx;
    pcx.bytesPerLine = 3;
    // Unpacked, the row is 7F 7F 7F for red, 7F 20 99 for green and 30 40 99 for blue, and the
    // third byte of each is dropped.
    pcx.data = {0xC4, 0x7F, 0xC0, 0x55, 0x20, 0x99, 0x30, 0x40, 0x99};
    LImageBuffer buffer;
    int bits = 0;
    ASSERT_EQ(Decode<LProcessPCXLoad>(pcx.Build(), buffer, &bits), kLProcessDone);
    EXPECT_EQ(bits, 24);
    // 72 dots per inch are 72 / 0.0254 = 2834.6 per metre, cut to a whole number.
    EXPECT_EQ(buffer.GetFormat().resolutionX, 2834);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x7F7F30FF, 0x7F2040FF})));
    // One 8-bit plane: indices, then the marker 12 and 256 colours.
    Pcx indexed = pcx;
    indexed.planes = 1, indexed.bytesPerLine = 2, indexed.version = 0;
    // 255 has both top bits set, so it cannot stand as itself and is written as a run of one.
    // Index 1 takes palette bytes 3 to 5, index 255 takes bytes 765 to 767.
    indexed.data = {1, 0xC1, 255, 12};
    Bytes palette(768, 0);
    palette[3] = 10, palette[4] = 20, palette[5] = 30, palette[765] = 200;
    indexed.data.insert(indexed.data.end(), palette.begin(), palette.end());
    ASSERT_EQ(Decode<LProcessPCXLoad>(indexed.Build(), buffer, &bits), kLProcessDone);
    EXPECT_EQ(bits, 8);
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x0A141EFF, 0xC80000FF})));
    // 1 bit: set bits are white, pixels past the width are not written.
    Pcx mono = pcx;
    mono.bits = 1, mono.planes = 1, mono.bytesPerLine = 2, mono.xMax = 2;
    // 0xA0 is below 0xC0, so it is a plain byte; its first three bits 1, 0, 1 are the pixels, and
    // 0x3F fills up the line.
    mono.data = {0b10100000, 0x3F};
    ASSERT_EQ(Decode<LProcessPCXLoad>(mono.Build(), buffer, &bits), kLProcessDone);
    EXPECT_EQ(bits, 1);
    EXPECT_TRUE(SamePixels(buffer, 3, 1, Rgba({0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF})));
}

TEST(LPCXDecoder, RefusesMalformedFiles) {
    Pcx good;
    good.data = {1, 2, 3, 4, 5, 6};
    Bytes palette(768, 0);
    struct Case {
        const char* name;
        void (*change)(Pcx&);
    };
    // The good file has 6 data bytes. A run of 3 after 4 bytes would make 7, and 17 pixels of 1
    // bit need 3 bytes where the line has 2.
    const Case cases[] = {
        {"version 1", [](Pcx& p) { p.version = 1; }},
        {"version 6", [](Pcx& p) { p.version = 6; }},
        {"4 bits", [](Pcx& p) { p.bits = 4; }},
        {"2 planes", [](Pcx& p) { p.planes = 2; }},
        {"1 bit in 3 planes", [](Pcx& p) { p.bits = 1; }},
        {"x max below x min", [](Pcx& p) { p.xMin = 2; }},
        {"y max below y min", [](Pcx& p) { p.yMin = 1; }},
        {"line shorter than the width", [](Pcx& p) { p.bytesPerLine = 1; }},
        {"1-bit line too short", [](Pcx& p) { p.bits = 1, p.planes = 1, p.xMax = 16; }},
        {"truncated data", [](Pcx& p) { p.data.resize(5); }},
        {"run without its value", [](Pcx& p) { p.data = {1, 2, 3, 4, 5, 0xC1}; }},
        {"run past the last row", [](Pcx& p) { p.data = {1, 2, 3, 4, 0xC3, 5}; }},
        {"palette marker 0x0A",
         [](Pcx& p) {
             p.planes = 1;
             p.data = {1, 2, 0x0A};
             // The palette has its full length, so the marker alone is wrong.
             p.data.resize(3 + 768);
         }},
        {"truncated palette",
         [](Pcx& p) {
             p.planes = 1;
             p.data = {1, 2, 12, 0, 0, 0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pcx pcx = good;
        c.change(pcx);
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessPCXLoad>(pcx.Build(), buffer), kLProcessFailed);
    }
    LImageBuffer buffer;
    // The first byte is the right signature, but 100 bytes are less than the header.
    EXPECT_EQ(Decode<LProcessPCXLoad>(Bytes(100, 10), buffer), kLProcessFailed);
    StopAfter stop(0);
    EXPECT_EQ(Decode<LProcessPCXLoad>(good.Build(), buffer, nullptr, &stop), kLProcessStopped);
}

} // namespace

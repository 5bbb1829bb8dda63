// PNG files written by ImageMagick in every colour type, decoded through the platform
// decode and compared with what ImageMagick reads from them.
#include "llib/graphics/LPNGDecoder.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include "llib/gen/LVector.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace image_test;

namespace {

// Neither side is a multiple of eight, so packed rows end part-way through a byte: at one bit a
// pixel, 29 pixels take four bytes with three bits spare.
constexpr int kWidth = 29;
constexpr int kHeight = 19;
constexpr size_t kSignatureSize = 8;
constexpr size_t kChunkHeaderSize = 8;

// Big-endian 32 bits at an offset.
uint32_t At32(const Bytes& bytes, size_t offset) {
    // The casts come before the shifts because a byte promotes to a signed int, which 0x80 shifted
    // by 24 would overflow. There is no bounds check: the caller must have four bytes left at the
    // offset.
    return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
           uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

// The offset of the first chunk of this type, or the file's size.
size_t FindChunk(const Bytes& file, const char* type) {
    size_t offset = kSignatureSize;
    // A chunk is a four-byte length, a four-byte type, the data and a four-byte check sum; the
    // length counts the data alone. IHDR at offset 8 with 13 data bytes therefore leads to 8 + 8 +
    // 13 + 4 = 33. The condition keeps both header fields inside the file before they are read.
    while (offset + kChunkHeaderSize <= file.size()) {
        if (memcmp(&file[offset + 4], type, 4) == 0)
            return offset;
        offset += kChunkHeaderSize + At32(file, offset) + 4;
    }
    return file.size();
}

TEST(LPNGDecoder, DecodesEveryColourType) {
    const std::string rgb = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                        {"-alpha", "off"}, "rgb.ppm");
    const std::string rgba =
        MagickWrite(MakeNoise(kWidth, kHeight, true), kWidth, kHeight, {}, "rgba.pam");
    const std::string few = MagickWrite(MakeFewColours(kWidth, kHeight, 6), kWidth, kHeight,
                                        {"-alpha", "off"}, "few.ppm");
    Bytes fewWithHoles = MakeFewColours(kWidth, kHeight, 6);
    // Index 3 is the first pixel's alpha byte and the step is seven pixels of four bytes, so
    // pixels 0, 7, 14 and so on become fully transparent.
    for (size_t i = 3; i < fewWithHoles.size(); i += 4 * 7)
        fewWithHoles[i] = 0;
    const std::string holes = MagickWrite(fewWithHoles, kWidth, kHeight, {}, "holes.pam");
    struct Case {
        std::string source;
        std::vector<std::string> options;
        const char* colourType;
        const char* depth;
        int bits;
        int tolerance;
    };
    // The expected bits are the file's channels times its depth, not those of the decoded buffer:
    // grey with alpha at 8 bits is 16, and a palette image counts its 8-bit index.
    const Case cases[] = {
        {rgb, {}, "2", "8", 24, 0},
        {rgba, {}, "6", "8", 32, 0},
        {rgba, {"-depth", "16"}, "6", "16", 64, 1},
        {rgb, {"-colorspace", "Gray"}, "0", "8", 8, 0},
        {rgba, {"-colorspace", "Gray"}, "4", "8", 16, 0},
        {rgb, {"-monochrome"}, "0", "1", 1, 0},
        {few, {"-type", "Palette"}, "3", "8", 8, 0},
        {holes, {"-type", "PaletteAlpha"}, "3", "8", 8, 0},
        {rgba, {"-interlace", "PNG"}, "6", "8", 32, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {"convert", c.source};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        // The defines fix the colour type and depth, which ImageMagick would otherwise choose for
        // itself from the pixels.
        argv.insert(argv.end(), {"-define", std::string("png:color-type=") + c.colourType,
                                 "-define", std::string("png:bit-depth=") + c.depth, "png:-"});
        SCOPED_TRACE(testing::PrintToString(argv));
        ExpectDecodesAsMagickReads(Tool(argv), "case.png", kWidth, kHeight, c.bits, c.tolerance);
    }
}

TEST(LPNGDecoder, ResolutionComesFromThePhysicalPixelChunk) {
    struct Case {
        std::vector<std::string> options;
        int x;
        int y;
    };
    // The results are in pixels a metre: 100 a centimetre is 10000. Unequal densities would show
    // the two axes swapped, and a file without a density must give zero.
    const Case cases[] = {
        // ImageMagick writes 2834 pixels a metre, 71.98 dots an inch, counted as 72.
        {{"-density", "72", "-units", "PixelsPerInch"}, 2835, 2835},
        {{"-density", "100x50", "-units", "PixelsPerCentimeter"}, 10000, 5000},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> argv = {"convert", "-size", "3x2", "xc:red"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back("png:-");
        ExpectResolution(Tool(argv), c.x, c.y);
    }
}

TEST(LPNGDecoder, DamagedFilesFailCleanly) {
    const Bytes file = Tool({"convert", "-size", "40x30", "plasma:", "png:-"});
    const size_t header = FindChunk(file, "IHDR");
    const size_t data = FindChunk(file, "IDAT");
    // FindChunk answers a missing chunk with the file's size, and the edits below would then write
    // past the end, so the test stops here.
    ASSERT_LT(data, file.size());
    // The width starts right after the chunk header, at 8, and the height at 12, both high byte
    // first. The chunk's check sum stays as it was, so a width of 41 in place of 40 no longer
    // agrees with it.
    auto withIHDR = [&](uint32_t width, uint32_t height) {
        Bytes copy = file;
        for (int i = 0; i < 4; ++i) {
            copy[header + 8 + i] = uint8_t(width >> (24 - 8 * i));
            copy[header + 12 + i] = uint8_t(height >> (24 - 8 * i));
        }
        return copy;
    };
    Bytes badCRC = file;
    badCRC[data + kChunkHeaderSize] ^= 0x55;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"the signature alone", Bytes(file.begin(), file.begin() + kSignatureSize)},
        {"cut inside the image data",
         Bytes(file.begin(), file.begin() + std::ptrdiff_t(data) + 20)},
        {"damaged image data", badCRC},
        {"a header whose check sum does not match", withIHDR(41, 30)},
    };
    for (const Case& c : cases) {
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessCGImageLoad>(c.bytes, buffer), kLProcessFailed) << c.what;
    }
}

TEST(LPNGDecoder, AHeaderTheFreeMemoryCannotHoldIsRefused) {
    // 3000 x 3000 pixels need 36 MiB; with 32 MiB free a decode may take 16.
    Bytes file =
        Tool({"convert", "-size", "3000x3000", "xc:red", "-define", "png:color-type=2", "png:-"});
    LImageBuffer buffer;
    LMemorySetFreeHeapSizeFunction([]() { return 32ull << 20; });
    // An EXPECT lets the test go on after a failure, so the replaced function is still taken out
    // below and cannot affect later tests. Decoding the same bytes again then shows that only the
    // memory limit caused the refusal.
    EXPECT_EQ(Decode<LProcessCGImageLoad>(file, buffer), kLProcessFailed);
    LMemorySetFreeHeapSizeFunction(nullptr);
    EXPECT_EQ(Decode<LProcessCGImageLoad>(file, buffer), kLProcessDone);
}

} // namespace

/*
 * Decodes Sun raster files through LProcessRASLoad and checks the resulting buffer pixel by pixel.
 * Files made by convert and pnmtorast are written to a temporary path and compared with what the
 * matching reader makes of the same bytes. Files assembled in memory by Ras reach precise layouts:
 * planar maps, runs over row ends, row padding and damaged headers. Build takes the two length
 * fields from the byte vectors, so a test changes a vector and the header follows.
 */
#include "llib/graphics/LRASDecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

// At 24 bits a row holds 7 * 3 = 21 bytes and at 8 bits 7, both odd, so these files depend on the
// padding of rows to an even length.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

TEST(LRASDecoder, DecodesWhatTheToolsWrite) {
    std::string noise = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                    {"-alpha", "off"}, "noise.ppm");
    std::string grey = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                   {"-alpha", "off", "-colorspace", "Gray"}, "grey.pgm");
    std::string mono = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                   {"-alpha", "off", "-monochrome"}, "mono.pbm");
    std::string alpha =
        MagickWrite(MakeNoise(kWidth, kHeight, true), kWidth, kHeight, {}, "alpha.pam");
    std::string few = MagickWrite(MakeFewColours(kWidth, kHeight, 5), kWidth, kHeight,
                                  {"-alpha", "off"}, "few.ppm");
    struct Case {
        std::vector<std::string> argv;
        pixelformat_t format;
    };
    // Only the source with alpha gives a four-channel buffer; palette, grey and one-bit files are
    // all expected to expand to B8G8R8.
    const Case cases[] = {
        {{"convert", noise, "sun:-"}, kLPixelFormatB8G8R8},
        {{"convert", alpha, "sun:-"}, kLPixelFormatB8G8R8A8},
        {{"convert", few, "-type", "Palette", "sun:-"}, kLPixelFormatB8G8R8},
        {{"pnmtorast", "-standard", noise}, kLPixelFormatB8G8R8},
        {{"pnmtorast", "-rle", noise}, kLPixelFormatB8G8R8},
        {{"pnmtorast", "-rle", few}, kLPixelFormatB8G8R8},
        {{"pnmtorast", grey}, kLPixelFormatB8G8R8},
        {{"pnmtorast", mono}, kLPixelFormatB8G8R8},
    };
    for (const Case& c : cases) {
        std::string command;
        for (const std::string& a : c.argv)
            command += a + " ";
        SCOPED_TRACE(command);
        Bytes file;
        // A failed ASSERT leaves the whole test, so the remaining cases are not run after it.
        ASSERT_TRUE(RunTool(c.argv, &file));
        std::string path = TempPath("tool.ras");
        WriteFileBytes(path, file);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessRASLoad>(file, buffer, &bits), kLProcessDone);
        // The depth reported is 24 for every case, the one-bit and the alpha file included, so it
        // follows neither the file's depth nor the buffer's format.
        EXPECT_EQ(bits, 24);
        EXPECT_EQ(buffer.GetFormat().pixelFormat, c.format);
        // Each tool's own reader is the reference (ImageMagick misreads some byte-encoded
        // rows of netpbm's).
        std::string reference = path;
        if (c.argv[0] == "pnmtorast") {
            Bytes ppm;
            ASSERT_TRUE(RunTool({"rasttopnm", "-quiet", path}, &ppm));
            reference = TempPath("reference.pnm");
            WriteFileBytes(reference, ppm);
        }
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, MagickRGBA(reference)));
    }
}

// The defaults describe an unencoded picture of 2 by 1 pixels at 8 bits without a map, which needs
// two bytes of data.
struct Ras {
    uint32_t magic = 0x59A66A95;
    uint32_t width = 2, height = 1, depth = 8, type = 1, mapType = 0;
    Bytes map;
    Bytes data;

    Bytes Build() const {
        Bytes file;
        // Eight big-endian words make a 32-byte header. The data and map lengths are measured
        // here, so they agree with the body unless the built file is cut afterwards.
        for (uint32_t v : {magic, width, height, depth, uint32_t(data.size()), type, mapType,
                           uint32_t(map.size())})
            PutBE32(file, v);
        file.insert(file.end(), map.begin(), map.end());
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
};

TEST(LRASDecoder, ColourMapsRunsAndRows) {
    // A 768-byte map: red from the first 256 bytes, green and blue from the next planes.
    Ras mapped;
    mapped.mapType = 1;
    mapped.map.assign(768, 0);
    mapped.map[5] = 10, mapped.map[256 + 5] = 20, mapped.map[512 + 5] = 30;
    mapped.data = {5, 0};
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessRASLoad>(mapped.Build(), buffer), kLProcessDone);
    // Index 5 collects 10, 20 and 30 from the three planes, which is 0x0A141E; index 0 finds the
    // zeroed entry and gives black.
    EXPECT_TRUE(SamePixels(buffer, 2, 1, Rgba({0x0A141EFF, 0x000000FF})));

    // Byte-encoded: a run that passes the row's end goes on in the next row; 0x80 0x00
    // is one 0x80.
    Ras encoded;
    encoded.type = 2, encoded.width = 4, encoded.height = 2;
    // The count byte is one less than the run: 0x80, 4, 7 gives five sevens, four filling the
    // first row and one opening the second. With the single 0x80 and the literals 1 and 2 that
    // makes the eight pixels.
    encoded.data = {0x80, 4, 7, 0x80, 0, 1, 2};
    ASSERT_EQ(Decode<LProcessRASLoad>(encoded.Build(), buffer), kLProcessDone);
    const uint32_t seven = 0x070707FF;
    EXPECT_TRUE(
        SamePixels(buffer, 4, 2,
                   Rgba({seven, seven, seven, seven, seven, 0x808080FF, 0x010101FF, 0x020202FF})));

    // Depth 1, width 20: rows of 4 bytes (3 rounded up to even); set bits are black.
    Ras bits;
    bits.depth = 1, bits.width = 20, bits.height = 2;
    // The 0xEE bytes are row padding and must not show up as pixels. In the second row 0x10 is the
    // fourth bit of the third byte, so pixel 16 + 3 = 19, the last one, is set.
    bits.data = {0x80, 0, 0, 0xEE, 0, 0, 0x10, 0xEE};
    ASSERT_EQ(Decode<LProcessRASLoad>(bits.Build(), buffer), kLProcessDone);
    Bytes out = BufferRGBA(buffer);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[4], 255);
    EXPECT_EQ(out[(20 + 19) * 4], 0);
    EXPECT_EQ(out[(20 + 18) * 4], 255);

    // Depth 32 with padding bytes of 0: opaque.
    Ras padded;
    padded.depth = 32, padded.width = 1;
    // The four bytes are padding, blue, green and red, hence 0x030201 as red, green, blue.
    padded.data = {0, 1, 2, 3};
    ASSERT_EQ(Decode<LProcessRASLoad>(padded.Build(), buffer), kLProcessDone);
    EXPECT_TRUE(SamePixels(buffer, 1, 1, Rgba({0x030201FF})));
}

TEST(LRASDecoder, RefusesMalformedFiles) {
    struct Case {
        const char* name;
        void (*change)(Ras&);
    };
    // Each change breaks one rule. 771 bytes are three planes of 257 entries, and 10 does not
    // divide by three. A 6-byte map has two entries, so index 2 is the first one outside.
    // 0x10000000 * 32 is 2^33, which would wrap to 0 in 32 bits.
    const Case cases[] = {
        {"magic with its last bit changed", [](Ras& r) { r.magic ^= 1; }},
        {"type 4", [](Ras& r) { r.type = 4; }},
        {"depth 24 with a map", [](Ras& r) { r.depth = 24, r.mapType = 1, r.map.assign(3, 0); }},
        {"depth 8 with map type 2", [](Ras& r) { r.mapType = 2, r.map.assign(3, 0); }},
        {"depth 4", [](Ras& r) { r.depth = 4; }},
        {"map longer than three planes", [](Ras& r) { r.mapType = 1, r.map.assign(771, 0); }},
        {"map of unequal planes", [](Ras& r) { r.mapType = 1, r.map.assign(10, 0); }},
        {"index beyond the map",
         [](Ras& r) {
             r.mapType = 1, r.map.assign(6, 0), r.data = {2, 0};
         }},
        {"width 0", [](Ras& r) { r.width = 0; }},
        {"width times depth beyond 32 bits", [](Ras& r) { r.width = 0x10000000, r.depth = 32; }},
        {"truncated row", [](Ras& r) { r.data.resize(1); }},
        {"truncated run",
         [](Ras& r) {
             // The run has its marker and count, but the value byte is absent.
             r.type = 2, r.data = {0x80, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ras ras;
        // Two bytes fill the default row, so a case that leaves the data alone does not fail for
        // lack of pixels.
        ras.data = {1, 1};
        c.change(ras);
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessRASLoad>(ras.Build(), buffer), kLProcessFailed);
    }
    // Cut inside the colour map.
    Ras cut;
    cut.mapType = 1, cut.map.assign(768, 0);
    Bytes file = cut.Build();
    // After the 32-byte header only 68 of the 768 map bytes remain, while the header still
    // announces all of them.
    file.resize(100);
    LImageBuffer buffer;
    EXPECT_EQ(Decode<LProcessRASLoad>(file, buffer), kLProcessFailed);
}

} // namespace

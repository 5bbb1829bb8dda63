#include "llib/graphics/LWBMPDecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

TEST(LWBMPDecoder, DecodesWhatTheToolsWrite) {
    const int width = 13, height = 3; // rows of two bytes, the second one partly used
    std::string mono = MagickWrite(MakeNoise(width, height, false), width, height,
                                   {"-alpha", "off", "-monochrome"}, "mono.pbm");
    const std::vector<std::string> writers[] = {{"convert", mono, "wbmp:-"}, {"pbmtowbmp", mono}};
    for (const std::vector<std::string>& argv : writers) {
        SCOPED_TRACE(argv[0]);
        Bytes file;
        ASSERT_TRUE(RunTool(argv, &file));
        std::string path = TempPath("tool.wbmp");
        WriteFileBytes(path, file);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessWBMPLoad>(file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, 2);
        EXPECT_TRUE(SamePixels(buffer, width, height, MagickRGBA(path)));
    }
}

TEST(LWBMPDecoder, HeaderRules) {
    // 0x81 0x00 is 128: a 128 × 1 image of one row of 16 bytes.
    Bytes wide = {0, 0, 0x81, 0x00, 1};
    wide.insert(wide.end(), 16, 0xAA);
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessWBMPLoad>(wide, buffer), kLProcessDone);
    EXPECT_EQ(buffer.GetFormat().width, 128);
    Bytes out = BufferRGBA(buffer);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[4], 0);

    const Bytes refused[] = {
        {1, 0, 1, 1, 0},                                  // type 1
        {0, 1, 1, 1, 0},                                  // fixed header byte not 0
        {0},                                              // no fixed header byte
        {0, 0, 0x81},                                     // width cut short
        {0, 0, 0, 1},                                     // width 0
        {0, 0, 1, 2, 0x80},                               // a row missing
        {0, 0, 0x90, 0x80, 0x80, 0x80, 0x80, 0x01, 1, 0}, // beyond 32 bits
    };
    for (const Bytes& file : refused)
        EXPECT_EQ(Decode<LProcessWBMPLoad>(file, buffer), kLProcessFailed);
}

} // namespace

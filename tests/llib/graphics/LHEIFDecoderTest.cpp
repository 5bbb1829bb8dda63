// HEIF files written by heif-enc, decoded through the platform decode and compared with
// what heif-convert (the same library) makes of them.
#include "llib/graphics/LHEIFDecoder.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

constexpr int kWidth = 34;
constexpr int kHeight = 22;

// heif-enc's HEIF file of a PNG of these pixels, with its options.
Bytes WriteHEIF(const Bytes& rgba, const std::vector<std::string>& options) {
    std::string png = MagickWrite(rgba, kWidth, kHeight, {}, "png32:source.png");
    std::string heic = TempPath("picture.heic");
    std::vector<std::string> argv = {"heif-enc"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-o", heic, png});
    EXPECT_TRUE(RunTool(argv)) << testing::PrintToString(argv);
    return ReadFileBytes(heic);
}

// What heif-convert decodes from a file, as RGBA.
Bytes ConvertedRGBA(const Bytes& heif) {
    std::string heic = TempPath("converted.heic");
    std::string png = TempPath("converted.png");
    WriteFileBytes(heic, heif);
    EXPECT_TRUE(RunTool({"heif-convert", "--quiet", heic, png}));
    return MagickRGBA(png);
}

TEST(LHEIFDecoder, DecodesWhatHeifEncWrites) {
    // A smooth picture, which the encoder keeps close, with and without alpha.
    Bytes picture;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.insert(picture.end(), {uint8_t(x * 7), uint8_t(y * 11), uint8_t(200 - x * 3),
                                           uint8_t(255 - y * 9)});
    Bytes opaque = picture;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    struct Case {
        const Bytes* pixels;
        std::vector<std::string> options;
        int bits;
    };
    const Case cases[] = {
        {&opaque, {"-q", "90", "--no-alpha"}, 24},
        {&picture, {"-q", "90"}, 32},
        {&opaque, {"-L", "-p", "chroma=444", "--no-alpha"}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        Bytes file = WriteHEIF(*c.pixels, c.options);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessCGImageLoad>(file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(buffer.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8);
        EXPECT_EQ(buffer.GetFormat().resolutionX, 0);
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, ConvertedRGBA(file)));
        // The encoder's loss stays small.
        EXPECT_TRUE(SamePixels(buffer, kWidth, kHeight, *c.pixels, 24));
    }
}

TEST(LHEIFDecoder, DamagedFilesFailCleanly) {
    const Bytes file = WriteHEIF(MakeNoise(kWidth, kHeight, false), {});
    ASSERT_GT(file.size(), 200u);
    Bytes noBoxes(file.begin(), file.begin() + 32);
    Bytes scrambled = file;
    for (size_t i = file.size() / 2; i < file.size(); ++i)
        scrambled[i] = uint8_t(i * 31);
    struct Case {
        const char* what;
        Bytes bytes;
        bool refused;
    };
    // Scrambled coded data may still decode to some picture; it must not crash.
    const Case cases[] = {
        {"the file-type box alone", noBoxes, true},
        {"cut in half", Bytes(file.begin(), file.begin() + std::ptrdiff_t(file.size() / 2)), true},
        {"the second half scrambled", scrambled, false},
    };
    for (const Case& c : cases) {
        LImageBuffer buffer;
        LProcessResult result = Decode<LProcessCGImageLoad>(c.bytes, buffer);
        EXPECT_TRUE(result == kLProcessFailed || (!c.refused && result == kLProcessDone)) << c.what;
    }
}

} // namespace

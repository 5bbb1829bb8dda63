/*
 * Checks that the icon decoder reads real files correctly and refuses damaged ones. ImageMagick
 * writes the samples from one small RGBA picture. The first test has ImageMagick read the same
 * file back and compares the visible pixels. The second damages copies of one good file in memory
 * and expects both a false result and a buffer that is not ready.
 */
#include "llib/graphics/LCURDecoder.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using image_test::Bytes;

namespace {

class LCURDecoderTest : public tallion_test::TestWithTemporaryHome {};

// A 16 x 16 picture: the left half opaque blue, the right half transparent.
Bytes HalfBlue() {
    Bytes rgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rgba.insert(rgba.end(), {0, 0, uint8_t(x < 8 ? 255 : 0), uint8_t(x < 8 ? 255 : 0)});
    return rgba;
}

// Our pixels against ImageMagick's reading of the same file; a transparent pixel has no
// colour to compare.
::testing::AssertionResult SameVisiblePixels(const LImageBuffer& buffer, const Bytes& expected) {
    Bytes actual = image_test::BufferRGBA(buffer);
    // The sizes must agree first, because the loop indexes both arrays by the same offset.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < actual.size(); i += 4) {
        // Starting at channel 3 still compares the alpha of a transparent pixel, so one wrongly
        // read as opaque is caught.
        bool transparent = expected[i + 3] == 0;
        for (size_t c = transparent ? 3 : 0; c < 4; ++c)
            if (actual[i + c] != expected[i + c])
                return ::testing::AssertionFailure() << "pixel " << i / 4 << " channel " << c;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(LCURDecoderTest, ReadsBitmapAndPngImagesAsImageMagickDoes) {
    struct Case {
        const char* name;
        int size;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"32-bit bitmap with alpha", 16, {}},
        {"1-bit bitmap with its mask", 16, {"-type", "palette", "-colors", "2"}},
        {"png of a large icon", 256, {"-resize", "256x256"}},
    };
    for (const Case& c : cases) {
        std::string path =
            image_test::MagickWrite(HalfBlue(), 16, 16, c.options, std::string("ico:icon.ico"));
        Bytes expected = image_test::MagickRGBA(path);
        LImageBuffer buffer;
        ASSERT_TRUE(LCURFileLoad(buffer, path.c_str(), 0)) << c.name;
        EXPECT_EQ(buffer.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8) << c.name;
        EXPECT_EQ(buffer.GetFormat().width, c.size) << c.name;
        EXPECT_TRUE(SameVisiblePixels(buffer, expected)) << c.name;
    }
}

TEST_F(LCURDecoderTest, FilesThatDoNotAddUpAreRefused) {
    std::string path = image_test::MagickWrite(HalfBlue(), 16, 16, {}, "ico:icon.ico");
    const Bytes good = image_test::ReadFileBytes(path);
    // A 6-byte header, a 16-byte directory entry and a 40-byte bitmap header make 62 bytes, so the
    // fixed offsets written below exist.
    ASSERT_GT(good.size(), 62u);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // The directory entry starts at byte 6, with the image size at 14 and the image offset at 18.
    // The bitmap header at 22 has its height at 8 and its compression at 16. Setting byte 18 to
    // 0xFF moves the image from 22 to 255, so its unchanged size runs past the end.
    const Case cases[] = {
        {"not an icon or cursor", [](Bytes& b) { b[2] = 3; }},
        {"no images", [](Bytes& b) { b[4] = 0; }},
        {"image beyond the end", [](Bytes& b) { b[18] = 0xFF; }},
        {"image larger than the file", [](Bytes& b) { b[16] = 0xFF, b[17] = 0xFF; }},
        {"cut short", [](Bytes& b) { b.resize(100); }},
        {"directory cut short", [](Bytes& b) { b.resize(10); }},
        {"bitmap without height", [](Bytes& b) { b[22 + 8] = b[22 + 9] = 0; }},
        {"bitmap of unknown compression", [](Bytes& b) { b[22 + 16] = 7; }},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        LImageBuffer buffer;
        EXPECT_FALSE(LCURDecode(buffer, bytes.data(), bytes.size())) << c.name;
        EXPECT_FALSE(buffer.IsReady()) << c.name;
    }
    // The undamaged bytes must decode, or the refusals above would prove nothing.
    LImageBuffer buffer;
    EXPECT_TRUE(LCURDecode(buffer, good.data(), good.size()));
    EXPECT_FALSE(LCURFileLoad(buffer, (path + ".missing").c_str(), 0));
}

} // namespace

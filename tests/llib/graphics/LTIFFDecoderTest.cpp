// TIFF files written by ImageMagick in the common layouts, decoded through the platform
// decode and compared with what ImageMagick reads from them.
#include "llib/graphics/LTIFFDecoder.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

// Neither side is a multiple of 16, so with 16 by 16 tiles the right column is 15 pixels wide and
// the bottom row one pixel high. A width of 31 also leaves the last byte of a row partly unused at
// 1 and 4 bits.
constexpr int kWidth = 31;
constexpr int kHeight = 17;

// The same pictures in straight alpha: alpha equal, each colour times alpha within one
// step (the library hands over premultiplied colours, which lose precision where alpha
// is small).
testing::AssertionResult SameStraightPixels(const LImageBuffer& buffer, const Bytes& rgba) {
    Bytes ours = BufferRGBA(buffer);
    // The sizes are compared first, because the loop indexes both arrays by the length of ours.
    if (ours.size() != rgba.size())
        return testing::AssertionFailure() << ours.size() << " bytes, expected " << rgba.size();
    for (size_t i = 0; i < ours.size(); i += 4) {
        const int alpha = rgba[i + 3];
        bool same = ours[i + 3] == alpha;
        // Scaling by alpha widens the allowed difference as alpha falls: 1 at alpha 255, 25 at
        // alpha 10 (250 passes, 260 does not), and no limit at alpha 0, where the colour cannot be
        // seen.
        for (size_t c = 0; c < 3; ++c)
            same = same && std::abs(ours[i + c] * alpha - rgba[i + c] * alpha) <= 255;
        if (!same)
            return testing::AssertionFailure() << "pixel " << i / 4 << " differs";
    }
    return testing::AssertionSuccess();
}

TEST(LTIFFDecoder, DecodesTheCommonLayouts) {
    const std::string rgb = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                        {"-alpha", "off"}, "rgb.ppm");
    const std::string rgba =
        MagickWrite(MakeNoise(kWidth, kHeight, true), kWidth, kHeight, {}, "rgba.pam");
    const std::string few = MagickWrite(MakeFewColours(kWidth, kHeight, 6), kWidth, kHeight,
                                        {"-alpha", "off"}, "few.ppm");
    struct Case {
        std::string source;
        std::vector<std::string> options;
        int bits;
        int tolerance;
    };
    // The depth expected is the file's own bits per pixel: three 16-bit samples give 48, four CMYK
    // samples of 8 give 32. Only the CMYK case gets a tolerance, of one step for the colour
    // conversion.
    const Case cases[] = {
        {rgb, {"-compress", "None"}, 24, 0},
        {rgb, {"-compress", "LZW"}, 24, 0},
        {rgb, {"-compress", "Zip", "-define", "tiff:tile-geometry=16x16"}, 24, 0},
        {rgb, {"-depth", "16"}, 48, 0},
        {rgb, {"-colorspace", "Gray"}, 8, 0},
        {rgb, {"-monochrome", "-compress", "Group4"}, 1, 0},
        {few, {"-type", "Palette"}, 4, 0}, // six colours in four bits
        {rgb, {"-colorspace", "CMYK"}, 32, 1},
        {rgb, {"-interlace", "Plane"}, 24, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {"convert", c.source};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back("tif:-");
        SCOPED_TRACE(testing::PrintToString(argv));
        ExpectDecodesAsMagickReads(Tool(argv), "case.tif", kWidth, kHeight, c.bits, c.tolerance);
    }
    // Alpha, as ImageMagick writes it (unassociated) and premultiplied (associated).
    for (const char* kind : {"unassociated", "associated"}) {
        SCOPED_TRACE(kind);
        // Both kinds start from the same source, so they differ only in whether the stored colours
        // are already multiplied by alpha.
        Bytes file = Tool({"convert", rgba, "-define", std::string("tiff:alpha=") + kind, "tif:-"});
        std::string path = TempPath("alpha.tif");
        WriteFileBytes(path, file);
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessCGImageLoad>(file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, 32);
        // An exact comparison would fail at low alpha, where turning premultiplied colours back
        // into straight ones cannot restore each step.
        EXPECT_TRUE(SameStraightPixels(buffer, MagickRGBA(path)));
    }
}

TEST(LTIFFDecoder, ResolutionComesFromTheResolutionTags) {
    struct Case {
        std::vector<std::string> options;
        int x;
        int y;
    };
    // The expected values are pixels per metre, rounded: 72 / 0.0254 = 2834.6 gives 2835 and 150 /
    // 0.0254 = 5905.5 gives 5906, while 100 per centimetre is 10000. Without a unit the density
    // says nothing about size, so 0 is expected.
    const Case cases[] = {
        {{"-density", "72", "-units", "PixelsPerInch"}, 2835, 2835},
        {{"-density", "300x150", "-units", "PixelsPerInch"}, 11811, 5906},
        {{"-density", "100", "-units", "PixelsPerCentimeter"}, 10000, 10000},
        {{"-density", "72", "-units", "Undefined"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> argv = {"convert", "-size", "3x2", "xc:red"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back("tif:-");
        ExpectResolution(Tool(argv), c.x, c.y);
    }
}

TEST(LTIFFDecoder, DamagedFilesFailCleanly) {
    const Bytes file = Tool({"convert", "-size", "40x30", "plasma:", "-compress", "LZW", "tif:-"});
    // Bytes 4 to 7 of the header hold the offset of the first directory. Setting all four to the
    // same value gives 0x7F7F7F7F in either byte order, far beyond this small file.
    Bytes badDirectory = file;
    // The first directory's offset points past the end.
    badDirectory[4] = badDirectory[5] = badDirectory[6] = badDirectory[7] = 0x7F;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The first 8 bytes are the whole header, whose directory offset then points at nothing. The
    // 200-byte cut relies on the generated file being at least that long.
    const Case cases[] = {
        {"the header alone", Bytes(file.begin(), file.begin() + 8)},
        {"cut short", Bytes(file.begin(), file.begin() + 200)},
        {"a directory past the end", badDirectory},
    };
    for (const Case& c : cases) {
        LImageBuffer buffer;
        // EXPECT lets the loop go on after a failure, and the case's name in the message tells
        // which file was accepted.
        EXPECT_EQ(Decode<LProcessCGImageLoad>(c.bytes, buffer), kLProcessFailed) << c.what;
    }
}

} // namespace

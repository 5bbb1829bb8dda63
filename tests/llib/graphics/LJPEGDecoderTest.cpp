// JPEG files written by ImageMagick, decoded through the platform decode (which finds
// them by their content) and compared with what ImageMagick reads from them.
#include "llib/graphics/LJPEGDecoder.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include "llib/gen/LVector.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

using namespace image_test;

namespace {

// Odd sizes, so that subsampled blocks are cut at the edges.
constexpr int kWidth = 37;
constexpr int kHeight = 23;
constexpr uint8_t kStartOfFrameBaseline = 0xC0;
constexpr uint8_t kStartOfFrameProgressive = 0xC2;
constexpr uint8_t kStartOfScan = 0xDA;

Bytes WriteJPEG(const std::vector<std::string>& options) {
    std::string source = MagickWrite(MakeNoise(kWidth, kHeight, false), kWidth, kHeight,
                                     {"-alpha", "off"}, "source.ppm");
    std::vector<std::string> argv = {"convert", source};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("jpg:-");
    return Tool(argv);
}

// The offset of the first marker of one of these kinds, or the file's size.
size_t FindMarker(const Bytes& file, std::initializer_list<uint8_t> markers) {
    for (size_t i = 2; i + 1 < file.size(); ++i)
        for (uint8_t marker : markers)
            if (file[i] == 0xFF && file[i + 1] == marker)
                return i;
    return file.size();
}

// The same file declaring another size in its frame header.
Bytes WithSize(Bytes file, unsigned width, unsigned height) {
    size_t frame = FindMarker(file, {kStartOfFrameBaseline, kStartOfFrameProgressive});
    if (frame + 9 > file.size()) {
        ADD_FAILURE() << "no frame header";
        return {};
    }
    file[frame + 5] = uint8_t(height >> 8), file[frame + 6] = uint8_t(height);
    file[frame + 7] = uint8_t(width >> 8), file[frame + 8] = uint8_t(width);
    return file;
}

TEST(LJPEGDecoder, DecodesWhatImageMagickWrites) {
    struct Case {
        std::vector<std::string> options;
        int bits;
        int tolerance;
    };
    const Case cases[] = {
        {{"-quality", "95", "-sampling-factor", "1x1"}, 24, 0},
        {{"-quality", "80", "-sampling-factor", "2x2"}, 24, 0},
        {{"-interlace", "Plane"}, 24, 0},
        {{"-define", "jpeg:restart-interval=1"}, 24, 0},
        {{"-colorspace", "Gray"}, 8, 0},
        // Adobe's inverted CMYK, which ImageMagick turns back into RGB by the same rule.
        {{"-colorspace", "CMYK"}, 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        ExpectDecodesAsMagickReads(WriteJPEG(c.options), "case.jpg", kWidth, kHeight, c.bits,
                                   c.tolerance);
    }
}

TEST(LJPEGDecoder, ResolutionComesFromTheJFIFDensity) {
    struct Case {
        std::vector<std::string> options;
        int x;
        int y;
    };
    const Case cases[] = {
        {{"-density", "72", "-units", "PixelsPerInch"}, 2835, 2835},
        {{"-density", "300x150", "-units", "PixelsPerInch"}, 11811, 5906},
        // 28 dots a centimetre are 71.12 dots an inch, counted as 71.
        {{"-density", "28", "-units", "PixelsPerCentimeter"}, 2795, 2795},
        // Only an aspect ratio.
        {{"-density", "72", "-units", "Undefined"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        ExpectResolution(WriteJPEG(c.options), c.x, c.y);
    }
}

TEST(LJPEGDecoder, DamagedFilesFailCleanlyOrShowWhatTheyHave) {
    const Bytes file = WriteJPEG({"-quality", "90"});
    const size_t scan = FindMarker(file, {kStartOfScan});
    Bytes garbage = {0xFF, 0xD8, 0xFF};
    for (int i = 0; i < 300; ++i)
        garbage.push_back(uint8_t(i * 73 + 11));
    struct Case {
        const char* what;
        Bytes bytes;
        LProcessResult result;
    };
    const Case cases[] = {
        {"tables without a scan", Bytes(file.begin(), file.begin() + std::ptrdiff_t(scan)),
         kLProcessFailed},
        {"garbage after the start marker", garbage, kLProcessFailed},
        {"a frame larger than any image", WithSize(file, 65000, 65000), kLProcessFailed},
        {"a frame of no width", WithSize(file, 0, kHeight), kLProcessFailed},
        // The library pads a cut scan, so the picture shows what arrived.
        {"a scan cut short", Bytes(file.begin(), file.end() - 100), kLProcessDone},
    };
    for (const Case& c : cases) {
        LImageBuffer buffer;
        EXPECT_EQ(Decode<LProcessCGImageLoad>(c.bytes, buffer), c.result) << c.what;
    }
}

TEST(LJPEGDecoder, TheFreeMemoryBoundsTheImageAndTheLibrary) {
    // 32 MiB free: a decode may take 16 MiB at once. A 4000 x 4000 image needs 64 MiB; a
    // progressive 2000 x 1500 one fits in 12 MiB, but the library would keep 18 MiB of
    // coefficients for it. Without the limit both decode (padded).
    const Bytes large = WithSize(WriteJPEG({}), 4000, 4000);
    const Bytes progressive =
        WithSize(WriteJPEG({"-interlace", "Plane", "-sampling-factor", "1x1"}), 2000, 1500);
    LImageBuffer buffer;
    LMemorySetFreeHeapSizeFunction([]() { return 32ull << 20; });
    EXPECT_EQ(Decode<LProcessCGImageLoad>(large, buffer), kLProcessFailed);
    EXPECT_EQ(Decode<LProcessCGImageLoad>(progressive, buffer), kLProcessFailed);
    LMemorySetFreeHeapSizeFunction(nullptr);
    EXPECT_EQ(Decode<LProcessCGImageLoad>(progressive, buffer), kLProcessDone);
}

} // namespace

// Camera raw files cannot be fetched here, so the tests write small digital negatives
// (DNG) with libtiff: a colour filter array behind which the left half of the picture is
// red and the right half blue.
#include "llib/graphics/LRAWDecoder.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <tiffio.h>

using namespace image_test;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint16_t kWhite = 65535;

struct LinearColour {
    double red, green, blue;
};

constexpr LinearColour kLeft = {0.6, 0.05, 0.05};
constexpr LinearColour kRight = {0.05, 0.05, 0.6};

// The sensor value of one photosite of a red-green/green-blue pattern.
uint16_t Photosite(int x, int y) {
    const LinearColour& c = x < kWidth / 2 ? kLeft : kRight;
    double value = (y % 2 == 0) ? (x % 2 == 0 ? c.red : c.green) : (x % 2 == 0 ? c.green : c.blue);
    return uint16_t(value * kWhite);
}

// A digital negative whose camera sees linear sRGB: its colour matrix is the one from
// CIE XYZ to linear sRGB, and its white balance is neutral.
std::string WriteDigitalNegative(const std::string& name) {
    std::string path = TempPath(name);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    const uint8_t version[4] = {1, 4, 0, 0};
    const uint16_t patternSize[2] = {2, 2};
    const uint8_t pattern[4] = {0, 1, 1, 2};
    const float xyzToCamera[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                                  0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    const float neutral[3] = {1, 1, 1};
    const uint32_t white[1] = {kWhite};
    bool set = TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0) &&
               TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth) &&
               TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight) &&
               TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16) &&
               TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) &&
               TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
               TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA) &&
               TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
               TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight) &&
               TIFFSetField(tiff, TIFFTAG_MAKE, "Tallion") &&
               TIFFSetField(tiff, TIFFTAG_MODEL, "Test Sensor") &&
               TIFFSetField(tiff, TIFFTAG_DNGVERSION, version) &&
               TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Tallion Test Sensor") &&
               TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, patternSize) &&
               TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern) &&
               TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, xyzToCamera) &&
               TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21) &&
               TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral) &&
               TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, white);
    EXPECT_TRUE(set);
    std::vector<uint16_t> row(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            row[x] = Photosite(x, y);
        EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0), 1);
    }
    TIFFClose(tiff);
    return path;
}

// The developed picture: red on the left, blue on the right, away from the seam where
// demosaicing mixes them.
void ExpectRedAndBlueHalves(const LImageBuffer& buffer) {
    ASSERT_TRUE(buffer.IsReady());
    ASSERT_EQ(buffer.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8);
    ASSERT_EQ(buffer.GetFormat().width, kWidth);
    ASSERT_EQ(buffer.GetFormat().height, kHeight);
    Bytes rgba = BufferRGBA(buffer);
    for (int y = 4; y < kHeight - 4; ++y) {
        for (int x : {4, kWidth / 2 - 6, kWidth / 2 + 6, kWidth - 5}) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
            const bool left = x < kWidth / 2;
            const int main = left ? p[0] : p[2], other = left ? p[2] : p[0];
            EXPECT_GT(main, 150);
            EXPECT_LT(other, 90);
            EXPECT_LT(p[1], 90);
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(LRAWDecoder, DevelopsADigitalNegativeWhateverItsName) {
    // A DNG is found by its content, also under a TIFF name or through the TIFF load.
    for (const char* name : {"negative.dng", "negative.tif"}) {
        SCOPED_TRACE(name);
        Bytes file = ReadFileBytes(WriteDigitalNegative(name));
        ASSERT_FALSE(file.empty());
        LImageBuffer buffer;
        int bits = 0;
        ASSERT_EQ(Decode<LProcessCamRAWLoad>(file, buffer, &bits), kLProcessDone);
        EXPECT_EQ(bits, 24);
        ExpectRedAndBlueHalves(buffer);
        LImageBuffer again;
        ASSERT_EQ(Decode<LProcessTIFFLoad>(file, again, &bits), kLProcessDone);
        EXPECT_EQ(BufferRGBA(again), BufferRGBA(buffer));
    }
}

TEST(LRAWDecoder, RefusesDamagedNegativesAndStops) {
    Bytes file = ReadFileBytes(WriteDigitalNegative("whole.dng"));
    LImageBuffer buffer;
    // Cut short after the header, and in the middle: the library refuses both.
    for (size_t size : {size_t(12), file.size() / 2}) {
        Bytes cut(file.begin(), file.end() - std::ptrdiff_t(file.size() - size));
        EXPECT_EQ(Decode<LProcessCamRAWLoad>(cut, buffer), kLProcessFailed) << size;
    }
    // A stop request reaches the library between its stages.
    for (int calls = 0; calls < 4; ++calls) {
        StopAfter stop(calls);
        EXPECT_EQ(Decode<LProcessCamRAWLoad>(file, buffer, nullptr, &stop), kLProcessStopped)
            << calls;
    }
}

TEST(LRAWDecoder, SniffsTheRawSignaturesThatAreNoPlainTIFF) {
    struct Case {
        Bytes head;
        bool raw;
    };
    auto text = [](const char* bytes, size_t size) { return Bytes(bytes, bytes + size); };
    const Case cases[] = {
        {text("II\x1a\0\0\0HEAPCCDR", 14), true},
        {text("II*\0\x10\0\0\0CR\x02\0", 12), true},
        {text("\0\0\0\x18"
              "ftypcrx ",
              12),
         true},
        {text("FUJIFILMCCD-RAW ", 16), true},
        {text("\0MRM\0\0", 6), true},
        {text("IIRO\x08\0\0\0", 8), true},
        {text("IIU\0\x08\0\0\0", 8), true},
        {text("II*\0\x08\0\0\0", 8), false},
        {text("II*\0\x10\0\0\0CR", 10), false},
        {text("\0\0\0\x18"
              "ftypheic",
              12),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LRAWDecoder::Sniff(c.head.data(), c.head.size()), c.raw)
            << std::string(c.head.begin(), c.head.end());
}

} // namespace

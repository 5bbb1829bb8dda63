// HEIF files written by heif-enc, decoded through the platform decode and compared with
// what heif-convert (the same library) makes of them.
#include "llib/graphics/LHEIFDecoder.h"
#include "llib/graphics/LHEIFStreamSizes.h"
#include "llib/graphics/LInputStreamMemory.h"
#include "llib/graphics/LPlatformImageLoad.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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

// Bits written most significant first, as parameter sets hold them.
class BitWriter {
public:
    void Bits(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (m_bit % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= uint8_t(((value >> i) & 1) << (7 - m_bit % 8));
            ++m_bit;
        }
    }
    void ExpGolomb(uint64_t value) {
        int length = 0;
        while ((value + 1) >> (length + 1))
            ++length;
        Bits(0, length);
        Bits(value + 1, length + 1);
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
    size_t m_bit = 0;
};

// A whole sequence parameter set of one layer declaring an 8-bit 4:2:0 picture of
// width × height, coded in blocks of 8 to 64 pixels.
Bytes SequenceParameterSet(uint64_t width, uint64_t height) {
    BitWriter bits;
    bits.Bits(0x4201, 16); // the NAL header of a sequence parameter set
    bits.Bits(0, 4);
    bits.Bits(0, 3);
    bits.Bits(1, 1);
    bits.Bits(0x01600000, 32); // main profile and its compatibility flag
    bits.Bits(0, 56);
    bits.Bits(90, 8); // level 3
    bits.ExpGolomb(0);
    bits.ExpGolomb(1);
    bits.ExpGolomb(width);
    bits.ExpGolomb(height);
    bits.Bits(0, 1); // no conformance window
    for (uint64_t value : {0, 0, 4})
        bits.ExpGolomb(value); // bit depths, picture order count bits
    bits.Bits(1, 1);
    for (uint64_t value : {0, 0, 0, 0, 3, 0, 3, 1, 1})
        bits.ExpGolomb(value); // picture buffers, block and transform sizes
    bits.Bits(0b0110, 4);      // scaling lists, motion partitions, offsets, PCM
    bits.ExpGolomb(0);         // short-term reference sets
    bits.Bits(0b011001, 6);    // long-term references ... extensions, and the stop bit
    return bits.Get();
}

// The file with the sequence parameter set of its decoder configuration replaced by sps
// (padded to the same length, so that no box or offset moves).
Bytes WithSequenceParameterSet(Bytes file, const Bytes& sps) {
    const char kType[] = "hvcC";
    auto box = std::search(file.begin(), file.end(), kType, kType + 4);
    EXPECT_NE(box, file.end());
    size_t at = size_t(box - file.begin()) + 4 + 22;
    const int arrays = file[at++];
    for (int a = 0; a < arrays; ++a) {
        const int type = file[at] & 0x3F;
        const int units = file[at + 1] << 8 | file[at + 2];
        at += 3;
        for (int u = 0; u < units; ++u) {
            const size_t length = size_t(file[at] << 8 | file[at + 1]);
            at += 2;
            if (type == 33) {
                EXPECT_GE(length, sps.size());
                std::fill(file.begin() + std::ptrdiff_t(at),
                          file.begin() + std::ptrdiff_t(at + length), 0);
                std::copy(sps.begin(), sps.end(), file.begin() + std::ptrdiff_t(at));
            }
            at += length;
        }
    }
    return file;
}

uint64_t LargestDeclaredPicture(const Bytes& file, bool* read = nullptr) {
    LInputStreamMemory memory(file.data(), file.size());
    LImageStreamRef stream(memory);
    uint64_t pixels = 0;
    bool answered = LHEIFLargestDeclaredPicture(stream, pixels);
    if (read)
        *read = answered;
    return pixels;
}

// A small file whose container declares a small picture while its stream asks the codec
// for a huge one is refused before the codec allocates anything.
TEST(LHEIFDecoder, TheStreamsDeclaredSizeIsBoundedBeforeDecoding) {
    const Bytes file = WriteHEIF(MakeNoise(kWidth, kHeight, false), {"--no-alpha"});
    // The encoder codes whole blocks and crops.
    bool read = false;
    const uint64_t coded = LargestDeclaredPicture(file, &read);
    EXPECT_TRUE(read);
    EXPECT_GE(coded, uint64_t(kWidth * kHeight));
    EXPECT_LE(coded, uint64_t(64 * 64));
    EXPECT_EQ(LargestDeclaredPicture(WithSequenceParameterSet(file, SequenceParameterSet(40, 24))),
              uint64_t(40 * 24));

    const Bytes hostile = WithSequenceParameterSet(file, SequenceParameterSet(28000, 28000));
    EXPECT_EQ(LargestDeclaredPicture(hostile), uint64_t(28000) * 28000);
    // Refused before any decoding work: no target allocated, and no progress or stop check,
    // which the decoder makes before it hands the stream to the codec. The process lets the
    // load's own first check pass and stops at the next, so that a decode that got that far
    // ends there instead of in the codec.
    LImageBuffer buffer;
    StopAfter stop(1);
    EXPECT_EQ(Decode<LProcessCGImageLoad>(hostile, buffer, nullptr, &stop), kLProcessFailed);
    EXPECT_FALSE(buffer.IsReady());
    EXPECT_TRUE(stop.progress.empty());
    EXPECT_EQ(stop.asked, 1);

    // A parameter set cut short cannot be measured, so the file is refused.
    Bytes cut = WithSequenceParameterSet(file, Bytes{0x42, 0x01, 0x01});
    LargestDeclaredPicture(cut, &read);
    EXPECT_FALSE(read);
}

Bytes Box(const char* type, const Bytes& body) {
    const size_t size = 8 + body.size();
    Bytes box = {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
    box.insert(box.end(), type, type + 4);
    box.insert(box.end(), body.begin(), body.end());
    return box;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A file of one derived image (item 1 of the given type) whose descriptor lies in the
// meta box's item data at the given offset; the library reads its canvas size there.
Bytes DerivedImageFile(const char* itemType, const Bytes& itemData, uint8_t offset) {
    const Bytes entry =
        Box("infe", Concat({{2, 0, 0, 0, 0, 1, 0, 0}, Bytes(itemType, itemType + 4)}));
    const Bytes info = Box("iinf", Concat({{0, 0, 0, 0, 0, 1}, entry}));
    // Version 1, 4-byte offsets and lengths, item 1 in the item data, one extent.
    const Bytes location =
        Box("iloc", {1, 0, 0, 0, 0x44, 0, 0, 1,      0, 1, 0, 1,
                     0, 0, 0, 1, 0,    0, 0, offset, 0, 0, 0, uint8_t(itemData.size())});
    const Bytes meta = Box("meta", Concat({{0, 0, 0, 0},
                                           Box("pitm", {0, 0, 0, 0, 0, 1}),
                                           info,
                                           location,
                                           Box("idat", itemData)}));
    return Concat({Box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0}), meta});
}

// The canvas of a grid or overlay is allocated from its descriptor before any tile is
// decoded, so it is bounded like the streams' sizes; a descriptor the file does not hold
// where its location says cannot be measured.
TEST(LHEIFDecoder, DerivedImagesCanvasIsBoundedBeforeDecoding) {
    const Bytes grid16 = {0, 0, 1, 1, 0x00, 0x09, 0x00, 0x06};
    const Bytes grid32 = {0, 1, 0, 0, 0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    const Bytes overlay = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x03, 0xE8, 0x01, 0xF4};
    struct Case {
        const char* type;
        Bytes data;
        uint8_t offset;
        bool read;
        uint64_t pixels;
    } cases[] = {
        {"grid", grid16, 0, true, 9 * 6},
        {"grid", grid32, 0, true, uint64_t(100000) * 100000},
        {"iovl", overlay, 0, true, 1000 * 500},
        {"grid", grid16, 4, false, 0},
        {"grid", Bytes(grid32.begin(), grid32.begin() + 10), 0, false, 0},
    };
    for (const Case& c : cases) {
        bool read = false;
        const uint64_t pixels =
            LargestDeclaredPicture(DerivedImageFile(c.type, c.data, c.offset), &read);
        EXPECT_EQ(read, c.read) << c.type << " at " << int(c.offset);
        if (c.read) {
            EXPECT_EQ(pixels, c.pixels) << c.type;
        }
    }
    LImageBuffer buffer;
    EXPECT_EQ(Decode<LProcessCGImageLoad>(DerivedImageFile("grid", grid32, 0), buffer),
              kLProcessFailed);
}

} // namespace

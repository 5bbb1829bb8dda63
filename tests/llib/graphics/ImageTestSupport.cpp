/*
 * Makes test pictures, passes them through external image tools and compares our decoders' results
 * with what those tools read. Pictures travel as plain RGBA byte vectors, four bytes per pixel
 * with the top row first, so that a generated picture, a tool's output and a decoded buffer can be
 * compared byte by byte. Intermediate files lie in the temporary folder under fixed names, so a
 * later call with the same name overwrites the earlier file.
 */
#include "tests/llib/graphics/ImageTestSupport.h"

#include "llib/graphics/LImageIterator.h"
#include "llib/graphics/LPlatformImageLoad.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace image_test {

bool RunTool(const std::vector<std::string>& argv, Bytes* output) {
    std::string collected;
    // The output is handed over even when the program failed; whatever the caller's vector held
    // before is replaced.
    bool succeeded = tallion_test::RunProgram(argv, "", &collected) == 0;
    if (output)
        output->assign(collected.begin(), collected.end());
    return succeeded;
}

Bytes Tool(const std::vector<std::string>& argv) {
    Bytes output;
    // A failure is recorded but does not end the test; the caller goes on with whatever output
    // there was.
    EXPECT_TRUE(RunTool(argv, &output)) << testing::PrintToString(argv);
    return output;
}

std::string TempPath(const std::string& name) {
    // An empty TMPDIR is treated like an unset one; otherwise the path would start at the root
    // folder.
    const char* folder = getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/" + name;
}

Bytes ReadFileBytes(const std::string& path) {
    // A file that can't be opened gives an empty vector, not an error.
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {

// A linear congruential generator modulo 2^32, so the same seed gives the same picture on each
// run. The lowest bits of such a state repeat quickly (bit 0 just alternates), hence the shift.
// From state 1 the next state is 1015568748, the result 3967065 and its low byte 89.
uint32_t NextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

Bytes MakeNoise(int width, int height, bool withAlpha, uint32_t seed) {
    // The size is computed as size_t from the first factor on, so large pictures don't overflow
    // int. An opaque picture draws no number for its alpha bytes, so its colours differ from those
    // of the picture with alpha from the same seed.
    Bytes rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = (i % 4 == 3 && !withAlpha) ? 255 : uint8_t(NextRandom(seed));
    return rgba;
}

Bytes MakeFewColours(int width, int height, int colours, uint32_t seed) {
    static const uint8_t kColours[][3] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},
                                          {255, 255, 255}, {10, 20, 30},  {200, 100, 50},
                                          {0, 0, 0},       {90, 180, 240}};
    Bytes rgba;
    for (int i = 0; i < width * height; ++i) {
        // The number of colours must lie between 1 and 8, the length of the table. 5 picks from
        // red, green, blue, white and the dark {10, 20, 30}.
        const uint8_t* c = kColours[NextRandom(seed) % colours];
        rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
    }
    return rgba;
}

std::string MagickWrite(const Bytes& rgba, int width, int height,
                        const std::vector<std::string>& options, const std::string& target) {
    std::string source = TempPath("source.rgba");
    WriteFileBytes(source, rgba);
    // Raw RGBA has no header, so size and depth must stand before the input. The options follow it
    // and act on the picture once read.
    std::vector<std::string> argv = {
        "convert", "-size", std::to_string(width) + "x" + std::to_string(height),
        "-depth",  "8",     "rgba:" + source};
    argv.insert(argv.end(), options.begin(), options.end());
    // A format prefix has to stay in front of the whole path: "bmp3:x.bmp" becomes
    // "bmp3:/tmp/x.bmp" for convert, while the returned path lacks the prefix.
    size_t colon = target.find(':');
    std::string path = TempPath(colon == std::string::npos ? target : target.substr(colon + 1));
    argv.push_back(colon == std::string::npos ? path : target.substr(0, colon + 1) + path);
    EXPECT_TRUE(RunTool(argv)) << "convert failed for " << target;
    return path;
}

Bytes MagickConvert(const Bytes& rgba, int width, int height,
                    const std::vector<std::string>& options) {
    // PAM keeps the alpha channel and is uncompressed, so the detour through a file adds no coding
    // loss.
    std::string path = MagickWrite(rgba, width, height, options, "picture.pam");
    return MagickRGBA(path);
}

Bytes MagickRGBA(const std::string& path, const std::vector<std::string>& options) {
    std::vector<std::string> argv = {"convert", path};
    argv.insert(argv.end(), options.begin(), options.end());
    // The depth comes after the caller's options, so the output has one byte per channel; "rgba:-"
    // sends it to standard output, where RunTool collects it.
    argv.insert(argv.end(), {"-depth", "8", "rgba:-"});
    Bytes rgba;
    EXPECT_TRUE(RunTool(argv, &rgba)) << path;
    return rgba;
}

Bytes BufferRGBA(const LImageBuffer& buffer) {
    Bytes rgba;
    for (LImageConstIterator it(buffer, kLImageScanRowsFromTopLeft); !it.IsDone(); it.Next()) {
        LPixelColour c = it.Read();
        rgba.insert(rgba.end(), {c.red, c.green, c.blue, c.alpha});
    }
    return rgba;
}

::testing::AssertionResult SamePixels(const LImageBuffer& buffer, int width, int height,
                                      const Bytes& rgba, int tolerance) {
    const LImageFormat& format = buffer.GetFormat();
    // The size is compared first, since equal byte counts alone would let 2x3 pass for 3x2.
    if (format.width != width || format.height != height)
        return ::testing::AssertionFailure() << "size " << format.width << "x" << format.height
                                             << ", expected " << width << "x" << height;
    Bytes ours = BufferRGBA(buffer);
    if (ours.size() != rgba.size())
        return ::testing::AssertionFailure()
               << ours.size() << " bytes of pixels, expected " << rgba.size();
    for (size_t i = 0; i < ours.size(); ++i) {
        // The tolerance holds for each channel by itself, and the first channel beyond it ends the
        // comparison.
        if (std::abs(int(ours[i]) - int(rgba[i])) > tolerance) {
            // At width 7, byte 30 belongs to pixel 7, reported as (0, 1), channel B.
            size_t pixel = i / 4;
            return ::testing::AssertionFailure()
                   << "pixel (" << pixel % width << ", " << pixel / width << ") channel "
                   << "RGBA"[i % 4] << ": " << int(ours[i]) << ", expected " << int(rgba[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

void ExpectDecodesAsMagickReads(const Bytes& file, const std::string& name, int width, int height,
                                int bits, int tolerance) {
    std::string path = TempPath(name);
    WriteFileBytes(path, file);
    LImageBuffer buffer;
    int decodedBits = 0;
    // ASSERT_EQ returns from this helper only; the calling test continues after a failure.
    ASSERT_EQ(Decode<LProcessCGImageLoad>(file, buffer, &decodedBits), kLProcessDone);
    EXPECT_EQ(decodedBits, bits);
    EXPECT_EQ(buffer.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8);
    EXPECT_TRUE(SamePixels(buffer, width, height, MagickRGBA(path), tolerance));
}

void ExpectResolution(const Bytes& file, int resolutionX, int resolutionY) {
    LImageBuffer buffer;
    ASSERT_EQ(Decode<LProcessCGImageLoad>(file, buffer), kLProcessDone);
    EXPECT_EQ(buffer.GetFormat().resolutionX, resolutionX);
    EXPECT_EQ(buffer.GetFormat().resolutionY, resolutionY);
}

Bytes Rgba(std::initializer_list<uint32_t> pixels) {
    Bytes rgba;
    // The top byte is red: 0x1E140AFF becomes 30, 20, 10, 255.
    for (uint32_t p : pixels)
        rgba.insert(rgba.end(), {uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    return rgba;
}

void PutLE16(Bytes& bytes, unsigned value) {
    // Bits above the low 16 are dropped.
    bytes.insert(bytes.end(), {uint8_t(value), uint8_t(value >> 8)});
}

void PutLE32(Bytes& bytes, uint32_t value) {
    // Low half first: 2835 (0x0B13) becomes the bytes 13 0B 00 00.
    PutLE16(bytes, value & 0xFFFF);
    PutLE16(bytes, value >> 16);
}

void PutBE16(Bytes& bytes, unsigned value) {
    bytes.insert(bytes.end(), {uint8_t(value >> 8), uint8_t(value)});
}

void PutBE32(Bytes& bytes, uint32_t value) {
    // High half first: 0x12345678 becomes the bytes 12 34 56 78.
    PutBE16(bytes, value >> 16);
    PutBE16(bytes, value & 0xFFFF);
}

} // namespace image_test

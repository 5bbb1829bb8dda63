// The decoders read real files through the buffered file reader, as the image loader
// hands them over.
#include "llib/gen/LFileLock.h"
#include "llib/gen/LReadFile.h"
#include "llib/graphics/LBMPDecoder.h"
#include "llib/graphics/LInputStreamMemory.h"
#include "llib/graphics/LPCXDecoder.h"
#include "llib/graphics/LPNMDecoder.h"
#include "llib/graphics/LPSDDecoder.h"
#include "llib/graphics/LRASDecoder.h"
#include "llib/graphics/LTGADecoder.h"
#include "llib/graphics/LWBMPDecoder.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace image_test;

namespace {

constexpr unsigned kLockTimeoutMs = 3000;

template <template <class> class Load>
LProcessResult DecodeFile(const std::string& path, LImageBuffer& buffer) {
    int descriptor = LFileOpenForReading(path.c_str(), kLockTimeoutMs);
    EXPECT_GE(descriptor, 0) << path;
    LInputStreamFile stream(descriptor);
    Load<LInputStreamFile> load(stream, buffer);
    LProcessInterfaceVoid process;
    LProcessResult result = Process(process, load);
    close(descriptor);
    return result;
}

TEST(LImageFileStream, EveryDecoderReadsFiles) {
    // Larger than the reader's 8 KiB buffer, so that blocks, direct reads and skips mix.
    const int width = 97, height = 61;
    const Bytes noise = MakeNoise(width, height, false);
    const Bytes few = MakeFewColours(width, height, 6);
    struct Case {
        std::string target;
        std::vector<std::string> options;
        const Bytes* picture;
        LProcessResult (*decode)(const std::string&, LImageBuffer&);
    };
    const Case cases[] = {
        {"bmp3:file.bmp", {"-alpha", "off"}, &noise, DecodeFile<LProcessBMPLoad>},
        {"bmp3:rle.bmp",
         {"-alpha", "off", "-type", "Palette", "-compress", "RLE"},
         &few,
         DecodeFile<LProcessBMPLoad>},
        {"pcx:file.pcx", {"-alpha", "off"}, &noise, DecodeFile<LProcessPCXLoad>},
        {"ppm:file.ppm",
         {"-alpha", "off", "-compress", "none"},
         &noise,
         DecodeFile<LProcessPNMLoad>},
        {"psd:file.psd", {"-alpha", "off"}, &noise, DecodeFile<LProcessPSDLoad>},
        {"sun:file.ras", {"-alpha", "off"}, &noise, DecodeFile<LProcessRASLoad>},
        {"tga:file.tga",
         {"-alpha", "off", "-compress", "RLE"},
         &noise,
         DecodeFile<LProcessTGALoad>},
        {"wbmp:file.wbmp", {"-alpha", "off", "-monochrome"}, &noise, DecodeFile<LProcessWBMPLoad>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string path = MagickWrite(*c.picture, width, height, c.options, c.target);
        LImageBuffer buffer;
        ASSERT_EQ(c.decode(path, buffer), kLProcessDone);
        // The first image as ImageMagick reads it, turned the way the file says.
        EXPECT_TRUE(SamePixels(buffer, width, height, MagickRGBA(path + "[0]", {"-auto-orient"})));
    }
    LImageBuffer buffer;
    EXPECT_EQ(DecodeFile<LProcessBMPLoad>(TempPath("file.psd"), buffer), kLProcessFailed);
}

} // namespace

// The memory stream the decoders also run on: a library asking for nothing, into no
// buffer, gets nothing (it once copied 0 bytes to a null pointer).
TEST(LInputStreamMemory, ReadsUpToTheEndAndNothingForNothing) {
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    LInputStreamMemory stream(bytes, sizeof bytes);
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
    unsigned char out[8] = {};
    EXPECT_EQ(stream.Read(out, 3), 3u);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(stream.Read(out, 8), 2u);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(stream.Read(out, 8), 0u);
    stream.Seek64(1);
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
    EXPECT_EQ(stream.Tell64(), 1);
}

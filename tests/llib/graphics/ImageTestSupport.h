#pragma once
// Fixtures for the image tests: pictures written by ImageMagick and netpbm at test time,
// run without a shell, and our decoders' pixels next to what ImageMagick reads.

#include "llib/gen/LProcessInterface.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace image_test {

using Bytes = std::vector<uint8_t>;

// Runs a program with its arguments; its standard output, and whether it exited with 0.
bool RunTool(const std::vector<std::string>& argv, Bytes* output = nullptr);
// The standard output of a program that must succeed.
Bytes Tool(const std::vector<std::string>& argv);

// A path in the test's temporary folder.
std::string TempPath(const std::string& name);
Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

// A picture of w × h pixels as straight RGBA bytes: a fixed pseudo-random pattern, and
// one that uses only a few colours (for palette files).
Bytes MakeNoise(int width, int height, bool withAlpha, uint32_t seed = 1);
Bytes MakeFewColours(int width, int height, int colours, uint32_t seed = 2);

// Writes RGBA pixels to a file through ImageMagick with the given options, e.g.
// {"-type", "Palette"} and "bmp3:x.bmp"; the path of the file.
std::string MagickWrite(const Bytes& rgba, int width, int height,
                        const std::vector<std::string>& options, const std::string& target);

// The RGBA picture after ImageMagick applied the options to it (what it writes into a
// file with those options, without reading the file back).
Bytes MagickConvert(const Bytes& rgba, int width, int height,
                    const std::vector<std::string>& options);

// What ImageMagick reads from a file, as 8-bit RGBA bytes, top row first, after the
// options (e.g. {"-auto-orient"}).
Bytes MagickRGBA(const std::string& path, const std::vector<std::string>& options = {});

// The buffer's picture as RGBA bytes, top row first, read through the iterators.
Bytes BufferRGBA(const LImageBuffer& buffer);
// A buffer's format and size, and its pixels next to the expected RGBA bytes.
::testing::AssertionResult SamePixels(const LImageBuffer& buffer, int width, int height,
                                      const Bytes& rgba, int tolerance = 0);

// Decodes bytes with one of the decoders' request types; the result and the reported bits
// per pixel.
template <template <class> class Load>
LProcessResult Decode(const Bytes& bytes, LImageBuffer& buffer, int* bitsPerPixel = nullptr,
                      LProcessInterface* process = nullptr) {
    LInputStreamMemory stream(bytes.data(), bytes.size());
    Load<LInputStreamMemory> load(stream, buffer);
    LProcessInterfaceVoid noInterface;
    LProcessResult result = Process(process ? *process : noInterface, load);
    if (bitsPerPixel)
        *bitsPerPixel = load.bitsPerPixel;
    return result;
}

// A file through the platform decode: done, with the bits per pixel, into 8-bit BGRA
// pixels that match within the tolerance what ImageMagick reads from the same file (kept
// under name in the temporary folder).
void ExpectDecodesAsMagickReads(const Bytes& file, const std::string& name, int width, int height,
                                int bits, int tolerance);
// A file through the platform decode: done, with these resolutions.
void ExpectResolution(const Bytes& file, int resolutionX, int resolutionY);

// RGBA bytes of pixels written 0xRRGGBBAA, as `convert ... rgba:-` gives them.
Bytes Rgba(std::initializer_list<uint32_t> pixels);

// Little- and big-endian bytes for hand-made files.
void PutLE16(Bytes& bytes, unsigned value);
void PutLE32(Bytes& bytes, uint32_t value);
void PutBE16(Bytes& bytes, unsigned value);
void PutBE32(Bytes& bytes, uint32_t value);

// Answers a stop request from the given call of IsToStop on.
class StopAfter : public LProcessInterfaceVoid {
public:
    explicit StopAfter(int calls) : m_calls(calls) {}
    bool IsToStop() override { return ++asked > m_calls; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    int asked = 0;
    std::vector<double> progress;

private:
    int m_calls;
};

} // namespace image_test

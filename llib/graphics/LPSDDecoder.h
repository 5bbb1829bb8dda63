#pragma once
// Layered image files: the merged image of grey, indexed, RGB and CMYK files with 8 or
// 16 bits a sample, raw or PackBits coded. The result is a top-down B8G8R8 image, or
// B8G8R8A8 when the file has an alpha channel.

#include "llib/gen/LReadFile.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LInputStreamMemory.h"
#include "llib/graphics/LPixelFormats.h"

#include <cstdint>

struct LCODEC_PSD_Header {
    static constexpr int kSize = 26;
    uint16_t version = 0;
    uint16_t channels = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint16_t depth = 0;
    uint16_t mode = 0;
};

// Bytes of the image data, through PackBits runs and literals; raw data is one literal.
template <class S>
class LPSDDecoder {
public:
    LPSDDecoder(S& stream, bool sixteenBit) : m_pStream(&stream), m_sixteenBit(sixteenBit) {}

    void SetLiteral(int64_t count) { m_run = count; }
    // The next byte; false at the end of the file.
    bool Get(uint8_t& value);
    // The next sample, its high byte for 16-bit data.
    bool GetComponent(uint8_t& value);

private:
    S* m_pStream;
    bool m_sixteenBit;
    int64_t m_run = 0; // positive: literal bytes left; negative: repeats left
    uint8_t m_runValue = 0;
};

template <class S>
struct LProcessPSDLoad {
    LProcessPSDLoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}

    // Reads and checks the header.
    LProcessResult HeaderLoad(LCODEC_PSD_Header& header);
    // The colour table of an indexed file: 256 red, 256 green, then 256 blue bytes.
    bool ReadPalette(LPalette<LPFB8G8R8>& palette);
    // Skips a section given by its 4-byte length.
    void SkipDataSection();

    S* pStream;
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessPSDLoad<S>& load);

namespace LPSDDetail {

enum Mode : uint16_t { kGrey = 1, kIndexed = 2, kRGB = 3, kCMYK = 4 };
enum Compression : uint16_t { kRaw = 0, kPackBits = 1 };

constexpr uint32_t kMaxSize = 30000;
constexpr int kMaxChannels = 24;
constexpr uint32_t kPaletteSectionBytes = 768;
// Byte within the output pixel of channels 0-3 (red or cyan, green or magenta, blue or
// yellow, alpha).
constexpr int uChannelOffsetRGB[4] = {2, 1, 0, 3};

bool IsValidHeader(const uint8_t* bytes, const LCODEC_PSD_Header& header);
// The pixel format of a mode, depth and channel count, or -1.
pixelformat_t GetPixelFormat(int mode, int depth, int channels);
// How many of the file's channels make up the picture.
int ChannelsDecoded(int mode, int channels);
// Places one sample of a channel into its pixel.
void PlaceComponent(unsigned char* pixel, int mode, int channel, uint8_t value,
                    const LPalette<LPFB8G8R8>& palette);

} // namespace LPSDDetail

template <class S>
bool LPSDDecoder<S>::Get(uint8_t& value) {
    while (m_run == 0) {
        uint8_t header;
        if (!LStreamReadByte(*m_pStream, header))
            return false;
        const int n = int8_t(header);
        if (n == -128)
            continue;
        if (n > 0) {
            m_run = n + 1;
        } else {
            if (!LStreamReadByte(*m_pStream, m_runValue))
                return false;
            m_run = -(1 - n);
        }
    }
    if (m_run > 0) {
        --m_run;
        return LStreamReadByte(*m_pStream, value);
    }
    ++m_run;
    value = m_runValue;
    return true;
}

template <class S>
bool LPSDDecoder<S>::GetComponent(uint8_t& value) {
    uint8_t low;
    return Get(value) && (!m_sixteenBit || Get(low));
}

template <class S>
LProcessResult LProcessPSDLoad<S>::HeaderLoad(LCODEC_PSD_Header& header) {
    using namespace LImageBytes;
    uint8_t bytes[LCODEC_PSD_Header::kSize];
    if (!LStreamReadBytes(*pStream, bytes, sizeof bytes))
        return kLProcessFailed;
    header.version = BE16(bytes + 4);
    header.channels = BE16(bytes + 12);
    header.height = BE32(bytes + 14);
    header.width = BE32(bytes + 18);
    header.depth = BE16(bytes + 22);
    header.mode = BE16(bytes + 24);
    return LPSDDetail::IsValidHeader(bytes, header) ? kLProcessDone : kLProcessFailed;
}

template <class S>
bool LProcessPSDLoad<S>::ReadPalette(LPalette<LPFB8G8R8>& palette) {
    uint8_t bytes[4];
    uint8_t planes[LPSDDetail::kPaletteSectionBytes];
    if (!LStreamReadBytes(*pStream, bytes, 4) ||
        LImageBytes::BE32(bytes) != LPSDDetail::kPaletteSectionBytes ||
        !LStreamReadBytes(*pStream, planes, sizeof planes))
        return false;
    const int entries = LPalette<LPFB8G8R8>::kMaxEntries;
    for (int i = 0; i < entries; ++i) {
        LPixelChannels colour;
        colour.red = planes[i], colour.green = planes[entries + i];
        colour.blue = planes[2 * entries + i];
        LPFB8G8R8::Write(palette.entries[i], colour);
    }
    palette.count = entries;
    return true;
}

template <class S>
void LProcessPSDLoad<S>::SkipDataSection() {
    uint8_t bytes[4];
    if (LStreamReadBytes(*pStream, bytes, 4))
        LStreamSkip(*pStream, LImageBytes::BE32(bytes));
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessPSDLoad<S>& load) {
    using namespace LPSDDetail;
    S& stream = *load.pStream;
    LImageDecodeSetStatus(process, "PSD");
    // Header.
    LCODEC_PSD_Header header;
    if (load.HeaderLoad(header) != kLProcessDone)
        return kLProcessFailed;
    // Colour mode data: the palette of indexed files.
    LPalette<LPFB8G8R8> palette;
    if (header.mode == kIndexed) {
        if (!load.ReadPalette(palette))
            return kLProcessFailed;
    } else {
        load.SkipDataSection();
    }
    // The target.
    const pixelformat_t format = GetPixelFormat(header.mode, header.depth, header.channels);
    if (format == kLPixelFormatNone)
        return kLProcessFailed;
    const int decoded = ChannelsDecoded(header.mode, header.channels);
    if (!LImageDecodeAllocate(*load.pBuffer, format, header.width, header.height))
        return kLProcessFailed;
    // Image resources, layers and masks.
    load.SkipDataSection();
    load.SkipDataSection();
    // Compression of the merged image.
    uint8_t code[2];
    if (!LStreamReadBytes(stream, code, 2))
        return kLProcessFailed;
    LPSDDecoder<S> decoder(stream, header.depth == 16);
    const int height = int(header.height), width = int(header.width);
    switch (LImageBytes::BE16(code)) {
    case kPackBits:
        // Row byte counts of every channel; the rows themselves run on as one stream.
        if (!LStreamSkip(stream, int64_t(header.channels) * height * 2))
            return kLProcessFailed;
        break;
    case kRaw:
        decoder.SetLiteral(int64_t((uint64_t(width) * header.depth + 7) / 8) * decoded * height);
        break;
    default:
        return kLProcessFailed;
    }
    // Channel after channel, row after row.
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    const LImageFormat& target = load.pBuffer->GetFormat();
    const int pixelBytes = LPixelFormatGetBytesPerPixel(target.pixelFormat);
    unsigned char* data = load.pBuffer->GetData();
    for (int channel = 0; channel < decoded; ++channel) {
        for (int y = 0; y < height; ++y) {
            unsigned char* pixel = data + uint64_t(y) * target.stride;
            for (int x = 0; x < width; ++x, pixel += pixelBytes) {
                uint8_t value;
                if (!decoder.GetComponent(value))
                    return kLProcessFailed;
                PlaceComponent(pixel, header.mode, channel, value, palette);
            }
            if (!progress.Update(double(channel * int64_t(height) + y + 1) /
                                 (double(height) * decoded)))
                return kLProcessStopped;
        }
    }
    // Done.
    load.bitsPerPixel = header.depth * header.channels;
    return kLProcessDone;
}

extern template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamFile>&);

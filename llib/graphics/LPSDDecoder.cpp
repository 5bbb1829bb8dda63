/*
 * Holds the parts of decoding a layered image that do not depend on the stream type: checking the
 * header, choosing the output format and storing samples in pixels. The Process template checks
 * the header, asks for a format and a channel count, then hands over samples channel after
 * channel. That order matters for CMYK, where black scales colours already stored.
 */
#include "llib/graphics/LPSDDecoder.h"

#include <algorithm>
#include <cstring>

namespace LPSDDetail {

namespace {

constexpr char kSignature[4] = {'8', 'B', 'P', 'S'};
constexpr int kReservedOffset = 6;
constexpr int kReservedBytes = 6;
constexpr int kAlphaByte = 3;

bool IsSampleDepth(int depth) {
    return depth == 8 || depth == 16;
}

// Multiplies an ink value by the black channel, about c × k ÷ 255.
uint8_t ApplyBlack(uint8_t c, uint8_t k) {
    // The factor 257 and the shift by 16 stand in for the division: 200 and 128 give 100, and 255
    // with 255 gives exactly 255.
    return uint8_t((c * k * 257 + 255) >> 16);
}

} // namespace

bool IsValidHeader(const uint8_t* bytes, const LCODEC_PSD_Header& header) {
    if (memcmp(bytes, kSignature, sizeof kSignature) != 0 || header.version != 1)
        return false;
    for (int i = 0; i < kReservedBytes; ++i)
        if (bytes[kReservedOffset + i] != 0)
            return false;
    // Depth 1 passes here, but GetPixelFormat has no format for it, so Process still fails.
    return header.channels >= 1 && header.channels <= kMaxChannels && header.height >= 1 &&
           header.height <= kMaxSize && header.width >= 1 && header.width <= kMaxSize &&
           (header.depth == 1 || IsSampleDepth(header.depth));
}

pixelformat_t GetPixelFormat(int mode, int depth, int channels) {
    switch (mode) {
    case kGrey:
        if (!IsSampleDepth(depth))
            return kLPixelFormatNone;
        return channels == 1 ? kLPixelFormatB8G8R8 : kLPixelFormatB8G8R8A8;
    case kIndexed:
        return depth == 8 && channels == 1 ? kLPixelFormatB8G8R8 : kLPixelFormatNone;
    case kRGB:
        if (!IsSampleDepth(depth) || channels < 3)
            return kLPixelFormatNone;
        return channels == 3 ? kLPixelFormatB8G8R8 : kLPixelFormatB8G8R8A8;
    case kCMYK:
        if (!IsSampleDepth(depth) || channels < 4)
            return kLPixelFormatNone;
        return channels == 4 ? kLPixelFormatB8G8R8 : kLPixelFormatB8G8R8A8;
    default:
        return kLPixelFormatNone;
    }
}

// Extra channels are left unread: an RGB file with 6 channels decodes 4, the fourth as alpha.
int ChannelsDecoded(int mode, int channels) {
    switch (mode) {
    case kGrey:
        return std::min(channels, 2);
    case kIndexed:
        return 1;
    case kRGB:
        return std::min(channels, 4);
    default:
        return std::min(channels, 5);
    }
}

void PlaceComponent(unsigned char* pixel, int mode, int channel, uint8_t value,
                    const LPalette<LPFB8G8R8>& palette) {
    switch (mode) {
    case kGrey:
        if (channel == 0)
            pixel[0] = pixel[1] = pixel[2] = value;
        else
            pixel[kAlphaByte] = value;
        break;
    case kIndexed:
        memcpy(pixel, palette.entries[value], LPFB8G8R8::kBytes);
        break;
    case kRGB:
        pixel[uChannelOffsetRGB[channel]] = value;
        break;
    default: // CMYK, then alpha
        if (channel < 3) {
            pixel[uChannelOffsetRGB[channel]] = value;
        } else if (channel == 3) {
            // Multiplying suits samples where 255 means no ink: black 255 keeps the colour and 0
            // turns it black. Channels 0 to 2 must already be in the pixel.
            for (int i = 0; i < 3; ++i)
                pixel[i] = ApplyBlack(pixel[i], value);
        } else {
            pixel[kAlphaByte] = value;
        }
        break;
    }
}

} // namespace LPSDDetail

// The header declares these two extern, so their code has to be generated here.
template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessPSDLoad<LInputStreamFile>&);

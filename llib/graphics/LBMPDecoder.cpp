/*
 * Does the stream-independent work of bitmap decoding: turning mask bits into 8-bit samples,
 * checking a header, and computing row sizes. The DIB loader calls PrepareHeader once, before
 * palette and pixels are read, and the masks it fills then serve the masked pixels. The loaders
 * for memory and file streams are instantiated here too.
 */
#include "llib/graphics/LBMPDecoder.h"

#include <bit>
#include <climits>

void LCODEC_DIB_MaskCode::Init(uint32_t channelMask) {
    mask = channelMask;
    // Mask 0x7C00 gives bits 10 to 14. An empty mask gives 33 and 0, so the loop in Read has
    // nothing to visit and the result is 0.
    firstBit = mask ? std::countr_zero(mask) : 33;
    lastBit = mask ? 31 - std::countl_zero(mask) : 0;
}

uint8_t LCODEC_DIB_MaskCode::Read(uint32_t value) const {
    // Gather the mask's bits, even when they are not contiguous, then scale to 0-255.
    uint64_t compacted = 0;
    int bits = 0;
    for (int bit = firstBit; bit <= lastBit; ++bit) {
        if (mask & (1u << bit)) {
            compacted |= uint64_t((value >> bit) & 1) << bits;
            ++bits;
        }
    }
    if (bits == 0)
        return 0;
    uint64_t top = (uint64_t(1) << bits) - 1;
    // Adding top / 2 rounds to the nearest value: 16 in a 5-bit channel gives (4080 + 15) / 31 =
    // 132, and 31 gives 255.
    return uint8_t((compacted * 255 + top / 2) / top);
}

namespace LBMPDetail {

namespace {

bool IsSupportedDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

bool PrepareHeader(LCODEC_DIB_Header& header, LCODEC_DIB_MaskCode masks[4], bool& topDown,
                   int& paletteEntries) {
    const int bits = header.bitsPerPixel;
    // What the decoder can read.
    if (header.compression > kBitFields || header.coloursUsed > kMaxPaletteEntries)
        return false;
    if ((header.compression == kRLE8 && bits != 8) || (header.compression == kRLE4 && bits != 4))
        return false;
    if (header.compression == kBitFields && bits != 16 && bits != 32)
        return false;
    if (!IsSupportedDepth(bits))
        return false;
    // Channel masks: red, green, blue, alpha.
    uint32_t channel[4] = {0, 0, 0, 0};
    if (header.compression == kBitFields) {
        channel[0] = header.redMask, channel[1] = header.greenMask;
        channel[2] = header.blueMask, channel[3] = header.alphaMask;
        for (int i = 0; i < 4; ++i) {
            if (std::popcount(channel[i]) > LCODEC_DIB_MaskCode::kMaxBits)
                return false;
            if (bits == 16 && channel[i] > 0xFFFF)
                return false;
            for (int j = i + 1; j < 4; ++j)
                if (channel[i] & channel[j])
                    return false;
        }
    } else if (bits == 16) {
        channel[0] = kDefault16RedMask, channel[1] = kDefault16GreenMask;
        channel[2] = kDefault16BlueMask;
    }
    for (int i = 0; i < 4; ++i)
        masks[i].Init(channel[i]);
    // Row order.
    topDown = header.height < 0;
    if (topDown) {
        // INT32_MIN has no positive counterpart in 32 bits, so it must be refused before the
        // negation below.
        if (header.height == INT32_MIN || header.compression == kRLE8 ||
            header.compression == kRLE4)
            return false;
        header.height = -header.height;
    }
    // The palette: colours used, all that the depth can index when 0.
    paletteEntries = int(header.coloursUsed);
    if (paletteEntries == 0 && bits <= 8)
        paletteEntries = 1 << bits;
    return true;
}

uint64_t RowPixelBytes(const LCODEC_DIB_Header& header) {
    // Widened before multiplying, so a large width cannot overflow 32 bits. Five 24-bit pixels
    // take 15 bytes; five 1-bit pixels take 1.
    return (uint64_t(header.bitsPerPixel) * uint64_t(header.width) + 7) / 8;
}

uint64_t RowFileBytes(const LCODEC_DIB_Header& header) {
    // Rounds up to a multiple of 4: 15 becomes 16, and 16 stays 16.
    return (RowPixelBytes(header) + 3) / 4 * 4;
}

} // namespace LBMPDetail

// The header declares these extern, so code using them links against the definitions made here.
template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessBMPLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessDIBLoad<LInputStreamFile>&);

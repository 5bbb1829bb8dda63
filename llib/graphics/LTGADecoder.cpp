/*
 * Turns a TGA header's fields into the choices that the decoding loop runs on, and a pixel's bytes
 * into a colour. GetPixelKind accepts or refuses the image; the kind it picks then tells
 * BytesOfKind how much to read and ColourOfKind how to interpret it. Colour-map entries take the
 * same path with the kind from GetEntryKind. The functions keep no state.
 */
#include "llib/graphics/LTGADecoder.h"

namespace LTGADetail {

namespace {

using Kind = LProcessTGALoad<LInputStreamMemory>;

constexpr uint8_t kOpaque = 255;

// Takes 0 to 31 and repeats the top three bits below the five, so that both ends of the range are
// reached: 31 gives 248 + 7 = 255, 16 gives 128 + 4 = 132.
uint8_t Widen5(unsigned v) {
    return uint8_t(v * 8 + v / 4);
}

} // namespace

bool GetPixelKind(const LCODEC_TGA_Header& header, int& kind, bool& alpha) {
    alpha = false;
    switch (header.imageType & kTypeMask) {
    case kGrey:
        if (header.pixelDepth == 8)
            kind = Kind::kGrey8;
        else if (header.pixelDepth == 16)
            kind = Kind::kGreyAlpha16, alpha = true;
        else
            return false;
        return true;
    case kTrueColour:
        switch (header.pixelDepth) {
        case 15:
        case 16:
            kind = Kind::kColour15;
            return true;
        case 24:
            kind = Kind::kColour24;
            return true;
        case 32: {
            kind = Kind::kColour32;
            // With no alpha bits the fourth byte is still read, to stay in step with the next
            // pixel, but the output has no alpha; other counts are refused.
            const int alphaBits = header.descriptor & kAlphaBitsMask;
            alpha = alphaBits == 8;
            return alphaBits == 8 || alphaBits == 0;
        }
        default:
            return false;
        }
    case kMapped:
        kind = Kind::kIndex;
        alpha = header.colourMapEntrySize == 32;
        return header.colourMapType == 1 && header.colourMapLength != 0 && header.pixelDepth == 8;
    default:
        return false;
    }
}

int GetEntryKind(int entryBits) {
    switch (entryBits) {
    case 15:
    case 16:
        return Kind::kColour15;
    case 24:
        return Kind::kColour24;
    case 32:
        return Kind::kColour32;
    default:
        // Not a PixelKind, whose values start at 1, so the caller can tell a refused size.
        return 0;
    }
}

LImageScanOrder GetScanOrder(uint8_t descriptor) {
    const bool topToBottom = descriptor & kTopToBottomBit;
    if (descriptor & kRightToLeftBit)
        return topToBottom ? kLImageScanRowsFromTopRight : kLImageScanRowsFromBottomRight;
    return topToBottom ? kLImageScanRowsFromTopLeft : kLImageScanRowsFromBottomLeft;
}

int BytesOfKind(int kind) {
    switch (kind) {
    case Kind::kIndex:
    case Kind::kGrey8:
        return 1;
    case Kind::kGreyAlpha16:
    case Kind::kColour15:
        return 2;
    case Kind::kColour24:
        return 3;
    default:
        return 4;
    }
}

LPixelColour ColourOfKind(int kind, const uint8_t* bytes) {
    switch (kind) {
    case Kind::kGrey8:
        return LPixelColour(bytes[0], bytes[0], bytes[0], kOpaque);
    case Kind::kGreyAlpha16:
        return LPixelColour(bytes[0], bytes[0], bytes[0], bytes[1]);
    case Kind::kColour15: {
        // 0x7C00 has only bits 10 to 14 set and gives 0, 0, 255; bit 15 is dropped.
        unsigned word = LImageBytes::LE16(bytes);
        return LPixelColour(Widen5(word & 31), Widen5(word >> 5 & 31), Widen5(word >> 10 & 31),
                            kOpaque);
    }
    case Kind::kColour24:
        return LPixelColour(bytes[0], bytes[1], bytes[2], kOpaque);
    default:
        return LPixelColour(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
}

} // namespace LTGADetail

template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamFile>&);

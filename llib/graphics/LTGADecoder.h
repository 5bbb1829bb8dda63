#pragma once
// TGA files: colour-mapped, true-colour and grey images, raw or run-length coded, in any
// of the four corner orders. The result is a top-down B8G8R8 image, or B8G8R8A8 when the
// pixels (or the colour map) carry alpha.

#include "llib/gen/LReadFile.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LImageIterator.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <cstdint>

struct LCODEC_TGA_Header {
    static constexpr int kSize = 18;
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0; // low 3 bits: 1 mapped, 2 true colour, 3 grey; bit 3 run-length
    uint16_t colourMapFirst = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntrySize = 0; // bits
    uint16_t xOrigin = 0;
    uint16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0; // low 4 bits alpha bits; bit 4 right to left; bit 5 top to bottom
};

template <class S>
struct LProcessTGALoad {
    // What one pixel value (or colour-map entry) is read as.
    enum PixelKind : int {
        kIndex = 1,
        kGrey8 = 2,
        kGreyAlpha16 = 3,
        kColour15 = 4,
        kColour24 = 5,
        kColour32 = 6,
    };
    static constexpr int kMaxColourTable = 256;

    LProcessTGALoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}

    LProcessResult HeaderLoad(LCODEC_TGA_Header& header);
    LProcessResult ReadPixel(int kind, const LPixelColour* table, int tableSize,
                             LPixelColour& colour);

    S* pStream;
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessTGALoad<S>& load);

namespace LTGADetail {

enum ImageKind : int { kMapped = 1, kTrueColour = 2, kGrey = 3 };
constexpr uint8_t kTypeMask = 7;
constexpr uint8_t kRunLengthBit = 8;
constexpr uint8_t kMaxImageType = 15;
constexpr uint8_t kAlphaBitsMask = 15;
constexpr uint8_t kRightToLeftBit = 0x10;
constexpr uint8_t kTopToBottomBit = 0x20;
constexpr uint8_t kRunPacketBit = 0x80;
constexpr uint8_t kPacketCountMask = 0x7F;

// The pixel kind and whether the output has alpha; false for what is refused.
bool GetPixelKind(const LCODEC_TGA_Header& header, int& kind, bool& alpha);
// The kind of a colour-map entry of this many bits, or 0.
int GetEntryKind(int entryBits);
// The scan order that lays the file's first pixel and rows as its descriptor says.
LImageScanOrder GetScanOrder(uint8_t descriptor);
int BytesOfKind(int kind);
LPixelColour ColourOfKind(int kind, const uint8_t* bytes);

} // namespace LTGADetail

template <class S>
LProcessResult LProcessTGALoad<S>::HeaderLoad(LCODEC_TGA_Header& header) {
    using LImageBytes::LE16;
    uint8_t bytes[LCODEC_TGA_Header::kSize];
    if (!LStreamReadBytes(*pStream, bytes, sizeof bytes))
        return kLProcessFailed;
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    header.colourMapFirst = LE16(bytes + 3);
    header.colourMapLength = LE16(bytes + 5);
    header.colourMapEntrySize = bytes[7];
    header.xOrigin = LE16(bytes + 8);
    header.yOrigin = LE16(bytes + 10);
    header.width = LE16(bytes + 12);
    header.height = LE16(bytes + 14);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return kLProcessDone;
}

template <class S>
LProcessResult LProcessTGALoad<S>::ReadPixel(int kind, const LPixelColour* table, int tableSize,
                                             LPixelColour& colour) {
    uint8_t bytes[4];
    if (!LStreamReadBytes(*pStream, bytes, LTGADetail::BytesOfKind(kind)))
        return kLProcessFailed;
    if (kind == kIndex) {
        if (bytes[0] >= tableSize)
            return kLProcessFailed;
        colour = table[bytes[0]];
    } else {
        colour = LTGADetail::ColourOfKind(kind, bytes);
    }
    return kLProcessDone;
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessTGALoad<S>& load) {
    using namespace LTGADetail;
    S& stream = *load.pStream;
    LImageDecodeSetStatus(process, "TGA");
    // Header.
    LCODEC_TGA_Header header;
    if (load.HeaderLoad(header) != kLProcessDone || header.imageType > kMaxImageType ||
        header.width == 0 || header.height == 0)
        return kLProcessFailed;
    // What a pixel is.
    int kind = 0;
    bool alpha = false;
    if (!GetPixelKind(header, kind, alpha))
        return kLProcessFailed;
    // The ID, then the colour map: a table for mapped images, skipped for others.
    if (!LStreamSkip(stream, header.idLength))
        return kLProcessFailed;
    if ((header.colourMapType == 0 && header.colourMapLength != 0) || header.colourMapType > 1)
        return kLProcessFailed;
    LPixelColour table[LProcessTGALoad<S>::kMaxColourTable];
    int tableSize = 0;
    if ((header.imageType & kTypeMask) == kMapped) {
        const int entryKind = GetEntryKind(header.colourMapEntrySize);
        tableSize = header.colourMapLength - header.colourMapFirst;
        if (entryKind == 0 || tableSize < 1 || tableSize > LProcessTGALoad<S>::kMaxColourTable)
            return kLProcessFailed;
        if (!LStreamSkip(stream, int64_t(header.colourMapFirst) * BytesOfKind(entryKind)))
            return kLProcessFailed;
        for (int i = 0; i < tableSize; ++i)
            if (load.ReadPixel(entryKind, nullptr, 0, table[i]) != kLProcessDone)
                return kLProcessFailed;
    } else if (header.colourMapType == 1) {
        const int64_t entryBytes = (header.colourMapEntrySize + 7) / 8;
        if (!LStreamSkip(stream, header.colourMapLength * entryBytes))
            return kLProcessFailed;
    }
    // The target.
    pixelformat_t format = alpha ? kLPixelFormatB8G8R8A8 : kLPixelFormatB8G8R8;
    if (!LImageDecodeAllocate(*load.pBuffer, format, header.width, header.height))
        return kLProcessFailed;
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    // The pixels in the descriptor's order, raw or in packets that may cross rows.
    LImageIterator it(*load.pBuffer, GetScanOrder(header.descriptor));
    const bool runLength = header.imageType & kRunLengthBit;
    while (!it.IsDone()) {
        uint8_t packet = 0;
        if (runLength && !LStreamReadByte(stream, packet))
            return kLProcessFailed;
        const int count = runLength ? (packet & kPacketCountMask) + 1 : 1;
        const bool run = packet & kRunPacketBit;
        LPixelColour colour;
        for (int i = 0; i < count && !it.IsDone(); ++i, it.Next()) {
            if ((i == 0 || !run) && load.ReadPixel(kind, table, tableSize, colour) != kLProcessDone)
                return kLProcessFailed;
            it.Write(colour);
        }
        if (!progress.Update(double(it.GetIndex() / header.width) / header.height))
            return kLProcessStopped;
    }
    // Done.
    load.bitsPerPixel = header.pixelDepth;
    return kLProcessDone;
}

extern template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessTGALoad<LInputStreamFile>&);

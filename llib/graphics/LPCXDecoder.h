#pragma once
// PCX files: 1 bit per pixel in one plane, or 8 bits in one plane (with the 256-colour
// palette after the pixels) or three planes (red, green, blue), raw or run-length coded.
// The result is a top-down B8G8R8 image.

#include "llib/gen/LReadFile.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <cstdint>

struct LCODEC_PCX_Header {
    static constexpr int kSize = 128;
    uint8_t manufacturer = 0;
    uint8_t version = 0;
    uint8_t encoding = 0; // 0 raw, anything else run-length coded
    uint8_t bitsPerPixel = 0;
    uint16_t xMin = 0;
    uint16_t yMin = 0;
    uint16_t xMax = 0;
    uint16_t yMax = 0;
    uint16_t dpiX = 0;
    uint16_t dpiY = 0;
    uint8_t planes = 0;
    uint16_t bytesPerLine = 0; // per plane
};

template <class S>
struct LProcessPCXLoad {
    LProcessPCXLoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}
    LProcessResult HeaderLoad(LCODEC_PCX_Header& header);

    S* pStream;
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessPCXLoad<S>& load);

namespace LPCXDetail {

constexpr uint8_t kRunMarker = 0xC0;
constexpr uint8_t kRunCountMask = 0x3F;
constexpr uint8_t kPaletteMarker = 12;
constexpr int kPaletteBytes = 768;

bool IsSupported(const LCODEC_PCX_Header& header);
int PixelsPerMetre(uint16_t dpi);
// Replaces the palette index held in each pixel's red byte by its colour.
void ApplyPalette(LImageBuffer& buffer, const uint8_t* palette);

// Places decoded bytes plane line by plane line, row by row.
class LPCXPlacer {
public:
    LPCXPlacer(LImageBuffer& buffer, const LCODEC_PCX_Header& header);
    // Places one byte; false when the image was full already.
    bool Place(uint8_t value);
    bool IsFull() const { return m_row >= m_height; }
    int RowsDone() const { return m_row; }

private:
    unsigned char* m_pData;
    uint64_t m_stride;
    int m_width;
    int m_height;
    int m_bits;
    int m_planes;
    int m_bytesPerLine;
    int m_row = 0;
    int m_plane = 0;
    int m_position = 0;
};

} // namespace LPCXDetail

template <class S>
LProcessResult LProcessPCXLoad<S>::HeaderLoad(LCODEC_PCX_Header& header) {
    using namespace LImageBytes;
    uint8_t bytes[LCODEC_PCX_Header::kSize];
    if (!LStreamReadBytes(*pStream, bytes, sizeof bytes))
        return kLProcessFailed;
    header.manufacturer = bytes[0];
    header.version = bytes[1];
    header.encoding = bytes[2];
    header.bitsPerPixel = bytes[3];
    header.xMin = LE16(bytes + 4);
    header.yMin = LE16(bytes + 6);
    header.xMax = LE16(bytes + 8);
    header.yMax = LE16(bytes + 10);
    header.dpiX = LE16(bytes + 12);
    header.dpiY = LE16(bytes + 14);
    header.planes = bytes[65];
    header.bytesPerLine = LE16(bytes + 66);
    return kLProcessDone;
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessPCXLoad<S>& load) {
    using namespace LPCXDetail;
    S& stream = *load.pStream;
    // Status and header.
    LImageDecodeSetStatus(process, "PCX");
    LCODEC_PCX_Header header;
    if (load.HeaderLoad(header) != kLProcessDone)
        return kLProcessFailed;
    // What the decoder can read.
    if (!IsSupported(header))
        return kLProcessFailed;
    // The target.
    const int width = header.xMax - header.xMin + 1;
    const int height = header.yMax - header.yMin + 1;
    if (!LImageDecodeAllocate(*load.pBuffer, kLPixelFormatB8G8R8, width, height))
        return kLProcessFailed;
    LImageDecodeSetResolution(*load.pBuffer, PixelsPerMetre(header.dpiX),
                              PixelsPerMetre(header.dpiY));
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    // Single bytes and runs until every row is complete.
    LPCXPlacer placer(*load.pBuffer, header);
    while (!placer.IsFull()) {
        uint8_t value, count = 1;
        if (!LStreamReadByte(stream, value))
            return kLProcessFailed;
        if (header.encoding != 0 && value >= kRunMarker) {
            count = value & kRunCountMask;
            if (!LStreamReadByte(stream, value))
                return kLProcessFailed;
        }
        for (int i = 0; i < count; ++i)
            if (!placer.Place(value))
                return kLProcessFailed; // a run that reaches past the last row
        if (!progress.Update(double(placer.RowsDone()) / height))
            return kLProcessStopped;
    }
    // The palette of 8-bit single-plane images follows its marker.
    if (header.bitsPerPixel == 8 && header.planes == 1) {
        uint8_t marker;
        uint8_t palette[kPaletteBytes];
        if (!LStreamReadByte(stream, marker) || marker != kPaletteMarker ||
            !LStreamReadBytes(stream, palette, sizeof palette))
            return kLProcessFailed;
        ApplyPalette(*load.pBuffer, palette);
    }
    // Done.
    load.bitsPerPixel = header.bitsPerPixel * header.planes;
    return kLProcessDone;
}

extern template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessPCXLoad<LInputStreamFile>&);

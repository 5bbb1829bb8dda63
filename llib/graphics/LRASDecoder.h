#pragma once
// Sun raster files: depth 1 or 8 (grey or through a colour map of three planes), 24 or 32,
// raw or byte-encoded (runs may carry over from one row to the next). The result is a
// top-down B8G8R8 image, or B8G8R8A8 for depth 32.

#include "llib/gen/LReadFile.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <cstdint>

struct LCODEC_RAS_Header {
    static constexpr int kSize = 32;
    static constexpr uint32_t kMagic = 0x59A66A95;
    uint32_t magic = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t length = 0;
    uint32_t type = 0;            // 0 old, 1 standard, 2 byte-encoded, 3 RGB
    uint32_t colourMapType = 0;   // 0 none, 1 three planes: red, green, blue
    uint32_t colourMapLength = 0; // bytes
};

template <class S>
struct LProcessRASLoad {
    LProcessRASLoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}

    LProcessResult HeaderLoad(LCODEC_RAS_Header& header);
    // One file row, raw or byte-encoded by type; false when it cannot be had whole.
    bool ReadScanLineData(uint32_t type, uint8_t* row, uint64_t length);
    bool ReadLineRLEData(uint8_t* row, uint64_t length);

    S* pStream;
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
    uint64_t pendingCount = 0; // a run that reaches into the next row
    uint8_t pendingByte = 0;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessRASLoad<S>& load);

namespace LRASDetail {

enum Type : uint32_t { kOld = 0, kStandard = 1, kByteEncoded = 2, kRGB = 3 };
constexpr uint8_t kRunEscape = 0x80;
// Three planes of at most 256 entries.
constexpr uint32_t kMaxColourMapLength = 768;

bool IsSupported(const LCODEC_RAS_Header& header);
uint64_t RowBytes(const LCODEC_RAS_Header& header);
// One file row into one buffer row; false for a colour index the map does not have.
bool PlaceRow(const LCODEC_RAS_Header& header, const uint8_t* colourMap, const uint8_t* in,
              unsigned char* out, int width);

} // namespace LRASDetail

template <class S>
LProcessResult LProcessRASLoad<S>::HeaderLoad(LCODEC_RAS_Header& header) {
    uint8_t bytes[LCODEC_RAS_Header::kSize];
    if (!LStreamReadBytes(*pStream, bytes, sizeof bytes))
        return kLProcessFailed;
    uint32_t* fields[] = {&header.magic,         &header.width,          &header.height,
                          &header.depth,         &header.length,         &header.type,
                          &header.colourMapType, &header.colourMapLength};
    for (int i = 0; i < 8; ++i)
        *fields[i] = LImageBytes::BE32(bytes + 4 * i);
    return kLProcessDone;
}

template <class S>
bool LProcessRASLoad<S>::ReadScanLineData(uint32_t type, uint8_t* row, uint64_t length) {
    if (type == LRASDetail::kByteEncoded)
        return ReadLineRLEData(row, length);
    return LStreamReadBytes(*pStream, row, length);
}

template <class S>
bool LProcessRASLoad<S>::ReadLineRLEData(uint8_t* row, uint64_t length) {
    uint64_t filled = 0;
    // The run left over from the row before.
    for (; pendingCount > 0 && filled < length; --pendingCount)
        row[filled++] = pendingByte;
    while (filled < length) {
        uint8_t value;
        if (!LStreamReadByte(*pStream, value))
            return false;
        uint64_t count = 1;
        if (value == LRASDetail::kRunEscape) {
            uint8_t n;
            if (!LStreamReadByte(*pStream, n))
                return false;
            if (n != 0) {
                count = uint64_t(n) + 1;
                if (!LStreamReadByte(*pStream, value))
                    return false;
            }
        }
        for (; count > 0 && filled < length; --count)
            row[filled++] = value;
        pendingCount = count;
        pendingByte = value;
    }
    return true;
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessRASLoad<S>& load) {
    using namespace LRASDetail;
    LImageDecodeSetStatus(process, "RAS");
    // Header.
    LCODEC_RAS_Header header;
    if (load.HeaderLoad(header) != kLProcessDone)
        return kLProcessFailed;
    load.pendingCount = 0;
    load.pendingByte = 0;
    if (!IsSupported(header))
        return kLProcessFailed;
    // Colour map.
    uint8_t colourMap[kMaxColourMapLength];
    if (!LStreamReadBytes(*load.pStream, colourMap, header.colourMapLength))
        return kLProcessFailed;
    // The target.
    pixelformat_t format = header.depth == 32 ? kLPixelFormatB8G8R8A8 : kLPixelFormatB8G8R8;
    if (!LImageDecodeAllocate(*load.pBuffer, format, header.width, header.height))
        return kLProcessFailed;
    // Rows padded to an even number of bytes.
    const uint64_t rowBytes = RowBytes(header);
    LArray<uint8_t> row;
    if (!row.SetArrayCapacityLarge(rowBytes))
        return kLProcessFailed;
    // Row by row from the top.
    LImageDecodeProgress progress(process);
    progress.Start(false);
    const LImageFormat& target = load.pBuffer->GetFormat();
    unsigned char* data = load.pBuffer->GetData();
    for (int y = 0; y < target.height; ++y) {
        if (!load.ReadScanLineData(header.type, row.GetArray(), rowBytes) ||
            !PlaceRow(header, colourMap, row.GetArray(), data + uint64_t(y) * target.stride,
                      target.width))
            return kLProcessFailed;
        if (!progress.Update(double(y + 1) / target.height))
            return kLProcessStopped;
    }
    if (header.depth == 32)
        LImageDecodeMakeOpaqueWhenAlphaIsEmpty(*load.pBuffer);
    // Done.
    load.bitsPerPixel = 24;
    return kLProcessDone;
}

extern template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessRASLoad<LInputStreamFile>&);

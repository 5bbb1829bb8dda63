#pragma once
// Wireless bitmaps (type 0): one bit a pixel, set bits white. The result is a top-down
// B8G8R8 image.

#include "llib/gen/LReadFile.h"
#include "llib/gen/LVector.h"
#include "llib/graphics/LImageDecoder.h"
#include "llib/graphics/LInputStreamMemory.h"

#include <cstdint>

template <class S>
struct LProcessWBMPLoad {
    LProcessWBMPLoad(S& stream, LImageBuffer& buffer) : pStream(&stream), pBuffer(&buffer) {}

    // Seven bits a byte, most significant group first, the top bit saying that another
    // byte follows; 2 at the end of the file or beyond 32 bits.
    LProcessResult ReadMultiByteInteger(unsigned& value);

    S* pStream;
    LImageBuffer* pBuffer;
    int bitsPerPixel = 0;
};

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessWBMPLoad<S>& load);

template <class S>
LProcessResult LProcessWBMPLoad<S>::ReadMultiByteInteger(unsigned& value) {
    constexpr uint8_t kMore = 0x80;
    constexpr uint8_t kValueBits = 0x7F;
    constexpr unsigned kLargestBeforeShift = 0x01FFFFFF;
    value = 0;
    uint8_t byte;
    do {
        if (!LStreamReadByte(*pStream, byte) || value > kLargestBeforeShift)
            return kLProcessFailed;
        value = value << 7 | (byte & kValueBits);
    } while (byte & kMore);
    return kLProcessDone;
}

template <class S>
LProcessResult Process(LProcessInterface& process, LProcessWBMPLoad<S>& load) {
    constexpr int kReportedBitsPerPixel = 2;
    LImageDecodeSetStatus(process, "WBMP");
    // Type 0, a fixed header byte of 0, width and height.
    unsigned type, width, height;
    uint8_t fixedHeader;
    if (load.ReadMultiByteInteger(type) != kLProcessDone || type != 0 ||
        !LStreamReadByte(*load.pStream, fixedHeader) || fixedHeader != 0 ||
        load.ReadMultiByteInteger(width) != kLProcessDone ||
        load.ReadMultiByteInteger(height) != kLProcessDone)
        return kLProcessFailed;
    // The target.
    LImageDecodeProgress progress(process);
    if (!progress.Start())
        return kLProcessStopped;
    if (!LImageDecodeAllocate(*load.pBuffer, kLPixelFormatB8G8R8, width, height))
        return kLProcessFailed;
    // Rows of whole bytes, the most significant bit first.
    const uint64_t rowBytes = (uint64_t(width) + 7) / 8;
    LArray<uint8_t> row;
    if (!row.SetArrayCapacityLarge(rowBytes))
        return kLProcessFailed;
    const LImageFormat& format = load.pBuffer->GetFormat();
    unsigned char* data = load.pBuffer->GetData();
    for (int y = 0; y < format.height; ++y) {
        if (!LStreamReadBytes(*load.pStream, row.GetArray(), rowBytes))
            return kLProcessFailed;
        unsigned char* pixel = data + uint64_t(y) * format.stride;
        for (int x = 0; x < format.width; ++x, pixel += 3)
            pixel[0] = pixel[1] = pixel[2] = (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
        if (!progress.Update(double(y + 1) / format.height))
            return kLProcessStopped;
    }
    // Done.
    load.bitsPerPixel = kReportedBitsPerPixel;
    return kLProcessDone;
}

extern template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamMemory>&);
extern template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamFile>&);

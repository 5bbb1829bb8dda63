#include "llib/graphics/LImageDecoder.h"

#include "llib/gen/LVector.h"
#include "llib/graphics/LImage.h"
#include "llib/graphics/LImageIterator.h"

#include <algorithm>
#include <sys/stat.h>

namespace {

constexpr uint64_t kLargeArrayAlwaysAllowed = 1000000;

} // namespace

uint64_t LStreamGetSize(LInputStreamFile& stream) {
    struct stat status;
    if (stream.GetDescriptor() < 0 || fstat(stream.GetDescriptor(), &status) != 0 ||
        status.st_size < 0)
        return 0;
    return uint64_t(status.st_size);
}

size_t LImageStreamRef::Read(void* destination, size_t count) {
    size_t delivered = m_read(m_pStream, destination, count);
    m_position += delivered;
    return delivered;
}

bool LImageStreamRef::Seek(uint64_t offset) {
    if (offset != m_position)
        m_position = m_seek(m_pStream, offset);
    return m_position == offset;
}

bool LImageStreamRef::ReadAt(uint64_t offset, void* destination, size_t count) {
    return Seek(offset) && Read(destination, count) == count;
}

uint64_t LImageDecodeMemoryLimit() {
    return std::min<uint64_t>(
        kLImageMaxBytes,
        std::max<uint64_t>(kLargeArrayAlwaysAllowed, LMemoryReportedFreeHeapSize() / 2));
}

void LImageDecodeSetStatus(LProcessInterface& process, const char* formatName) {
    process.SetStatusF(0, "%s画像をデコード中", formatName);
}

bool LImageDecodeAllocate(LImageBuffer& buffer, pixelformat_t format, int64_t width,
                          int64_t height) {
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX)
        return false;
    LImage::New(buffer, int(width), int(height), format);
    return buffer.IsReady();
}

void LImageDecodeSetResolution(LImageBuffer& buffer, int resolutionX, int resolutionY) {
    LImageFormat format = buffer.GetFormat();
    format.resolutionX = resolutionX;
    format.resolutionY = resolutionY;
    buffer.SetFormat(format);
}

void LImageDecodeMakeOpaqueWhenAlphaIsEmpty(LImageBuffer& buffer) {
    constexpr uint64_t kAlphaByte = 3;
    constexpr int kPixelBytes = 4;
    if (buffer.GetFormat().pixelFormat != kLPixelFormatB8G8R8A8)
        return;
    const int width = buffer.GetFormat().width;
    LImageScanlineIterator row;
    for (row.Reset(buffer, kAlphaByte); !row.IsDone(); row.Next())
        for (int x = 0; x < width; ++x)
            if (row.GetCurrent()[kPixelBytes * x] != 0)
                return;
    for (row.Reset(buffer, kAlphaByte); !row.IsDone(); row.Next())
        for (int x = 0; x < width; ++x)
            row.GetCurrent()[kPixelBytes * x] = 255;
}

void LImageDecodeStraightenAlpha(LImageBuffer& buffer) {
    constexpr int kPixelBytes = 4;
    constexpr unsigned kOpaque = 255;
    if (buffer.GetFormat().pixelFormat != kLPixelFormatB8G8R8A8)
        return;
    const int width = buffer.GetFormat().width;
    LImageScanlineIterator row;
    for (row.Reset(buffer, 0); !row.IsDone(); row.Next()) {
        uint8_t* p = row.GetCurrent();
        for (uint8_t* end = p + uint64_t(width) * kPixelBytes; p < end; p += kPixelBytes) {
            const unsigned alpha = p[3];
            if (alpha == kOpaque)
                continue;
            for (int c = 0; c < 3; ++c)
                p[c] = alpha == 0
                           ? 0
                           : uint8_t(std::min(kOpaque, (p[c] * kOpaque + alpha / 2) / alpha));
        }
    }
}

bool LImageDecodeProgress::Start(bool checkStop) {
    m_reported = 0;
    m_process.SetProgress(0);
    return !checkStop || !m_process.IsToStop();
}

bool LImageDecodeProgress::Update(double fraction) {
    if (fraction - m_reported < kReportStep)
        return true;
    if (m_process.IsToStop())
        return false;
    m_reported = fraction;
    m_process.SetProgress(fraction);
    return true;
}

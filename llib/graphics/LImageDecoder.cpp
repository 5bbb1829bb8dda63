#include "llib/graphics/LImageDecoder.h"

#include "llib/graphics/LImage.h"
#include "llib/graphics/LImageIterator.h"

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

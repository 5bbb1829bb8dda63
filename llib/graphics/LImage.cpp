#include "llib/graphics/LImage.h"

#include "llib/graphics/LConvertPixelFormat.h"
#include "llib/graphics/LImageIterator.h"
#include "llib/graphics/LImageScale.h"
#include "llib/graphics/LPixelFormats.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kKeepColours = -1;

void CopyResolution(LImageBuffer& destination, const LImageBuffer& source) {
    LImageFormat format = destination.GetFormat();
    format.resolutionX = source.GetFormat().resolutionX;
    format.resolutionY = source.GetFormat().resolutionY;
    destination.SetFormat(format);
}

// c over the background by alpha a, in steps of 1/65536.
uint8_t Blend(int c, int background, int a) {
    return uint8_t(background + (((c - background) * a * 257 + 255) >> 16));
}

// Truncated toward zero and kept within int.
int ToInt(double value) {
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

} // namespace

void LImage::New(LImageBuffer& buffer, int width, int height, pixelformat_t format) {
    buffer.AllocateNewBufferInternal(LImageFormat(format, width, height, false), 0);
}

void LImage::Resize(const LImageBuffer& source, LImageBuffer& destination, int width, int height,
                    bool keepAspect, ResizeFilter filter) {
    // The new size.
    const LImageFormat& from = source.GetFormat();
    int newWidth = width;
    int newHeight = height;
    if (keepAspect) {
        if (from.width < 1 || from.height < 1) {
            destination.Destroy();
            return;
        }
        double scale = std::min(double(width) / from.width, double(height) / from.height);
        newWidth = ToInt(from.width * scale + 0.5);
        if (newWidth != 0) {
            newHeight = ToInt(scale * from.height + 0.5);
        } else {
            newWidth = 1;
            newHeight = from.height / from.width;
        }
        if (newHeight == 0) {
            newHeight = 1;
            newWidth = from.width / from.height;
        }
    }
    // Nothing left.
    if (newWidth < 1 || newHeight < 1) {
        destination.Destroy();
        return;
    }
    // The new image with the source's resolution.
    New(destination, newWidth, newHeight, from.pixelFormat);
    if (!destination.GetStore() || !destination.GetFormat().IsValid())
        return;
    CopyResolution(destination, source);
    // The pixels.
    if (filter == kResizeBicubic)
        LImageScaleBicubic(destination, source);
    else if (filter == kResizeNearestNeighbor)
        LImageScaleNearestNeighbor(destination, source);
}

bool LImage::DeleteAlpha(const LImageBuffer& source, LImageBuffer& destination, int colour) {
    // A B8G8R8A8 image of the source's size and resolution.
    const LImageFormat& from = source.GetFormat();
    New(destination, from.width, from.height, kLPixelFormatB8G8R8A8);
    if (!destination.GetStore() || !destination.GetFormat().IsValid())
        return false;
    CopyResolution(destination, source);
    // Converted, then made opaque.
    if (colour == kKeepColours) {
        LConvertPixelFormat(destination, source);
        constexpr uint64_t kAlphaByte = 3;
        LImageScanlineIterator row;
        for (row.Reset(destination, kAlphaByte); !row.IsDone(); row.Next())
            for (int x = 0; x < from.width; ++x)
                row.GetCurrent()[x * LPFB8G8R8A8::kBytes] = 255;
        return true;
    }
    // Blended onto the background, both pictures top row first.
    const int blue = colour & 0xFF;
    const int green = (colour >> 8) & 0xFF;
    const int red = (colour >> 16) & 0xFF;
    LImageConstIterator in(source, kLImageScanRowsFromTopLeft);
    LImageIterator out(destination, kLImageScanRowsFromTopLeft);
    for (; !in.IsDone() && !out.IsDone(); in.Next(), out.Next()) {
        LPixelColour c = in.Read();
        out.Write(LPixelColour(Blend(c.blue, blue, c.alpha), Blend(c.green, green, c.alpha),
                               Blend(c.red, red, c.alpha), 255));
    }
    return true;
}

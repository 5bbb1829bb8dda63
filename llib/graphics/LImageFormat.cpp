/*
 * Sizes pixels, rows and whole images from a format code, using 64-bit arithmetic for the byte
 * counts. The two tables are indexed by the code itself, so their entries must stay in the order
 * of the kLPixelFormat constants. The bytes of one row's pixels feed both the default stride,
 * which rounds them up, and the validity test, which accepts any stride at least that long.
 */
#include "llib/graphics/LImageFormat.h"

namespace {

constexpr int kBitsPerPixel[kLPixelFormatCount] = {32, 24, 16, 16, 16, 32, 24, 4, 8};
constexpr int kBytesPerPixel[kLPixelFormatCount] = {4, 3, 2, 2, 2, 4, 3, 1, 1};
constexpr uint64_t kRowAlignment = 4;

bool IsKnownFormat(pixelformat_t format) {
    return format >= 0 && format < kLPixelFormatCount;
}

} // namespace

int LPixelFormatGetBitsPerPixel(pixelformat_t format) {
    return IsKnownFormat(format) ? kBitsPerPixel[format] : 0;
}

int LPixelFormatGetBytesPerPixel(pixelformat_t format) {
    return IsKnownFormat(format) ? kBytesPerPixel[format] : 1;
}

bool LPixelFormatHasAlpha(pixelformat_t format) {
    return format == kLPixelFormatB8G8R8A8 || format == kLPixelFormatB5G5R5A1 ||
           format == kLPixelFormatR8G8B8A8;
}

uint64_t LImageByteCount(int64_t height, uint64_t stride) {
    if (height <= 0 || stride > kLImageMaxBytes)
        return 0;
    uint64_t bytes = uint64_t(height) * stride; // both below 2^32: no overflow
    return bytes > kLImageMaxBytes ? 0 : bytes;
}

uint64_t LImageRowPixelBytes(pixelformat_t format, int width) {
    if (width <= 0)
        return 0;
    // Five 4-bit pixels are 20 bits, and (20 + 7) / 8 gives 3 bytes.
    return (uint64_t(width) * uint64_t(LPixelFormatGetBitsPerPixel(format)) + 7) / 8;
}

LImageFormat::LImageFormat(pixelformat_t format, int widthPixels, int heightPixels, bool isBottomUp)
    : pixelFormat(format), width(widthPixels), height(heightPixels), bottomUp(isBottomUp) {
    SetDefaultAlignment();
}

bool LImageFormat::IsValid() const {
    return pixelFormat != kLPixelFormatNone && width > 0 && height > 0 && stride != 0 &&
           stride >= LImageRowPixelBytes(pixelFormat, width);
}

uint64_t LImageFormat::GetMinWidthBytes() const {
    uint64_t bytes = LImageRowPixelBytes(pixelFormat, width);
    // Three 24-bit pixels take 9 bytes, and (9 + 3) / 4 * 4 gives 12.
    return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

#pragma once
// Pixel formats, the colour value of one pixel, and the format record of an image.
// Rows are padded to 4 bytes unless a caller sets another stride; a bottom-up image
// keeps the bottom row of the picture first in memory.

#include <cstddef>
#include <cstdint>

// A plain code: -1 means no format.
using pixelformat_t = int;

inline constexpr pixelformat_t kLPixelFormatNone = -1;
inline constexpr pixelformat_t kLPixelFormatB8G8R8A8 = 0;
inline constexpr pixelformat_t kLPixelFormatB8G8R8 = 1;
inline constexpr pixelformat_t kLPixelFormatB5G6R5 = 2;
inline constexpr pixelformat_t kLPixelFormatB5G5R5A1 = 3;
inline constexpr pixelformat_t kLPixelFormatB5G5R5X1 = 4;
inline constexpr pixelformat_t kLPixelFormatR8G8B8A8 = 5;
inline constexpr pixelformat_t kLPixelFormatR8G8B8 = 6;
inline constexpr pixelformat_t kLPixelFormat4Bit = 7;
inline constexpr pixelformat_t kLPixelFormatI8 = 8;
inline constexpr int kLPixelFormatCount = 9;

// Bits that size rows (0 for a code outside 0-8).
int LPixelFormatGetBitsPerPixel(pixelformat_t format);
// Bytes the iterators step by (1 for a code outside 0-8).
int LPixelFormatGetBytesPerPixel(pixelformat_t format);
bool LPixelFormatHasAlpha(pixelformat_t format);

// Blue, green, red, alpha; as one 32-bit value the bytes run in that order from the
// lowest address, so 0xFFFF00FF is opaque magenta and 0 transparent black. Alpha is
// straight, never premultiplied.
struct LPixelColour {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;

    constexpr LPixelColour() = default;
    constexpr LPixelColour(uint8_t b, uint8_t g, uint8_t r, uint8_t a)
        : blue(b), green(g), red(r), alpha(a) {}
    static constexpr LPixelColour FromValue(uint32_t value) {
        return LPixelColour(uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                            uint8_t(value >> 24));
    }
    constexpr uint32_t GetValue() const {
        return uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16 | uint32_t(alpha) << 24;
    }
    constexpr bool operator==(const LPixelColour&) const = default;
};

inline constexpr uint32_t kLPixelColourMagenta = 0xFFFF00FF;

// The largest image in bytes (height × stride) that a buffer holds.
inline constexpr uint64_t kLImageMaxBytes = 0xFFFFFFFE;

// height × stride, or 0 when that is negative or above kLImageMaxBytes.
uint64_t LImageByteCount(int64_t height, uint64_t stride);

struct LImageFormat {
    pixelformat_t pixelFormat = kLPixelFormatNone;
    int width = 0;
    int height = 0;
    int resolutionX = 0; // pixels per metre, 0 when not given
    int resolutionY = 0;
    uint64_t stride = 0; // bytes from one row to the next
    bool bottomUp = false;

    LImageFormat() = default;
    // No resolution, default alignment.
    LImageFormat(pixelformat_t format, int widthPixels, int heightPixels, bool isBottomUp);

    // A format, a size and a stride that holds a whole row.
    bool IsValid() const;
    int GetWidthPixels() const { return width; }
    int GetHeightPixels() const { return height; }
    // The bytes of one row's pixels rounded up to a multiple of 4.
    uint64_t GetMinWidthBytes() const;
    void SetDefaultAlignment() { stride = GetMinWidthBytes(); }
    // height × stride, 0 above the image limit.
    uint64_t GetImageBytes() const { return LImageByteCount(height, stride); }
    void Reset() { *this = LImageFormat(); }
};

// The bytes that the pixels of one row of this width occupy (a partial byte counts).
uint64_t LImageRowPixelBytes(pixelformat_t format, int width);

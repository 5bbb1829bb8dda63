#pragma once
// The pixel types of the formats with colour channels, for code that is written once as a
// template over them. Each reads a pixel into 8-bit channels, widening 5- and 6-bit
// fields by repeating their top bits, and writes 8-bit channels back, truncating.

#include "llib/gen/LProcessInterface.h"
#include "llib/graphics/LImageFormat.h"

#include <cstdint>

struct LPixelChannels {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
};

namespace LPixelBits {

constexpr uint8_t Widen5(unsigned v) {
    return uint8_t(v << 3 | v >> 2);
}
constexpr uint8_t Widen6(unsigned v) {
    return uint8_t(v << 2 | v >> 4);
}
inline unsigned ReadWord(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}
inline void WriteWord(unsigned char* p, unsigned word) {
    p[0] = uint8_t(word);
    p[1] = uint8_t(word >> 8);
}

} // namespace LPixelBits

// One byte per channel at the given offsets within the pixel.
template <pixelformat_t Format, int Bytes, int Red, int Green, int Blue, int Alpha>
struct LPFBytes {
    static constexpr pixelformat_t kFormat = Format;
    static constexpr int kBytes = Bytes;
    static constexpr bool kHasAlpha = Alpha >= 0;

    static LPixelChannels Read(const unsigned char* p) {
        LPixelChannels c;
        c.red = p[Red], c.green = p[Green], c.blue = p[Blue];
        if constexpr (kHasAlpha)
            c.alpha = p[Alpha];
        return c;
    }
    static void Write(unsigned char* p, const LPixelChannels& c) {
        p[Red] = c.red, p[Green] = c.green, p[Blue] = c.blue;
        if constexpr (kHasAlpha)
            p[Alpha] = c.alpha;
    }
};

using LPFB8G8R8A8 = LPFBytes<kLPixelFormatB8G8R8A8, 4, 2, 1, 0, 3>;
using LPFB8G8R8 = LPFBytes<kLPixelFormatB8G8R8, 3, 2, 1, 0, -1>;
using LPFR8G8B8A8 = LPFBytes<kLPixelFormatR8G8B8A8, 4, 0, 1, 2, 3>;
using LPFR8G8B8 = LPFBytes<kLPixelFormatR8G8B8, 3, 0, 1, 2, -1>;

struct LPFB5G6R5 {
    static constexpr pixelformat_t kFormat = kLPixelFormatB5G6R5;
    static constexpr int kBytes = 2;
    static constexpr bool kHasAlpha = false;

    static LPixelChannels Read(const unsigned char* p) {
        unsigned w = LPixelBits::ReadWord(p);
        LPixelChannels c;
        c.red = LPixelBits::Widen5(w >> 11 & 31);
        c.green = LPixelBits::Widen6(w >> 5 & 63);
        c.blue = LPixelBits::Widen5(w & 31);
        return c;
    }
    static void Write(unsigned char* p, const LPixelChannels& c) {
        LPixelBits::WriteWord(p, unsigned(c.red >> 3) << 11 | unsigned(c.green >> 2) << 5 |
                                     unsigned(c.blue >> 3));
    }
};

// Five bits per colour and bit 15 either alpha (A1) or left alone (X1).
template <pixelformat_t Format, bool AlphaBit>
struct LPF555 {
    static constexpr pixelformat_t kFormat = Format;
    static constexpr int kBytes = 2;
    static constexpr bool kHasAlpha = AlphaBit;
    static constexpr unsigned kTopBit = 0x8000;

    static LPixelChannels Read(const unsigned char* p) {
        unsigned w = LPixelBits::ReadWord(p);
        LPixelChannels c;
        c.red = LPixelBits::Widen5(w >> 10 & 31);
        c.green = LPixelBits::Widen5(w >> 5 & 31);
        c.blue = LPixelBits::Widen5(w & 31);
        if constexpr (AlphaBit)
            c.alpha = (w & kTopBit) ? 255 : 0;
        return c;
    }
    static void Write(unsigned char* p, const LPixelChannels& c) {
        unsigned top =
            AlphaBit ? (c.alpha >= 128 ? kTopBit : 0) : LPixelBits::ReadWord(p) & kTopBit;
        LPixelBits::WriteWord(p, top | unsigned(c.red >> 3) << 10 | unsigned(c.green >> 3) << 5 |
                                     unsigned(c.blue >> 3));
    }
};

using LPFB5G5R5A1 = LPF555<kLPixelFormatB5G5R5A1, true>;
using LPFB5G5R5X1 = LPF555<kLPixelFormatB5G5R5X1, false>;

// A colour table of up to 256 entries of one pixel type.
template <class T>
struct LPalette {
    static constexpr int kMaxEntries = 256;
    unsigned char entries[kMaxEntries][T::kBytes] = {};
    int count = 0;
};

// The formats whose pixels hold colour channels (all but 4-bit and I8).
inline bool LPixelFormatIsColour(pixelformat_t format) {
    return format >= kLPixelFormatB8G8R8A8 && format <= kLPixelFormatR8G8B8;
}

// Runs function.template operator()<T>() with the pixel type of a colour format, whose
// pixels mirroring and scaling move whole; other formats fail.
template <class F>
LProcessResult LPixelFormatDispatchColour(pixelformat_t format, F&& function) {
    switch (format) {
    case kLPixelFormatB8G8R8A8:
        return function.template operator()<LPFB8G8R8A8>();
    case kLPixelFormatB8G8R8:
        return function.template operator()<LPFB8G8R8>();
    case kLPixelFormatB5G6R5:
        return function.template operator()<LPFB5G6R5>();
    case kLPixelFormatB5G5R5A1:
        return function.template operator()<LPFB5G5R5A1>();
    case kLPixelFormatB5G5R5X1:
        return function.template operator()<LPFB5G5R5X1>();
    case kLPixelFormatR8G8B8A8:
        return function.template operator()<LPFR8G8B8A8>();
    case kLPixelFormatR8G8B8:
        return function.template operator()<LPFR8G8B8>();
    default:
        return kLProcessFailed;
    }
}

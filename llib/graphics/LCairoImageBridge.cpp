/*
 * Copies pictures between image buffers and cairo image surfaces, pixel by pixel. On the way in,
 * the buffer's format selects a reader type, and each pixel becomes a 32-bit word, either
 * premultiplied or opaque. On the way back, each word is split and its colours are divided by its
 * alpha. Cairo requires a flush before a surface's bytes are touched directly and a dirty mark
 * after they are written.
 */
#include "llib/graphics/LCairoImageBridge.h"

#include "llib/graphics/LPixelFormats.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned kOpaque = 255;

// Platform pixels are native-endian 32-bit words: alpha in the top byte, then red,
// green, blue.
uint32_t Premultiplied(const LPixelChannels& c) {
    unsigned a = c.alpha;
    // Adding half the divisor rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto scale = [a](unsigned v) { return (v * a + kOpaque / 2) / kOpaque; };
    return uint32_t(a) << 24 | scale(c.red) << 16 | scale(c.green) << 8 | scale(c.blue);
}

uint32_t OpaqueWord(const LPixelChannels& c) {
    return uint32_t(kOpaque) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

uint8_t Unpremultiplied(unsigned value, unsigned alpha) {
    // Avoids a division by zero; a fully transparent pixel comes back as black.
    if (alpha == 0)
        return 0;
    // Eight bits cannot restore every colour: the 100 made from 200 at alpha 128 returns as (25500
    // + 64) / 128 = 199.
    unsigned straight = (value * kOpaque + alpha / 2) / alpha;
    // A colour above its alpha is not valid premultiplied data and would exceed a byte: 200 at
    // alpha 100 gives 510, held to 255.
    return uint8_t(straight > kOpaque ? kOpaque : straight);
}

template <class T>
void CopyRowsIn(const LImageBuffer& buffer, bool opaque, unsigned char* target, int targetStride) {
    const LImageFormat& format = buffer.GetFormat();
    const unsigned char* pixels = buffer.GetData();
    for (int y = 0; y < format.height; ++y) {
        // In a bottom-up buffer of height 10, picture row 0 is memory row 9.
        int memoryRow = format.bottomUp ? format.height - 1 - y : y;
        const unsigned char* row = pixels + uint64_t(memoryRow) * format.stride;
        auto* out = reinterpret_cast<uint32_t*>(target + int64_t(y) * targetStride);
        for (int x = 0; x < format.width; ++x) {
            LPixelChannels c = T::Read(row + x * T::kBytes);
            out[x] = opaque ? OpaqueWord(c) : Premultiplied(c);
        }
    }
}

} // namespace

namespace LCairoImageBridge {

cairo_surface_t* CreateSurfaceFromImageBuffer(const LImageBuffer& buffer, bool opaque) {
    const LImageFormat& format = buffer.GetFormat();
    if (!buffer.IsReady() || format.width < 1 || format.height < 1 ||
        !LPixelFormatIsColour(format.pixelFormat))
        return nullptr;
    bool ignoreAlpha = opaque || !LPixelFormatHasAlpha(format.pixelFormat);
    // RGB24 also uses 32-bit words, with the top byte unused, so one copy routine serves both
    // formats.
    cairo_surface_t* surface = cairo_image_surface_create(
        ignoreAlpha ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, format.width, format.height);
    // Cairo reports failure through an error surface, not a null pointer, so the status must be
    // asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* target = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    LPixelFormatDispatchColour(format.pixelFormat, [&]<class T>() {
        CopyRowsIn<T>(buffer, ignoreAlpha, target, stride);
        return kLProcessDone;
    });
    cairo_surface_mark_dirty(surface);
    return surface;
}

bool GetImageBufferFromSurface(LImageBuffer& buffer, cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_format_t kind = cairo_image_surface_get_format(surface);
    if (kind != CAIRO_FORMAT_ARGB32 && kind != CAIRO_FORMAT_RGB24 && kind != CAIRO_FORMAT_A8)
        return false;
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    if (width < 1 || height < 1)
        return false;
    LImageFormat format(kLPixelFormatB8G8R8A8, width, height, false);
    // The refusals above come before this line and so leave the buffer as it was.
    buffer.AllocateNewBuffer(format);
    unsigned char* target = buffer.GetData();
    if (!target)
        return false;
    cairo_surface_flush(surface);
    const unsigned char* source = cairo_image_surface_get_data(surface);
    int sourceStride = cairo_image_surface_get_stride(surface);
    uint64_t targetStride = buffer.GetFormat().stride;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + int64_t(y) * sourceStride;
        unsigned char* out = target + uint64_t(y) * targetStride;
        for (int x = 0; x < width; ++x, out += 4) {
            // An A8 surface holds coverage only: it becomes black with that alpha.
            if (kind == CAIRO_FORMAT_A8) {
                out[0] = out[1] = out[2] = 0;
                out[3] = row[x];
                continue;
            }
            uint32_t word;
            memcpy(&word, row + 4 * x, sizeof word);
            // The top byte of an RGB24 word is undefined, so 255 replaces it, and dividing by 255
            // leaves the colours unchanged.
            unsigned a = kind == CAIRO_FORMAT_RGB24 ? kOpaque : word >> 24;
            out[0] = Unpremultiplied(word & 0xFF, a);
            out[1] = Unpremultiplied(word >> 8 & 0xFF, a);
            out[2] = Unpremultiplied(word >> 16 & 0xFF, a);
            out[3] = uint8_t(a);
        }
    }
    return true;
}

} // namespace LCairoImageBridge

/*
 * Gives drawing code a cairo context over pixels in memory and brings the result back as an image
 * or buffer. The painters share one path: a surface is created over the pixels, a context is bound
 * to it, and at the end the surface is flushed before the pixels are used. LImagePainter hands its
 * pixel array to the surface, which then frees it. The two buffer painters let the surface borrow
 * an LImageBuffer's pixels, so that buffer must keep them in place while the surface lives. Those
 * two also premultiply before drawing and straighten the alpha afterwards.
 */
#include "llib/graphics/LImagePainter.h"

#include "llib/gen/LVector.h"
#include "llib/graphics/LConvertPixelFormat.h"
#include "llib/graphics/LImageDecoder.h"

#include <cairo.h>

#include <climits>
#include <cstring>

namespace {

constexpr unsigned kOpaque = 255;
constexpr int kBytesPerPixel = 4;

// The pixel array a bitmap surface owns once it is handed on.
cairo_user_data_key_t gPixelsKey;

// Cairo calls this when the last reference to the surface goes, which may be later than the end of
// the painter. The cast must name the element type that CreateContext allocated.
void DeletePixels(void* pixels) {
    delete[] static_cast<uint32_t*>(pixels);
}

// B8G8R8A8 rows in memory order, straight alpha to premultiplied (drawing wants it so).
void Premultiply(unsigned char* pixels, int width, int height, uint64_t stride) {
    for (int y = 0; y < height; ++y) {
        // The offset is computed in 64 bits, so a large image does not overflow int.
        unsigned char* p = pixels + uint64_t(y) * stride;
        for (int x = 0; x < width; ++x, p += kBytesPerPixel) {
            unsigned a = p[3];
            // Opaque pixels would come out unchanged, since (v * 255 + 127) / 255 is v; the test
            // only saves work.
            if (a == kOpaque)
                continue;
            // Adding half the divisor rounds to nearest: 201 at alpha 128 gives (25728 + 127) /
            // 255 = 101. At alpha 0 the colour becomes 0 and cannot be recovered later.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((p[c] * a + kOpaque / 2) / kOpaque);
        }
    }
}

// An image surface over B8G8R8A8 pixels the caller keeps; null when the platform refuses.
cairo_surface_t* CreateSurfaceOver(unsigned char* pixels, int width, int height, uint64_t stride) {
    // Cairo takes the stride as an int, so a larger one must be refused before the cast below cuts
    // it.
    if (stride > uint64_t(INT_MAX))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32,
                                                                   width, height, int(stride));
    // Cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked; destroying an error surface is allowed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Binds the context to a new drawing context on the surface; false when none can be had.
bool BindContext(LPaintContext& context, cairo_surface_t* surface, int width, int height) {
    // The new context takes its own reference to the surface and, like a surface, reports failure
    // by its status and not by null.
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return false;
    }
    context.pPlatformContext = cr;
    context.clientX = context.clientY = 0;
    context.clientWidth = width;
    context.clientHeight = height;
    return true;
}

// Clearing the pointer makes a second call harmless, which the overlapping clean-up paths rely on.
void UnbindContext(LPaintContext& context) {
    if (context.pPlatformContext)
        cairo_destroy(context.pPlatformContext);
    context.pPlatformContext = nullptr;
}

bool IsDrawableBGRA(const LImageBuffer& buffer) {
    const LImageFormat& format = buffer.GetFormat();
    return buffer.IsReady() && format.pixelFormat == kLPixelFormatB8G8R8A8 && format.width > 0 &&
           format.height > 0;
}

} // namespace

// LImagePainter

LImagePainter::~LImagePainter() {
    // The old image goes first, so a painter that never got a bitmap leaves the target empty.
    m_pTarget->Release();
    if (m_pSurface) {
        // Drawing that cairo still holds back must reach the pixels before they become an image.
        // The painter's own reference to the surface is dropped only in ReleaseContext, after the
        // hand-over.
        cairo_surface_flush(m_pSurface);
        m_pTarget->image.CreateFromCGImage(m_pSurface, nullptr);
    }
    ReleaseContext();
}

// The pixels have one owner at a time: the surface once m_pSurface is set, the painter before
// that. Deleting the array while a surface exists would free it twice.
void LImagePainter::ReleaseContext() {
    UnbindContext(context);
    if (m_pSurface)
        cairo_surface_destroy(m_pSurface);
    else
        delete[] m_pPixels;
    m_pSurface = nullptr;
    m_pPixels = nullptr;
}

bool LImagePainter::CreateContext(int w, int h) {
    // Calling this again discards the earlier bitmap, even if the new size is then refused.
    ReleaseContext();
    // The pixels, cleared.
    if (w < 1 || h < 1 || uint64_t(w) * kBytesPerPixel > uint64_t(INT_MAX))
        return false;
    size_t count = size_t(w) * size_t(h);
    m_pPixels = LMemoryLargeArrayNew<uint32_t>(count);
    if (!m_pPixels)
        return false;
    memset(m_pPixels, 0, count * sizeof(uint32_t));
    // The bitmap over them; it keeps the pixels from here on.
    cairo_surface_t* surface = CreateSurfaceOver(reinterpret_cast<unsigned char*>(m_pPixels), w, h,
                                                 uint64_t(w) * kBytesPerPixel);
    // If attaching the array fails, the surface does not own it. m_pSurface is still null at that
    // point, so ReleaseContext deletes the array itself.
    if (!surface || cairo_surface_set_user_data(surface, &gPixelsKey, m_pPixels, DeletePixels) !=
                        CAIRO_STATUS_SUCCESS) {
        if (surface)
            cairo_surface_destroy(surface);
        ReleaseContext();
        return false;
    }
    m_pSurface = surface;
    // The context, without anti-aliasing.
    if (!BindContext(context, surface, w, h)) {
        ReleaseContext();
        return false;
    }
    cairo_set_antialias(context.pPlatformContext, CAIRO_ANTIALIAS_NONE);
    width = w;
    height = h;
    return true;
}

// LImageBufferPainter

LImageBufferPainter::LImageBufferPainter(LImageBuffer& target) : m_pTarget(&target) {
    LoadImageBuffer();
}

LImageBufferPainter::~LImageBufferPainter() {
    const LImageBuffer& target = *m_pTarget;
    const LImageFormat& format = target.GetFormat();
    // The painter holds just a pointer, and the target may have been emptied or changed since
    // construction, so its state is tested again before writing.
    if (target.GetData() && format.pixelFormat != kLPixelFormatNone && format.width > 0 &&
        format.height > 0 && format.stride != 0)
        Flush();
    DestroyImageBufferPainter();
}

void LImageBufferPainter::LoadImageBuffer() {
    // A B8G8R8A8 working copy of the target, premultiplied for drawing.
    LImageBuffer copy;
    if (!LImageBufferAllocateAndCopy(copy, *m_pTarget))
        return;
    const LImageFormat& format = copy.GetFormat();
    if (format.pixelFormat == kLPixelFormatB8G8R8A8) {
        m_working.Assign(copy);
    } else {
        // Keeping bottomUp leaves the rows in the same memory order as in the source copy.
        LImageFormat bgra(kLPixelFormatB8G8R8A8, format.width, format.height, format.bottomUp);
        m_working.AllocateNewBuffer(bgra);
        if (!LConvertPixelFormat(m_working, copy)) {
            // A failed conversion must not be written back: with no working store, Flush returns
            // and the target keeps its picture.
            m_working.Destroy();
            return;
        }
    }
    // The context over the working pixels.
    if (!BindWorkingCopy())
        DestroyImageBufferPainter();
}

bool LImageBufferPainter::BindWorkingCopy() {
    if (!IsDrawableBGRA(m_working))
        return false;
    const LImageFormat& working = m_working.GetFormat();
    // From here the class keeps one rule: m_working is premultiplied exactly while m_pSurface is
    // set. The failure branch below straightens the pixels again for that reason, and Flush
    // decides by it.
    Premultiply(m_working.GetData(), working.width, working.height, working.stride);
    m_pSurface =
        CreateSurfaceOver(m_working.GetData(), working.width, working.height, working.stride);
    if (!m_pSurface || !BindContext(context, m_pSurface, working.width, working.height)) {
        if (m_pSurface)
            cairo_surface_destroy(m_pSurface);
        m_pSurface = nullptr;
        LImageDecodeStraightenAlpha(m_working);
        return false;
    }
    width = working.width;
    height = working.height;
    return true;
}

// The surface ends before the pixels are changed behind cairo's back. Without a surface they are
// straight already, and dividing by alpha a second time would falsify the colours.
void LImageBufferPainter::ReleaseSurface() {
    UnbindContext(context);
    if (!m_pSurface)
        return;
    cairo_surface_flush(m_pSurface);
    cairo_surface_destroy(m_pSurface);
    m_pSurface = nullptr;
    LImageDecodeStraightenAlpha(m_working);
}

void LImageBufferPainter::Flush() {
    if (!m_working.GetStore())
        return;
    // While drawing goes on the working pixels are premultiplied: a straight copy goes
    // back.
    if (m_pSurface)
        cairo_surface_flush(m_pSurface);
    LImageBuffer straight;
    if (!LImageBufferAllocateAndCopy(straight, m_working))
        return;
    // Only the copy is straightened, so drawing can continue on the working pixels. After a
    // conversion to another format there is no surface and the copy is straight as it is.
    if (m_pSurface)
        LImageDecodeStraightenAlpha(straight);
    if (m_pTarget->GetFormat().pixelFormat == straight.GetFormat().pixelFormat)
        LImageBufferCopy(*m_pTarget, straight);
    else
        LConvertPixelFormat(*m_pTarget, straight);
}

void LImageBufferPainter::ConvertContextImagePixelFormat(pixelformat_t format) {
    // This refers to the live format of m_working, so it must not be relied on for the old values
    // once Assign has run.
    const LImageFormat& from = m_working.GetFormat();
    if (!m_working.GetStore() || from.pixelFormat == format)
        return;
    // The context draws on the old pixels: it ends, and the pixels convert with straight
    // alpha.
    ReleaseSurface();
    LImageBuffer converted;
    converted.AllocateNewBuffer(LImageFormat(format, from.width, from.height, from.bottomUp));
    if (converted.GetData() && LConvertPixelFormat(converted, m_working))
        m_working.Assign(converted);
    // After a failed conversion this resumes drawing on the old pixels. For a format other than
    // B8G8R8A8 it refuses, and the working copy stays so that Flush can still deliver it.
    BindWorkingCopy();
}

// Drawing that has not been flushed is lost here, so the destructor calls Flush first. The pixels
// are dropped, hence not straightened.
void LImageBufferPainter::DestroyImageBufferPainter() {
    UnbindContext(context);
    if (m_pSurface)
        cairo_surface_destroy(m_pSurface);
    m_pSurface = nullptr;
    m_working.Destroy();
}

// LImageBufferPainterDirect

LImageBufferPainterDirect::LImageBufferPainterDirect(LImageBuffer& target) : m_pTarget(&target) {
    // Only B8G8R8A8 pixels can be drawn on directly.
    if (!IsDrawableBGRA(target))
        return;
    const LImageFormat& format = target.GetFormat();
    // This changes the target itself: until the painter goes, anyone else reading the buffer sees
    // premultiplied colours.
    Premultiply(target.GetData(), format.width, format.height, format.stride);
    // The context over the target's pixels, square line caps.
    m_pSurface = CreateSurfaceOver(target.GetData(), format.width, format.height, format.stride);
    if (!m_pSurface || !BindContext(context, m_pSurface, format.width, format.height)) {
        if (m_pSurface)
            cairo_surface_destroy(m_pSurface);
        m_pSurface = nullptr;
        LImageDecodeStraightenAlpha(target);
        return;
    }
    cairo_set_line_cap(context.pPlatformContext, CAIRO_LINE_CAP_SQUARE);
    width = format.width;
    height = format.height;
}

LImageBufferPainterDirect::~LImageBufferPainterDirect() {
    // Without a surface the target was either never touched or already straightened by the
    // constructor.
    if (!m_pSurface)
        return;
    UnbindContext(context);
    cairo_surface_flush(m_pSurface);
    cairo_surface_destroy(m_pSurface);
    LImageDecodeStraightenAlpha(*m_pTarget);
}

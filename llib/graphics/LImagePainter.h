#pragma once
// Paint surfaces that draw into memory: a new bitmap that becomes an image when the
// painter goes (LImagePainter), a working copy of a pixel buffer written back on Flush
// and when the painter goes (LImageBufferPainter), and a buffer's own pixels
// (LImageBufferPainterDirect). Drawing has its origin at the top-left, y growing downward,
// one unit per pixel. A painter without a context draws nothing. Buffers hold straight
// alpha and the platform draws premultiplied: pixels are premultiplied on the way in and
// divided out again on the way back, so only colours of partly transparent pixels can
// change by the rounding. A painter belongs to the thread that made it.

#include "llib/graphics/LGuiImage.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LPaintContext.h"
#include "llib/graphics/LPaintSurface.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

class LImagePainter : public LPaintSurface {
public:
    explicit LImagePainter(LGuiImage& target) : m_pTarget(&target) {}
    // The target's image becomes the drawn bitmap (and is released when there was none).
    ~LImagePainter() override;

    // A transparent bitmap of this size and a context over it, without anti-aliasing;
    // false (no context) when the pixels cannot be had.
    bool CreateContext(int width, int height);

    LPaintContext context;

private:
    void ReleaseContext();

    LGuiImage* m_pTarget;
    uint32_t* m_pPixels = nullptr;
    cairo_surface_t* m_pSurface = nullptr;
};

class LImageBufferPainter : public LPaintSurface {
public:
    explicit LImageBufferPainter(LImageBuffer& target);
    // Writes the drawing back into a target that has pixels and a valid format.
    ~LImageBufferPainter() override;

    // Copies what was drawn into the target, in the target's format; drawing goes on.
    void Flush();
    // Converts the working copy to the pixel format (nothing when it has it already). Only
    // B8G8R8A8 pixels can be drawn on: in any other format the painter draws nothing
    // until the copy is converted back, and what was drawn still reaches the target.
    void ConvertContextImagePixelFormat(pixelformat_t format);
    // Releases the context and empties the working copy; the painter then draws nothing.
    void DestroyImageBufferPainter();

    bool HasContext() const { return context.pPlatformContext != nullptr; }

    LPaintContext context;

private:
    void LoadImageBuffer();
    // Draws on the working copy, which must be B8G8R8A8; false when it cannot.
    bool BindWorkingCopy();
    // Ends drawing on the working copy and gives it straight alpha again.
    void ReleaseSurface();

    LImageBuffer* m_pTarget;
    LImageBuffer m_working;
    cairo_surface_t* m_pSurface = nullptr;
};

class LImageBufferPainterDirect : public LPaintSurface {
public:
    // Only a B8G8R8A8 target with pixels gets a context.
    explicit LImageBufferPainterDirect(LImageBuffer& target);
    ~LImageBufferPainterDirect() override;

    bool HasContext() const { return context.pPlatformContext != nullptr; }

    LPaintContext context;

private:
    LImageBuffer* m_pTarget;
    cairo_surface_t* m_pSurface = nullptr;
};

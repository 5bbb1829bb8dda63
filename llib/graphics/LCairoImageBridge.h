#pragma once
// The bridge between image buffers and the platform's image surfaces. Buffers hold
// straight alpha, the platform premultiplied alpha: colours are premultiplied on the way
// in and divided out again on the way back.

#include "llib/graphics/LImageBuffer.h"

typedef struct _cairo_surface cairo_surface_t;

namespace LCairoImageBridge {

// A new image surface (the caller destroys it) showing the buffer upright: a bottom-up
// buffer's last memory row becomes the top row. Opaque, or a format without alpha,
// ignores alpha and gives an opaque surface. Null for a buffer without pixels, a size
// below 1, the 4-bit and 8-bit index formats, or when the platform refuses.
cairo_surface_t* CreateSurfaceFromImageBuffer(const LImageBuffer& buffer, bool opaque);

// Fills the buffer with a top-down B8G8R8A8 copy of an image surface (ARGB32, RGB24 or
// A8) in straight alpha, reusing its store when the format fits. False for another kind
// of surface or when the buffer cannot be allocated.
bool GetImageBufferFromSurface(LImageBuffer& buffer, cairo_surface_t* surface);

} // namespace LCairoImageBridge

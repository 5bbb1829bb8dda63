#pragma once
// What the cairo side of the drawing layer shares between its files; not for callers
// outside llib/graphics.

#include "llib/graphics/LGraphicsPath.h"
#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LPaintContext.h"

#include <cairo.h>

namespace LCairoSupport {

// A channel's high byte as the platform's 0-1 value.
inline double Channel(uint16_t channel) {
    return double(float(channel >> 8) * kLColourChannelScale);
}
inline double Alpha8(uint8_t alpha) {
    return double(float(alpha) * kLColourChannelScale);
}

// Sets the source colour at opacity (0-1) times the context's opacity.
void SetSourceColour(const LPaintContext& context, const LRGBColor& colour, double opacity);
void SetSourceColour(const LPaintContext& context, const LGuiColorAlpha& colour);
// Source, width and dash of the context's pen.
void ApplyPen(LPaintContext& context);
// Replays the path's segments into the context's current path.
void AppendPath(cairo_t* cr, const LGraphicsPath& path);
// Adds the stops to a gradient pattern, each at the context's opacity.
void AddGradientStops(const LPaintContext& context, cairo_pattern_t* pattern,
                      const LGuiGradientStops& stops);

// The operations that mark the target. On a PDF document's context they are written
// into the document; elsewhere they are cairo's own.
void Fill(cairo_t* cr);
void FillPreserve(cairo_t* cr);
void Stroke(cairo_t* cr);
void Clip(cairo_t* cr);
void Paint(cairo_t* cr);
void PaintWithAlpha(cairo_t* cr, double alpha);
void Save(cairo_t* cr);
void Restore(cairo_t* cr);

// The current transform in the target's pixels, and back.
void GetPixelMatrix(const LPaintContext& context, cairo_matrix_t& matrix);
void SetPixelMatrix(LPaintContext& context, const cairo_matrix_t& matrix);

} // namespace LCairoSupport

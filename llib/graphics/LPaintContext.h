#pragma once
// The drawing state of one target: the platform context everything is drawn into, the
// view being painted (none for printer, PDF and bitmap targets), the area of the
// target, the fonts and colours of text, the opacity in force and the stroke of lines.
// The owner fills it in and keeps the platform context and the view; the context
// neither takes nor releases them.

#include "llib/graphics/LGeometry.h"
#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LGuiFont.h"

#include <vector>

typedef struct _cairo cairo_t;

class LPaintView;

inline constexpr float kLDefaultOutlineWidth = 1.5f;

class LPaintContext {
public:
    // The system font at a whole program size, black text and outline, opacity 1.
    LPaintContext();
    virtual ~LPaintContext() = default;
    LPaintContext(const LPaintContext&) = delete;
    LPaintContext& operator=(const LPaintContext&) = delete;

    // The size of the drawing area in device pixels: the view's size times its backing
    // scale, else the client rectangle.
    virtual void GetClientAreaDimensions(int& width, int& height) const;

    cairo_t* pPlatformContext = nullptr;
    LPaintView* pView = nullptr;
    double clientX = 0;
    double clientY = 0;
    double clientWidth = 0;
    double clientHeight = 0;
    LGuiFont font;
    LGuiColorAlpha textColor = LGuiColorAlpha(0, 0, 0, 255);
    // Stroke colour and width of outlined text; the width is a percentage of the point
    // size, as on the platforms where this came from.
    LGuiColorAlpha outlineColor = LGuiColorAlpha(0, 0, 0, 255);
    float outlineWidth = kLDefaultOutlineWidth;
    bool bOutline = false;
    // The opacity in force, kept here because the platform has no global alpha: every
    // fill, stroke, text and image is drawn at it.
    float alpha = 1.0f;
    // When clear, DrawLine moves its end points to pixel centres.
    bool bNoPixelCentre = false;
    // The stroke of lines, rectangles and the focus ring.
    LGuiSolidPen pen;
    // Whoever installs a new font keeps the old one here.
    LGuiFont previousFont;
    // Device units per pixel of the target: 1 except where the device works in other
    // units (a PDF page is in points, its pixels are 72 / ppi points). Transforms are
    // read and set in pixels.
    double deviceScale = 1;
    // The transform in force when a painted control started painting.
    LAffineTransform baseTransform;

private:
    friend class LPaintSurface;
    // Pens of SaveGraphicsState, innermost last.
    std::vector<LGuiSolidPen> savedPens;
};

#pragma once
// The program's 2-D drawing interface. Every drawing target (printer pages, PDF files,
// bitmaps, painted controls) is an LPaintSurface; the drawing operations are static
// and draw into the platform context of the LPaintContext they are given, in the units
// of its current transform: origin top-left, y growing downward, one unit per surface
// pixel. Without a platform context they draw nothing.

#include "llib/graphics/LDrawTextFormat.h"
#include "llib/graphics/LGeometry.h"
#include "llib/graphics/LGraphicsPath.h"
#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LPaintContext.h"

#include <cstddef>
#include <cstdint>

class LGuiIcon;
class LGuiImage;

// Accepted by the image operations; the platform's own interpolation is used.
enum LImageInterpolationMode : int {
    kLImageInterpolationDefault = 0,
    kLImageInterpolationNone = 1,
    kLImageInterpolationLow = 2,
    kLImageInterpolationMedium = 3,
    kLImageInterpolationHigh = 4,
};

// How SetScale and SetScaleFromLogicalExtents treat the transform: modes 0 and 2 start
// afresh from the surface's pixels (keeping the origin), 1 and 3 scale what is there;
// modes 2 and 3 scale both axes alike.
enum LPaintScaleMode : int {
    kLScaleFresh = 0,
    kLScaleConcat = 1,
    kLScaleFreshUniform = 2,
    kLScaleConcatUniform = 3,
};

class LPaintSurface {
public:
    enum CORNER : int {
        CORNER_TOP_LEFT = 0,
        CORNER_TOP_RIGHT = 1,
        CORNER_BOTTOM_LEFT = 2,
        CORNER_BOTTOM_RIGHT = 3,
    };

    LPaintSurface() = default;
    virtual ~LPaintSurface() = default;
    LPaintSurface(const LPaintSurface&) = delete;
    LPaintSurface& operator=(const LPaintSurface&) = delete;

    virtual int GetScrollOffsetX() const { return scrollOffsetX; }
    virtual int GetScrollOffsetY() const { return scrollOffsetY; }
    // Scales drawing by 1 / sx and 1 / sy (by 1 / min(sx, sy) in the uniform modes).
    // outX, outY: where the point (1, 1) lay on the device before, in pixels. A zero
    // factor changes nothing and leaves the out values alone.
    virtual void SetScale(LPaintContext& context, float sx, float sy, float& outX, float& outY,
                          int mode);
    // Scales the surface's width and height onto the logical extents (uniform modes:
    // min(width, height) / max(logical width, logical height) on both axes).
    virtual void SetScaleFromLogicalExtents(LPaintContext& context, float logicalWidth,
                                            float logicalHeight, float& outX, float& outY,
                                            int mode);
    // 1 / (a + c) and 1 / (b + d) of the current transform in pixels.
    virtual void GetScale(const LPaintContext& context, float& outX, float& outY) const;

    // Rectangles, lines and clearing.
    static void FillRect(LPaintContext& context, const LGuiBrush& brush, float x, float y,
                         float width, float height);
    static void FillRectAA(LPaintContext& context, LGuiColorRef colour, uint8_t alpha, float x,
                           float y, float width, float height);
    // A two-colour gradient inside the rectangle only, top to bottom when vertical, else
    // left to right, without anti-aliasing.
    static void _FillRectGradient(LPaintContext& context, const LGuiColorAlpha& first,
                                  const LGuiColorAlpha& second, bool vertical, int x, int y,
                                  int width, int height);
    // A line with the context's pen, on pixel centres unless bNoPixelCentre is set.
    static void DrawLine(LPaintContext& context, int x1, int y1, int x2, int y2);
    // The keyboard-focus ring inside the rectangle (negative extents count from x, y).
    static void DrawFocusRect(LPaintContext& context, int x, int y, int width, int height);
    // Clears the client rectangle, then fills it with the colour.
    static void Clear(LPaintContext& context, const LGuiColorAlpha& colour);

    // The stroke: lines, the focus ring and StrokeRect draw with the context's pen.
    static void SetPen(LPaintContext& context, const LGuiSolidPen& pen);
    static void StrokeRect(LPaintContext& context, float x, float y, float width, float height);
    // Keep and restore the transform, the clip and the pen.
    static void SaveGraphicsState(LPaintContext& context);
    static void RestoreGraphicsState(LPaintContext& context);
    static void TranslateTransform(LPaintContext& context, double dx, double dy);
    static void ScaleTransform(LPaintContext& context, double sx, double sy);

    // Paint a gradient brush into the current clip, or fill the current path with a
    // texture brush.
    static void ApplyLinearGradient(LPaintContext& context, const LGuiBrushGradientLinear& brush);
    static void ApplyRadialGradient(LPaintContext& context, const LGuiBrushGradientRadial& brush);
    static void ApplyTexturePattern(LPaintContext& context, const LGuiTextureBrush& brush);

    // Paths and shapes.
    static void FillPath(LPaintContext& context, const LGuiBrush& brush, const LGraphicsPath& path);
    static void FillEllipse(LPaintContext& context, float x, float y, float width, float height,
                            const LGuiBrush& brush);
    // Appends the outline of a box whose flagged corners are quarter ellipses of the
    // radius; the outline is left open (filling closes it).
    static void GetRoundedBoxPath(LGraphicsPath& path, float x, float y, float width, float height,
                                  float radius, bool topLeft, bool topRight, bool bottomLeft,
                                  bool bottomRight);
    static void FillRoundedBox(LPaintContext& context, LGuiColorRef colour, float x, float y,
                               float width, float height, float radius, bool topLeft, bool topRight,
                               bool bottomLeft, bool bottomRight);
    // Appends the outline of a line of half width w from (x1, y1) to (x2, y2), with
    // arrow heads of head factor x w at the chosen ends.
    static void GetLineArrowPath(LGraphicsPath& path, float x1, float y1, float x2, float y2,
                                 float halfWidth, bool startArrow, bool endArrow, float headFactor);
    static void DrawLineArrow(LPaintContext& context, LGuiColorRef colour, float x1, float y1,
                              float x2, float y2, float halfWidth, bool startArrow, bool endArrow,
                              float headFactor);
    // Strokes the segments between consecutive points in the opaque colour; the colour
    // and width become the context's pen.
    static void DrawLinesAA(LPaintContext& context, LGuiColorRef colour,
                            const LPointTemplate<float>* points, size_t count, float width);

    // Shadows.
    // The rounded box in the colour over its own shadow, blurred and offset right and
    // down by offset device pixels.
    static void DrawRoundedBoxShadow(LPaintContext& context, LGuiColorRef colour, int x, int y,
                                     int width, int height, int offset, int radius);
    // A shadow size units below and right of the box, fading out over size units.
    static void DrawBoxShadow(LPaintContext& context, LGuiColorRef colour, int x, int y, int width,
                              int height, int size);
    // Bands from the colour to transparent along x or y (the other way round when fade
    // is clear).
    static void FillRectShadowHorizontal(LPaintContext& context, LGuiColorRef colour, float x,
                                         float y, float width, float height, bool fade);
    static void FillRectShadowVertical(LPaintContext& context, LGuiColorRef colour, float x,
                                       float y, float width, float height, bool fade);
    // The square (x, y, size, size) fading from the colour at the named corner to
    // transparent at distance size; a value outside 0-3 centres it at (0, 0).
    static void FillRectCornerShadow(LPaintContext& context, LGuiColorRef colour, int corner, int x,
                                     int y, int size);

    // Images. The icon's image scaled into the rectangle (truncated to whole units) at
    // the opacity.
    static void DrawImage(LPaintContext& context, const LGuiIcon& icon, float x, float y,
                          float width, float height, float alpha, LImageInterpolationMode mode);
    // The image at its natural size; an image with a second representation is drawn
    // that many times larger as a view's screen has device pixels per point.
    static void DrawImage(LPaintContext& context, const LGuiImage& image, int x, int y);
    // The buffer is drawn with its alpha at the given opacity.
    static void DrawImage(LPaintContext& context, const LImageBuffer& image, float x, float y,
                          float width, float height, float alpha, LImageInterpolationMode mode);
    // The width x height part of the buffer from (sourceX, sourceY), unscaled, at (x, y).
    static void DrawImageNoTransform(LPaintContext& context, const LImageBuffer& image, int x,
                                     int y, int width, int height, int sourceX, int sourceY);

    // Text (UTF-8), in the context's font and text colour. Nothing is drawn for an
    // empty text or a rectangle without area.
    static void _DrawText(LPaintContext& context, const char* text, float x, float y, float width,
                          float height, int alignmentX, int alignmentY, int wrapping, int trimming,
                          bool transparent);
    static void DrawText(LPaintContext& context, const char* text, int x, int y, int width,
                         int height, int alignmentX, int alignmentY, int wrapping, int trimming);
    // Centred both ways, wrapped between characters.
    static void DrawTextVertHorzCenter(LPaintContext& context, const char* text, int x, int y,
                                       int width, int height);
    // The size the text takes laid out in the rectangle with the format; a rectangle
    // without area measures unbounded (one line per paragraph). Empty text: 0 x 0.
    static void MeasureText(const LPaintContext& context, float& width, float& height,
                            const char* text, const LBoundingBox2T<float>& rectangle,
                            const LDrawTextFormat& format);
    // The leading bytes of text whose lines, wrapped in width as MeasureText wraps a
    // left, top-aligned, clipped text of unbounded height, lie within height (see
    // LTextLayout::GetFittingLength).
    static size_t MeasureFittingLength(const LPaintContext& context, const char* text, float width,
                                       float height);

    int width = 0;
    int height = 0;
    int scrollOffsetX = 0;
    int scrollOffsetY = 0;
};

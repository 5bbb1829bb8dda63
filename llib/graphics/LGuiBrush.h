#pragma once
// Brushes say how fills paint (one colour, a gradient or a tiled image); the pen says
// how lines are stroked.

#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LImageBuffer.h"

#include <cstddef>

enum LGuiBrushKind : int {
    kLBrushSolid = 0,
    kLBrushGradientLinear = 1,
    kLBrushGradientRadial = 2,
    kLBrushTexture = 3,
};

class LGuiBrush {
public:
    virtual ~LGuiBrush() = default;

    int kind;
    LGuiColorAlpha colour;

protected:
    LGuiBrush(int brushKind, const LGuiColorAlpha& brushColour)
        : kind(brushKind), colour(brushColour) {}
};

class LGuiSolidBrush : public LGuiBrush {
public:
    explicit LGuiSolidBrush(const LGuiColorAlpha& brushColour)
        : LGuiBrush(kLBrushSolid, brushColour) {}
    LGuiSolidBrush(LGuiColorRef brushColour, uint8_t alpha)
        : LGuiBrush(kLBrushSolid, LGuiColorAlpha(brushColour, alpha)) {}
};

// Marks a missing background for window controls; paints nothing visible.
class LGuiTransparentBrush : public LGuiBrush {
public:
    LGuiTransparentBrush() : LGuiBrush(kLBrushSolid, LGuiColorAlpha(0, 0, 0, 0)) {}
};

inline constexpr size_t kLGradientMaxStops = 20;

// Stop positions run from 0 (start) to 1 (end) in ascending order.
struct LGuiGradientStops {
    LGuiColorAlpha colours[kLGradientMaxStops];
    float positions[kLGradientMaxStops] = {};
    size_t count = 0;

    // False when all stops are taken.
    bool AddStop(const LGuiColorAlpha& stopColour, float position);
};

// An axial gradient along the line from the start point to the end point, extended
// before the start and after the end.
class LGuiBrushGradientLinear : public LGuiBrush {
public:
    LGuiBrushGradientLinear(float x1, float y1, float x2, float y2)
        : LGuiBrush(kLBrushGradientLinear, LGuiColorAlpha()), startX(x1), startY(y1), endX(x2),
          endY(y2) {}

    float startX;
    float startY;
    float endX;
    float endY;
    LGuiGradientStops stops;
};

// An elliptical gradient: position 0 lies on the ellipse of the two radii around the
// centre, position 1 at the centre.
class LGuiBrushGradientRadial : public LGuiBrush {
public:
    LGuiBrushGradientRadial(float x, float y, float rx, float ry)
        : LGuiBrush(kLBrushGradientRadial, LGuiColorAlpha()), centreX(x), centreY(y), radiusX(rx),
          radiusY(ry) {}

    float centreX;
    float centreY;
    float radiusX;
    float radiusY;
    LGuiGradientStops stops;
};

// The image tiled from the origin, turned by the angle (radians).
class LGuiTextureBrush : public LGuiBrush {
public:
    // Keeps its own copy of the image.
    LGuiTextureBrush(const LImageBuffer& tile, float rotation);

    LImageBuffer image;
    float angle;
};

// The stroke of lines: colour, width in drawing units and a dashed flag. The default is
// what a new page starts with: opaque black, width 1, no dash.
struct LGuiSolidPen {
    bool dashed = false;
    LGuiColorAlpha colour = LGuiColorAlpha(0, 0, 0, 255);
    float width = 1;

    LGuiSolidPen() = default;
    LGuiSolidPen(bool isDashed, const LGuiColorAlpha& penColour, float penWidth)
        : dashed(isDashed), colour(penColour), width(penWidth) {}
};

// A dashed pen draws dashes and gaps of this many line widths.
inline constexpr double kLPenDashWidths = 3.0;

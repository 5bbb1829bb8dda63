// Path fills, ellipses, rounded boxes, arrows and poly-lines of LPaintSurface.
#include "llib/graphics/LCairoSupport.h"
#include "llib/graphics/LPaintSurface.h"

#include <cmath>
#include <numbers>

using namespace LCairoSupport;

namespace {

constexpr float kQuarterTurnDegrees = 90;
// Two arrow heads of five points each; a plain end takes only two.
constexpr int kArrowOutlineMaxPoints = 10;

// The path carries its own rule, which decides whether areas enclosed by overlapping outlines are
// filled or left as holes.
cairo_fill_rule_t FillRule(const LGraphicsPath& path) {
    return path.bWindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

// Replaces the current path with an ellipse, made as a unit circle under a transform that
// stretches it to half the width and height about the box's centre.
void AddEllipse(cairo_t* cr, float x, float y, float width, float height) {
    cairo_new_path(cr);
    // Leaves the path empty, so the fill that follows paints nothing, and avoids scaling by zero.
    if (width == 0 || height == 0)
        return;
    LCairoSupport::Save(cr);
    cairo_translate(cr, x + width / 2.0, y + height / 2.0);
    cairo_scale(cr, width / 2.0, height / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // Brings back the caller's transform before any brush is applied. The path survives this,
    // since cairo does not keep it in the saved state.
    LCairoSupport::Restore(cr);
}

// Fills the current path with the brush by its kind.
void FillCurrentPath(LPaintContext& context, const LGuiBrush& brush, cairo_fill_rule_t rule) {
    // Callers have already checked the platform context for null and built the path on it.
    cairo_t* cr = context.pPlatformContext;
    switch (brush.kind) {
    case kLBrushSolid:
        SetSourceColour(context, brush.colour);
        cairo_set_fill_rule(cr, rule);
        LCairoSupport::Fill(cr);
        break;
    case kLBrushGradientLinear:
    case kLBrushGradientRadial:
        // A gradient is painted over the whole clip, so the path is first turned into a clip. Save
        // and Restore bracket it, because a cairo clip can only be narrowed, not widened again,
        // within one state.
        LCairoSupport::Save(cr);
        // Must come before Clip, which uses the fill rule in force to decide what is inside the
        // path.
        cairo_set_fill_rule(cr, rule);
        LCairoSupport::Clip(cr);
        if (brush.kind == kLBrushGradientLinear)
            LPaintSurface::ApplyLinearGradient(context,
                                               static_cast<const LGuiBrushGradientLinear&>(brush));
        else
            LPaintSurface::ApplyRadialGradient(context,
                                               static_cast<const LGuiBrushGradientRadial&>(brush));
        LCairoSupport::Restore(cr);
        break;
    case kLBrushTexture:
        // No clip is needed here, as ApplyTexturePattern fills the current path itself. The state
        // is saved so that the rule and the texture source do not outlast the fill.
        LCairoSupport::Save(cr);
        cairo_set_fill_rule(cr, rule);
        LPaintSurface::ApplyTexturePattern(context, static_cast<const LGuiTextureBrush&>(brush));
        LCairoSupport::Restore(cr);
        break;
    default:
        // A kind with no case here paints nothing, but the path is still dropped so that the next
        // drawing does not include it.
        cairo_new_path(cr);
        break;
    }
}

} // namespace

void LPaintSurface::FillPath(LPaintContext& context, const LGuiBrush& brush,
                             const LGraphicsPath& path) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    // Drops anything left from earlier drawing, which would otherwise be filled together with this
    // path.
    cairo_new_path(cr);
    AppendPath(cr, path);
    FillCurrentPath(context, brush, FillRule(path));
}

void LPaintSurface::FillEllipse(LPaintContext& context, float x, float y, float width, float height,
                                const LGuiBrush& brush) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    AddEllipse(cr, x, y, width, height);
    // The ellipse is one outline that does not cross itself, so either rule would fill the same
    // area.
    FillCurrentPath(context, brush, CAIRO_FILL_RULE_WINDING);
}

void LPaintSurface::GetRoundedBoxPath(LGraphicsPath& path, float x, float y, float width,
                                      float height, float radius, bool topLeft, bool topRight,
                                      bool bottomLeft, bool bottomRight) {
    // The outline runs clockwise from the top-left. An edge stops a radius short of a rounded
    // corner, and the arc there gets the corner's square of side 2 * radius. For a box 100 x 50 at
    // (0, 0) with radius 10, the top edge runs from (10, 0) to (90, 0), the arc's square starts at
    // (80, 0), and the right edge starts at (100, 10). The radius is not limited here: two rounded
    // corners on one side need 2 * radius to fit in it.
    float right = x + width, bottom = y + height, diameter = 2 * radius;
    // Top edge, top-right corner.
    path.AddLine(topLeft ? x + radius : x, y, topRight ? right - radius : right, y);
    // Angles are in degrees and grow clockwise, because y grows downward: -90 is the top of the
    // circle, 0 the right, 90 the bottom and 180 the left. Each corner sweeps a quarter turn on
    // from where the edge before it ended.
    if (topRight)
        path.AddArc(right - diameter, y, diameter, diameter, -kQuarterTurnDegrees,
                    kQuarterTurnDegrees, 0);
    // Right edge, bottom-right corner.
    path.AddLine(right, topRight ? y + radius : y, right, bottomRight ? bottom - radius : bottom);
    if (bottomRight)
        path.AddArc(right - diameter, bottom - diameter, diameter, diameter, 0, kQuarterTurnDegrees,
                    0);
    // Bottom edge, bottom-left corner.
    path.AddLine(bottomRight ? right - radius : right, bottom, bottomLeft ? x + radius : x, bottom);
    if (bottomLeft)
        path.AddArc(x, bottom - diameter, diameter, diameter, kQuarterTurnDegrees,
                    kQuarterTurnDegrees, 0);
    // Left edge, top-left corner.
    path.AddLine(x, bottomLeft ? bottom - radius : bottom, x, topLeft ? y + radius : y);
    if (topLeft)
        path.AddArc(x, y, diameter, diameter, 2 * kQuarterTurnDegrees, kQuarterTurnDegrees, 0);
}

void LPaintSurface::FillRoundedBox(LPaintContext& context, LGuiColorRef colour, float x, float y,
                                   float width, float height, float radius, bool topLeft,
                                   bool topRight, bool bottomLeft, bool bottomRight) {
    LGraphicsPath path;
    GetRoundedBoxPath(path, x, y, width, height, radius, topLeft, topRight, bottomLeft,
                      bottomRight);
    // The outline is left open by GetRoundedBoxPath and closed by the fill; 255 makes the colour
    // opaque.
    FillPath(context, LGuiSolidBrush(colour, 255), path);
}

void LPaintSurface::GetLineArrowPath(LGraphicsPath& path, float x1, float y1, float x2, float y2,
                                     float halfWidth, bool startArrow, bool endArrow,
                                     float headFactor) {
    float dx = x2 - x1, dy = y2 - y1;
    float length = std::hypot(dx, dy);
    // h is both the length of a head and its half width. With a half width of 2 and a head factor
    // of 3, the shaft is 4 across and a head is 6 long and 12 across.
    float w = halfWidth, h = headFactor * halfWidth;
    // Built along the line (x) and across it (y), then turned onto it.
    LGraphicsPathPoint points[kArrowOutlineMaxPoints];
    size_t count = 0;
    auto add = [&](float along, float across) { points[count++] = {along, across}; };
    // Start side.
    if (startArrow) {
        // From the shaft's edge out to the barb, to the tip at the line's very start, and back by
        // the other barb. The start side goes from positive to negative across and the end side
        // returns the other way, so the order of points forms one loop that does not cross itself.
        add(h, w), add(h, h), add(0, 0), add(h, -h), add(h, -w);
    } else {
        add(0, w), add(0, -w);
    }
    // End side.
    if (endArrow) {
        // The tip lies exactly on the end point, so the shaft is shortened by h and the arrow does
        // not reach past the line.
        add(length - h, -w), add(length - h, -h), add(length, 0), add(length - h, h),
            add(length - h, w);
    } else {
        add(length, -w), add(length, w);
    }
    // For two equal points this is 0, so an arrow without length points along x.
    float angle = std::atan2(dy, dx);
    for (size_t i = 0; i < count; ++i) {
        // Turning comes before shifting, since the rotation is about (0, 0), where the line's
        // start still lies. For a line from (10, 10) to (10, 30) the end tip (20, 0) turns to (0,
        // 20) and then moves to (10, 30). Note that y is passed before x.
        LRotateVector(points[i].y, points[i].x, angle);
        points[i].x += x1;
        points[i].y += y1;
    }
    // One run of lines.
    path.AddLines(points, count);
}

void LPaintSurface::DrawLineArrow(LPaintContext& context, LGuiColorRef colour, float x1, float y1,
                                  float x2, float y2, float halfWidth, bool startArrow,
                                  bool endArrow, float headFactor) {
    LGraphicsPath path;
    GetLineArrowPath(path, x1, y1, x2, y2, halfWidth, startArrow, endArrow, headFactor);
    FillPath(context, LGuiSolidBrush(colour, 255), path);
}

void LPaintSurface::DrawLinesAA(LPaintContext& context, LGuiColorRef colour,
                                const LPointTemplate<float>* points, size_t count, float width) {
    cairo_t* cr = context.pPlatformContext;
    // A single point makes no segment; returning here also leaves the context's pen as it was.
    if (!cr || !points || count < 2)
        return;
    context.pen.colour = LGuiColorAlpha(colour, 255);
    context.pen.width = width;
    cairo_new_path(cr);
    for (size_t i = 1; i < count; ++i) {
        // Each segment is a subpath of its own, so four points give three separate lines with caps
        // at their ends and no joins between them.
        cairo_move_to(cr, points[i - 1].x, points[i - 1].y);
        cairo_line_to(cr, points[i].x, points[i].y);
    }
    // The pen must be applied after its fields are set above, and before the stroke that uses it.
    ApplyPen(context);
    LCairoSupport::Stroke(cr);
}

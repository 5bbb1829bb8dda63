/*
 * Draws rectangles, lines, gradients and textures through cairo and manages the transform and
 * saved state of a paint context. A drawing method builds a path, sets a colour or pattern and
 * finishes through the LCairoSupport wrappers, which pass the operation to the PDF document that
 * belongs to the cairo context, or to cairo itself if there is none. The paint context carries the
 * shared state: its opacity is multiplied into colours and patterns, its pen is applied at each
 * stroke, and its device scale converts between pixels and device units. Without a platform
 * context the drawing methods do nothing.
 */
#include "llib/graphics/LPaintSurface.h"

#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/LCairoSupport.h"
#include "llib/graphics/LPDFDocument.h"
#include "llib/graphics/LPaintView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPixelCentre = 0.5;
constexpr float kRadiusEpsilon = 1.1920928955078125e-7f;

// Starting a new path keeps points left over from earlier drawing out of the rectangle.
void AddRectangle(cairo_t* cr, double x, double y, double width, double height) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
}

// The client rectangle with each value truncated.
void AddClientRectangle(const LPaintContext& context) {
    // The casts cut towards zero, so 3.7 becomes 3 and -0.5 becomes 0; position and size are cut
    // separately.
    AddRectangle(context.pPlatformContext, int(context.clientX), int(context.clientY),
                 int(context.clientWidth), int(context.clientHeight));
}

} // namespace

namespace LCairoSupport {

// The opacity in force is folded into the source here, so callers pass only the colour's own
// opacity and must not multiply by context.alpha again.
void SetSourceColour(const LPaintContext& context, const LRGBColor& colour, double opacity) {
    cairo_set_source_rgba(context.pPlatformContext, Channel(colour.red), Channel(colour.green),
                          Channel(colour.blue), opacity * context.alpha);
}

void SetSourceColour(const LPaintContext& context, const LGuiColorAlpha& colour) {
    SetSourceColour(context, colour.colour, Alpha8(colour.alpha));
}

// Cairo keeps its own colour, width and dash, so the pen is copied over before each stroke. The
// current path is not touched, which lets callers build the path first.
void ApplyPen(LPaintContext& context) {
    cairo_t* cr = context.pPlatformContext;
    SetSourceColour(context, context.pen.colour);
    cairo_set_line_width(cr, context.pen.width);
    if (context.pen.dashed) {
        // One dash length serves for both the strokes and the gaps. Widths below 1 count as 1, so
        // a very thin pen still gets visible dashes and a width of 0 does not lead to a zero dash,
        // which cairo rejects.
        double dash = kLPenDashWidths * std::max(double(context.pen.width), 1.0);
        cairo_set_dash(cr, &dash, 1, 0);
    } else {
        // An empty pattern makes lines solid again; otherwise the dashes of an earlier pen would
        // stay in force.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// Segments are added to whatever path is current, so a caller wanting only this path calls
// cairo_new_path first. A segment of an unlisted kind is skipped.
void AppendPath(cairo_t* cr, const LGraphicsPath& path) {
    for (const LGraphicsPathSegment* segment = path.GetFirstSegment(); segment;
         segment = segment->pNext) {
        const LGraphicsPathPoint* p = segment->GetPoints();
        size_t count = segment->GetPointCount();
        switch (segment->GetKind()) {
        case kLPathMoveTo:
            if (count == 1)
                cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case kLPathLineTo:
        case kLPathLines:
            for (size_t i = 0; i < count; ++i)
                cairo_line_to(cr, p[i].x, p[i].y);
            break;
        case kLPathBezier:
        case kLPathBeziers:
            // Each curve takes two control points and an end point, and starts where the path
            // stands. Points that do not make up a full three are dropped: 7 points give two
            // curves, and the seventh is unused.
            for (size_t i = 0; i + 2 < count; i += 3)
                cairo_curve_to(cr, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, p[i + 2].x, p[i + 2].y);
            break;
        case kLPathClose:
            cairo_close_path(cr);
            break;
        default:
            break;
        }
    }
}

// The opacity is baked into the stops when they are added, so the finished pattern is painted at
// full alpha, and a later change of context.alpha does not reach it. Stops past kLGradientMaxStops
// are ignored.
void AddGradientStops(const LPaintContext& context, cairo_pattern_t* pattern,
                      const LGuiGradientStops& stops) {
    for (size_t i = 0; i < stops.count && i < kLGradientMaxStops; ++i) {
        const LGuiColorAlpha& c = stops.colours[i];
        cairo_pattern_add_color_stop_rgba(pattern, stops.positions[i], Channel(c.colour.red),
                                          Channel(c.colour.green), Channel(c.colour.blue),
                                          Alpha8(c.alpha) * context.alpha);
    }
}

// Drawing on a context that may belong to a PDF document has to go through these wrappers rather
// than call cairo directly, or the document would not see the operation.
void Fill(cairo_t* cr) {
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->Fill(cr, false);
    else
        cairo_fill(cr);
}

// The true passed to the document stands for keeping the path, as cairo_fill_preserve does, so
// that the same outline can be stroked afterwards.
void FillPreserve(cairo_t* cr) {
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->Fill(cr, true);
    else
        cairo_fill_preserve(cr);
}

void Stroke(cairo_t* cr) {
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->Stroke(cr, false);
    else
        cairo_stroke(cr);
}

void Clip(cairo_t* cr) {
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->Clip(cr);
    else
        cairo_clip(cr);
}

void Paint(cairo_t* cr) {
    PaintWithAlpha(cr, 1);
}

// Covers the whole current clip, so callers clip first to limit it.
void PaintWithAlpha(cairo_t* cr, double alpha) {
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->Paint(cr, alpha);
    else
        cairo_paint_with_alpha(cr, alpha);
}

// Each Save needs its Restore on the same cairo context, since a document keeps its states through
// PushState and PopState.
void Save(cairo_t* cr) {
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->PushState(cr);
    else
        cairo_save(cr);
}

void Restore(cairo_t* cr) {
    if (LPDFDocument* document = LPDFDocument::Of(cr))
        document->PopState(cr);
    else
        cairo_restore(cr);
}

// Dividing all six values turns device units into pixels. At a device scale of 0.5, a device
// offset of 36 reads as 72 pixels. SetPixelMatrix multiplies them back, so reading and setting
// again leaves the transform as it was.
void GetPixelMatrix(const LPaintContext& context, cairo_matrix_t& matrix) {
    cairo_get_matrix(context.pPlatformContext, &matrix);
    double scale = context.deviceScale;
    matrix.xx /= scale, matrix.yx /= scale, matrix.xy /= scale, matrix.yy /= scale;
    matrix.x0 /= scale, matrix.y0 /= scale;
}

void SetPixelMatrix(LPaintContext& context, const cairo_matrix_t& matrix) {
    // A transform without an inverse would leave the platform context unusable.
    cairo_matrix_t inverse = matrix;
    // The test runs on a copy because cairo_matrix_invert overwrites its argument.
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_matrix_t device = matrix;
    double scale = context.deviceScale;
    device.xx *= scale, device.yx *= scale, device.xy *= scale, device.yy *= scale;
    device.x0 *= scale, device.y0 *= scale;
    cairo_set_matrix(context.pPlatformContext, &device);
}

} // namespace LCairoSupport

using namespace LCairoSupport;

namespace {

// Answers where (1, 1) lay, keeps only the origin for a fresh mode, then scales by the
// uniform factor for a uniform mode and by the pair of factors otherwise.
void ApplyScale(LPaintContext& context, int mode, double scaleX, double scaleY, double uniform,
                float& outX, float& outY) {
    cairo_matrix_t m;
    GetPixelMatrix(context, m);
    // Taken before the matrix changes, so the caller learns about the old transform. Multiplying
    // (1, 1) by the matrix leaves just these sums.
    outX = float(m.xx + m.xy + m.x0);
    outY = float(m.yx + m.yy + m.y0);
    // Earlier scaling and rotation are dropped, while the origin stays where it was.
    if (mode == kLScaleFresh || mode == kLScaleFreshUniform)
        cairo_matrix_init_translate(&m, m.x0, m.y0);
    // cairo_matrix_scale applies the new factors ahead of the existing transform, so the origin
    // does not move in any mode.
    if (mode == kLScaleFreshUniform || mode == kLScaleConcatUniform)
        cairo_matrix_scale(&m, uniform, uniform);
    else
        cairo_matrix_scale(&m, scaleX, scaleY);
    SetPixelMatrix(context, m);
}

} // namespace

// The arguments are units per pixel, hence the reciprocals: 2 and 4 scale by 0.5 and 0.25. A
// uniform mode takes the reciprocal of the smaller one, here 0.5, for both axes. On an early
// return outX and outY keep their values.
void LPaintSurface::SetScale(LPaintContext& context, float sx, float sy, float& outX, float& outY,
                             int mode) {
    // A zero factor changes nothing.
    if (!context.pPlatformContext || sx == 0 || sy == 0)
        return;
    // Where (1, 1) lay, a fresh start keeping only the origin, the scale.
    ApplyScale(context, mode, 1.0 / sx, 1.0 / sy, 1.0 / std::min(sx, sy), outX, outY);
}

void LPaintSurface::SetScaleFromLogicalExtents(LPaintContext& context, float logicalWidth,
                                               float logicalHeight, float& outX, float& outY,
                                               int mode) {
    // A zero extent changes nothing.
    if (!context.pPlatformContext || logicalWidth == 0 || logicalHeight == 0)
        return;
    // As SetScale, the surface onto the logical extents.
    float uniform = float(std::min(width, height)) / std::max(logicalWidth, logicalHeight);
    // A surface of 800 by 600 with logical extents of 400 by 200 gets the factors 2 and 3. The
    // uniform factor is the shorter side over the longer extent, 600 / 400 = 1.5, so both extents
    // fit on the surface.
    ApplyScale(context, mode, float(width) / logicalWidth, float(height) / logicalHeight, uniform,
               outX, outY);
}

void LPaintSurface::GetScale(const LPaintContext& context, float& outX, float& outY) const {
    if (!context.pPlatformContext)
        return;
    cairo_matrix_t m;
    GetPixelMatrix(context, m);
    // The reciprocal undoes the one in SetScale: after a fresh scale of 2 and 4 the matrix holds
    // 0.5 and 0.25, and 2 and 4 come back. The offset is left out, unlike in ApplyScale.
    outX = float(1.0 / (m.xx + m.xy));
    outY = float(1.0 / (m.yx + m.yy));
}

void LPaintSurface::FillRect(LPaintContext& context, const LGuiBrush& brush, float x, float y,
                             float width, float height) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    // The kind decides which class the brush is cast to, so a brush must carry the kind of its
    // real type.
    switch (brush.kind) {
    case kLBrushSolid:
        SetSourceColour(context, brush.colour);
        AddRectangle(cr, x, y, width, height);
        LCairoSupport::Fill(cr);
        break;
    case kLBrushGradientLinear:
    case kLBrushGradientRadial:
        // A gradient paints everything inside the clip, so the rectangle becomes the clip first.
        // Cairo clips can only shrink, and the Restore is what lifts this one again.
        LCairoSupport::Save(cr);
        AddRectangle(cr, x, y, width, height);
        LCairoSupport::Clip(cr);
        if (brush.kind == kLBrushGradientLinear)
            ApplyLinearGradient(context, static_cast<const LGuiBrushGradientLinear&>(brush));
        else
            ApplyRadialGradient(context, static_cast<const LGuiBrushGradientRadial&>(brush));
        LCairoSupport::Restore(cr);
        break;
    case kLBrushTexture:
        LCairoSupport::Save(cr);
        AddRectangle(cr, x, y, width, height);
        // The rectangle is left as the current path, because ApplyTexturePattern fills the path it
        // finds.
        ApplyTexturePattern(context, static_cast<const LGuiTextureBrush&>(brush));
        LCairoSupport::Restore(cr);
        break;
    default:
        break;
    }
}

// Paints the whole current clip, not a shape of its own; FillRect limits it to a rectangle.
// Padding carries the end colours on beyond the start and end points.
void LPaintSurface::ApplyLinearGradient(LPaintContext& context,
                                        const LGuiBrushGradientLinear& brush) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    cairo_pattern_t* pattern =
        cairo_pattern_create_linear(brush.startX, brush.startY, brush.endX, brush.endY);
    AddGradientStops(context, pattern, brush.stops);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    LCairoSupport::Paint(cr);
    cairo_pattern_destroy(pattern);
}

void LPaintSurface::ApplyRadialGradient(LPaintContext& context,
                                        const LGuiBrushGradientRadial& brush) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    // An ellipse without width or height has no inside to paint.
    if (std::fabs(brush.radiusX) < kRadiusEpsilon || brush.radiusY == 0)
        return;
    // The circle of radius x, squeezed vertically into the ellipse: pattern y = y / f.
    double f = double(brush.radiusY) / brush.radiusX;
    // The first circle has the full radius and the second has radius 0, so stop position 0 lies on
    // the rim and 1 at the centre. Padding fills the area outside the ellipse with the rim colour.
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(brush.centreX, brush.centreY / f, std::fabs(brush.radiusX),
                                    brush.centreX, brush.centreY / f, 0);
    AddGradientStops(context, pattern, brush.stops);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t squeeze;
    // A pattern matrix maps drawing coordinates to pattern coordinates, hence 1 / f. With radii
    // 100 and 50, f is 0.5, and a point 50 below the centre lands 100 away in the pattern, on the
    // rim. The centre's y was divided by f above to match.
    cairo_matrix_init_scale(&squeeze, 1, 1 / f);
    cairo_pattern_set_matrix(pattern, &squeeze);
    cairo_set_source(cr, pattern);
    LCairoSupport::Paint(cr);
    cairo_pattern_destroy(pattern);
}

// Fills the current path, which the caller must have built, and uses it up. If no surface can be
// made from the image, nothing is drawn.
void LPaintSurface::ApplyTexturePattern(LPaintContext& context, const LGuiTextureBrush& brush) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    cairo_surface_t* tile = LCairoImageBridge::CreateSurfaceFromImageBuffer(brush.image, false);
    if (!tile)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t turn;
    // The matrix leads from drawing to pattern coordinates, so the negative angle turns the tiles
    // by the positive one. Cairo takes it in radians.
    cairo_matrix_init_rotate(&turn, -double(brush.angle));
    cairo_pattern_set_matrix(pattern, &turn);
    cairo_set_source(cr, pattern);
    // An image pattern has no stops or colour to carry the opacity, and a cairo fill takes no
    // alpha. The path therefore becomes a clip and the pattern is painted through it, with the
    // Save and Restore removing that clip afterwards.
    if (context.alpha < 1) {
        LCairoSupport::Save(cr);
        LCairoSupport::Clip(cr);
        LCairoSupport::PaintWithAlpha(cr, context.alpha);
        LCairoSupport::Restore(cr);
    } else {
        LCairoSupport::Fill(cr);
    }
    // Cairo holds its own references to a source pattern and its surface, so these calls only give
    // up the ones taken here.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

// The colour's alpha and the opacity in force multiply: 128 at an opacity of 0.5 draws at about
// 0.25.
void LPaintSurface::FillRectAA(LPaintContext& context, LGuiColorRef colour, uint8_t alpha, float x,
                               float y, float width, float height) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    SetSourceColour(context, colour, alpha / 255.0);
    AddRectangle(cr, x, y, width, height);
    LCairoSupport::Fill(cr);
}

void LPaintSurface::_FillRectGradient(LPaintContext& context, const LGuiColorAlpha& first,
                                      const LGuiColorAlpha& second, bool vertical, int x, int y,
                                      int width, int height) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    // From the first colour to the second, not extended.
    cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(x, y, x, y + height)
                                        : cairo_pattern_create_linear(x, y, x + width, y);
    LGuiGradientStops stops;
    stops.AddStop(first, 0);
    stops.AddStop(second, 1);
    AddGradientStops(context, pattern, stops);
    // Nothing is painted before the first stop or after the second. The gradient spans exactly the
    // rectangle: a vertical one at y 10 with height 20 runs from 10 to 30.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    // Inside the rectangle, without anti-aliasing.
    LCairoSupport::Save(cr);
    // Set after the Save, so smoothing comes back with the Restore, and before the Clip, which
    // then gets hard edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    AddRectangle(cr, x, y, width, height);
    LCairoSupport::Clip(cr);
    cairo_set_source(cr, pattern);
    LCairoSupport::Paint(cr);
    LCairoSupport::Restore(cr);
    cairo_pattern_destroy(pattern);
}

void LPaintSurface::DrawLine(LPaintContext& context, int x1, int y1, int x2, int y2) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    // Whole coordinates lie between pixels. A line of width 1 at y 3 would cover half of two rows;
    // moved to 3.5 it fills the row from 3 to 4.
    double shift = context.bNoPixelCentre ? 0 : kPixelCentre;
    cairo_new_path(cr);
    cairo_move_to(cr, x1 + shift, y1 + shift);
    cairo_line_to(cr, x2 + shift, y2 + shift);
    ApplyPen(context);
    LCairoSupport::Stroke(cr);
}

// The focus colour stays in context.pen afterwards. A caller that needs its own pen again sets it
// anew or brackets the call with SaveGraphicsState and RestoreGraphicsState.
void LPaintSurface::DrawFocusRect(LPaintContext& context, int x, int y, int width, int height) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    // The focus colour becomes the stroke colour.
    context.pen.colour =
        LGuiColorAlpha(LGuiGetSystemServices().GetKeyboardFocusIndicatorColor(), 255);
    // Negative extents count back from x and y.
    int left = width < 0 ? x + width : x;
    int top = height < 0 ? y + height : y;
    // Stroke on pixel centres.
    cairo_new_path(cr);
    // One less in each direction keeps a stroke of width 1 inside the area: x 5 and width 10 give
    // a line from 5.5 to 14.5, covering 5 to 15. Width -10 from x 15 gives the same.
    cairo_rectangle(cr, left + kPixelCentre, top + kPixelCentre, std::abs(width) - 1,
                    std::abs(height) - 1);
    ApplyPen(context);
    LCairoSupport::Stroke(cr);
}

void LPaintSurface::Clear(LPaintContext& context, const LGuiColorAlpha& colour) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    // Transparent first: a view is told to redraw and painted over with nothing;
    // any other target is cleared.
    if (context.pView) {
        context.pView->SetNeedsDisplay();
        FillRect(context, LGuiSolidBrush(LGuiColorAlpha(colour.colour, 0)), int(context.clientX),
                 int(context.clientY), int(context.clientWidth), int(context.clientHeight));
    } else {
        LCairoSupport::Save(cr);
        // Erasing first keeps old content from showing through a colour that is partly
        // transparent. The operator must be undone before the colour is filled, or that fill would
        // erase too.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        AddClientRectangle(context);
        LCairoSupport::Fill(cr);
        LCairoSupport::Restore(cr);
    }
    // The colour.
    FillRect(context, LGuiSolidBrush(colour), int(context.clientX), int(context.clientY),
             int(context.clientWidth), int(context.clientHeight));
}

// Nothing reaches cairo yet; ApplyPen reads the stored pen at the next stroke.
void LPaintSurface::SetPen(LPaintContext& context, const LGuiSolidPen& pen) {
    context.pen = pen;
}

// Coordinates are used as given, without the half-pixel shift of DrawLine. For sharp edges with a
// pen of width 1, pass values such as 5.5.
void LPaintSurface::StrokeRect(LPaintContext& context, float x, float y, float width,
                               float height) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    AddRectangle(cr, x, y, width, height);
    ApplyPen(context);
    LCairoSupport::Stroke(cr);
}

// The pen lives in the paint context and not in cairo, so it is stacked separately. Font, text
// colours and opacity are not saved here.
void LPaintSurface::SaveGraphicsState(LPaintContext& context) {
    if (!context.pPlatformContext)
        return;
    LCairoSupport::Save(context.pPlatformContext);
    context.savedPens.push_back(context.pen);
}

void LPaintSurface::RestoreGraphicsState(LPaintContext& context) {
    // The pen stack has one entry for each open save, so an empty stack means there is nothing to
    // restore. Returning then spares cairo an unmatched restore, which would put its context into
    // an error state.
    if (!context.pPlatformContext || context.savedPens.empty())
        return;
    LCairoSupport::Restore(context.pPlatformContext);
    context.pen = context.savedPens.back();
    context.savedPens.pop_back();
}

// The shift is applied ahead of the current transform, so it is measured in current drawing units
// and needs no device scale.
void LPaintSurface::TranslateTransform(LPaintContext& context, double dx, double dy) {
    if (context.pPlatformContext)
        cairo_translate(context.pPlatformContext, dx, dy);
}

void LPaintSurface::ScaleTransform(LPaintContext& context, double sx, double sy) {
    // A zero factor would leave a matrix without an inverse, which cairo answers with a lasting
    // error on the context.
    if (context.pPlatformContext && sx != 0 && sy != 0)
        cairo_scale(context.pPlatformContext, sx, sy);
}

/*
 * Turns cairo drawing into a list of PaintOp records. Static callbacks on one shared observer
 * surface find the current recorder through s_pDrawing, read the path, clip and source from that
 * recorder's own cairo context and append to its ops, while texts arrive separately through
 * WillDrawText. Constructing a recorder makes it the current one, so drawing must go through the
 * newest recorder: the callbacks would otherwise describe the state of a different context.
 */
#include "tests/llib/qt/LPaintRecorder.h"

#include "llib/qt/LPaintControl.h"

#include <cairo.h>

#include <cmath>

namespace paint_test {

namespace {

// Clamps to 0..1 before scaling, so out-of-range components can't wrap: 0.5 gives lround(127.5) =
// 128, and 1.2 gives 255.
uint8_t Byte(double component) {
    return uint8_t(std::lround(std::fmin(std::fmax(component, 0.0), 1.0) * 255));
}

// Whether the path is a single closed axis-aligned rectangle.
bool IsRectangle(const cairo_path_t* path) {
    std::vector<std::pair<double, double>> corners;
    bool closed = false;
    // A header's length counts itself and its points, so a move-to, with one point, advances i by
    // 2.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t& d = path->data[i];
        switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO:
            // cairo adds a move-to after closing a sub-path. It is skipped here, and the break
            // leaves only the switch; a line-to after it means a second figure and fails the test.
            if (closed)
                break;
            if (!corners.empty())
                return false;
            corners.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y);
            break;
        case CAIRO_PATH_LINE_TO:
            if (closed)
                return false;
            corners.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y);
            break;
        case CAIRO_PATH_CLOSE_PATH:
            closed = true;
            break;
        default:
            return false;
        }
    }
    // A path that draws its last edge explicitly comes back to its start: five corners of which
    // the fifth repeats the first.
    if (corners.size() == 5 && corners[4] == corners[0])
        corners.pop_back();
    if (corners.size() != 4)
        return false;
    // Neighbouring corners, the last and first included, must share an x or a y exactly. (1,2),
    // (31,2), (31,22), (1,22) passes; a slanted edge changes both and fails.
    for (size_t i = 0; i < 4; ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % 4];
        if (a.first != b.first && a.second != b.second)
            return false;
    }
    return true;
}

// The user-space extents as a rectangle on the target.
void ToTarget(cairo_t* cr, double x1, double y1, double x2, double y2, PaintOp& op) {
    // Only two opposite corners are transformed. A flipped axis may swap them, hence fmin and
    // fabs: with y mapped to 30 - y, (1,2)-(31,22) becomes (1,28)-(31,8) and is stored as x 1, y
    // 8, 30 by 20.
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    op.x = std::fmin(x1, x2), op.y = std::fmin(y1, y2);
    op.width = std::fabs(x2 - x1), op.height = std::fabs(y2 - y1);
}

} // namespace

bool PaintOp::HasRect(double rx, double ry, double rw, double rh, double tolerance) const {
    return std::fabs(x - rx) <= tolerance && std::fabs(y - ry) <= tolerance &&
           std::fabs(width - rw) <= tolerance && std::fabs(height - rh) <= tolerance;
}

namespace {

// cairo 1.16 never frees an observer's callbacks, so there is one observer for the
// process, telling the recorder that is drawing now.
constexpr int kTargetWidth = 2048;
constexpr int kTargetHeight = 1024;
// Set by the newest recorder's constructor and cleared by its destructor. An older recorder does
// not become current again afterwards, and with null here the callbacks record nothing.
LPaintRecorder* s_pDrawing = nullptr;

} // namespace

cairo_surface_t* LPaintRecorder::SharedObserver() {
    // Built on the first call and kept for the life of the process, so recorders share its pixels
    // as well as its callbacks.
    static cairo_surface_t* observer = [] {
        cairo_surface_t* target =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTargetWidth, kTargetHeight);
        cairo_surface_t* made =
            cairo_surface_create_observer(target, CAIRO_SURFACE_OBSERVER_NORMAL);
        // The observer holds its own reference to the target, so this drops only the local one.
        cairo_surface_destroy(target);
        // The data pointer stays null because the callbacks outlive each recorder; they look up
        // s_pDrawing instead.
        cairo_surface_observer_add_fill_callback(made, &OnFill, nullptr);
        cairo_surface_observer_add_stroke_callback(made, &OnStroke, nullptr);
        cairo_surface_observer_add_paint_callback(made, &OnPaint, nullptr);
        cairo_surface_observer_add_mask_callback(made, &OnPaint, nullptr);
        cairo_surface_observer_add_glyphs_callback(made, &OnGlyphs, nullptr);
        return made;
    }();
    return observer;
}

// The width and height only set the context's client size. The surface keeps its full size and no
// clip is applied, so drawing beyond them is still recorded.
LPaintRecorder::LPaintRecorder(int width, int height) {
    m_pCairo = cairo_create(SharedObserver());
    LPaintTextObserver::Attach(m_pCairo, this);
    m_context.pPlatformContext = m_pCairo;
    m_context.clientWidth = width;
    m_context.clientHeight = height;
    s_pDrawing = this;
}

LPaintRecorder::~LPaintRecorder() {
    // A newer recorder may have taken over already, and its registration must survive this
    // destructor.
    if (s_pDrawing == this)
        s_pDrawing = nullptr;
    cairo_destroy(m_pCairo);
}

void LPaintRecorder::Paint(LPaintControl& control) {
    control.EvPaint(m_pCairo, 1.0, QRectF(0, 0, control.width, control.height));
}

// Returns copies in drawing order, so the result stays valid after Clear or further drawing.
std::vector<PaintOp> LPaintRecorder::Of(PaintOp::Kind kind) const {
    std::vector<PaintOp> found;
    for (const PaintOp& op : ops)
        if (op.kind == kind)
            found.push_back(op);
    return found;
}

// Stores the box as it was passed, without the conversion to target coordinates that paths and
// clips get.
void LPaintRecorder::WillDrawText(const LPaintContext& context, const char* text, float x, float y,
                                  float width, float height, const LDrawTextFormat& format) {
    PaintOp op;
    op.kind = PaintOp::kText;
    op.text = text;
    op.x = x, op.y = y, op.width = width, op.height = height;
    op.format = format;
    const LGuiColorAlpha& c = context.textColor;
    // The colour channels keep their high byte, so a stored 0xC8C8 is recorded as 200; alpha is
    // taken as it is.
    op.red = uint8_t(c.colour.red >> 8), op.green = uint8_t(c.colour.green >> 8);
    op.blue = uint8_t(c.colour.blue >> 8), op.alpha = c.alpha;
    char face[kLFixedBufferSize] = {};
    context.font.GetFamilyName(face);
    op.face = face;
    op.pointSize = context.font.GetPointSize();
    op.fontWeight = context.font.GetWeight();
    op.italic = context.font.IsItalic();
    ops.push_back(op);
}

void LPaintRecorder::ReadSource(PaintOp& op) const {
    // cairo keeps ownership of this pattern, so it must not be destroyed here.
    cairo_pattern_t* source = cairo_get_source(m_pCairo);
    double r = 0, g = 0, b = 0, a = 0;
    switch (cairo_pattern_get_type(source)) {
    case CAIRO_PATTERN_TYPE_SOLID:
        op.source = PaintOp::kSolid;
        cairo_pattern_get_rgba(source, &r, &g, &b, &a);
        op.red = Byte(r), op.green = Byte(g), op.blue = Byte(b), op.alpha = Byte(a);
        return;
    case CAIRO_PATTERN_TYPE_LINEAR:
    case CAIRO_PATTERN_TYPE_RADIAL: {
        op.source = cairo_pattern_get_type(source) == CAIRO_PATTERN_TYPE_LINEAR
                        ? PaintOp::kLinearGradient
                        : PaintOp::kRadialGradient;
        int count = 0;
        cairo_pattern_get_color_stop_count(source, &count);
        double offset = 0;
        // With a single stop both reads use index 0 and the two colours match; with no stops all
        // components stay 0.
        if (count > 0) {
            cairo_pattern_get_color_stop_rgba(source, 0, &offset, &r, &g, &b, &a);
            op.red = Byte(r), op.green = Byte(g), op.blue = Byte(b), op.alpha = Byte(a);
            cairo_pattern_get_color_stop_rgba(source, count - 1, &offset, &r, &g, &b, &a);
            op.endRed = Byte(r), op.endGreen = Byte(g), op.endBlue = Byte(b), op.endAlpha = Byte(a);
        }
        return;
    }
    case CAIRO_PATTERN_TYPE_SURFACE:
        op.source = PaintOp::kImage;
        return;
    default:
        op.source = PaintOp::kOtherSource;
        return;
    }
}

// Runs from inside the fill or stroke, while the path is still current; cairo_fill and
// cairo_stroke clear it once they finish.
void LPaintRecorder::RecordPath(PaintOp::Kind kind) {
    PaintOp op;
    op.kind = kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // These extents ignore the line width, so a stroke is recorded by its geometry and not by the
    // area its pen covers.
    cairo_path_extents(m_pCairo, &x1, &y1, &x2, &y2);
    ToTarget(m_pCairo, x1, y1, x2, y2, op);
    cairo_path_t* path = cairo_copy_path(m_pCairo);
    // A failed copy still returns a path object with an error status: it counts as no rectangle
    // and is destroyed like the others.
    op.rectangle = path->status == CAIRO_STATUS_SUCCESS && IsRectangle(path);
    cairo_path_destroy(path);
    op.lineWidth = cairo_get_line_width(m_pCairo);
    ReadSource(op);
    ops.push_back(op);
}

void LPaintRecorder::OnFill(cairo_surface_t*, cairo_surface_t*, void*) {
    if (s_pDrawing)
        s_pDrawing->RecordPath(PaintOp::kFill);
}

void LPaintRecorder::OnStroke(cairo_surface_t*, cairo_surface_t*, void*) {
    if (s_pDrawing)
        s_pDrawing->RecordPath(PaintOp::kStroke);
}

// A paint or mask has no path of its own, so the clip supplies the rectangle; without a clip that
// is the whole 2048 by 1024 surface.
void LPaintRecorder::OnPaint(cairo_surface_t*, cairo_surface_t*, void*) {
    LPaintRecorder* self = s_pDrawing;
    if (!self)
        return;
    PaintOp op;
    op.kind = PaintOp::kPaint;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(self->m_pCairo, &x1, &y1, &x2, &y2);
    ToTarget(self->m_pCairo, x1, y1, x2, y2, op);
    self->ReadSource(op);
    self->ops.push_back(op);
}

// Only the kind is filled in. The string, box and font belong to the separate kText record.
void LPaintRecorder::OnGlyphs(cairo_surface_t*, cairo_surface_t*, void*) {
    PaintOp op;
    op.kind = PaintOp::kGlyphs;
    if (s_pDrawing)
        s_pDrawing->ops.push_back(op);
}

} // namespace paint_test

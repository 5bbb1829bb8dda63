#pragma once
// A recording target for painted controls: a cairo context over an image surface wrapped
// in cairo's surface observer, so every fill, stroke and paint is seen with its path and
// source at the moment it is drawn, and texts are seen through LPaintTextObserver with
// their rectangle, format, font and colour. The drawing itself still happens, so the
// real code runs unchanged; tests check the recorded operations instead of pixels.

#include "llib/graphics/LPaintContext.h"
#include "llib/graphics/LPaintTextObserver.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

class LPaintControl;

namespace paint_test {

struct PaintOp {
    enum Kind {
        kFill,
        kStroke,
        // A paint or mask: images, gradients filling the clip, clearing.
        kPaint,
        kText,
        // Glyphs shown: every text draws some, also one not drawn through DrawText.
        kGlyphs,
    };
    enum Source { kSolid, kLinearGradient, kRadialGradient, kImage, kOtherSource };
    Kind kind = kFill;
    // The path's extents on the target (the clip's for a paint; the box for a text, in
    // the units it was drawn in), and whether the path is one axis-aligned rectangle.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool rectangle = false;
    // The source: a solid colour, or a gradient's first and last stops, each 0-255.
    Source source = kSolid;
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    uint8_t endRed = 0, endGreen = 0, endBlue = 0, endAlpha = 0;
    double lineWidth = 0;
    // Texts: the text, its format and the context's font.
    std::string text;
    LDrawTextFormat format;
    std::string face;
    float pointSize = 0;
    int fontWeight = 0;
    bool italic = false;

    bool HasRect(double rx, double ry, double rw, double rh, double tolerance = 1e-6) const;
    bool HasColour(int r, int g, int b) const { return red == r && green == g && blue == b; }
};

class LPaintRecorder : public LPaintTextObserver {
public:
    // A target of width x height pixels (up to 2048 x 1024). The newest recorder is the
    // one that records; the target is shared.
    LPaintRecorder(int width, int height);
    ~LPaintRecorder() override;
    LPaintRecorder(const LPaintRecorder&) = delete;
    LPaintRecorder& operator=(const LPaintRecorder&) = delete;

    // A fresh paint context on the target, covering all of it.
    LPaintContext& Context() { return m_context; }
    cairo_t* Cairo() const { return m_pCairo; }
    // Paints the control through its own paint path (its view, dimming, clip) onto the
    // target, its whole pixel size as the dirty rectangle.
    void Paint(LPaintControl& control);

    std::vector<PaintOp> ops;
    std::vector<PaintOp> Of(PaintOp::Kind kind) const;
    std::vector<PaintOp> Texts() const { return Of(PaintOp::kText); }
    std::vector<PaintOp> Fills() const { return Of(PaintOp::kFill); }
    std::vector<PaintOp> Strokes() const { return Of(PaintOp::kStroke); }
    void Clear() { ops.clear(); }

    void WillDrawText(const LPaintContext& context, const char* text, float x, float y, float width,
                      float height, const LDrawTextFormat& format) override;

private:
    static cairo_surface_t* SharedObserver();
    static void OnFill(cairo_surface_t*, cairo_surface_t*, void* data);
    static void OnStroke(cairo_surface_t*, cairo_surface_t*, void* data);
    static void OnPaint(cairo_surface_t*, cairo_surface_t*, void* data);
    static void OnGlyphs(cairo_surface_t*, cairo_surface_t*, void* data);
    void RecordPath(PaintOp::Kind kind);
    void ReadSource(PaintOp& op) const;

    cairo_t* m_pCairo = nullptr;
    LPaintContext m_context;
};

} // namespace paint_test

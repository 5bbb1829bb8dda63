#pragma once
// A surface for the layout engine's tests: it keeps the surface contract (metrics, the
// paint context's font and colour slots, the drawing operations) and records every page
// start and end, text box, fill, line, stroke and image, with simple exact metrics, so
// that tests check geometry to the pixel.
//
// Metrics: a font of program size p (its point size times 17/13, rounded) draws every
// character (code point) p/2 pixels wide and every line p pixels high. Text wrapped in a
// width breaks between any two characters, as many to a line as fit (at least one); "\n"
// and "\r\n" break lines. An empty text measures 0 x 0.
//
// The kind says which real surface it stands for: the PDF writer (float metrics, fonts
// scaled by pixelsPerInch / 72) or the printer and thumbnail surfaces (int page size,
// double metrics, fonts scaled by scale, unprintable offsets).

#include "app/print/LReportSurface.h"

#include <string>
#include <type_traits>
#include <vector>

namespace print_test {

struct RecordedOp {
    enum Kind {
        kStartPage,
        kEndPage,
        kText,
        kFill,
        kLine,
        kStroke,
        kPenColour,
        kStrokeRect,
        kImage,
    };
    Kind kind = kText;
    int page = 0;
    // Text box, fill, stroked rectangle, image; a line from (x, y) to (x2, y2); an
    // image's own size in (x2, y2).
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double x2 = 0;
    double y2 = 0;
    std::string text;
    LDrawTextFormat format;
    // The text colour for text, the brush for fills, the pen for strokes and lines.
    LGuiColorAlpha colour;
    // The current font of a text: face, program size, weight, italic.
    std::string face;
    int fontSize = 0;
    int fontWeight = 0;
    bool italic = false;
    float penWidth = 0;
    bool dashed = false;
};

// The program size of a font: its point size times 17/13, rounded.
int ProgramSize(const LGuiFont& font);
std::string FaceOf(const LGuiFont& font);

// The recording itself, whatever the kind.
class Recorder {
public:
    // The text's size with the current font, as MeasureText answers it.
    void Measure(const LGuiFont& font, float& width, float& height, const char* text,
                 const LBoundingBox2T<float>& box, const LDrawTextFormat& format) const;
    void Record(RecordedOp op);

    // Every operation in order, and the ones of one kind.
    std::vector<RecordedOp> ops;
    std::vector<RecordedOp> Of(RecordedOp::Kind kind) const;
    std::vector<RecordedOp> Texts() const { return Of(RecordedOp::kText); }
    std::vector<RecordedOp> Fills() const { return Of(RecordedOp::kFill); }
    void Clear() { ops.clear(); }

    // Pages begun (numbered from 1), pages open now, and drawing done with no page open.
    int pagesStarted = 0;
    int openPages = 0;
    int drawnOutsidePage = 0;
};

template <LReportSurfaceKind K>
class RecordingSurfaceOf : public Recorder {
public:
    static constexpr LReportSurfaceKind kKind = K;
    using PageExtent = std::conditional_t<K == kLReportSurfacePDF, float, int>;
    using Resolution = std::conditional_t<K == kLReportSurfacePDF, float, double>;

    // An A4 page at 72 pixels per inch.
    RecordingSurfaceOf() = default;
    RecordingSurfaceOf(PageExtent w, PageExtent h, Resolution ppi)
        : pageWidth(w), pageHeight(h), pixelsPerInch(ppi) {}

    PageExtent pageWidth = 595;
    PageExtent pageHeight = 842;
    Resolution pixelsPerInch = 72;
    double scale = 1;
    int unprintableLeft = 0;
    int unprintableTop = 0;
    LPaintContext context;
};

using RecordingPDF = RecordingSurfaceOf<kLReportSurfacePDF>;
using RecordingPrinter = RecordingSurfaceOf<kLReportSurfacePrinter>;

// What a recorded text op looks like, from the surface's current state.
RecordedOp TextOp(const LPaintContext& context, const char* text, int x, int y, int width,
                  int height, const LDrawTextFormat& format);

} // namespace print_test

template <LReportSurfaceKind K>
struct LReportSurfaceOps<print_test::RecordingSurfaceOf<K>> {
    using S = print_test::RecordingSurfaceOf<K>;
    using Op = print_test::RecordedOp;
    static constexpr LReportSurfaceKind kKind = K;

    static double Scale(const S& s) {
        if constexpr (K == kLReportSurfacePDF)
            return double(s.pixelsPerInch) / 72;
        else
            return s.scale;
    }
    static int UnprintableLeft(const S& s) {
        return K == kLReportSurfacePDF ? 0 : s.unprintableLeft;
    }
    static int UnprintableTop(const S& s) { return K == kLReportSurfacePDF ? 0 : s.unprintableTop; }

    static void StartPage(S& s) {
        ++s.pagesStarted;
        ++s.openPages;
        Op op;
        op.kind = Op::kStartPage;
        s.Record(op);
    }
    static void EndPage(S& s) {
        Op op;
        op.kind = Op::kEndPage;
        s.Record(op);
        --s.openPages;
    }
    static void MeasureText(S& s, float& width, float& height, const char* text,
                            const LBoundingBox2T<float>& box, const LDrawTextFormat& format) {
        s.Measure(s.context.font, width, height, text, box, format);
    }
    // Its measures know no lines: text is cut by measuring leading parts.
    static size_t MeasureFittingLength(S&, const char*, int, int) { return SIZE_MAX; }
    static void DrawText(S& s, const char* text, int x, int y, int width, int height,
                         const LDrawTextFormat& format) {
        s.Record(print_test::TextOp(s.context, text, x, y, width, height, format));
    }
    static void FillRect(S& s, const LGuiBrush& brush, float x, float y, float width,
                         float height) {
        Op op;
        op.kind = Op::kFill;
        op.x = x, op.y = y, op.width = width, op.height = height;
        op.colour = brush.colour;
        s.Record(op);
    }
    static void DrawLine(S& s, int x1, int y1, int x2, int y2) {
        Op op;
        op.kind = Op::kLine;
        op.x = x1, op.y = y1, op.x2 = x2, op.y2 = y2;
        op.colour = s.context.pen.colour;
        op.penWidth = s.context.pen.width;
        s.Record(op);
    }
    static void SetStroke(S& s, const LGuiSolidPen& pen) {
        s.context.pen = pen;
        Op op;
        op.kind = Op::kStroke;
        op.colour = pen.colour;
        op.penWidth = pen.width;
        op.dashed = pen.dashed;
        s.Record(op);
    }
    static void SetPenColor(S& s, LGuiColorRef colour) {
        s.context.pen.colour = LGuiColorAlpha(colour, 255);
        Op op;
        op.kind = Op::kPenColour;
        op.colour = s.context.pen.colour;
        s.Record(op);
    }
    static void StrokeRect(S& s, float x, float y, float width, float height) {
        Op op;
        op.kind = Op::kStrokeRect;
        op.x = x, op.y = y, op.width = width, op.height = height;
        op.colour = s.context.pen.colour;
        op.penWidth = s.context.pen.width;
        s.Record(op);
    }
    static void DrawImage(S& s, const LGuiImage& image, int x, int y, int width, int height) {
        Op op;
        op.kind = Op::kImage;
        op.x = x, op.y = y, op.width = width, op.height = height;
        int w = 0, h = 0;
        image.GetSize(w, h);
        op.x2 = w, op.y2 = h;
        s.Record(op);
    }
};

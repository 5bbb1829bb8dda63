#pragma once
// The PDF files of cairo's own PDF output, drawn by the same composers as LPDFWriter:
// the reference the program's writer is held against (text, fonts and the rendered
// pages), and the figure it is measured beside in the benchmarks. Tests and benchmarks
// only.

#include "app/print/LReportSurface.h"
#include "llib/graphics/LPDFWriter.h"

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace print_test {

class CairoReferencePDF : public LPaintSurface {
public:
    // The page size of the writer made with the same arguments, in the same units.
    CairoReferencePDF(const char* path, LPrint::PaperSize code);
    ~CairoReferencePDF() override;

    bool IsOpen() const { return m_pSurface != nullptr; }
    bool Finish();
    void StartPage();
    void EndPage();
    void SetPenColor(LGuiColorRef colour);

    LPaintContext context;
    float pageWidth = 0;
    float pageHeight = 0;
    float pixelsPerInch = 72;
    int openPages = 0;

private:
    cairo_surface_t* m_pSurface = nullptr;
};

} // namespace print_test

// The reference draws as the PDF writer does.
template <>
struct LReportSurfaceOps<print_test::CairoReferencePDF> {
    using S = print_test::CairoReferencePDF;
    static constexpr LReportSurfaceKind kKind = kLReportSurfacePDF;

    static double Scale(const S& s) { return double(s.pixelsPerInch) / 72; }
    static int UnprintableLeft(const S&) { return 0; }
    static int UnprintableTop(const S&) { return 0; }
    static void StartPage(S& s) {
        s.StartPage();
        s.context.bNoPixelCentre = true;
    }
    static void EndPage(S& s) { s.EndPage(); }
    static void MeasureText(S& s, float& width, float& height, const char* text,
                            const LBoundingBox2T<float>& box, const LDrawTextFormat& format) {
        LPaintSurface::MeasureText(s.context, width, height, text, box, format);
    }
    static size_t MeasureFittingLength(S& s, const char* text, int width, int height) {
        return LPaintSurface::MeasureFittingLength(s.context, text, float(width), float(height));
    }
    static void DrawText(S& s, const char* text, int x, int y, int width, int height,
                         const LDrawTextFormat& format) {
        LPaintSurface::DrawText(s.context, text, x, y, width, height, format.alignmentX,
                                format.alignmentY, format.wrapping, format.trimming);
    }
    static void FillRect(S& s, const LGuiBrush& brush, float x, float y, float width,
                         float height) {
        LPaintSurface::FillRect(s.context, brush, x, y, width, height);
    }
    static void DrawLine(S& s, int x1, int y1, int x2, int y2) {
        LPaintSurface::DrawLine(s.context, x1, y1, x2, y2);
    }
    static void SetStroke(S& s, const LGuiSolidPen& pen) { LPaintSurface::SetPen(s.context, pen); }
    static void SetPenColor(S& s, LGuiColorRef colour) { s.SetPenColor(colour); }
    static void StrokeRect(S& s, float x, float y, float width, float height) {
        LPaintSurface::StrokeRect(s.context, x, y, width, height);
    }
    static void DrawImage(S& s, const LGuiImage& image, int x, int y, int width, int height) {
        image.Draw(s.context.pPlatformContext, x, y, width, height);
    }
};

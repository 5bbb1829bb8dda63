#pragma once
// The surface contract of the print layout engine. Every block, table and composer is a
// template over its drawing surface S and is instantiated for three surfaces: LPDFWriter
// (a PDF file), LPrintSurface (a printer page, also behind the print preview) and
// TemplatePrintPreviewSurface (the bitmap thumbnail of an invoice style). A template may
// use nothing of a surface but what this header lists:
//
// Metrics, read directly: s.pageWidth, s.pageHeight (float on the PDF writer, int on
//    the others) and s.pixelsPerInch (float on the PDF writer, double on the others);
//    through this header LReportSurfaceScale, LReportSurfaceUnprintableLeft and
//    LReportSurfaceUnprintableTop (the PDF writer has no unprintable offsets).
// The paint context's three slots, set directly: s.context.font is the current font
//    every text call draws and measures with, s.context.previousFont the one saved-font
//    slot, s.context.textColor the text colour. Select and restore fonts with
//    LReportSelectFont / LReportRestoreFont (one slot: a block that selects a second font
//    before restoring brings back its first font, not its caller's), set colours with
//    LReportSetTextColor. Each block states which font it leaves current; later blocks
//    may rely on it.
// Drawing through the LReportSurface... functions below: measure and draw text, fill
//    rectangles, lines, the stroke, stroked rectangles, images, page start and end.
//
// Positions are integer surface pixels from the top-left corner of the page (on a
// printer, of its printable area), y downwards. A length in inches becomes pixels as
// LReportPixels: trunc(inches x pixelsPerInch), each term truncated before terms are
// added. Font sizes are program units (size / (17/13) is the point size); a font made
// from a size p gets LReportScaledFontSize(s, p), p times the surface's scale rounded
// half away from zero (LReportMakeFont builds it). The scale is the printer's or the
// thumbnail's own, and on the PDF writer its pixels per inch / 72 (1 for desktop files).
//
// Composers are overloads template <class S> void PrintingFunction(S&, Data&) for each
// printer-data class (LReportPrinterData.h); printing reaches the LPrintSurface one
// through LPrintFunctionTemplate. The page sequence is in LReportLayoutData.h, the text
// primitives in LReportDrawText.h.
//
// Each real surface reaches the paint layer through LReportSurfaceOps<S>; a test surface
// that records what is drawn specialises LReportSurfaceOps for its own type.

#include "llib/graphics/LDrawTextFormat.h"
#include "llib/graphics/LGeometry.h"
#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LGuiFont.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/graphics/LPDFWriter.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPrintSurface.h"
#include "llib/graphics/TemplatePrintPreviewSurface.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

// What a surface is, where the engine's behaviour differs between surfaces: the scale
// of fonts, the unprintable offsets, how pages start, and transparent text (wrapped when
// right-aligned and moved for a closing parenthesis only on PDF).
enum LReportSurfaceKind : int {
    kLReportSurfacePDF = 0,
    kLReportSurfacePrinter = 1,
    kLReportSurfaceThumbnail = 2,
};

// The paint-layer operations of the three real surfaces.
template <class S>
struct LReportSurfaceOps {
    static_assert(std::is_base_of_v<LPaintSurface, S>, "not a surface of the layout engine");

    static constexpr LReportSurfaceKind kKind = std::is_same_v<S, LPDFWriter> ? kLReportSurfacePDF
                                                : std::is_base_of_v<TemplatePrintPreviewSurface, S>
                                                    ? kLReportSurfaceThumbnail
                                                    : kLReportSurfacePrinter;

    // The factor of font sizes. The PDF writer's is its resolution over 72, so a PDF
    // drawn at 150 pixels per inch has text of the same size on paper as one at 72.
    static double Scale(const S& s) {
        if constexpr (kKind == kLReportSurfacePDF)
            return double(s.pixelsPerInch) / kPointsPerInch;
        else
            return s.scale;
    }
    static int UnprintableLeft(const S& s) {
        if constexpr (kKind == kLReportSurfacePDF)
            return 0;
        else
            return s.unprintableLeft;
    }
    static int UnprintableTop(const S& s) {
        if constexpr (kKind == kLReportSurfacePDF)
            return 0;
        else
            return s.unprintableTop;
    }

    // The PDF writer and the thumbnail start their pages on pixel centres (a half-pixel
    // shift), so lines are not shifted again there; the printer's pages are not shifted.
    static void StartPage(S& s) {
        s.StartPage();
        s.context.bNoPixelCentre = kKind != kLReportSurfacePrinter;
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

private:
    static constexpr double kPointsPerInch = 72;
};

template <class S>
inline constexpr LReportSurfaceKind LReportSurfaceKindOf = LReportSurfaceOps<S>::kKind;

// Metrics.
template <class S>
double LReportSurfaceScale(const S& s) {
    return LReportSurfaceOps<S>::Scale(s);
}
template <class S>
int LReportSurfaceUnprintableLeft(const S& s) {
    return LReportSurfaceOps<S>::UnprintableLeft(s);
}
template <class S>
int LReportSurfaceUnprintableTop(const S& s) {
    return LReportSurfaceOps<S>::UnprintableTop(s);
}
// trunc(inches x pixelsPerInch); terms are converted one by one, before they are added.
template <class S>
int LReportPixels(const S& s, double inches) {
    return int(inches * s.pixelsPerInch);
}

// Pages.
template <class S>
void LReportSurfaceStartPage(S& s) {
    LReportSurfaceOps<S>::StartPage(s);
}
template <class S>
void LReportSurfaceEndPage(S& s) {
    LReportSurfaceOps<S>::EndPage(s);
}

// Text in s.context.font and s.context.textColor.
template <class S>
void LReportSurfaceMeasureText(S& s, float& width, float& height, const char* text,
                               const LBoundingBox2T<float>& box, const LDrawTextFormat& format) {
    LReportSurfaceOps<S>::MeasureText(s, width, height, text, box, format);
}
// The leading bytes of the text whose lines wrapped in width lie within height; SIZE_MAX
// when the surface cannot tell (text that is not valid UTF-8).
template <class S>
size_t LReportSurfaceMeasureFittingLength(S& s, const char* text, int width, int height) {
    return LReportSurfaceOps<S>::MeasureFittingLength(s, text, width, height);
}
template <class S>
void LReportSurfaceDrawText(S& s, const char* text, int x, int y, int width, int height,
                            const LDrawTextFormat& format) {
    LReportSurfaceOps<S>::DrawText(s, text, x, y, width, height, format);
}

// Fills, lines and the stroke.
// A solid, opaque fill: the only kind of decoration an invoice style draws.
template <class S>
void LReportSurfaceFillSolid(S& s, LGuiColorRef colour, float x, float y, float width,
                             float height) {
    LReportSurfaceOps<S>::FillRect(s, LGuiSolidBrush(colour, 255), x, y, width, height);
}
template <class S>
void LReportSurfaceDrawLine(S& s, int x1, int y1, int x2, int y2) {
    LReportSurfaceOps<S>::DrawLine(s, x1, y1, x2, y2);
}
template <class S>
void LReportSurfaceSetStroke(S& s, const LGuiSolidPen& pen) {
    LReportSurfaceOps<S>::SetStroke(s, pen);
}
template <class S>
void LReportSurfaceSetPenColor(S& s, LGuiColorRef colour) {
    LReportSurfaceOps<S>::SetPenColor(s, colour);
}
template <class S>
void LReportSurfaceStrokeRect(S& s, float x, float y, float width, float height) {
    LReportSurfaceOps<S>::StrokeRect(s, x, y, width, height);
}

// The whole image scaled into the rectangle, its aspect not kept.
template <class S>
void LReportSurfaceDrawImage(S& s, const LGuiImage& image, int x, int y, int width, int height) {
    LReportSurfaceOps<S>::DrawImage(s, image, x, y, width, height);
}

// A size of the program's font unit as the surface draws it: times the surface's scale,
// rounded half away from zero.
template <class S>
int LReportScaledFontSize(const S& s, double size) {
    double scaled = size * LReportSurfaceScale(s);
    return int(scaled < 0 ? std::ceil(scaled - 0.5) : std::floor(scaled + 0.5));
}

// A font of the engine: size in program units (already scaled), weight 400 or 700 (any
// 100-900), face name; never underlined.
inline LGuiFont LReportMakeFont(int size, int weight, bool italic, const char* face) {
    return LGuiFont(float(size), weight, 0, false, italic, face, false);
}

// Selecting parks the current font in the one saved slot; restoring brings it back.
template <class S>
void LReportSelectFont(S& s, const LGuiFont& font) {
    s.context.previousFont.SetFont(s.context.font);
    s.context.font.SetFont(font);
}
template <class S>
void LReportRestoreFont(S& s) {
    s.context.font.SetFont(s.context.previousFont);
}

// The text colour, always opaque.
template <class S>
void LReportSetTextColor(S& s, LGuiColorRef colour) {
    s.context.textColor = LGuiColorAlpha(colour, 255);
}
template <class S>
void LReportSetTextColorBlack(S& s) {
    s.context.textColor = LGuiColorAlpha(0, 0, 0, 255);
}

/*
 * Draws a PDF file directly through cairo, behind a drawing context measured in the pixels of a
 * paper size. The constructor opens the file and scales the context; drawing then goes between
 * StartPage and EndPage, and Finish closes the file and tells whether it was written whole. If the
 * constructor returns early, no surface is kept and Finish gives false.
 */
#include "tests/app/print/CairoReferencePDF.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

namespace print_test {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
constexpr double kPixelCentre = 0.5;
} // namespace

CairoReferencePDF::CairoReferencePDF(const char* path, LPrint::PaperSize code) {
    double widthMm = 0, heightMm = 0;
    if (!LPrint::PaperSizeGetDimensionsMillimetres(code, widthMm, heightMm))
        return;
    float ppi = float(LPrint::PaperSizeGetPixelsPerInch(code));
    // At 300 pixels per inch, for example, 210 mm becomes 210 / 25.4 * 300 = 2480 after rounding.
    pageWidth = float(std::round(widthMm / kMillimetresPerInch * ppi));
    pageHeight = float(std::round(heightMm / kMillimetresPerInch * ppi));
    pixelsPerInch = ppi;
    cairo_surface_t* surface = cairo_pdf_surface_create(
        path, LPaperSizeMillimetresToPoints(widthMm), LPaperSizeMillimetresToPoints(heightMm));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, kLPDFTitle);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, kLPDFCreator);
    cairo_t* cr = cairo_create(surface);
    // Points per pixel, so callers draw in pixels while the file is in points: 72 / 300 = 0.24.
    context.deviceScale = kPointsPerInch / pixelsPerInch;
    cairo_scale(cr, context.deviceScale, context.deviceScale);
    context.pPlatformContext = cr;
    context.clientWidth = pageWidth;
    context.clientHeight = pageHeight;
    m_pSurface = surface;
}

CairoReferencePDF::~CairoReferencePDF() {
    Finish();
}

bool CairoReferencePDF::Finish() {
    if (!m_pSurface)
        return false;
    cairo_destroy(context.pPlatformContext);
    // Null turns later StartPage and EndPage calls into no-ops.
    context.pPlatformContext = nullptr;
    cairo_surface_finish(m_pSurface);
    // Read after the finish, which writes out the remaining data and can itself fail.
    bool whole = cairo_surface_status(m_pSurface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_pSurface);
    m_pSurface = nullptr;
    return whole;
}

void CairoReferencePDF::StartPage() {
    if (cairo_t* cr = context.pPlatformContext) {
        cairo_save(cr);
        // Moves whole-number coordinates onto pixel centres.
        cairo_translate(cr, kPixelCentre, kPixelCentre);
        ++openPages;
    }
}

void CairoReferencePDF::EndPage() {
    if (cairo_t* cr = context.pPlatformContext) {
        cairo_translate(cr, -kPixelCentre, -kPixelCentre);
        cairo_restore(cr);
        cairo_show_page(cr);
        --openPages;
    }
}

void CairoReferencePDF::SetPenColor(LGuiColorRef colour) {
    context.pen.colour = LGuiColorAlpha(colour, 255);
}

} // namespace print_test

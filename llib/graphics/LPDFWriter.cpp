#include "llib/graphics/LPDFWriter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <utility>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
constexpr double kPixelCentre = 0.5;

} // namespace

LPDFWriter::LPDFWriter(const char* path, LPrint::PaperSize code) {
    // The code's size and resolution; a code without a size has no page.
    double widthMm = 0, heightMm = 0;
    if (!LPrint::PaperSizeGetDimensionsMillimetres(code, widthMm, heightMm))
        return;
    float ppi = float(LPrint::PaperSizeGetPixelsPerInch(code));
    pageWidth = float(std::round(widthMm / kMillimetresPerInch * ppi));
    pageHeight = float(std::round(heightMm / kMillimetresPerInch * ppi));
    pixelsPerInch = ppi;
    // The file.
    Open(path, widthMm, heightMm);
}

LPDFWriter::LPDFWriter(const char* path, LPaperSizeID id, LPaperSizeOrientation orientation,
                       float ppi) {
    // The resolution.
    if (!(ppi > 0))
        return;
    pixelsPerInch = ppi;
    // The paper, A4 when the id has no size.
    uint64_t width = 0, height = 0;
    LPaperSizeGetPhysicalDimensionsInPixels(id, uint64_t(ppi), width, height);
    if (width == 0 || height == 0) {
        id = kLPaperSizeA4;
        LPaperSizeGetPhysicalDimensionsInPixels(id, uint64_t(ppi), width, height);
    }
    double widthMm = 0, heightMm = 0;
    LPaperSizeGetPhysicalDimensionsMm(id, widthMm, heightMm);
    // Landscape exchanges the sides.
    if (orientation == kLPaperLandscape) {
        std::swap(width, height);
        std::swap(widthMm, heightMm);
    }
    pageWidth = float(width);
    pageHeight = float(height);
    // The file.
    Open(path, widthMm, heightMm);
}

LPDFWriter::~LPDFWriter() {
    Finish();
}

void LPDFWriter::Open(const char* path, double widthMm, double heightMm) {
    if (!path || !path[0] || widthMm <= 0 || heightMm <= 0)
        return;
    cairo_surface_t* surface = cairo_pdf_surface_create(
        path, LPaperSizeMillimetresToPoints(widthMm), LPaperSizeMillimetresToPoints(heightMm));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, kLPDFTitle);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, kLPDFCreator);
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        return;
    }
    // Drawing is in pixels of the resolution.
    context.deviceScale = kPointsPerInch / pixelsPerInch;
    cairo_scale(cr, context.deviceScale, context.deviceScale);
    context.pPlatformContext = cr;
    context.clientWidth = pageWidth;
    context.clientHeight = pageHeight;
    m_pSurface = surface;
}

bool LPDFWriter::Finish() {
    if (!m_pSurface)
        return false;
    bool whole = cairo_status(context.pPlatformContext) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(context.pPlatformContext);
    context.pPlatformContext = nullptr;
    cairo_surface_finish(m_pSurface);
    whole = whole && cairo_surface_status(m_pSurface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_pSurface);
    m_pSurface = nullptr;
    return whole;
}

void LPDFWriter::StartPage() {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    cairo_save(cr);
    cairo_translate(cr, kPixelCentre, kPixelCentre);
    ++openPages;
}

void LPDFWriter::EndPage() {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    cairo_translate(cr, -kPixelCentre, -kPixelCentre);
    cairo_restore(cr);
    cairo_show_page(cr);
    --openPages;
}

void LPDFWriter::SetPenColor(LGuiColorRef colour) {
    context.pen.colour = LGuiColorAlpha(colour, 255);
}

/*
 * Lends the painter's own drawing context to print code, so that what a page draws lands directly
 * in the painter's bitmap. EndPage takes back the shift that StartPage made, so the two must be
 * called in pairs.
 */
#include "llib/graphics/TemplatePrintPreviewSurface.h"

#include <cairo.h>

namespace {

// Whole cairo coordinates lie on pixel edges; moved by half a pixel, a line one pixel wide fills
// one row instead of half covering two.
constexpr double kPixelCentre = 0.5;

} // namespace

TemplatePrintPreviewSurface::TemplatePrintPreviewSurface(LImageBufferPainter& painter)
    : m_pPainter(&painter) {
    pageWidth = width = painter.width;
    pageHeight = height = painter.height;
}

void TemplatePrintPreviewSurface::StartPage() {
    const LPaintContext& bitmap = m_pPainter->context;
    // The cairo context is shared, not a new one, so the shift below also moves what the painter
    // itself draws until EndPage.
    context.pPlatformContext = bitmap.pPlatformContext;
    context.clientX = bitmap.clientX;
    context.clientY = bitmap.clientY;
    context.clientWidth = bitmap.clientWidth;
    context.clientHeight = bitmap.clientHeight;
    if (context.pPlatformContext)
        cairo_translate(context.pPlatformContext, kPixelCentre, kPixelCentre);
}

void TemplatePrintPreviewSurface::EndPage() {
    if (context.pPlatformContext)
        cairo_translate(context.pPlatformContext, -kPixelCentre, -kPixelCentre);
}

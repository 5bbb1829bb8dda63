/*
 * Turns the pages a composer starts into separate white bitmaps and lends the surface's drawing
 * context to the one being drawn. StartPage appends a page, gives it a painter and copies that
 * painter's cairo context into the surface; EndPage drops the painter and clears the context
 * again. A page's painter therefore exists only while the page is open, and both EndPage and the
 * destructor go by that.
 */
#include "llib/qt/LPrintPreviewSurface.h"

#include "llib/graphics/LPaperSize.h"

#include <QWidget>

#include <cairo.h>

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;

} // namespace

LPrintPreviewSurface::LPrintPreviewSurface(QWidget* view, LPrintPreviewPages& pages, int paperSize)
    : m_pView(view), m_pPages(&pages), m_paperSize(paperSize) {}

LPrintPreviewSurface::~LPrintPreviewSurface() {
    if (!m_pPages->empty() && m_pPages->back()->pPainter)
        EndPage(*m_pPages->back());
}

void LPrintPreviewSurface::PagePixels(int paperSize, double pixelsPerInch, int& width,
                                      int& height) {
    double widthMm = 0, heightMm = 0;
    if (!LPrint::PaperSizeGetDimensionsMillimetres(static_cast<LPrint::PaperSize>(paperSize),
                                                   widthMm, heightMm)) {
        widthMm = kA4WidthMm;
        heightMm = kA4HeightMm;
    }
    // The cast cuts the fraction off: the A4 height at 72 is 297 / 25.4 * 72 = 841.9 and gives
    // 841.
    width = int(widthMm / kMillimetresPerInch * pixelsPerInch);
    height = int(heightMm / kMillimetresPerInch * pixelsPerInch);
}

void LPrintPreviewSurface::StartPage() {
    m_pPages->push_back(std::make_unique<LPrintPreviewPage>());
    StartPage(*m_pPages->back());
}

void LPrintPreviewSurface::EndPage() {
    if (!m_pPages->empty())
        EndPage(*m_pPages->back());
}

void LPrintPreviewSurface::StartPage(LPrintPreviewPage& page) {
    // Sharp on a high-density screen: the page has as many pixels as the screen shows.
    const double factor = m_pView ? m_pView->devicePixelRatioF() : 1.0;
    // A ratio of 1.5 gives 108 pixels per inch and a scale of 1.5; at 1 or below the inherited
    // values stay in force.
    if (factor > 1.0 && factor * kPointsPerInch > 0) {
        pixelsPerInch = factor * kPointsPerInch;
        scale = pixelsPerInch / kPointsPerInch;
    }
    page.pixelRatio = pixelsPerInch / kPointsPerInch;
    PagePixels(m_paperSize, pixelsPerInch, pageWidth, pageHeight);
    width = pageWidth;
    height = pageHeight;
    page.pPainter = std::make_unique<LImagePainter>(page.image);
    if (!page.pPainter->CreateContext(pageWidth, pageHeight))
        return;
    const LPaintContext& bitmap = page.pPainter->context;
    context.pPlatformContext = bitmap.pPlatformContext;
    context.clientX = 0;
    context.clientY = 0;
    context.clientWidth = pageWidth;
    context.clientHeight = pageHeight;
    cairo_t* cr = context.pPlatformContext;
    // Save and restore keep the white source from staying set for the composer's own drawing.
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);
    ++openPages;
    ++pagesStarted;
}

void LPrintPreviewSurface::EndPage(LPrintPreviewPage& page) {
    if (!page.pPainter)
        return;
    // The painter gives its bitmap to the page's image as it goes.
    const bool drawn = page.pPainter->context.pPlatformContext != nullptr;
    // The context was looked at first because it goes with the painter. Only a page that got a
    // context was counted as open, so only such a page is counted down.
    page.pPainter.reset();
    context.pPlatformContext = nullptr;
    if (drawn)
        --openPages;
}

/*
 * Shows a print job one page at a time inside a scroll view. InitData runs the print function
 * against a preview surface built on the page list, UpdatePage picks one page by index, and
 * PaintScrolled measures and draws it. The current page is a raw pointer taken from that list.
 */
#include "llib/qt/LPrintPreviewControl.h"

#include "llib/graphics/LPrintSurface.h"

#include <algorithm>

namespace {

const LGuiColorRef kPageBackground(128, 128, 128);
const LGuiColorRef kNoPageBackground(100, 100, 100);

} // namespace

void LPrintPreviewControl::InitData() {
    if (!pPages || !pPrintFunction)
        return;
    // Dropped before clear, which could leave it pointing at a destroyed page; UpdatePage picks
    // the next one.
    pCurrentPage = nullptr;
    pPages->clear();
    LPrintPreviewSurface surface(PaintView(), *pPages, iPaperSize);
    pPrintFunction->Print(surface);
}

void LPrintPreviewControl::UpdatePage(int n) {
    pCurrentPage =
        pPages && n >= 0 && size_t(n) < pPages->size() ? (*pPages)[size_t(n)].get() : nullptr;
    Update();
}

bool LPrintPreviewControl::PageViewSize(const LPrintPreviewPage* page, int& width, int& height) {
    // A 1224 by 1584 image at ratio 2 gives 612 by 792. On failure the outputs stay as they were,
    // so the visible size preset by PaintScrolled holds.
    int pixelsWide = 0, pixelsHigh = 0;
    if (!page || !page->image.GetSize(pixelsWide, pixelsHigh) || page->pixelRatio <= 0)
        return false;
    // Whole pixels of the page at 72 pixels per inch, as a page recorded at ratio 1 has.
    width = int(pixelsWide / page->pixelRatio);
    height = int(pixelsHigh / page->pixelRatio);
    return true;
}

void LPrintPreviewControl::PaintScrolled(LPaintContext& context, int& height, int& width,
                                         bool measureOnly) {
    // The parameters hide the members width and height, hence the qualified names.
    const int visibleWidth = LPaintControl::width;
    const int visibleHeight = LPaintControl::height;
    int pageWidth = visibleWidth, pageHeight = visibleHeight;
    const bool hasImage = PageViewSize(pCurrentPage, pageWidth, pageHeight);
    if (measureOnly) {
        width = pageWidth;
        height = pageHeight;
        return;
    }
    const int margin = visibleWidth > pageWidth ? (visibleWidth - pageWidth) / 2 : 0;
    const float clientX = float(context.clientX), clientY = float(context.clientY);
    const float clientWidth = float(context.clientWidth),
                clientHeight = float(context.clientHeight);
    if (LPaintControl::view && LPaintControl::IsEnabled() && hasImage && context.pPlatformContext) {
        LPaintSurface::FillRectAA(context, kPageBackground, 255, clientX, clientY, clientWidth,
                                  clientHeight);
        const int scrollX = GetScrollOffsetX();
        // The page is centred only while unscrolled: 612 wide in 800 it gets margin 94, and the
        // width reported below is 612 + 188 = 800. Once scrolled, it moves left by the offset.
        const int x = scrollX != 0 ? -scrollX : margin;
        const int y = -GetScrollOffsetY();
        pCurrentPage->image.Draw(context.pPlatformContext, x, y, pageWidth, pageHeight);
    } else {
        LPaintSurface::FillRectAA(context, kNoPageBackground, 255, clientX, clientY, clientWidth,
                                  clientHeight);
    }
    width = pageWidth + 2 * margin;
    height = std::max(visibleHeight, pageHeight);
}

void LPrintPreviewControl::EvLButtonDown(int, int) {
    SetFocus();
}

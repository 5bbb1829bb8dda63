#pragma once
// The page view of the print preview: records every page of what is previewed once, then
// shows one stored page at a time, at its size on screen (its image divided by the ratio
// it was recorded at), centred at the top on grey while the view is wider, scrolled
// otherwise. Repainting and paging never run the print function.

#include "llib/qt/LPaintControlScrollable.h"
#include "llib/qt/LPrintPreviewSurface.h"

class LPrintFunction;

class LPrintPreviewControl : public LPaintControlScrollableTemplate<LPaintControlPrePaint> {
public:
    // Records every page into the list, replacing what it held.
    void InitData();
    // Shows page n from 0; none when the list has fewer pages.
    void UpdatePage(int n);
    void Prepaint(LPaintContext& context) override { PaintVisible(context); }
    void PaintScrolled(LPaintContext& context, int& height, int& width, bool measureOnly) override;
    void EvSize() override {}
    void EvLButtonDown(int x, int y) override;

    // The page's size on screen in view pixels; false without a page image.
    static bool PageViewSize(const LPrintPreviewPage* page, int& width, int& height);

    LPrintPreviewPages* pPages = nullptr;
    LPrintPreviewPage* pCurrentPage = nullptr;
    LPrintFunction* pPrintFunction = nullptr;
    int iPaperSize = 0;
};

#pragma once
// The recording surface of the print preview: every page a composer starts becomes a
// bitmap of its own, white, the paper's size at 72 pixels per inch times the page view's
// device pixel ratio (an A4 page is 595 x 841 pixels at ratio 1, 1190 x 1683 at 2). The
// pages are drawn once; showing them again only draws the stored images.

#include "llib/graphics/LGuiImage.h"
#include "llib/graphics/LImagePainter.h"
#include "llib/graphics/LPrintSurface.h"

#include <memory>
#include <vector>

class QWidget;

// One recorded page.
struct LPrintPreviewPage {
    // The painter while the page is being drawn.
    std::unique_ptr<LImagePainter> pPainter;
    LGuiImage image;
    // Image pixels per pixel of the page view: the page shows at image size / ratio.
    double pixelRatio = 1;
};

// The pages in order, owned.
using LPrintPreviewPages = std::vector<std::unique_ptr<LPrintPreviewPage>>;

class LPrintPreviewSurface : public LPrintSurface {
public:
    // The view's device pixel ratio sets the resolution; a null view records at 72.
    LPrintPreviewSurface(QWidget* view, LPrintPreviewPages& pages, int paperSize);
    // A page the composer left open is finished.
    ~LPrintPreviewSurface() override;

    // A new page appended to the list, and the end of the last one.
    void StartPage() override;
    void EndPage() override;
    void StartPage(LPrintPreviewPage& page);
    void EndPage(LPrintPreviewPage& page);

    // The page size in pixels of a paper code at a resolution; a code without a size
    // gives A4.
    static void PagePixels(int paperSize, double pixelsPerInch, int& width, int& height);

private:
    QWidget* m_pView;
    LPrintPreviewPages* m_pPages;
    int m_paperSize;
};

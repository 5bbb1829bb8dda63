#pragma once
// The print surface of the invoice-style thumbnails: every page is drawn into the one
// bitmap of an image-buffer painter (a second page draws over the first), at 72 pixels
// per inch and scale 1, without unprintable offsets, and shifted by half a pixel.

#include "llib/graphics/LImagePainter.h"
#include "llib/graphics/LPrintSurface.h"

class TemplatePrintPreviewSurface : public LPrintSurface {
public:
    // The page is the painter's bitmap (595 x 842 for an A4 thumbnail).
    explicit TemplatePrintPreviewSurface(LImageBufferPainter& painter);

    void StartPage() override;
    void EndPage() override;

private:
    LImageBufferPainter* m_pPainter;
};

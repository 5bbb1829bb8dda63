#pragma once
// A painted control that shows one image buffer at the control's size, transparent
// where it has none (the logo thumbnail of the logo page).

#include "llib/graphics/LImageBuffer.h"
#include "llib/qt/LPaintControl.h"

class LImageBufferControl : public LPaintControl {
public:
    LImageBufferControl() = default;
    ~LImageBufferControl() override;

    // Keeps its own copy of the image and redraws.
    void SetImageBuffer(const LImageBuffer& image);
    // The control is transparent wherever it has no image; this only redraws.
    void SetTransparent();
    void Paint(LPaintContext& context) override;

    LImageBuffer imageBuffer;
};

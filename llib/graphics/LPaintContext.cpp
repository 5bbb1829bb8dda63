/*
 * Sets up the default fonts of a drawing context and measures its drawing area in device pixels.
 */
#include "llib/graphics/LPaintContext.h"

#include "llib/graphics/LPaintView.h"

namespace {

// The system font at the point size whose program size is a whole number.
LGuiFont MakeDefaultFont() {
    float ratio = LMacFontSizeGetRatio();
    float size = float(int(kLSystemFontPointSize * ratio + 0.5f)) / ratio;
    LGuiFont font;
    font.CocoaFontCreate(nullptr, size, false, false, 0);
    return font;
}

} // namespace

// font is declared before previousFont, so it is ready to be copied here.
LPaintContext::LPaintContext() : font(MakeDefaultFont()), previousFont(font) {}

void LPaintContext::GetClientAreaDimensions(int& width, int& height) const {
    if (!pView) {
        width = int(clientWidth);
        height = int(clientHeight);
        return;
    }
    double viewWidth = 0, viewHeight = 0;
    pView->GetBoundsSize(viewWidth, viewHeight);
    width = int(viewWidth);
    height = int(viewHeight);
    double scale = LPaintViewGetBackingScaleFactor(pView);
    if (scale > 1) {
        // The size was already cut to whole units: 100.5 wide at scale 2 gives 200, not 201.
        width = int(width * scale);
        height = int(height * scale);
    }
}

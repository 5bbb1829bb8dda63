/*
 * A click reported by the swatch comes back to this same object, which opens the colour dialog at
 * its own position, repaints, and then tells the colour-changed listener.
 */
#include "llib/qt/LColorPickerControl.h"

LColorPickerControl::~LColorPickerControl() {
    DestroyPaintControl();
}

void LColorPickerControl::Init(LMacWindow& owner, int id) {
    LPaintControl::Init(owner, id);
    pListener = this;
}

bool LColorPickerControl::EvColorSwatchClicked(QWidget* clicked, int, int) {
    if (IsDisabled())
        return false;
    int x = 0, y = 0;
    GetPositionRealWindowPixels(x, y);
    color.OpenColorPickerDialog(window, x, y);
    Update();
    if (pColorChangedListener)
        pColorChangedListener->EvColorChanged(clicked);
    return true;
}

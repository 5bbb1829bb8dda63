#pragma once
// A painted colour field: one colour inside a two-pixel border. A click completed on it
// is told to its listener; LColorPickerControl (LColorPickerControl.h) is its own
// listener and opens the colour panel.

#include "llib/qt/LPaintControl.h"

class LColorSwatchListener {
public:
    virtual ~LColorSwatchListener() = default;
    // x, y in pixels of the control; whether the click was used.
    virtual bool EvColorSwatchClicked(QWidget* view, int x, int y) = 0;
};

class LColorSwatch : public LPaintControl {
public:
    // Black in Qt's light grey border; painted opaque even when disabled.
    LColorSwatch();
    ~LColorSwatch() override;

    void EvMouseOut() override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void Paint(LPaintContext& context) override;

    LColorSwatchListener* pListener = nullptr;
    LGuiColor color;
    LGuiColor borderColor;
};

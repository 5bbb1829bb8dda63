#pragma once
// A colour swatch that is its own listener: a click opens the colour panel on its colour
// and repaints with the colour chosen.

#include "llib/qt/LColorSwatch.h"

// Told when the control's colour was chosen anew.
class LColorChangedListener {
public:
    virtual ~LColorChangedListener() = default;
    virtual void EvColorChanged(QWidget* view) = 0;
};

class LColorPickerControl : public LColorSwatch, public LColorSwatchListener {
public:
    ~LColorPickerControl() override;

    // Binds to the paint control of that id and listens to itself.
    void Init(LMacWindow& window, int id) override;
    // A disabled control answers false and opens nothing.
    bool EvColorSwatchClicked(QWidget* view, int x, int y) override;

    LColorChangedListener* pColorChangedListener = nullptr;
};

#pragma once
// The colour panel of the window system, which LGuiColor::OpenColorPickerDialog runs. The
// window system installs it; without one (the background service, tests) the panel
// shows nothing and leaves every colour as it was.

#include "llib/graphics/LGuiColor.h"

class LGuiColorPanel {
public:
    virtual ~LGuiColorPanel() = default;
    // Runs the panel modally over the window (alone without one), preset to the colour;
    // writes a picked colour into it.
    virtual void Run(LWindow* window, LGuiColor& colour) = 0;
    // The window the view is bound to; null when it has none.
    virtual LWindow* GetViewWindow(const LPaintView* view) = 0;
};

// Installs the panel (null: none); it stays the caller's and must outlive its use.
void LGuiSetColorPanel(LGuiColorPanel* panel);

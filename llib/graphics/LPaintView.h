#pragma once
// What the drawing layer needs of the window framework: a painted view on screen, and
// the answers that belong to no particular view (main screen, system colours). The
// window framework implements both; without one (the background service, PDF and
// bitmap drawing, tests) the defaults here hold.

#include "llib/graphics/LGuiColor.h"

class LGuiFont;

class LPaintView {
public:
    virtual ~LPaintView() = default;
    // The view's size in points.
    virtual void GetBoundsSize(double& width, double& height) const = 0;
    // Device pixels per point on the screen of the view's window.
    virtual double GetBackingScaleFactor() const = 0;
    virtual void SetNeedsDisplay() = 0;
    // Replaces font with one like the control's font; false when there is none.
    virtual bool GetControlFont(LGuiFont& font) const = 0;
};

class LGuiSystemServices {
public:
    virtual ~LGuiSystemServices() = default;
    virtual double GetMainScreenBackingScaleFactor() const;
    virtual LGuiColor GetWindowBackgroundColor() const;
    virtual LGuiColor GetKeyboardFocusIndicatorColor() const;
    // The text of labels on a window's frame; black without a window system.
    virtual LGuiColor GetWindowFrameTextColor() const;
};

// Installs the window framework's answers (null goes back to the defaults). The
// services object stays the caller's and must outlive its use.
void LGuiSetSystemServices(const LGuiSystemServices* services);
const LGuiSystemServices& LGuiGetSystemServices();

// The view's backing scale factor, or the main screen's without a view; never below 1.
double LPaintViewGetBackingScaleFactor(const LPaintView* view);

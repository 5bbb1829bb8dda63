#pragma once
// The drawing layer's questions about the screen and the system colours, answered from
// Qt. The desktop installs one for its lifetime after the application object exists.

#include "llib/graphics/LPaintView.h"
#include "llib/qt/LCocoaColorPicker.h"

class LQtGuiSystemServices : public LGuiSystemServices {
public:
    LQtGuiSystemServices();
    ~LQtGuiSystemServices() override;
    LQtGuiSystemServices(const LQtGuiSystemServices&) = delete;
    LQtGuiSystemServices& operator=(const LQtGuiSystemServices&) = delete;

    // 1: framework pixels are Qt's logical pixels.
    double GetMainScreenBackingScaleFactor() const override;
    LGuiColor GetWindowBackgroundColor() const override;
    LGuiColor GetKeyboardFocusIndicatorColor() const override;
    LGuiColor GetWindowFrameTextColor() const override;

private:
    // The colour panel of LGuiColor::OpenColorPickerDialog, for the same lifetime.
    LCocoaColorPanel m_colorPanel;
};

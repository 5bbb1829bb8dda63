#pragma once
// The colour panel: Qt's colour dialog asked through the question seam, run modally over
// a view's window, optionally offering up to 16 custom colours. OK chooses the panel's
// colour; Cancel or closing the dialog keeps the colour as it was.

#include "llib/graphics/LGuiColorPanel.h"

class QWidget;

inline constexpr int kLColorPickerMaxCustomColors = 16;

class LCocoaColorPicker {
public:
    // Runs the panel over the view's window (alone without one) preset to the colour; a
    // chosen colour is written back, each component x 65535, truncated. Answers true.
    bool Open(QWidget* forView, LGuiColor& colour);

    // The view the panel runs for, during Open only.
    QWidget* view = nullptr;
    // Custom colours are offered only for a count of 1 to 16.
    int customColorCount = 0;
    LGuiColor customColors[kLColorPickerMaxCustomColors];
};

// LGuiColor::OpenColorPickerDialog's panel on the desktop: LCocoaColorPicker without
// custom colours. Installs itself for its lifetime.
class LCocoaColorPanel : public LGuiColorPanel {
public:
    LCocoaColorPanel();
    ~LCocoaColorPanel() override;
    LCocoaColorPanel(const LCocoaColorPanel&) = delete;
    LCocoaColorPanel& operator=(const LCocoaColorPanel&) = delete;

    void Run(LWindow* window, LGuiColor& colour) override;
    LWindow* GetViewWindow(const LPaintView* view) override;
};

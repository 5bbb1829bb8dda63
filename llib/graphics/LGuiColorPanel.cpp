/*
 * Routes each colour picker call to the one installed panel, held in an atomic pointer shared by
 * the whole process. The view overload first asks the panel for the view's window, then joins the
 * common path.
 */
#include "llib/graphics/LGuiColorPanel.h"

#include <atomic>

namespace {

std::atomic<LGuiColorPanel*> gPanel{nullptr};

} // namespace

void LGuiSetColorPanel(LGuiColorPanel* panel) {
    gPanel.store(panel);
}

bool LGuiColor::OpenColorPickerDialog(LWindow* window, int, int) {
    if (LGuiColorPanel* panel = gPanel.load())
        panel->Run(window, *this);
    return true;
}

bool LGuiColor::OpenColorPickerDialog(LWindow* window) {
    return OpenColorPickerDialog(window, 0, 0);
}

bool LGuiColor::OpenColorPickerDialog(const LPaintView* view) {
    LGuiColorPanel* panel = gPanel.load();
    return OpenColorPickerDialog(panel ? panel->GetViewWindow(view) : nullptr, 0, 0);
}

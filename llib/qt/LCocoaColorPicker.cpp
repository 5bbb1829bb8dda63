/*
 * Puts a colour question to the user through LGuiAsk and turns the answer's fractional components
 * back into 16-bit channels. The panel registers itself when constructed, and its Run makes a new
 * picker for each request, which changes the caller's colour only when the answer's choice is 0.
 */
#include "llib/qt/LCocoaColorPicker.h"

#include "llib/graphics/LPaintView.h"
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LMacWindow.h"

#include <QWidget>

namespace {

constexpr double kChannelRange = 65535;

// Clamps before converting, because a double outside the target's range has no defined integer
// value: 0.5 gives 32767 (32767.5 truncated), 1.2 gives 65535.
uint16_t Channel16(double component) {
    if (component <= 0)
        return 0;
    return component >= 1 ? uint16_t(kChannelRange) : uint16_t(component * kChannelRange);
}

} // namespace

bool LCocoaColorPicker::Open(QWidget* forView, LGuiColor& colour) {
    view = forView;
    LGuiQuestion question;
    question.kind = LGuiQuestionKind::kColour;
    question.colour = colour;
    if (customColorCount >= 1 && customColorCount <= kLColorPickerMaxCustomColors)
        question.customColours.assign(customColors, customColors + customColorCount);
    LMacWindow* window = view ? LMacWindow::FromWidget(view) : nullptr;
    // The panel belongs over a window the user can see.
    if (window && (!window->IsWindowEnabled() || !window->IsWindowVisible()))
        window->ShowWindow(true);
    LGuiAnswer answer = LGuiAsk(window, question);
    if (answer.choice == 0) {
        colour.red = Channel16(answer.red);
        colour.green = Channel16(answer.green);
        colour.blue = Channel16(answer.blue);
    }
    view = nullptr;
    return true;
}

LCocoaColorPanel::LCocoaColorPanel() {
    LGuiSetColorPanel(this);
}

LCocoaColorPanel::~LCocoaColorPanel() {
    LGuiSetColorPanel(nullptr);
}

void LCocoaColorPanel::Run(LWindow* window, LGuiColor& colour) {
    LCocoaColorPicker picker;
    picker.Open(window ? window->hWindow : nullptr, colour);
}

LWindow* LCocoaColorPanel::GetViewWindow(const LPaintView* paintView) {
    // A cross-cast to the widget side of the view: a null view, or one that is not a widget, ends
    // as null.
    auto* widget = dynamic_cast<const QWidget*>(paintView);
    return widget ? LMacWindow::FromWidget(const_cast<QWidget*>(widget)) : nullptr;
}

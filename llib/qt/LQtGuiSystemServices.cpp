/*
 * Gives the drawing layer its system colours out of the application palette, looked up at each
 * call, so a palette change shows from the next question on. The object registers itself as the
 * system services when constructed.
 */
#include "llib/qt/LQtGuiSystemServices.h"

#include <QApplication>
#include <QPalette>

namespace {

LGuiColor FromRole(QPalette::ColorRole role) {
    QColor colour = QApplication::palette().color(role);
    return LGuiColor(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                     static_cast<uint8_t>(colour.blue()));
}

} // namespace

LQtGuiSystemServices::LQtGuiSystemServices() {
    LGuiSetSystemServices(this);
}

LQtGuiSystemServices::~LQtGuiSystemServices() {
    // Another services object may have been installed since; it then keeps its place.
    if (&LGuiGetSystemServices() == this)
        LGuiSetSystemServices(nullptr);
}

double LQtGuiSystemServices::GetMainScreenBackingScaleFactor() const {
    return 1;
}

LGuiColor LQtGuiSystemServices::GetWindowBackgroundColor() const {
    return FromRole(QPalette::Window);
}

LGuiColor LQtGuiSystemServices::GetWindowFrameTextColor() const {
    return FromRole(QPalette::WindowText);
}

LGuiColor LQtGuiSystemServices::GetKeyboardFocusIndicatorColor() const {
    return FromRole(QPalette::Highlight);
}

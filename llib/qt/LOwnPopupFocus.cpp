/*
 * Checks that the active window is a Qt::Popup whose parent widget lies in the given window; null
 * gives false.
 */
#include "llib/qt/LOwnPopupFocus.h"

#include <QApplication>
#include <QWidget>

bool LFocusInOwnPopup(const QWidget* window) {
    const QWidget* active = QApplication::activeWindow();
    return window && active && active != window && active->windowType() == Qt::Popup &&
           active->parentWidget() && active->parentWidget()->window() == window;
}

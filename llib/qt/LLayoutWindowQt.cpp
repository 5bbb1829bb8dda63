/*
 * Passes the layout engine's measuring, moving and showing calls straight on to one LMacWindow.
 * Only a reference is kept, so that window must outlive this object.
 */
#include "llib/qt/LLayoutWindowQt.h"

#include "llib/qt/LMacWindow.h"

float LLayoutWindowQt::CharWidthPixels() const {
    return window.fCharWidthPixels;
}

float LLayoutWindowQt::CharHeightPixels() const {
    return window.fCharHeightPixels;
}

void LLayoutWindowQt::MoveControlPixels(int id, int x, int y, int w, int h) {
    window.MoveControlPixels(id, x, y, w, h);
}

void LLayoutWindowQt::ShowControl(int id, bool show) {
    window.ShowControl(id, show);
}

bool LLayoutWindowQt::IsControlVisible(int id) const {
    return LMacWindow::_IsControlVisible(window.GetControl(id));
}

void LLayoutWindowQt::LVShowColumn(int id, int column, bool show) {
    window.LVShowColumn(id, column, show);
}

void LLayoutWindowQt::LVMovePixels(int id, const LVColDynamicGlobal* columns, int x, int y, int w,
                                   int h, const char* settingsName) {
    // A null settingsName is not handed on; the shorter call without that argument is made
    // instead.
    if (settingsName)
        window.LVMovePixels(id, columns, x, y, w, h, settingsName);
    else
        window.LVMovePixels(id, columns, x, y, w, h);
}

#include "llib/qt/LMacWindow.h"

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LScrollView.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LWindowSizeSettings.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>

namespace {

QRect AvailableArea(QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

double LMacWindow::GetBackingScaleFactor(QWidget* view) {
    (void)view;
    // Qt scales high-density screens itself: framework pixels are its logical pixels.
    return 1.0;
}

void LMacWindow::ClientToScreen(QWidget* view, int& x, int& y) const {
    if (!IsWindowValid() || !view)
        return;
    QPoint global = view->mapToGlobal(QPoint(x, y));
    x = global.x();
    y = global.y();
}

int LMacWindow::GetToolbarHeightPixels(QWidget* view) {
    LMacWindow* window = GetThisProperty(view);
    if (!window || !window->bRealWindow || !window->pCocoaWindow)
        return 0;
    return window->pCocoaWindow->ToolBarHeight();
}

int LMacWindow::GetStatusBarHeightPixels(QWidget* view) {
    return LStatusBar::GetHeightPixels(view);
}

int LMacWindow::GetTitleBarHeightPixels(QWidget* view) {
    LMacWindow* window = GetThisProperty(view);
    if (!window || !window->bRealWindow || !window->pCocoaWindow)
        return 0;
    return window->pCocoaWindow->frameGeometry().height() - window->pCocoaWindow->height();
}

void LMacWindow::MoveControlPixels(int id, int x, int y, int w, int h) {
    QWidget* control = GetControl(id);
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(control))
        if (LScrollView* object = scroll->GetLlibScrollView()) {
            object->MoveScrollViewPixels(x, y, w, h);
            return;
        }
    // Qt widgets have no invisible frame insets: the rectangle is the control's.
    MoveControlPixels(control, x, y, w, h);
}

void LMacWindow::MoveControlPixels(QWidget* view, int x, int y, int w, int h) {
    if (!view)
        return;
    int toolbar = bRealWindow ? GetToolbarHeightPixels(hWindow) : 0;
    view->setGeometry(x, y - toolbar, std::max(w, 0), std::max(h, 0));
    view->update();
}

void LMacWindow::MoveControlPixels(int id, int x, int y) {
    if (QWidget* control = GetControl(id)) {
        int toolbar = bRealWindow ? GetToolbarHeightPixels(hWindow) : 0;
        control->move(x, y - toolbar);
        control->update();
    }
}

void LMacWindow::MoveControlRelPixels(int id, int dx, int dy) {
    QWidget* control = GetControl(id);
    if (!control || control->parentWidget() != hWindow)
        return;
    int x, y, w, h;
    _GetControlGeometryPixels(control, x, y, w, h);
    MoveControlPixels(id, x + dx, y + dy);
}

void LMacWindow::GetControlPixels(int id, int& x, int& y, int& w, int& h) const {
    if (QWidget* control = GetControl(id))
        _GetControlGeometryPixels(control, x, y, w, h);
}

void LMacWindow::_GetControlGeometryPixels(QWidget* view, int& x, int& y, int& w, int& h) const {
    if (!view || !hWindow)
        return;
    QPoint corner = view->mapTo(hWindow->window(), QPoint(0, 0)) -
                    hWindow->mapTo(hWindow->window(), QPoint(0, 0));
    x = corner.x();
    y = corner.y() + (bRealWindow ? GetToolbarHeightPixels(hWindow) : 0);
    w = view->width();
    h = view->height();
}

void LMacWindow::_GetControlAbsoluteScreenPositionPixels(QWidget* view, int& x, int& y) const {
    if (!view)
        return;
    QPoint global = view->mapToGlobal(QPoint(0, 0));
    x = global.x();
    y = global.y();
}

void LMacWindow::SetControlWidthPixels(int id, int w) {
    if (QWidget* control = GetControl(id))
        control->resize(w, control->height());
}

void LMacWindow::SetControlHeightPixels(int id, int h) {
    if (QWidget* control = GetControl(id))
        control->resize(control->width(), h);
}

void LMacWindow::GetClientSize(int& w, int& h) const {
    if (!hWindow)
        return;
    w = hWindow->width();
    h = hWindow->height() + (bRealWindow ? GetToolbarHeightPixels(hWindow) : 0);
}

void LMacWindow::GetClientSizeMinusToolbarMinusStatusBar(int& w, int& h) const {
    if (!hWindow)
        return;
    w = hWindow->width();
    h = hWindow->height() - GetStatusBarHeightPixels(hWindow);
}

void LMacWindow::GetWindowSize(int& w, int& h) const {
    if (bRealWindow || !m_pPane) {
        if (!pCocoaWindow)
            return;
        QRect frame = pCocoaWindow->frameGeometry();
        w = frame.width();
        h = frame.height();
        return;
    }
    w = m_pPane->width();
    h = m_pPane->height();
}

void LMacWindow::GetWindowPosition(int& x, int& y) const {
    if (bRealWindow) {
        if (!pCocoaWindow || !pCocoaWindow->screen()) {
            x = y = 0;
            return;
        }
        QPoint corner = pCocoaWindow->frameGeometry().topLeft();
        x = corner.x();
        y = corner.y();
        return;
    }
    _GetControlAbsoluteScreenPositionPixels(hWindow, x, y);
}

void LMacWindow::MoveWindowPixels(int x, int y, int w, int h, bool keepOnScreen) {
    if (!bRealWindow) {
        if (QWidget* pane = PaneView())
            pane->setGeometry(x, y, w, h);
        return;
    }
    if (!pCocoaWindow || w <= 0 || h <= 0)
        return;
    iPositionMode = 3;
    QRect rect(x, y, w, h);
    if (keepOnScreen) {
        QRect screen;
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->geometry().contains(rect.topLeft())) {
                screen = candidate->geometry();
                break;
            }
        if (screen.isNull())
            screen = AvailableArea(pCocoaWindow);
        if (!screen.contains(rect)) {
            rect.setWidth(std::min(rect.width(), screen.width()));
            rect.setHeight(std::min(rect.height(), screen.height()));
            rect.moveLeft(std::min(std::max(rect.x(), screen.x()) + rect.width(),
                                   screen.x() + screen.width()) -
                          rect.width());
            rect.moveTop(std::min(std::max(rect.y(), screen.y()) + rect.height(),
                                  screen.y() + screen.height()) -
                         rect.height());
        }
    }
    pCocoaWindow->ResizeClient(rect.width(), rect.height());
    pCocoaWindow->move(rect.topLeft());
}

void LMacWindow::SizeDialogPixels(int w, int h) {
    if (bRealWindow || !m_pPane) {
        if (!pCocoaWindow)
            return;
        // Leaving full screen is immediate here, so the new size applies at once.
        if (pCocoaWindow->isFullScreen())
            pCocoaWindow->showNormal();
        pCocoaWindow->ResizeClient(std::max(w, 1), std::max(h, 1) +
                                                       GetToolbarHeightPixels(hWindow) +
                                                       GetStatusBarHeightPixels(hWindow));
        return;
    }
    LMacWindow* parent = GetRealParent();
    if ((w == 0 || h == 0) && parent) {
        int pw = 0, ph = 0;
        parent->GetClientSize(pw, ph);
        w = w ? w : pw;
        h = h ? h : ph;
    }
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(m_pPane.data())) {
        QSize visible = scroll->viewport()->size();
        hWindow->resize(std::max(w, visible.width()), std::max(h, visible.height()));
        return;
    }
    hWindow->resize(w, h);
}

void LMacWindow::CenterDialog() {
    if (!pCocoaWindow)
        return;
    iPositionMode = 2;
    QRect area = AvailableArea(pCocoaWindow);
    QSize size = pCocoaWindow->frameGeometry().size();
    pCocoaWindow->move(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2);
}

void LMacWindow::CenterToParent() {
    LMacWindow* parent = GetLogicalParent();
    QWidget* parentTop = parent && parent->hWindow ? parent->hWindow->window() : nullptr;
    if (!pCocoaWindow || !parentTop)
        return;
    if (parentTop->isMinimized())
        SetWindowFocusNoTop(parentTop);
    iPositionMode = 1;
    QRect frame = parentTop->frameGeometry();
    QSize size = pCocoaWindow->frameGeometry().size();
    QRect area = AvailableArea(pCocoaWindow);
    auto clamp = [](int centred, int start, int length, int size) {
        return centred <= start ? start : std::min(centred, start + length - size);
    };
    int x =
        clamp(frame.x() + (frame.width() - size.width()) / 2, area.x(), area.width(), size.width());
    int y = clamp(frame.y() + (frame.height() - size.height()) / 2, area.y(), area.height(),
                  size.height());
    pCocoaWindow->move(x, y);
}

void LMacWindow::MinimumSizeSet(int w, int h) {
    if (pCocoaWindow)
        pCocoaWindow->setMinimumSize(w, h);
}

void LMacWindow::WindowSizeSettingsStore(const char* name) {
    if (!hWindow || !pCocoaWindow)
        return;
    char text[32];
    bool zoomed = (m_styleMask & kLWindowStyleResizable) && pCocoaWindow->isMaximized();
    LUserSettingSetString(name, "Maximized", zoomed ? "1" : "0");
    int x = 0, y = 0, w = 0, h = 0;
    GetWindowPosition(x, y);
    GetClientSizeMinusToolbarMinusStatusBar(w, h);
    if (zoomed) {
        // The size to come back to when the window is no longer maximised.
        QRect normal = pCocoaWindow->normalGeometry();
        x = normal.x();
        y = normal.y();
        w = normal.width();
        h = normal.height() - GetStatusBarHeightPixels(hWindow);
    }
    snprintf(text, sizeof text, "%d", x);
    LUserSettingSetString(name, "X", text);
    snprintf(text, sizeof text, "%d", y);
    LUserSettingSetString(name, "Y", text);
    snprintf(text, sizeof text, "%d", w);
    LUserSettingSetString(name, "Width", text);
    snprintf(text, sizeof text, "%d", h);
    LUserSettingSetString(name, "Height", text);
}

void LMacWindow::WindowSizeSettingsRestore(const char* name, int defaultW, int defaultH, int minW,
                                           int minH, bool defaultMaximized) {
    if (!IsWindowValid())
        return;
    LRectangle area;
    LMonitorInfo::GetMonitorRect(hWindow, area);
    char x[kLFixedBufferSize], y[kLFixedBufferSize], w[kLFixedBufferSize], h[kLFixedBufferSize],
        maximized[kLFixedBufferSize];
    _LUserSettingGetString(name, "X", "", x);
    _LUserSettingGetString(name, "Y", "", y);
    _LUserSettingGetString(name, "Width", "", w);
    _LUserSettingGetString(name, "Height", "", h);
    _LUserSettingGetString(name, "Maximized", "", maximized);
    LWindowSizeStored stored{x, y, w, h, maximized};
    LWindowSizeRestored r =
        LWindowSizeRestoreCompute(area, stored, defaultW, defaultH, minW, minH, defaultMaximized);
    if (r.bMaximized) {
        pCocoaWindow->showMaximized();
        return;
    }
    // The stored size is the client size: the frame adds the bars.
    MoveWindowPixels(r.x, r.y, r.width,
                     r.height + GetToolbarHeightPixels(hWindow) + GetStatusBarHeightPixels(hWindow),
                     false);
    if (bReadyToLayout)
        ShowWindow(true);
}

// The modal and floating runs. A modal run is a local event loop over an
// application-modal window rather than QDialog::exec, so that Escape and the close box
// keep going through the window manager's Cancel path.

#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <QEventLoop>
#include <QPointer>

namespace {

QWidget* TopLevelOf(LMacWindow* window) {
    return window && window->hWindow ? window->hWindow->window() : nullptr;
}

// Makes the window a transient child of parentTop, so that it stays above it. Done
// before showing: Qt hides a window that changes parent.
void AttachAbove(QWidget* window, QWidget* parentTop) {
    if (window && parentTop && window->parentWidget() != parentTop)
        window->setParent(parentTop, window->windowFlags());
}

void ShowParentIfNeeded(LMacWindow* parent) {
    QWidget* parentTop = TopLevelOf(parent);
    if (parentTop && (parentTop->isHidden() || !parent->IsWindowEnabled()))
        parent->ShowWindow(true);
}

} // namespace

bool LMacWindow::RunModal(LMacWindow* parent, LCocoaDialogCenterMode mode) {
    SetParent(parent);
    QWidget* parentTop = TopLevelOf(parent);
    if (pCocoaWindow) {
        if (parent) {
            ShowParentIfNeeded(parent);
            AttachAbove(pCocoaWindow, parentTop);
        }
        pCocoaWindow->setWindowModality(Qt::ApplicationModal);
    }
    if (pWindowManager)
        pWindowManager->SetCloseWindowByEsc(true);
    InitCommon(mode, true);

    int code = kCmCancel;
    if (IsWindowValid() && pCocoaWindow) {
        bModal = true;
        LMainMenuModalScope menus;
        QEventLoop loop;
        QPointer<LCocoaWindowImpl> window = pCocoaWindow;
        QObject::connect(window, &QDialog::finished, &loop,
                         [&loop](int result) { loop.exit(result); });
        // A window destroyed behind the run's back ends it as cancelled.
        QObject::connect(window, &QObject::destroyed, &loop, [&loop]() { loop.exit(kCmCancel); });
        code = loop.exec();
        bModal = false;
    }
    if (pCocoaWindow && parentTop && pCocoaWindow->parentWidget() == parentTop)
        pCocoaWindow->setParent(nullptr, pCocoaWindow->windowFlags());
    DestroyCommon();
    return code == kCmOk;
}

bool LMacWindow::RunFloating(LMacWindow* parent, LCocoaDialogCenterMode mode, bool show) {
    SetParent(parent);
    // A panel is a tool window already; on this desktop it stays when the program is
    // not the active one.
    QWidget* parentTop = TopLevelOf(parent);
    if (pCocoaWindow && parentTop && (parent->bModal || parentTop->isModal()))
        AttachAbove(pCocoaWindow, parentTop);
    InitCommon(mode, show);
    if (pWindowManager)
        pWindowManager->SetCloseWindowByEsc(true);
    return IsWindowValid();
}

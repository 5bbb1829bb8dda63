#include "llib/qt/LWindowState.h"

#include <QWidget>

void LRestoreFromMinimized(QWidget* top) {
    if (!top || !top->isMinimized())
        return;
    // showNormal would also drop a maximised or full-screen state.
    top->setWindowState(top->windowState() & ~Qt::WindowMinimized);
    top->show();
}

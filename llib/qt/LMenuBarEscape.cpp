#include "llib/qt/LMenuBarEscape.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

void LMenuBarEscape::Install(QMenuBar* bar) {
    if (!bar)
        return;
    for (QObject* child : bar->children())
        if (dynamic_cast<LMenuBarEscape*>(child))
            return;
    new LMenuBarEscape(bar);
}

LMenuBarEscape::LMenuBarEscape(QMenuBar* bar) : QObject(bar), m_pBar(bar) {
    bar->installEventFilter(this);
    for (QAction* action : bar->actions())
        Watch(action->menu());
}

void LMenuBarEscape::Watch(QObject* menu) {
    // A second install only moves the filter to the front.
    if (menu)
        menu->installEventFilter(this);
}

bool LMenuBarEscape::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pBar) {
        if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged)
            if (QAction* action = static_cast<QActionEvent*>(event)->action())
                Watch(action->menu());
        return false;
    }
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::KeyPress ||
        !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel) ||
        !m_pBar->actions().contains(menu->menuAction()))
        return false;
    // The menu closes first and hands the bar the keyboard; the bar losing the focus
    // leaves that mode, and the focus goes back to the control that had it in the window.
    QPointer<QMenuBar> bar = m_pBar;
    QPointer<QWidget> before = m_pBar->window()->focusWidget();
    QTimer::singleShot(0, m_pBar, [bar, before] {
        if (!bar || !bar->hasFocus() || QApplication::activePopupWidget())
            return;
        bar->clearFocus();
        if (before && before != bar && before->isVisible() && before->isEnabled())
            before->setFocus(Qt::MenuBarFocusReason);
    });
    return false;
}

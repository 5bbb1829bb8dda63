#pragma once
// Escape in a menu opened from a window's menu bar closes the menu and gives the keys
// back to the window. Left alone, the bar would keep the keyboard with nothing
// highlighted, and the window's keys would do nothing until a second Escape or a click.

#include <QObject>

class QMenuBar;

class LMenuBarEscape : public QObject {
public:
    // Watches the bar's menus, those it has and those added later; owned by the bar.
    static void Install(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LMenuBarEscape(QMenuBar* bar);
    void Watch(QObject* menu);

    QMenuBar* m_pBar;
};

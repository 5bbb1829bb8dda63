/*
 * Turns tab changes of a Qt tab widget into commands for the window. The selecting command is sent
 * from the tab bar's click signal and from selectTab, since Qt's own signal comes after the
 * change; the selected command hangs on currentChanged, where both routes end. Inserting a tab
 * silences that signal, removing one does not.
 */
#include "llib/qt/LCocoaTabView.h"

#include "llib/gen/LString.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"

#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

LCocoaTabViewImpl::LCocoaTabViewImpl(const QRect& rect, int id, LMacWindow* window, QWidget* parent)
    : QTabWidget(parent), pWindow(window), m_tag(id) {
    setGeometry(rect);
    // A click on another tab: the selecting command goes before the change.
    QObject::connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        // Qt reports index -1 for a click beside the tabs.
        if (index >= 0 && index != currentIndex() && isTabEnabled(index))
            SendSelecting();
    });
    QObject::connect(this, &QTabWidget::currentChanged, this, [this] { SendSelected(); });
}

void LCocoaTabViewImpl::SendSelecting() {
    if (m_iSelectingCmd >= 0)
        LSendCommand(this, m_iSelectingCmd, 0, pWindow);
}

void LCocoaTabViewImpl::SendSelected() {
    if (m_iSelectedCmd >= 0)
        LSendCommand(this, m_iSelectedCmd, 0, pWindow);
    // Null once the last tab is gone.
    if (QWidget* page = currentWidget())
        page->update();
}

void LCocoaTabViewImpl::addTab(const char* label) {
    insertTab(label, QTabWidget::count());
}

void LCocoaTabViewImpl::addTab(const char* label, QWidget* page) {
    insertTab(label, page, QTabWidget::count());
}

void LCocoaTabViewImpl::insertTab(const char* label, int index) {
    insertTab(label, new QWidget, index);
}

void LCocoaTabViewImpl::insertTab(const char* label, QWidget* page, int index) {
    // The first tab becomes current as it is added: that is no selection by anyone.
    QSignalBlocker blocker(this);
    // The blocker silences this widget alone; its tab bar and page stack still keep in step.
    page->setParent(nullptr);
    page->hide();
    QTabWidget::insertTab(index, page, LQtEscapeMnemonic(LQtString(label)));
}

void LCocoaTabViewImpl::removeTab(int index) {
    // Fetched first: removeTab hands the page back undeleted, and afterwards the index names the
    // next tab.
    QWidget* page = widget(index);
    QTabWidget::removeTab(index);
    delete page;
}

void LCocoaTabViewImpl::getTabLabel(int index, char* out) const {
    LQtCopyText(LQtUnescapeMnemonic(tabText(index)), out, kLFixedBufferSize);
}

void LCocoaTabViewImpl::setTab(int index, const char* label) {
    setTabText(index, LQtEscapeMnemonic(LQtString(label)));
}

void LCocoaTabViewImpl::selectTab(int index) {
    if (QTabWidget::count() == 0)
        return;
    // Needs at least one tab, or the upper bound would be -1. With three tabs, 7 becomes 2 and -4
    // becomes 0.
    index = std::clamp(index, 0, QTabWidget::count() - 1);
    if (index == currentIndex())
        return;
    SendSelecting();
    setCurrentIndex(index);
}

int LCocoaTabViewImpl::getTabHeight() const {
    return tabBar()->sizeHint().height();
}

int LCocoaTabViewImpl::TabOfPage(const QWidget* widget) const {
    // Climbs from the widget through its parents until one is a page; a page itself counts too.
    for (const QWidget* view = widget; view; view = view->parentWidget())
        if (int index = indexOf(const_cast<QWidget*>(view)); index >= 0)
            return index;
    return -1;
}

/*
 * Filters the events of a list's viewport and the widgets inside it, and turns mouse presses into
 * posted window commands. The constructor finds the list and starts watching; eventFilter drops
 * repeats, asks PressCounts whether the press is valid and picks the command by button and event
 * type. The filter answers false on every path, so the list and its editors still get their
 * events.
 */
#include "llib/qt/LListViewClickMonitor.h"

#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LScrollView.h"

#include <QMouseEvent>

LCocoaListControlClickHandler::LCocoaListControlClickHandler(int id, LMacWindow* window,
                                                             QObject* owner)
    : QObject(owner), m_pWindow(window) {
    // When the control is not a scroll view holding a list, the monitor still exists but
    // m_pViewport stays null and isMonitoring answers false.
    auto* scroll = window ? dynamic_cast<LCustomCocoaScrollView*>(window->GetControl(id)) : nullptr;
    auto* list = scroll ? dynamic_cast<LCocoaListViewImpl*>(scroll->widget()) : nullptr;
    if (!list)
        return;
    m_pScrollView = scroll;
    m_pViewport = list->viewport();
    Watch(m_pViewport);
}

// The viewport and what lies in it: open cell editors are the list's content too.
void LCocoaListControlClickHandler::Watch(QWidget* widget) {
    // Calling this again for a widget already watched is harmless: Qt moves an installed filter to
    // the front instead of adding it twice.
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

LCocoaListControlClickHandler::~LCocoaListControlClickHandler() {
    invalidate();
}

void LCocoaListControlClickHandler::invalidate() {
    if (m_pViewport) {
        m_pViewport->removeEventFilter(this);
        for (QWidget* child : m_pViewport->findChildren<QWidget*>())
            child->removeEventFilter(this);
    }
    m_pViewport = nullptr;
    m_pWindow = nullptr;
}

LCocoaListControlClickHandler*
LCocoaListControlClickHandler::clickHandlerOf(LCocoaListViewManager* manager, bool create) {
    if (!manager)
        return nullptr;
    LCocoaListControlClickHandler* handler = nullptr;
    // A failed cast leaves handler null, so after the loop it is set only if a match ended the
    // search.
    for (QObject* child : manager->children())
        if ((handler = dynamic_cast<LCocoaListControlClickHandler*>(child)))
            break;
    if (!handler && create)
        handler = new LCocoaListControlClickHandler(manager->listView()->tag(),
                                                    manager->llibWindow(), manager);
    return handler;
}

void LCocoaListControlClickHandler::destroyClickHandler(LCocoaListViewManager* manager) {
    delete clickHandlerOf(manager, false);
}

bool LCocoaListControlClickHandler::PressCounts(const QPoint& viewportPoint) const {
    LCustomCocoaScrollView* scroll = m_pScrollView;
    QWidget* top = scroll ? scroll->window() : nullptr;
    if (!top || !top->isActiveWindow())
        return false;
    if (!m_pViewport->rect().contains(viewportPoint))
        return false;
    // The window object is reached through the widgets, so a window that went is no match.
    LMacWindow* window = LMacWindow::FromWidget(scroll);
    if (!window || window != m_pWindow || !window->IsWindowValid() || !window->IsWindowVisible())
        return false;
    return scroll->isEnabled() && scroll->isVisible();
}

bool LCocoaListControlClickHandler::eventFilter(QObject* watched, QEvent* event) {
    if (!m_pViewport)
        return false;
    // Cell editors are created after the constructor ran, so each new child widget is watched as
    // it arrives.
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            Watch(static_cast<QWidget*>(child));
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press a cell editor leaves alone comes to the viewport once more.
    if (mouse->timestamp() == m_lastTimestamp && event->type() == m_lastType &&
        mouse->button() == m_lastButton)
        return false;
    // Remembered before the checks below, so a press that is turned down is not looked at again
    // when it reaches the viewport with the same timestamp, type and button.
    m_lastTimestamp = mouse->timestamp();
    m_lastType = event->type();
    m_lastButton = mouse->button();
    auto* widget = static_cast<QWidget*>(watched);
    // mapTo needs the viewport to be an ancestor of the widget, and a watched child may have been
    // moved elsewhere since.
    if (widget != m_pViewport && !m_pViewport->isAncestorOf(widget))
        return false;
    QPoint point = widget->mapTo(m_pViewport, mouse->position().toPoint());
    if (!PressCounts(point))
        return false;
    // Qt sends a double click as a press followed by MouseButtonDblClick, so a left double click
    // posts the click command first and then the double-click one. A right double click, or
    // another button, leaves 0.
    int command = 0;
    if (mouse->button() == Qt::RightButton)
        command = event->type() == QEvent::MouseButtonPress ? m_rightClickCommand : 0;
    else if (mouse->button() == Qt::LeftButton)
        command = event->type() == QEvent::MouseButtonPress ? m_clickCommand : m_doubleClickCommand;
    if (command > 0)
        LPostCommand(command, 0, m_pWindow);
    return false;
}

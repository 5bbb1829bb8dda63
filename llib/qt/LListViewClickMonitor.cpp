#include "llib/qt/LListViewClickMonitor.h"

#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCommandRouting.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LScrollView.h"

#include <QMouseEvent>

LCocoaListControlClickHandler::LCocoaListControlClickHandler(int id, LMacWindow* window,
                                                             QObject* owner)
    : QObject(owner), m_pWindow(window) {
    auto* scroll = window ? dynamic_cast<LCustomCocoaScrollView*>(window->GetControl(id)) : nullptr;
    auto* list = scroll ? dynamic_cast<LCocoaListViewImpl*>(scroll->widget()) : nullptr;
    if (!list)
        return;
    m_pScrollView = scroll;
    m_pViewport = list->viewport();
    m_pViewport->installEventFilter(this);
}

LCocoaListControlClickHandler::~LCocoaListControlClickHandler() {
    invalidate();
}

void LCocoaListControlClickHandler::invalidate() {
    if (m_pViewport)
        m_pViewport->removeEventFilter(this);
    m_pViewport = nullptr;
    m_pWindow = nullptr;
}

LCocoaListControlClickHandler*
LCocoaListControlClickHandler::clickHandlerOf(LCocoaListViewManager* manager, bool create) {
    if (!manager)
        return nullptr;
    LCocoaListControlClickHandler* handler = nullptr;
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
    if (watched != m_pViewport ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!PressCounts(mouse->position().toPoint()))
        return false;
    int command = 0;
    if (mouse->button() == Qt::RightButton)
        command = event->type() == QEvent::MouseButtonPress ? m_rightClickCommand : 0;
    else if (mouse->button() == Qt::LeftButton)
        command = event->type() == QEvent::MouseButtonPress ? m_clickCommand : m_doubleClickCommand;
    if (command > 0)
        LPostCommand(command, 0, m_pWindow);
    return false;
}

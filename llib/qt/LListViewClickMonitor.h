#pragma once
// The click monitor of a list: it watches the mouse presses in the list's own viewport
// (open cell editors included) and posts the window the command registered for a left click, a left
// double click or a right click, after the list has handled the press itself. Presses count only
// while the window is the active one, valid and shown, and the list is enabled and visible. A
// command of 0 (never set) or below posts nothing. The list's manager owns the monitor: it is made
// at the first command registration and goes with the manager.

#include <QEvent>
#include <QObject>
#include <QPointer>

class LCocoaListViewManager;
class LCustomCocoaScrollView;
class LMacWindow;
class QWidget;

class LCocoaListControlClickHandler : public QObject {
public:
    // Watches the list of that id when the control is a scroll view holding a list.
    LCocoaListControlClickHandler(int id, LMacWindow* window, QObject* owner);
    ~LCocoaListControlClickHandler() override;

    int clickCommand() const { return m_clickCommand; }
    void setClickCommand(int command) { m_clickCommand = command; }
    int doubleClickCommand() const { return m_doubleClickCommand; }
    void setDoubleClickCommand(int command) { m_doubleClickCommand = command; }
    int rightClickCommand() const { return m_rightClickCommand; }
    void setRightClickCommand(int command) { m_rightClickCommand = command; }
    bool isMonitoring() const { return !m_pViewport.isNull(); }
    // Stops watching and forgets the window.
    void invalidate();

    // The manager's monitor; made on first use when create is set, else null until then.
    static LCocoaListControlClickHandler* clickHandlerOf(LCocoaListViewManager* manager,
                                                         bool create = true);
    static void destroyClickHandler(LCocoaListViewManager* manager);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QWidget* widget);
    bool PressCounts(const QPoint& viewportPoint) const;

    QPointer<LCustomCocoaScrollView> m_pScrollView;
    QPointer<QWidget> m_pViewport;
    LMacWindow* m_pWindow = nullptr;
    int m_clickCommand = 0;
    int m_doubleClickCommand = 0;
    int m_rightClickCommand = 0;
    quint64 m_lastTimestamp = 0;
    QEvent::Type m_lastType = QEvent::None;
    Qt::MouseButton m_lastButton = Qt::NoButton;
};

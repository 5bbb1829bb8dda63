#pragma once
// Mouse input of the framework's own views as plain calls in pixels: LMouseHandler is
// what a view hands its mouse events to (left, right and double clicks, moves, wheel,
// enter and leave), LCocoaMouseCaptureImpl routes every mouse event of the application
// to one view while a control drags, and two functions read the mouse outside events.
//
// Positions are framework pixels (Qt logical pixels) from the top-left corner of the
// handler's view; for the document of a scroll view from the corner of the visible area,
// for a real window's content view from the top of its tool bar. A Meta-click is a right
// click; a Ctrl-click is a left click with the command modifier held.

#include "llib/qt/LScreens.h"

#include <QObject>
#include <QPointer>

class LMacWindow;
class QMouseEvent;
class QWheelEvent;
class QWidget;

// A wheel delta as the handlers get it: rounded away from zero, times 8 for a wheel
// without precise deltas (one notch is 1.0).
int LMouseWheelDelta(double delta, bool precise);

class LMouseHandler {
public:
    LMouseHandler() = default;
    virtual ~LMouseHandler();
    LMouseHandler(const LMouseHandler&) = delete;
    LMouseHandler& operator=(const LMouseHandler&) = delete;

    virtual void EvMouseIn() {}
    virtual void EvMouseOut() {}
    virtual void EvLButtonDown(int, int) {}
    virtual void EvDoubleClick(int, int) {}
    virtual void EvLButtonUp(int, int) {}
    virtual void EvRButtonUp(int, int) {}
    virtual void EvRButtonDown(int, int) {}
    virtual void EvMouseMove(int, int) {}
    // Kept for handlers that raise it themselves; the views do not.
    virtual void EvMouseHover(int, int) {}
    virtual void EvMouseWheel(int, int, int) {}
    virtual void EvMouseHWheel(int, int, int) {}

    // Binds to the window's content view. A content view that handles mouse events
    // directly is watched instead (screen pixels, no double clicks).
    void MouseHandlerInit(LMacWindow& window);
    // Unbinds from the view and stops watching.
    void MouseHandlerDestroy();
    // The global position in pixels relative to the handler's view; false without a
    // window or for a point above the content area of a content view.
    bool MousePositionGet(const QPointF& globalPosition, int& x, int& y) const;

    // One Qt event of the view into the operations above; unplaceable events are dropped.
    // A left press whose down was a right click (Meta held) ends as a right click too.
    void EvMouseDown(const QMouseEvent& event);
    void EvRightMouseDown(const QMouseEvent& event);
    void EvMouseUp(const QMouseEvent& event);
    void EvRightMouseUp(const QMouseEvent& event);
    void EvMouseMoved(const QMouseEvent& event);
    void EvScrollWheel(const QWheelEvent& event);

    LMacWindow* window = nullptr;
    QPointer<QWidget> view;

private:
    friend class LMouseMonitor;
    QObject* m_pMonitor = nullptr;
    bool m_bLeftDownWasRight = false;
};

// The one mouse capture of the application: while set, every mouse press, release, move
// and double click goes to the capturing view (positions taken from the global pointer),
// and enter and leave events of other widgets are swallowed.
class LCocoaMouseCaptureImpl : public QObject {
public:
    static LCocoaMouseCaptureImpl& sharedMouseCapture();
    void setCapture(LMouseHandler* handler, QWidget* view);
    LMouseHandler* getCapture() const { return m_pHandler; }
    QWidget* getCaptureView() const { return m_pView; }
    void releaseCapture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LMouseHandler* m_pHandler = nullptr;
    QPointer<QWidget> m_pView;
    bool m_bInstalled = false;
};

// The mouse on the screen in global pixels; (0, 0) when it cannot be read.
void LMouseGetPosition(LPoint& point);
// A cursor-sized rectangle (11 x 17) at the mouse: relative to the view when it lies in
// a window, in global pixels without a view; unchanged for a view outside any window.
void LMouseGetRect(LRectangle& rect, QWidget* view);

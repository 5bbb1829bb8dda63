/*
 * Turns Qt mouse events into LMouseHandler's virtual calls by two routes. A view passes its events
 * to the Ev methods, which place them with MousePositionGet; a content view that handles events
 * directly is observed by an application-wide filter, which reports global positions instead. A
 * separate application filter redirects mouse events to the capturing view while a capture is set.
 * MouseHandlerInit chooses the route and MouseHandlerDestroy undoes it.
 */
#include "llib/qt/LMouseHandler.h"

#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LMacWindow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWheelEvent>

#include <cmath>

namespace {

// The size of the rectangle LMouseGetRect puts at the mouse.
constexpr int kCursorRectWidth = 11;
constexpr int kCursorRectHeight = 17;
// Wheel units per notch of a classic wheel, as Qt reports them.
constexpr double kAngleUnitsPerNotch = 120.0;
// What one notch of a classic wheel is worth to the handlers.
constexpr int kWheelNotchFactor = 8;

// The visible area of the scroll view whose document the view is, else the view.
QWidget* ReferenceView(QWidget* view) {
    // A scroll area's document is a child of the viewport, which is a child of the area, hence two
    // steps up. The widget() test rules out other children of a viewport.
    QWidget* viewport = view->parentWidget();
    auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == view ? area->viewport() : view;
}

} // namespace

// Watches the mouse events of one window for a handler bound to a content view that
// handles mouse events directly; the events go on to their widgets.
class LMouseMonitor : public QObject {
public:
    explicit LMouseMonitor(LMouseHandler* handler) : m_pHandler(handler) {
        // Installed on the application, the filter sees the events of every widget, so eventFilter
        // has to narrow them down to the handler's window.
        qApp->installEventFilter(this);
    }
    ~LMouseMonitor() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LMouseHandler* m_pHandler;
    // The event last seen: it passes the filter again for each parent it climbs to.
    const QEvent* m_pLastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
};

bool LMouseMonitor::eventFilter(QObject* watched, QEvent* event) {
    QEvent::Type type = event->type();
    bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                 type == QEvent::MouseMove || type == QEvent::Wheel;
    bool crossing = type == QEvent::Enter || type == QEvent::Leave;
    auto* widget = qobject_cast<QWidget*>(watched);
    LMacWindow* window = m_pHandler->window;
    if ((!mouse && !crossing) || !widget || !window || !window->IsWindowValid())
        return false;
    QWidget* top = window->hWindow->window();
    if (widget->window() != top || !top->isEnabled() || !top->isActiveWindow())
        return false;
    if (crossing) {
        // Crossings between child widgets are ignored; only the content view itself counts as in
        // or out.
        if (widget != window->hWindow)
            return false;
        if (type == QEvent::Enter)
            m_pHandler->EvMouseIn();
        else
            m_pHandler->EvMouseOut();
        return false;
    }
    // The stored pointer is only compared, never dereferenced, because the event it named may no
    // longer exist.
    if (event == m_pLastEvent && type == m_lastType)
        return false;
    m_pLastEvent = event;
    m_lastType = type;
    if (type == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        QPoint global = wheel->globalPosition().toPoint();
        bool precise = !wheel->pixelDelta().isNull();
        QPointF delta = precise ? QPointF(wheel->pixelDelta())
                                : QPointF(wheel->angleDelta()) / kAngleUnitsPerNotch;
        // Rounds to the nearest step, unlike LMouseWheelDelta: a third of a notch (40 units) gives
        // 0 here but 8 there, and a full notch (120 units) gives 8 in both.
        auto nearest = [precise](double d) {
            return int(std::lround(d)) * (precise ? 1 : kWheelNotchFactor);
        };
        // One call per event: a diagonal scroll reports its vertical part only.
        if (delta.y() != 0)
            m_pHandler->EvMouseWheel(global.x(), global.y(), nearest(delta.y()));
        else if (delta.x() != 0)
            m_pHandler->EvMouseHWheel(global.x(), global.y(), nearest(delta.x()));
        return false;
    }
    auto* mouseEvent = static_cast<QMouseEvent*>(event);
    QPoint global = mouseEvent->globalPosition().toPoint();
    // Any button other than the right one takes the left-button calls.
    bool right = mouseEvent->button() == Qt::RightButton;
    switch (type) {
    case QEvent::MouseButtonPress:
        right ? m_pHandler->EvRButtonDown(global.x(), global.y())
              : m_pHandler->EvLButtonDown(global.x(), global.y());
        break;
    case QEvent::MouseButtonRelease:
        right ? m_pHandler->EvRButtonUp(global.x(), global.y())
              : m_pHandler->EvLButtonUp(global.x(), global.y());
        break;
    default:
        m_pHandler->EvMouseMove(global.x(), global.y());
        break;
    }
    return false;
}

// Rounding away from zero keeps small movements alive: without precise deltas 0.25 becomes 1 and
// then 8, and -0.25 becomes -8. A precise 2.3 becomes 3, and zero stays zero.
int LMouseWheelDelta(double delta, bool precise) {
    int rounded = int(delta > 0 ? std::ceil(delta) : std::floor(delta));
    return precise ? rounded : rounded * kWheelNotchFactor;
}

LMouseHandler::~LMouseHandler() {
    // The capture keeps a plain pointer to its handler, so it must be released before this object
    // is gone.
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    if (capture.getCapture() == this)
        capture.releaseCapture();
    MouseHandlerDestroy();
}

// Without a content widget an earlier binding stays as it was. A widget that is not an
// LCocoaViewBase still sets view and window, so positions can be computed, but nothing is hooked
// up to deliver events.
void LMouseHandler::MouseHandlerInit(LMacWindow& owner) {
    auto* content = dynamic_cast<LCocoaViewBase*>(owner.hWindow);
    if (!owner.hWindow)
        return;
    view = owner.hWindow;
    window = &owner;
    if (content && content->HandlesMouseEventsDirectly()) {
        // A second init must drop the old monitor first, or two filters would report each event
        // twice.
        delete m_pMonitor;
        m_pMonitor = new LMouseMonitor(this);
    } else if (content) {
        content->SetMouseHandler(this);
    }
}

void LMouseHandler::MouseHandlerDestroy() {
    delete m_pMonitor;
    m_pMonitor = nullptr;
    if (auto* base = dynamic_cast<LCocoaViewBase*>(view.data()))
        if (base->GetMouseHandler() == this)
            base->SetMouseHandler(nullptr);
    view = nullptr;
    window = nullptr;
}

// Subtracts the view's origin, scales, and truncates to whole pixels. For a real window's content
// view the tool bar height is added: at scale 1 with a bar of 40, a local y of 10 becomes 50. A
// local y of -3 gives 37 but returns false, since the test uses the position before the bar was
// added. Other views accept points outside their bounds too.
bool LMouseHandler::MousePositionGet(const QPointF& globalPosition, int& x, int& y) const {
    if (!window || !view)
        return false;
    QPointF local = ReferenceView(view)->mapFromGlobal(globalPosition);
    double scale = window->GetBackingScaleFactor();
    x = int(local.x() * scale);
    y = int(local.y() * scale);
    if (view != window->hWindow)
        return true;
    if (window->IsRealWindow())
        y += LMacWindow::GetToolbarHeightPixels(view);
    return local.y() >= 0;
}

void LMouseHandler::EvMouseDown(const QMouseEvent& event) {
    int x, y;
    if (!MousePositionGet(event.globalPosition(), x, y))
        return;
    // Remembered for EvMouseUp, so the release matches its press even if Meta was let go in
    // between. Meta is tested before the double click, so a Meta double click arrives as another
    // right press.
    m_bLeftDownWasRight = event.modifiers() & Qt::MetaModifier;
    if (m_bLeftDownWasRight)
        EvRButtonDown(x, y);
    else if (event.type() == QEvent::MouseButtonDblClick)
        EvDoubleClick(x, y);
    else
        EvLButtonDown(x, y);
}

void LMouseHandler::EvRightMouseDown(const QMouseEvent& event) {
    int x, y;
    if (MousePositionGet(event.globalPosition(), x, y))
        EvRButtonDown(x, y);
}

void LMouseHandler::EvMouseUp(const QMouseEvent& event) {
    int x, y;
    if (!MousePositionGet(event.globalPosition(), x, y))
        return;
    if (m_bLeftDownWasRight)
        EvRButtonUp(x, y);
    else
        EvLButtonUp(x, y);
    m_bLeftDownWasRight = false;
}

void LMouseHandler::EvRightMouseUp(const QMouseEvent& event) {
    int x, y;
    if (MousePositionGet(event.globalPosition(), x, y))
        EvRButtonUp(x, y);
}

void LMouseHandler::EvMouseMoved(const QMouseEvent& event) {
    int x, y;
    if (MousePositionGet(event.globalPosition(), x, y))
        EvMouseMove(x, y);
}

void LMouseHandler::EvScrollWheel(const QWheelEvent& event) {
    int x, y;
    if (!MousePositionGet(event.globalPosition(), x, y))
        return;
    bool precise = !event.pixelDelta().isNull();
    QPointF delta =
        precise ? QPointF(event.pixelDelta()) : QPointF(event.angleDelta()) / kAngleUnitsPerNotch;
    if (delta.y() != 0)
        EvMouseWheel(x, y, LMouseWheelDelta(delta.y(), precise));
    else if (delta.x() != 0)
        EvMouseHWheel(x, y, LMouseWheelDelta(delta.x(), precise));
}

LCocoaMouseCaptureImpl& LCocoaMouseCaptureImpl::sharedMouseCapture() {
    // Created on first use and never deleted, so handlers destroyed late during exit can still ask
    // for it.
    static LCocoaMouseCaptureImpl* capture = new LCocoaMouseCaptureImpl;
    return *capture;
}

void LCocoaMouseCaptureImpl::setCapture(LMouseHandler* handler, QWidget* view) {
    // Removing and installing the filter again puts it ahead of filters installed earlier, since
    // Qt runs the newest first. Events it swallows therefore do not reach an older LMouseMonitor.
    // The previous handler is not told that it lost the capture.
    releaseCapture();
    m_pHandler = handler;
    m_pView = view;
    if (!m_bInstalled && qApp) {
        qApp->installEventFilter(this);
        m_bInstalled = true;
    }
}

void LCocoaMouseCaptureImpl::releaseCapture() {
    if (m_bInstalled && qApp)
        qApp->removeEventFilter(this);
    m_bInstalled = false;
    m_pHandler = nullptr;
    m_pView = nullptr;
}

bool LCocoaMouseCaptureImpl::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt also sends mouse events to window objects that are not widgets; those pass, and the
    // redirect happens at widget level.
    if (!widget || !m_pHandler)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* view = dynamic_cast<LCocoaViewBase*>(m_pView.data());
        // The guarded pointer turns null when the view is destroyed, which ends the capture at the
        // next mouse event.
        if (!view) {
            releaseCapture();
            return false;
        }
        // The view's own events already go to the right place and need no redirect.
        if (widget == view)
            return false;
        auto* original = static_cast<QMouseEvent*>(event);
        // The local position is recomputed for the capturing view and may lie outside it: with the
        // view's corner at (100, 80), a pointer at (110, 50) becomes (10, -30).
        QMouseEvent moved(original->type(), view->mapFromGlobal(original->globalPosition()),
                          original->globalPosition(), original->button(), original->buttons(),
                          original->modifiers());
        view->DeliverCapturedMouseEvent(moved);
        return true;
    }
    case QEvent::Enter:
    case QEvent::Leave:
        return widget != m_pView;
    default:
        return false;
    }
}

void LMouseGetPosition(LPoint& point) {
    QPoint position = QCursor::pos();
    point.x = position.x();
    point.y = position.y();
}

void LMouseGetRect(LRectangle& rect, QWidget* view) {
    QPoint corner;
    if (view) {
        // A view that is not visible leaves the rectangle untouched, so callers need to give it a
        // value beforehand.
        if (!view->isVisible())
            return;
        corner = view->mapFromGlobal(QCursor::pos());
        double scale = LMacWindow::GetBackingScaleFactor(view);
        corner = QPoint(int(corner.x() * scale), int(corner.y() * scale));
    } else {
        LPoint point;
        LMouseGetPosition(point);
        corner = QPoint(point.x, point.y);
    }
    // A corner at (20, 30) gives right 31 and bottom 47.
    rect.left = corner.x();
    rect.top = corner.y();
    rect.right = rect.left + kCursorRectWidth;
    rect.bottom = rect.top + kCursorRectHeight;
}

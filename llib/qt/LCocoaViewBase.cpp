/*
 * Turns the Qt events of a view into calls on the mouse handler, key handler, drop target or
 * drag-drop handler attached to it. Mouse events pass through MouseDown, MouseDragged and MouseUp;
 * moves and releases go to the handler holding the shared mouse capture, if there is one, before
 * the view's own. One dragged view is shared by all views: a move with a button held sets it, a
 * press or release clears it, and meanwhile it holds back enter and leave calls. For drag and
 * drop, the enter event decides whether the drop target serves the drag, and the later events
 * follow that decision until the leave or the drop.
 */
#include "llib/qt/LCocoaViewBase.h"

#include "llib/qt/LDropTarget.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LMouseHandler.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// A QPointer, so it turns null by itself if the view is destroyed in the middle of a drag.
QPointer<LCocoaViewBase> gDraggedView;

// Whether a modal window other than the view's own is active and the view must not
// hear the mouse. Moves still reach a view whose window is the modal one's parent.
bool BlockedByModal(const QWidget* view, bool allowParentOfModal) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == view->window())
        return false;
    // Enter and leave events pass false: any modal window but the view's own silences them.
    if (!allowParentOfModal)
        return true;
    // With a dialog opened over window W, moves in the views of W pass and those in other windows
    // are blocked. A modal window without a parent blocks them all.
    return modal->parentWidget() == nullptr || modal->parentWidget()->window() != view->window();
}

} // namespace

// The tracking area of a window's content view: moves of the mouse over child controls
// that do not follow the mouse themselves reach the content's mouse handler too (Qt
// would drop them).
class LContentTrackingArea : public QObject {
public:
    explicit LContentTrackingArea(LCocoaViewBase* view) : QObject(view), m_pView(view) {
        // The filter sits on the application, so it sees the moves of every widget and has to pick
        // out the children of its view. Being a child of the view, it is deleted with it.
        qApp->installEventFilter(this);
    }
    ~LContentTrackingArea() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseMove)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* move = static_cast<QMouseEvent*>(event);
        // The view itself and widgets that track the mouse get their moves directly, so passing
        // them on would report them twice. Moves with a button held are left to the widget that
        // took the press.
        if (!widget || widget == m_pView || widget->hasMouseTracking() ||
            move->buttons() != Qt::NoButton || !m_pView->isAncestorOf(widget))
            return false;
        // The event's position is relative to the child, so a copy in the view's own coordinates
        // is made from the global position.
        QMouseEvent mapped(QEvent::MouseMove, m_pView->mapFromGlobal(move->globalPosition()),
                           move->globalPosition(), Qt::NoButton, Qt::NoButton, move->modifiers());
        // With no button down this ends in the hover branch of MouseDragged, so capture and modal
        // windows are respected here too. The filter still returns false and the child gets its
        // event as usual.
        m_pView->DeliverCapturedMouseEvent(mapped);
        return false;
    }

private:
    LCocoaViewBase* m_pView;
};

LCocoaViewBase::LCocoaViewBase(QWidget* parent, LMacWindow* window)
    : QWidget(parent), pWindow(window) {}

LCocoaViewBase::~LCocoaViewBase() {
    // The QPointer would clear itself only later, in the Qt base destructor.
    if (gDraggedView == this)
        gDraggedView = nullptr;
    // The handlers are not owned and can outlive the view, so their pointers back to it are cut.
    if (m_pMouseHandler) {
        m_pMouseHandler->view = nullptr;
        m_pMouseHandler->window = nullptr;
    }
    // The same key handler may since have been given to another view, which then is its pKeyView
    // and must stay so.
    if (m_pKeyHandler && m_pKeyHandler->pKeyView == this)
        m_pKeyHandler->pKeyView = nullptr;
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    // A capture left behind would keep naming a view that no longer exists.
    if (capture.getCaptureView() == this)
        capture.releaseCapture();
}

void LCocoaViewBase::SetKeyHandler(LKeyHandler* handler) {
    // A view keeps its first key handler: a different one is refused without notice until the
    // present one is removed with null.
    if (handler && m_pKeyHandler && handler != m_pKeyHandler)
        return;
    m_pKeyHandler = handler;
    if (handler)
        handler->pKeyView = this;
}

void LCocoaViewBase::SetMouseHandler(LMouseHandler* handler) {
    if (handler == m_pMouseHandler)
        return;
    m_pMouseHandler = handler;
    // Qt sends moves without a pressed button only to widgets that track the mouse.
    setMouseTracking(handler != nullptr);
    delete m_pTrackingArea;
    m_pTrackingArea = nullptr;
    // The cast sees the finished object only, so a content view must be fully constructed before
    // its handler is set, or it gets no tracking area.
    if (handler && dynamic_cast<LCocoaWindowContentView*>(this))
        m_pTrackingArea = new LContentTrackingArea(this);
    // Qt sends no enter event to a view the mouse is already over, so the new handler is told
    // here. IsActive needs the handler stored above.
    if (handler && isVisible() && rect().contains(mapFromGlobal(QCursor::pos())) && IsActive()) {
        m_bMouseIn = true;
        handler->EvMouseIn();
    }
}

void LCocoaViewBase::SetDropTarget(LDropTarget* target) {
    m_pDropTarget = target;
    // Either receiver keeps drops on; removing one leaves them on for the other.
    setAcceptDrops(m_pDropTarget || m_pDragDropHandler);
}

void LCocoaViewBase::SetDragDropHandler(LDragDropHandler* handler) {
    m_pDragDropHandler = handler;
    setAcceptDrops(m_pDropTarget || m_pDragDropHandler);
}

LCocoaViewBase* LCocoaViewBase::DraggedView() {
    return gDraggedView;
}

bool LCocoaViewBase::IsActive() const {
    // True only with a handler set, so the callers use m_pMouseHandler without testing it again.
    return m_pMouseHandler && isEnabled();
}

void LCocoaViewBase::DeliverCapturedMouseEvent(QMouseEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    // The second press of a double click is handled as an ordinary press.
    case QEvent::MouseButtonDblClick:
        MouseDown(event);
        break;
    case QEvent::MouseButtonRelease:
        MouseUp(event);
        break;
    case QEvent::MouseMove:
        MouseDragged(event);
        break;
    default:
        break;
    }
}

void LCocoaViewBase::MouseDown(QMouseEvent& event) {
    // Cleared even when the view is inactive, so that a drag whose release was never seen does not
    // go on muting enter and leave.
    gDraggedView = nullptr;
    if (!IsActive())
        return;
    // Remembers that the press was taken here; later drags and the release count only if it is
    // set. It is set before the handler runs, which may itself process events.
    m_bMouseDown = true;
    if (event.button() == Qt::RightButton)
        m_pMouseHandler->EvRightMouseDown(event);
    else if (event.button() == Qt::LeftButton)
        m_pMouseHandler->EvMouseDown(event);
}

void LCocoaViewBase::MouseUp(QMouseEvent& event) {
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    bool right = event.button() == Qt::RightButton;
    // The captor hears the release even if this view never saw the press. The capture itself is
    // not ended here; that is left to its holder.
    if (LMouseHandler* captor = capture.getCapture()) {
        gDraggedView = nullptr;
        m_bMouseDown = false;
        if (right)
            captor->EvRightMouseUp(event);
        else
            captor->EvMouseUp(event);
        return;
    }
    // A release without a press taken by this view, for instance one made while it was disabled,
    // is dropped.
    if (!m_bMouseDown || !IsActive())
        return;
    m_bMouseDown = false;
    if (right) {
        m_pMouseHandler->EvRightMouseUp(event);
        return;
    }
    m_pMouseHandler->EvMouseUp(event);
    // leaveEvent sends nothing while a view is dragged, so a drag that ends outside reports the
    // mouse-out here. In a view 100 wide, a release at x 120 sends it and one at x 50 does not.
    if (m_bMouseDragging) {
        gDraggedView = nullptr;
        m_bMouseDragging = false;
        // Tested again because EvMouseUp may have removed the handler.
        if (m_pMouseHandler && !rect().contains(event.position().toPoint())) {
            m_bMouseIn = false;
            m_pMouseHandler->EvMouseOut();
        }
    }
}

void LCocoaViewBase::MouseDragged(QMouseEvent& event) {
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    if (LMouseHandler* captor = capture.getCapture()) {
        // Only a move with a button held makes this the dragged view; the captor hears hovering as
        // well.
        if (event.buttons() != Qt::NoButton)
            gDraggedView = this;
        captor->EvMouseMoved(event);
        return;
    }
    // Plain hovering needs no earlier press, but it does check for modal windows.
    if (event.buttons() == Qt::NoButton) {
        if (!BlockedByModal(this, true) && IsActive())
            m_pMouseHandler->EvMouseMoved(event);
        return;
    }
    // A drag that began elsewhere is not reported to this view.
    if (!m_bMouseDown || !IsActive())
        return;
    m_bMouseDragging = true;
    gDraggedView = this;
    // A view without a drag source drags for the nearest content view that has one.
    if (!m_pDragSource)
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* content = dynamic_cast<LCocoaWindowContentView*>(w))
                if (content->GetDragSource()) {
                    // Only the dragged view changes; the move below still goes to this view's own
                    // handler. If no content view has a drag source, the dragged view stays this
                    // one.
                    gDraggedView = content;
                    break;
                }
    m_pMouseHandler->EvMouseMoved(event);
}

void LCocoaViewBase::mousePressEvent(QMouseEvent* event) {
    MouseDown(*event);
    // Accepted even when no handler took it, or Qt would offer the press to the parent widget as
    // well.
    event->accept();
}

void LCocoaViewBase::mouseDoubleClickEvent(QMouseEvent* event) {
    MouseDown(*event);
    event->accept();
}

void LCocoaViewBase::mouseReleaseEvent(QMouseEvent* event) {
    MouseUp(*event);
    event->accept();
}

void LCocoaViewBase::mouseMoveEvent(QMouseEvent* event) {
    MouseDragged(*event);
    event->accept();
}

void LCocoaViewBase::wheelEvent(QWheelEvent* event) {
    if (IsActive())
        m_pMouseHandler->EvScrollWheel(*event);
    // An enclosing scroll view still scrolls.
    event->ignore();
}

void LCocoaViewBase::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (BlockedByModal(this, false) || !IsActive())
        return;
    // Recorded even if the call below is held back because another view is being dragged.
    m_bMouseIn = true;
    // The dragged view itself still hears the mouse come back in, whereas leaveEvent is silent for
    // every view during a drag.
    if (gDraggedView && gDraggedView != this)
        return;
    m_pMouseHandler->EvMouseIn();
}

void LCocoaViewBase::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (BlockedByModal(this, false) || !IsActive())
        return;
    m_bMouseIn = false;
    if (gDraggedView)
        return;
    m_pMouseHandler->EvMouseOut();
}

bool LCocoaViewBase::HandleKeyDown(const QKeyEvent& event) {
    if (!m_pKeyHandler || !isEnabled())
        return false;
    // Shared by all key handlers and set before the calls, so that a handler can read the current
    // key while it works.
    LKeyHandler::KeyDown = LKeyFromQKeyEvent(event);
    LKey key = LKeyHandler::KeyDown;
    if (event.isAutoRepeat() ? m_pKeyHandler->EvKeyRepeat(key) : m_pKeyHandler->EvKeyDown(key))
        return true;
    // A key the handler did not take is offered once more as a typed character, except with
    // Control held. A key that types nothing gives 0 and counts as not handled.
    if (event.modifiers() & Qt::ControlModifier)
        return false;
    const char32_t ch = LKeyTypedChar(event);
    return ch && m_pKeyHandler->EvChar(ch);
}

bool LCocoaViewBase::HandleKeyUp(const QKeyEvent& event) {
    if (!m_pKeyHandler || !isEnabled())
        return false;
    LKey key = LKeyFromQKeyEvent(event);
    // The released key is taken out of the shared state and the held modifiers stay. This must be
    // tested before the next step strips the modifiers from key.
    if (key.uKey & ~kLKeyModifierMask)
        LKeyHandler::KeyDown.uKey &= kLKeyModifierMask;
    key.uKey &= ~kLKeyModifierMask;
    // An automatic repeat can also arrive as a release; it goes to EvKeyRepeat, so EvKeyUp is kept
    // for the real one.
    return event.isAutoRepeat() ? m_pKeyHandler->EvKeyRepeat(key) : m_pKeyHandler->EvKeyUp(key);
}

void LCocoaViewBase::keyPressEvent(QKeyEvent* event) {
    // Modifier keys go to EvKeyFlagsChanged alone, for press and release alike, and so do not
    // touch the shared KeyDown.
    if (LKeyIsModifierEvent(*event)) {
        if (m_pKeyHandler && isEnabled() && m_pKeyHandler->EvKeyFlagsChanged(*event)) {
            event->accept();
            return;
        }
    } else if (HandleKeyDown(*event)) {
        event->accept();
        return;
    }
    // An ignored key event is offered by Qt to the parent widget.
    event->ignore();
}

void LCocoaViewBase::keyReleaseEvent(QKeyEvent* event) {
    if (LKeyIsModifierEvent(*event)) {
        if (m_pKeyHandler && isEnabled() && m_pKeyHandler->EvKeyFlagsChanged(*event)) {
            event->accept();
            return;
        }
    } else if (HandleKeyUp(*event)) {
        event->accept();
        return;
    }
    event->ignore();
}

bool LCocoaViewBase::ConsidersDrag(const QDropEvent& event) const {
    return m_pDropTarget && m_pDropTarget->ConsidersDrag(event);
}

void LCocoaViewBase::dragEnterEvent(QDragEnterEvent* event) {
    // Decided once for the whole drag. If the drop target considers the drag but then refuses it,
    // the drag-drop handler is not asked instead.
    m_bDropTargetDrag = ConsidersDrag(*event);
    bool accept = m_bDropTargetDrag ? m_pDropTarget->EvDraggingEntered(*event, this)
                                    : m_pDragDropHandler != nullptr;
    if (accept) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LCocoaViewBase::dragMoveEvent(QDragMoveEvent* event) {
    bool accept = m_pDragDropHandler != nullptr;
    if (m_bDropTargetDrag && m_pDropTarget) {
        m_pDropTarget->EvDropOver(m_pDropTarget->GetWindowMousePosition(*event, this));
        // The target's answer replaces the handler's: a format of 0 refuses the drop at this
        // position, and a later move can accept it again.
        accept = m_pDropTarget->format != 0;
    }
    if (accept) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void LCocoaViewBase::dragLeaveEvent(QDragLeaveEvent* event) {
    // The target is tested again because it may have been removed since the drag entered.
    if (m_bDropTargetDrag && m_pDropTarget) {
        m_pDropTarget->EvDropLeave();
        m_pDropTarget->EvDraggingEnded();
    }
    m_bDropTargetDrag = false;
    event->accept();
}

void LCocoaViewBase::dropEvent(QDropEvent* event) {
    bool done = false;
    if (m_bDropTargetDrag && m_pDropTarget) {
        done = m_pDropTarget->EvPerformDragOperation(*event, this);
        // Sent after the drop whether or not it succeeded, so the target hears the end of a drag
        // on this path as on leaving.
        m_pDropTarget->EvDraggingEnded();
    } else if (m_pDragDropHandler && event->mimeData()) {
        m_pDragDropHandler->PerformDragOperation(*event->mimeData(), this);
        // The handler reports no result, so its drop counts as done.
        done = true;
    }
    m_bDropTargetDrag = false;
    if (done) {
        // Reported as a copy, so the source has no reason to remove its data.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

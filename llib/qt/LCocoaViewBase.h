#pragma once
// The base of the framework's own views (window contents, painted controls, scroll
// contents): the window object the view belongs to, and the handlers its input goes to.
// Mouse events go to the mouse handler while the view is enabled; keys the view's key
// handler sees first; drags reach the drop target or the drag-drop handler.

#include <QPointer>
#include <QWidget>

class LDragDropHandler;
class LDragSource;
class LDropTarget;
class LKeyHandler;
class LMacWindow;
class LMouseHandler;
class LTimerHandlerBase;
class QMouseEvent;

class LCocoaViewBase : public QWidget {
public:
    LCocoaViewBase(QWidget* parent, LMacWindow* window);
    ~LCocoaViewBase() override;

    LMacWindow* GetLlibWindow() const { return pWindow; }
    void SetLlibWindow(LMacWindow* window) { pWindow = window; }
    LKeyHandler* GetKeyHandler() const { return m_pKeyHandler; }
    // Null unregisters; a second handler does not replace the one set.
    void SetKeyHandler(LKeyHandler* handler);
    LMouseHandler* GetMouseHandler() const { return m_pMouseHandler; }
    // The view follows the mouse while it has a handler; a new handler inside the view
    // hears EvMouseIn at once.
    void SetMouseHandler(LMouseHandler* handler);
    LDragSource* GetDragSource() const { return m_pDragSource; }
    void SetDragSource(LDragSource* source) { m_pDragSource = source; }
    LDropTarget* GetDropTarget() const { return m_pDropTarget; }
    void SetDropTarget(LDropTarget* target);
    LDragDropHandler* GetDragDropHandler() const { return m_pDragDropHandler; }
    void SetDragDropHandler(LDragDropHandler* handler);
    // A timer handler whose timers end with the view's painted control.
    LTimerHandlerBase* GetTimerHandler() const { return m_pTimerHandler; }
    void SetTimerHandler(LTimerHandlerBase* handler) { m_pTimerHandler = handler; }
    bool IsOpaque() const { return m_bOpaque; }
    void SetOpaque(bool opaque) { m_bOpaque = opaque; }
    // A content view whose window's mouse handler watches the events instead.
    bool HandlesMouseEventsDirectly() const { return m_bHandleMouseEventsDirectly; }
    void SetHandleMouseEventsDirectly(bool on) { m_bHandleMouseEventsDirectly = on; }
    bool IsMouseIn() const { return m_bMouseIn; }

    // The view in which a mouse drag is under way, or null.
    static LCocoaViewBase* DraggedView();
    // A mouse event that the capture or the tracking of child controls sends here.
    void DeliverCapturedMouseEvent(QMouseEvent& event);

protected:
    // Keys of a view with an enabled key handler; whether the key was used.
    virtual bool HandleKeyDown(const QKeyEvent& event);
    virtual bool HandleKeyUp(const QKeyEvent& event);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    LMacWindow* pWindow;

private:
    bool IsActive() const;
    void MouseDown(QMouseEvent& event);
    void MouseUp(QMouseEvent& event);
    void MouseDragged(QMouseEvent& event);
    // Whether the drop target takes part in this drag.
    bool ConsidersDrag(const QDropEvent& event) const;

    LKeyHandler* m_pKeyHandler = nullptr;
    LMouseHandler* m_pMouseHandler = nullptr;
    LDragSource* m_pDragSource = nullptr;
    LDropTarget* m_pDropTarget = nullptr;
    LDragDropHandler* m_pDragDropHandler = nullptr;
    LTimerHandlerBase* m_pTimerHandler = nullptr;
    QObject* m_pTrackingArea = nullptr;
    bool m_bOpaque = false;
    bool m_bHandleMouseEventsDirectly = false;
    bool m_bMouseDown = false;
    bool m_bMouseDragging = false;
    bool m_bMouseIn = false;
    // A drag that entered with the drop target taking part.
    bool m_bDropTargetDrag = false;
};

/*
 * Lets a window take part in its own resizing, zooming and minimising, and builds a resizable
 * dialog on that. Register ties the handler to one window and puts a watcher on its top-level
 * widget; the watcher records plain moves and turns state changes into commands, while resizes
 * come in through EvWindowDidResize. Both sides share m_lastFrame, the geometry before the present
 * change, from which the dragged edges are worked out. The dialog creates its window first, then
 * registers, restores its saved size and runs.
 */
#include "llib/qt/LResizable.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LScreens.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LToolBar.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

// Follows the top-level widget's moves and its maximise and minimise changes for the
// handler. Owned by the widget; the handler deletes it when it goes first.
class LResizableFrameWatcher : public QObject {
public:
    LResizableFrameWatcher(QWidget* topLevel, LResizable& handler)
        : QObject(topLevel), m_pTopLevel(topLevel), m_handler(handler) {
        topLevel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != m_pTopLevel)
            return false;
        if (event->type() == QEvent::Move) {
            // A move that comes with a resize is the resize's to report.
            const QRect frame = m_pTopLevel->geometry();
            // With a different size m_lastFrame is left alone, so that EvWindowDidResize can still
            // compare against the frame before the resize.
            if (frame.size() == m_handler.m_lastFrame.size())
                m_handler.m_lastFrame = frame;
        } else if (event->type() == QEvent::WindowStateChange) {
            StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        }
        // The filter only observes: the widget gets its events as usual.
        return false;
    }

private:
    void StateChanged(Qt::WindowStates oldState) {
        // The change made by the undoing below comes back through this filter and must not count
        // as a user's zoom.
        if (m_bReverting)
            return;
        const Qt::WindowStates state = m_pTopLevel->windowState();
        const bool wasZoomed = oldState & Qt::WindowMaximized;
        const bool zoomed = state & Qt::WindowMaximized;
        if (!(oldState & Qt::WindowMinimized) && (state & Qt::WindowMinimized)) {
            m_handler.EvWindowWillMiniaturize(m_pTopLevel);
            return;
        }
        // Only a change of the maximised state goes on from here, and not while the window is
        // minimised.
        if (wasZoomed == zoomed || (state & Qt::WindowMinimized))
            return;
        // The platform repeats a state change shortly after the widget made it: within
        // that time a change is the refused zoom again (undone without a second command)
        // or the undoing itself.
        const bool echo = m_refusal.isValid() && m_refusal.elapsed() < kEchoMs;
        // After a refused maximise, a change to unmaximised within the time is the undoing and is
        // left alone; a change to maximised is undone again.
        if (echo && zoomed != m_bRefusedZoomed)
            return;
        if (!echo) {
            // ZoomAllowed gets the state before the change and sends the command itself, so it is
            // asked only once for each refusal.
            if (!m_handler.Serves(m_pTopLevel) || m_handler.ZoomAllowed(wasZoomed))
                return;
            m_refusal.start();
            m_bRefusedZoomed = zoomed;
        }
        // Qt tells only afterwards: undo the refused zoom on the next turn of the loop.
        if (m_bRevertPending)
            return;
        // One undoing is queued at a time; repeats that arrive before it runs are covered by it.
        m_bRevertPending = true;
        // The watcher is the timer's context, so deleting it also drops a queued undoing.
        QTimer::singleShot(0, this, [this, oldState] {
            m_bReverting = true;
            m_pTopLevel->setWindowState(oldState);
            m_bReverting = false;
            m_bRevertPending = false;
        });
    }

    static constexpr qint64 kEchoMs = 500;
    QWidget* m_pTopLevel;
    LResizable& m_handler;
    bool m_bReverting = false;
    bool m_bRevertPending = false;
    bool m_bRefusedZoomed = false;
    QElapsedTimer m_refusal;
};

LResizable::~LResizable() {
    // The watcher refers to this handler and must not outlive it.
    delete m_pWatcher.data();
}

void LResizable::Register(LWindow& served) {
    window = &served;
    served.ResizableHandlerSet(this);
    // Registering again replaces the watcher; two of them would send each command twice.
    delete m_pWatcher.data();
    if (served.pCocoaWindow) {
        m_pWatcher = new LResizableFrameWatcher(served.pCocoaWindow, *this);
        m_lastFrame = served.pCocoaWindow->geometry();
    }
}

// Guards the event methods against a handler not yet registered, a closed window and events of
// some other top-level widget.
bool LResizable::Serves(QWidget* topLevel) const {
    return window && window->IsWindowValid() && topLevel && window->pCocoaWindow == topLevel;
}

void LResizable::RelayoutControls(LWindow& served) {
    if (!served.IsReadyToCallLayoutControls() || !served.IsWindowValid())
        return;
    // Qt keeps the frame on its screen and on whole pixels itself.
    int w = 0, h = 0;
    served.GetClientSize(w, h);
    // The flag is down just while the controls are being laid out, and is up again afterwards.
    served.bOutsideRelayout = false;
    LayoutControls(w, h);
    served.bOutsideRelayout = true;
}

// Names the edge or corner being dragged by comparing two frames. From 400 by 300 at (100, 100) to
// 410 by 300 at (90, 100) only the width differs and the left side moved, which gives kEdgeLeft.
// An unchanged size is a move and gives kEdgeNone. When both opposite sides moved, top wins over
// bottom and left over right for a single axis; for corners the order of the tests decides.
int LResizable::GetEdgeCode(const QRect& oldFrame, const QRect& newFrame) {
    const bool left = newFrame.left() != oldFrame.left();
    const bool top = newFrame.top() != oldFrame.top();
    const bool right = newFrame.right() != oldFrame.right();
    const bool bottom = newFrame.bottom() != oldFrame.bottom();
    if (newFrame.size() == oldFrame.size())
        return kEdgeNone;
    if (newFrame.width() == oldFrame.width())
        return top ? kEdgeTop : kEdgeBottom;
    if (newFrame.height() == oldFrame.height())
        return left ? kEdgeLeft : kEdgeRight;
    if (left && bottom)
        return kEdgeBottomLeft;
    if (right && bottom)
        return kEdgeBottomRight;
    if (left && top)
        return kEdgeTopLeft;
    if (right && top)
        return kEdgeTopRight;
    return kEdgeNone;
}

void LResizable::EvWindowDidResize(QWidget* topLevel) {
    EvWindowDidResize(topLevel, m_lastFrame);
}

// Offers the new frame for correction, records the result, then lays out and redraws. The order
// matters: the layout must see the corrected size.
void LResizable::EvWindowDidResize(QWidget* topLevel, const QRect& oldFrame) {
    if (!Serves(topLevel))
        return;
    // The window may correct the rectangle while it is being sized.
    if (sizingEventId >= 0 && topLevel->screen() && !m_bInSizingEvent) {
        const int edges = GetEdgeCode(oldFrame, topLevel->geometry());
        const QRect frame = topLevel->frameGeometry();
        // The rectangle includes the window's decorations, and its right and bottom lie one past
        // the last pixel, unlike QRect's. The receiver gets its address and may change it in
        // place.
        LRectangle rect{frame.left(), frame.top(), frame.left() + frame.width(),
                        frame.top() + frame.height()};
        LIOSEventHandler::Send(window->hWindow, sizingEventId, edges, reinterpret_cast<long>(&rect),
                               nullptr);
        const QRect corrected(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        // An empty or inverted answer is ignored.
        if (corrected != frame && corrected.isValid()) {
            // SetFrame can bring a resize back into this method; the flag keeps that inner pass
            // from sending the sizing event again.
            m_bInSizingEvent = true;
            SetFrame(corrected);
            m_bInSizingEvent = false;
        }
    }
    // Taken after any correction, so that the next edge code starts from the frame really in
    // place.
    m_lastFrame = topLevel->geometry();
    // A new size lays the controls out again.
    if (!window->IsWindowValid())
        return;
    int w = 0, h = 0;
    window->GetWindowSize(w, h);
    // A size already handled, for example by an inner pass after a correction, is not laid out
    // twice.
    if (w != lastWidth || h != lastHeight) {
        RelayoutControls(*window);
        lastWidth = w;
        lastHeight = h;
    }
    window->RedrawWindow();
}

// Takes a frame with decorations, while setGeometry wants the area inside them, so each side is
// shifted by the present difference. With a 30-pixel title bar and no borders, a frame 430 high at
// y 50 becomes a geometry 400 high at y 80.
void LResizable::SetFrame(const QRect& frame) {
    QWidget* topLevel = window->pCocoaWindow;
    const QRect outer = topLevel->frameGeometry(), inner = topLevel->geometry();
    topLevel->setGeometry(frame.adjusted(inner.left() - outer.left(), inner.top() - outer.top(),
                                         inner.right() - outer.right(),
                                         inner.bottom() - outer.bottom()));
}

bool LResizable::EvWindowShouldZoom(QWidget* topLevel, const QRect&) {
    if (!Serves(topLevel))
        return false;
    return ZoomAllowed(topLevel->isMaximized());
}

// Takes the state before the change. A command below 1 means none is set and the zoom goes ahead;
// otherwise the command is sent in place of the zoom.
bool LResizable::ZoomAllowed(bool zoomed) {
    const int command = zoomed ? unzoomCommand : zoomCommand;
    if (command < 1)
        return true;
    window->SendCommand(command);
    return false;
}

// Unlike a zoom, minimising is not held back: the command is sent in addition.
void LResizable::EvWindowWillMiniaturize(QWidget* topLevel) {
    if (Serves(topLevel) && miniaturizeCommand > 0)
        window->SendCommand(miniaturizeCommand);
}

// --- The resizable dialog ---

bool LResizableDialog::Open(QWidget* parentView, const char* name, int width, int height,
                            int minWidth, int minHeight, int, int) {
    // An open dialog is shown again rather than built twice; false is returned, as no new run
    // takes place.
    if (IsWindowValid()) {
        ShowWindow(true);
        return false;
    }
    // Sizes come in character units and are rounded to the nearest pixel: 41 characters of 7.5
    // pixels make 307.5, hence 308.
    const int defaultW = int(fCharWidthPixels * width + 0.5f);
    const int defaultH = int(fCharHeightPixels * height + 0.5f);
    const int minW = int(fCharWidthPixels * minWidth + 0.5f);
    const int minH = int(fCharHeightPixels * minHeight + 0.5f);
    CreateCocoaWindow(defaultW, defaultH,
                      kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleResizable, bPanel,
                      nullptr);
    RegisterKeyHandler();
    // Kept for Close, which stores the size under the same name. A null or empty name turns saving
    // and restoring off.
    utf8strlcpy(szSettingsName, name ? name : "", sizeof szSettingsName);
    if (hWindow) {
        // Needs the window just created, as the watcher is installed on its widget.
        Register(*this);
        minWidthPixels = minW;
        minHeightPixels = minH;
        MinimumSizeSet(minW, minH);
    }
    if (szSettingsName[0])
        WindowSizeSettingsRestore(szSettingsName, defaultW, defaultH, minW, minH, false);
    return Run(parentView ? FromWidget(parentView) : nullptr, kLDialogCenterOnScreen);
}

void LResizableDialog::Close() {
    // A panel closed without a code counts as confirmed, an ordinary dialog as cancelled.
    Close(bPanel ? kCmOk : kCmCancel);
}

void LResizableDialog::Close(int code) {
    // The size is stored before the base class closes the window, while it can still be read.
    if (szSettingsName[0] && IsWindowValid())
        WindowSizeSettingsStore(szSettingsName);
    LMacKeyDialog<LDialog>::Close(code);
}

void LResizableDialog::LayoutControls(int width, int height) {
    const int top = LToolBar::GetToolBarHeight(hWindow);
    LStatusBar::StatusBarLayout(hWindow, width, height);
    // The controls start below the tool bar: with a bar of 40 pixels, a height of 300 here leaves
    // them 260 from y 40.
    LayoutControls(0, top, width, height - top);
}

void LResizableDialog::LayoutControls(int x, int y, int width, int height) {
    LDialog::LayoutControls(x, y, width, height);
}

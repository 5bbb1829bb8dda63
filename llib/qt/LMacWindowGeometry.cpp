/*
 * Places and measures windows, panes and their controls in pixels, and stores and restores a
 * window's place and size under a settings name. Control coordinates of a real window start at the
 * top of its tool bar while Qt's start below it, so setters subtract the tool-bar height and
 * getters add it back. A restore computes a rectangle from the stored text, applies it with an
 * estimated frame and leaves a FrameFitter to correct it once the true frame is known.
 * iPositionMode links the paths: centring sets 1 or 2, an explicit move sets 3, and RestoreSize
 * keeps a centred window's place.
 */
#include "llib/qt/LMacWindow.h"

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LScrollView.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LWindowSizeSettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// At least the frame most window managers draw around a resizable window, for a window
// placed before it has shown.
constexpr QMargins kLikelyFrame(2, 24, 2, 6);

// QRect's right and bottom lie one pixel inside the edge, but on both rectangles, so the
// differences are exact. A frame at 100,100 around a client area at 102,124 gives left 2 and top
// 24.
QMargins FrameOf(const QWidget* top) {
    const QRect frame = top->frameGeometry();
    const QRect client = top->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The window manager's frame around the window: its own once shown; before, the widest of
// the likely frame and those of the windows shown (a dialog's frame may lack the handles
// of a resizable window's).
QMargins WindowFrameMargins(const QWidget* top) {
    // A visible window can still report no frame at all; it then gets the estimate below, like a
    // hidden one.
    if (top->isVisible() && !FrameOf(top).isNull())
        return FrameOf(top);
    const QString platform = QGuiApplication::platformName();
    // On other platforms the frame counts as zero, and FitFrameOnceFramed installs no fitter there
    // either.
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return QMargins();
    QMargins widest = kLikelyFrame;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != top && other->isVisible()) {
            const QMargins frame = FrameOf(other);
            // The maximum is taken side by side: the likely 2, 24, 2, 6 and a shown window's 4,
            // 20, 4, 4 give 4, 24, 4, 6.
            widest = QMargins(
                std::max(widest.left(), frame.left()), std::max(widest.top(), frame.top()),
                std::max(widest.right(), frame.right()), std::max(widest.bottom(), frame.bottom()));
        }
    return widest;
}

// The menu bar, tool-bar band and status bar around the window's content.
int BarsHeight(const QWidget* top, QWidget* content) {
    // The status bar lies inside the content, so its height is added to what lies outside it. With
    // a top of 600, a content of 560 and a status bar of 20 the result is 60, leaving 540 for the
    // usable area. Storing subtracts this value and restoring adds it back.
    return top->height() - content->height() + LMacWindow::GetStatusBarHeightPixels(content);
}

// Falls back to the primary screen, and to an empty rectangle when there is none, which Fit takes
// as a reason to do nothing.
QRect AvailableArea(QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Watches a restored window until the window manager has framed it, then moves it (and
// shrinks it, when resizable) so that its frame is inside the screen's available area:
// before, the frame was only guessed. The frame comes with the window manager's placing of
// the window: by its first move or resize, or at the latest when it is painted or activated.
// While it is being framed, a window may report for a moment a frame that is not its own
// (its corner at the frame's, a frame taller than its own): what is fitted is the place the
// window was given, and only once its frame has been seen the same twice, the second time
// after the events queued at the first.
class FrameFitter : public QObject {
public:
    static constexpr const char* kName = "frameFitter";

    // The window is the parent, so a fitter that never sees a settled frame is destroyed with it.
    FrameFitter(QWidget* top, bool resizable, const QRect& given)
        : QObject(top), m_pTop(top), m_bResizable(resizable), m_given(given) {
        setObjectName(QLatin1String(kName));
        top->installEventFilter(this);
    }

    void SetGiven(const QRect& given) { m_given = given; }

protected:
    // Only looks on: returning false lets the window handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == m_pTop && (type == QEvent::Move || type == QEvent::Resize ||
                                  type == QEvent::Paint || type == QEvent::WindowActivate))
            Look();
        return false;
    }

private:
    // Reached from the event filter and from its own timer. The first frame seen is recorded and a
    // second look queued; an equal frame at a later look ends the watch and fits the window, a
    // different one starts the comparison again.
    void Look() {
        if (m_bDone || !m_pTop->isVisible())
            return;
        const QMargins frame = FrameOf(m_pTop);
        // No frame yet: wait for the next event. A maximised window passes, since it needs no
        // fitting and only ends the watch.
        if (!m_pTop->isMaximized() && frame.isNull())
            return;
        if (m_pTop->isMaximized() || (m_bSeen && frame == m_seen)) {
            // deleteLater leaves the object alive until control returns to the event loop, so the
            // flag stops a look that is still queued. The filter goes before Fit, whose
            // setGeometry would otherwise be reported back here.
            m_bDone = true;
            m_pTop->removeEventFilter(this);
            deleteLater();
            if (!m_pTop->isMaximized())
                Fit(m_pTop);
            return;
        }
        m_seen = frame;
        m_bSeen = true;
        // A zero timer fires once the events already queued are handled. With this as context, the
        // call is dropped if the fitter is destroyed first.
        QTimer::singleShot(0, this, [this] { Look(); });
    }

    // Works from the rectangle asked for, not from the window's current place, and leaves the
    // window alone when that rectangle with its frame already fits.
    void Fit(QWidget* top) const {
        const QMargins frame = FrameOf(top);
        const QRect area = AvailableArea(top);
        const QRect outer = m_given.marginsAdded(frame);
        if (area.isEmpty() || area.contains(outer))
            return;
        int w = m_given.width(), h = m_given.height();
        if (m_bResizable) {
            // The frame must fit as well: in an area 1040 high with a frame of 24 above and 6
            // below, a client height of 1080 becomes 1010.
            w = std::min(w, area.width() - frame.left() - frame.right());
            h = std::min(h, area.height() - frame.top() - frame.bottom());
            // Qt holds setGeometry to the minimum size, so a minimum above the reduced size has to
            // come down first. It is never raised here.
            top->setMinimumSize(std::min(top->minimumWidth(), w),
                                std::min(top->minimumHeight(), h));
        }
        const int outerW = w + frame.left() + frame.right();
        const int outerH = h + frame.top() + frame.bottom();
        // Larger than the screen, the top left corner stays on it, and the title with it.
        const int x = std::max(std::min(outer.x(), area.right() + 1 - outerW), area.left());
        // bottom() + 1 is the first row past the area. With an area of 0 to 1040, a top of 500 and
        // an outer height of 600 moves to 440; an outer height of 1100 would give -60, which the
        // outer max turns into 0.
        const int y = std::max(std::min(outer.y(), area.bottom() + 1 - outerH), area.top());
        // setGeometry takes the client rectangle, so the frame's left and top are added back to
        // the outer corner.
        top->setGeometry(x + frame.left(), y + frame.top(), w, h);
    }

    QWidget* m_pTop;
    bool m_bResizable;
    // The client rectangle asked for, without the frame; a later restore replaces it through
    // SetGiven.
    QRect m_given;
    // Means something only once m_bSeen is set.
    QMargins m_seen;
    bool m_bSeen = false;
    bool m_bDone = false;
};

// One watcher per window: a second restore before the frame is known gives it the new place.
void FitFrameOnceFramed(QWidget* top, bool resizable, const QRect& given) {
    if (!top)
        return;
    // Only a fitter bears the name.
    if (QObject* fitter = top->findChild<QObject*>(QLatin1String(FrameFitter::kName),
                                                   Qt::FindDirectChildrenOnly)) {
        // Only the rectangle changes: the fitter keeps the resizable flag it was created with.
        static_cast<FrameFitter*>(fitter)->SetGiven(given);
        return;
    }
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform == QLatin1String("wayland"))
        new FrameFitter(top, resizable, given);
}

} // namespace

double LMacWindow::GetBackingScaleFactor(QWidget* view) {
    (void)view;
    // Qt scales high-density screens itself: framework pixels are its logical pixels.
    return 1.0;
}

// x and y go in relative to the view and come out relative to the screen; they stay as they were
// if the window is not valid or there is no view.
void LMacWindow::ClientToScreen(QWidget* view, int& x, int& y) const {
    if (!IsWindowValid() || !view)
        return;
    QPoint global = view->mapToGlobal(QPoint(x, y));
    x = global.x();
    y = global.y();
}

// Zero for a pane or a view without a window, so callers can add the result without testing.
int LMacWindow::GetToolbarHeightPixels(QWidget* view) {
    LMacWindow* window = GetThisProperty(view);
    if (!window || !window->bRealWindow || !window->pCocoaWindow)
        return 0;
    return window->pCocoaWindow->ToolBarHeight();
}

int LMacWindow::GetStatusBarHeightPixels(QWidget* view) {
    return LStatusBar::GetHeightPixels(view);
}

// Everything the frame adds in height, the bottom edge included: a frame of 630 around a client
// area of 600 gives 30.
int LMacWindow::GetTitleBarHeightPixels(QWidget* view) {
    LMacWindow* window = GetThisProperty(view);
    if (!window || !window->bRealWindow || !window->pCocoaWindow)
        return 0;
    return window->pCocoaWindow->frameGeometry().height() - window->pCocoaWindow->height();
}

void LMacWindow::MoveControlPixels(int id, int x, int y, int w, int h) {
    QWidget* control = GetControl(id);
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(control))
        if (LScrollView* object = scroll->GetLlibScrollView()) {
            // A scroll view is moved through its own object, which gets the rectangle unadjusted,
            // tool bar still counted in y.
            object->MoveScrollViewPixels(x, y, w, h);
            return;
        }
    // Qt widgets have no invisible frame insets: the rectangle is the control's.
    MoveControlPixels(control, x, y, w, h);
}

void LMacWindow::MoveControlPixels(QWidget* view, int x, int y, int w, int h) {
    if (!view)
        return;
    // With a tool bar of 30, a y of 50 becomes 20 in Qt's coordinates. Panes have no tool bar of
    // their own, so their y is used as it is. Negative sizes become zero.
    int toolbar = bRealWindow ? GetToolbarHeightPixels(hWindow) : 0;
    view->setGeometry(x, y - toolbar, std::max(w, 0), std::max(h, 0));
    view->update();
}

void LMacWindow::MoveControlPixels(int id, int x, int y) {
    if (QWidget* control = GetControl(id)) {
        int toolbar = bRealWindow ? GetToolbarHeightPixels(hWindow) : 0;
        control->move(x, y - toolbar);
        control->update();
    }
}

// Restricted to direct children of hWindow, because the position read is relative to hWindow while
// QWidget::move is relative to the parent. The tool-bar height added by the read is taken off
// again by the move.
void LMacWindow::MoveControlRelPixels(int id, int dx, int dy) {
    QWidget* control = GetControl(id);
    if (!control || control->parentWidget() != hWindow)
        return;
    int x, y, w, h;
    _GetControlGeometryPixels(control, x, y, w, h);
    MoveControlPixels(id, x + dx, y + dy);
}

// Leaves the four outputs untouched when the control does not exist, so callers should set them
// beforehand.
void LMacWindow::GetControlPixels(int id, int& x, int& y, int& w, int& h) const {
    if (QWidget* control = GetControl(id))
        _GetControlGeometryPixels(control, x, y, w, h);
}

void LMacWindow::_GetControlGeometryPixels(QWidget* view, int& x, int& y, int& w, int& h) const {
    if (!view || !hWindow)
        return;
    // Both points are mapped to the top-level window and subtracted, so the view need not be a
    // descendant of hWindow, only lie in the same top-level window. A view at 40,130 there, with
    // hWindow at 0,30, gives 40,100; a tool bar of 30 then makes y 130.
    QPoint corner = view->mapTo(hWindow->window(), QPoint(0, 0)) -
                    hWindow->mapTo(hWindow->window(), QPoint(0, 0));
    x = corner.x();
    y = corner.y() + (bRealWindow ? GetToolbarHeightPixels(hWindow) : 0);
    w = view->width();
    h = view->height();
}

void LMacWindow::_GetControlAbsoluteScreenPositionPixels(QWidget* view, int& x, int& y) const {
    if (!view)
        return;
    QPoint global = view->mapToGlobal(QPoint(0, 0));
    x = global.x();
    y = global.y();
}

void LMacWindow::SetControlWidthPixels(int id, int w) {
    if (QWidget* control = GetControl(id))
        control->resize(w, control->height());
}

void LMacWindow::SetControlHeightPixels(int id, int h) {
    if (QWidget* control = GetControl(id))
        control->resize(control->width(), h);
}

// Counts the tool bar as client height, in keeping with control coordinates that start at its top.
void LMacWindow::GetClientSize(int& w, int& h) const {
    if (!hWindow)
        return;
    w = hWindow->width();
    h = hWindow->height() + (bRealWindow ? GetToolbarHeightPixels(hWindow) : 0);
}

void LMacWindow::GetClientSizeMinusToolbarMinusStatusBar(int& w, int& h) const {
    if (!hWindow)
        return;
    w = hWindow->width();
    // hWindow's height already leaves out the tool bar, so only the status bar is subtracted.
    h = hWindow->height() - GetStatusBarHeightPixels(hWindow);
}

// A real window, or one without a pane, is measured with its frame; a pane by its widget alone.
void LMacWindow::GetWindowSize(int& w, int& h) const {
    if (bRealWindow || !m_pPane) {
        if (!pCocoaWindow)
            return;
        QRect frame = pCocoaWindow->frameGeometry();
        w = frame.width();
        h = frame.height();
        return;
    }
    w = m_pPane->width();
    h = m_pPane->height();
}

// The frame's corner for a real window, or 0,0 when it has no screen; for a pane, where its
// content lies on the screen.
void LMacWindow::GetWindowPosition(int& x, int& y) const {
    if (bRealWindow) {
        if (!pCocoaWindow || !pCocoaWindow->screen()) {
            x = y = 0;
            return;
        }
        QPoint corner = pCocoaWindow->frameGeometry().topLeft();
        x = corner.x();
        y = corner.y();
        return;
    }
    _GetControlAbsoluteScreenPositionPixels(hWindow, x, y);
}

void LMacWindow::MoveWindowPixels(int x, int y, int w, int h, bool keepOnScreen) {
    if (!bRealWindow) {
        if (QWidget* pane = PaneView())
            pane->setGeometry(x, y, w, h);
        return;
    }
    if (!pCocoaWindow || w <= 0 || h <= 0)
        return;
    // Marks the place as explicit, so a later RestoreSize no longer treats the window as centred.
    iPositionMode = 3;
    QRect rect(x, y, w, h);
    if (keepOnScreen) {
        QRect screen;
        // The screen holding the top left corner is chosen, with its full geometry. If no screen
        // holds it, the available area of the window's own screen serves instead.
        for (QScreen* candidate : QGuiApplication::screens())
            if (candidate->geometry().contains(rect.topLeft())) {
                screen = candidate->geometry();
                break;
            }
        if (screen.isNull())
            screen = AvailableArea(pCocoaWindow);
        if (!screen.contains(rect)) {
            // Shrinking comes first, so that a rectangle no larger than the screen is left for the
            // moves below.
            rect.setWidth(std::min(rect.width(), screen.width()));
            rect.setHeight(std::min(rect.height(), screen.height()));
            // On a screen 1920 wide, an x of 1800 with a width of 400 ends at 1520, and an x of
            // -50 becomes 0.
            rect.moveLeft(std::min(std::max(rect.x(), screen.x()) + rect.width(),
                                   screen.x() + screen.width()) -
                          rect.width());
            rect.moveTop(std::min(std::max(rect.y(), screen.y()) + rect.height(),
                                  screen.y() + screen.height()) -
                         rect.height());
        }
    }
    pCocoaWindow->ResizeClient(rect.width(), rect.height());
    // QWidget::move places the frame's corner, whereas the size just set is the client area's: x
    // and y include the frame, w and h do not.
    pCocoaWindow->move(rect.topLeft());
}

void LMacWindow::SizeDialogPixels(int w, int h) {
    if (bRealWindow || !m_pPane) {
        if (!pCocoaWindow)
            return;
        // Leaving full screen is immediate here, so the new size applies at once.
        if (pCocoaWindow->isFullScreen())
            pCocoaWindow->showNormal();
        // The size asked for is that of the usable area, so both bars are added to the height.
        pCocoaWindow->ResizeClient(std::max(w, 1), std::max(h, 1) +
                                                       GetToolbarHeightPixels(hWindow) +
                                                       GetStatusBarHeightPixels(hWindow));
        return;
    }
    LMacWindow* parent = GetRealParent();
    // Zero means the parent's client extent in that direction, each on its own: 0 by 200 takes
    // only the width from the parent.
    if ((w == 0 || h == 0) && parent) {
        int pw = 0, ph = 0;
        parent->GetClientSize(pw, ph);
        w = w ? w : pw;
        h = h ? h : ph;
    }
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(m_pPane.data())) {
        QSize visible = scroll->viewport()->size();
        // Content in a scroll pane never gets smaller than the visible part: 250 by 500 in a
        // viewport of 300 by 200 becomes 300 by 500.
        hWindow->resize(std::max(w, visible.width()), std::max(h, visible.height()));
        return;
    }
    hWindow->resize(w, h);
}

void LMacWindow::CenterDialog() {
    if (!pCocoaWindow)
        return;
    // Mode 2 makes a later RestoreSize use the window's current corner instead of the stored one.
    iPositionMode = 2;
    QRect area = AvailableArea(pCocoaWindow);
    QSize size = pCocoaWindow->frameGeometry().size();
    pCocoaWindow->move(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2);
}

void LMacWindow::CenterToParent() {
    LMacWindow* parent = GetLogicalParent();
    QWidget* parentTop = parent && parent->hWindow ? parent->hWindow->window() : nullptr;
    if (!pCocoaWindow || !parentTop)
        return;
    // Done before the parent's frame is read for the centring below.
    if (parentTop->isMinimized())
        SetWindowFocusNoTop(parentTop);
    iPositionMode = 1;
    QRect frame = parentTop->frameGeometry();
    QSize size = pCocoaWindow->frameGeometry().size();
    QRect area = AvailableArea(pCocoaWindow);
    // Keeps the centred position within the area: with a start of 0, a length of 1920 and a size
    // of 400, 1700 becomes 1520 and -80 becomes 0.
    auto clamp = [](int centred, int start, int length, int size) {
        return centred <= start ? start : std::min(centred, start + length - size);
    };
    int x =
        clamp(frame.x() + (frame.width() - size.width()) / 2, area.x(), area.width(), size.width());
    int y = clamp(frame.y() + (frame.height() - size.height()) / 2, area.y(), area.height(),
                  size.height());
    pCocoaWindow->move(x, y);
}

void LMacWindow::MinimumSizeSet(int w, int h) {
    if (pCocoaWindow)
        pCocoaWindow->setMinimumSize(w, h);
}

void LMacWindow::WindowSizeSettingsStore(const char* name) {
    if (!hWindow || !pCocoaWindow)
        return;
    // Only a resizable window is stored as maximised.
    const bool zoomed = (m_styleMask & kLWindowStyleResizable) && pCocoaWindow->isMaximized();
    LUserSettingSetString(name, "Maximized", zoomed ? "1" : "0");
    // A maximised window keeps the place it comes back to.
    QRect client = zoomed ? pCocoaWindow->normalGeometry() : pCocoaWindow->geometry();
    if (client.isEmpty())
        client = pCocoaWindow->geometry();
    // Same order as the keys below. The height goes in without the bars, so the restore can add
    // whatever the bars measure then.
    const int values[] = {client.x(), client.y(), client.width(),
                          client.height() - BarsHeight(pCocoaWindow, hWindow)};
    const char* keys[] = {"X", "Y", "Width", "Height"};
    char text[32];
    for (size_t i = 0; i < std::size(keys); ++i) {
        snprintf(text, sizeof text, "%d", values[i]);
        LUserSettingSetString(name, keys[i], text);
    }
}

void LMacWindow::WindowSizeSettingsRestore(const char* name, int defaultW, int defaultH, int minW,
                                           int minH, bool defaultMaximized) {
    if (!IsWindowValid() || !pCocoaWindow || !hWindow)
        return;
    // Keeps its own copy of the request's limits, since the restore may have to run again.
    auto request = std::make_unique<PendingSizeRestore>(
        PendingSizeRestore{name, minW, minH, defaultMaximized});
    RestoreSize(*request, defaultW, defaultH);
    // A window not yet visible is restored again by ApplyPendingSizeRestore, which picks up
    // changes to bars or frame made in between.
    if (!pCocoaWindow->isVisible())
        m_pPendingSizeRestore = std::move(request);
    if (bReadyToLayout)
        ShowWindow(true);
}

void LMacWindow::ApplyPendingSizeRestore() {
    if (!m_pPendingSizeRestore || !IsWindowValid() || !pCocoaWindow || !hWindow)
        return;
    // Moving the request out clears the member first, so one request is applied only once.
    const std::unique_ptr<PendingSizeRestore> request = std::move(m_pPendingSizeRestore);
    // Nothing stored: the size it has now is the default, and so is the place unless the
    // window was centred meanwhile.
    int w = 0, h = 0;
    GetClientSizeMinusToolbarMinusStatusBar(w, h);
    RestoreSize(*request, w, h);
}

// Shared by the first restore and the pending one. The stored text, or the defaults, are fitted to
// the monitor area less frame and bars; the result is applied as a client rectangle.
void LMacWindow::RestoreSize(const PendingSizeRestore& request, int defaultW, int defaultH) {
    const char* name = request.name.c_str();
    LRectangle area;
    LMonitorInfo::GetMonitorRect(hWindow, area);
    const QMargins frame = WindowFrameMargins(pCocoaWindow);
    const int bars = BarsHeight(pCocoaWindow, hWindow);
    const LRectangle inside = LWindowSizeAreaInside(
        area, {frame.left(), frame.top(), frame.right(), frame.bottom(), bars});
    char x[kLFixedBufferSize], y[kLFixedBufferSize], w[kLFixedBufferSize], h[kLFixedBufferSize],
        maximized[kLFixedBufferSize];
    _LUserSettingGetString(name, "X", "", x);
    _LUserSettingGetString(name, "Y", "", y);
    _LUserSettingGetString(name, "Width", "", w);
    _LUserSettingGetString(name, "Height", "", h);
    _LUserSettingGetString(name, "Maximized", "", maximized);
    // A window centred since the first restore stays centred, kept on the screen.
    if (iPositionMode == 1 || iPositionMode == 2) {
        // The current client corner replaces the stored X and Y, while the stored size is still
        // used.
        const QPoint corner = pCocoaWindow->geometry().topLeft();
        snprintf(x, sizeof x, "%d", corner.x());
        snprintf(y, sizeof y, "%d", corner.y());
    }
    LWindowSizeStored stored{x, y, w, h, maximized};
    LWindowSizeRestored r = LWindowSizeRestoreCompute(
        inside, stored, defaultW, defaultH, request.minW, request.minH, request.defaultMaximized);
    // The computed height excludes the bars, so they are added back here; at least one pixel is
    // kept either way.
    const QRect client(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1) + bars);
    // A minimum larger than the screen gives way to it.
    pCocoaWindow->setMinimumSize(std::min(pCocoaWindow->minimumWidth(), client.width()),
                                 std::min(pCocoaWindow->minimumHeight(), client.height()));
    const Qt::WindowStates state = pCocoaWindow->windowState();
    // The maximised state is cleared before the geometry is set, and set again afterwards if
    // wanted, so the rectangle becomes the place the window returns to.
    if (state & Qt::WindowMaximized)
        pCocoaWindow->setWindowState(state & ~Qt::WindowMaximized);
    const int mode = iPositionMode;
    pCocoaWindow->setGeometry(client);
    // The mode read before setGeometry decides: centred stays centred, anything else becomes an
    // explicit place.
    iPositionMode = mode == 1 || mode == 2 ? mode : 3;
    if (r.bMaximized)
        pCocoaWindow->setWindowState(pCocoaWindow->windowState() | Qt::WindowMaximized);
    // The frame may still be an estimate, so the fitter gets the rectangle asked for and corrects
    // it later.
    FitFrameOnceFramed(pCocoaWindow, (m_styleMask & kLWindowStyleResizable) != 0, client);
}

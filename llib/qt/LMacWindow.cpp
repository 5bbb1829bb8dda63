/*
 * Builds, shows, commands and tears down a window that is either a top-level Qt window with its
 * own manager or a pane embedded in another window's content view. After one of the two create
 * calls, InitCommon sets up the controls, positions the window, picks the first focus and shows
 * it. Command turns OK and Cancel into Close, which either destroys the window at once or ends the
 * modal loop and leaves the destruction to its runner. hWindow tells whether the window exists,
 * and the post target is the shared link that is cut before the window goes.
 */
#include "llib/qt/LMacWindow.h"

#include "llib/gen/LWebPage.h"
#include "llib/qt/LAppQuitRequest.h"
#include "llib/qt/LCocoaDateTime.h"
#include "llib/qt/LFocusChain.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LScrollView.h"
#include "llib/qt/LWindowPostTarget.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

namespace {

// Character size before the window knows its font.
constexpr float kDefaultCharWidth = 8;
constexpr float kDefaultCharHeight = 17;

} // namespace

LCocoaWindow::LCocoaWindow() = default;

LCocoaWindow::~LCocoaWindow() {
    ClosePostTarget();
}

// The caller gets shared ownership, so the target outlives the window if need be; its pWindow is
// null once the window has closed it.
std::shared_ptr<LWindowPostTarget> LCocoaWindow::LoadPostTarget() const {
    return m_postTarget.load();
}

// pWindow is filled in before the exchange publishes the target, so a reader never sees a new
// target without its window. A replaced target is nulled, and holders of the old one no longer
// reach this window.
void LCocoaWindow::OpenPostTarget(LMacWindow* window) {
    auto target = std::make_shared<LWindowPostTarget>();
    target->pWindow.store(window);
    if (auto old = m_postTarget.exchange(target))
        old->pWindow.store(nullptr);
}

void LCocoaWindow::ClosePostTarget() {
    if (auto old = m_postTarget.exchange(nullptr))
        old->pWindow.store(nullptr);
}

// Turns false as soon as Close sets bClosing, even while a modal window's widgets still exist.
bool LCocoaWindow::IsWindowValid() const {
    return hWindow && hWindow->parentWidget() && !bClosing;
}

LMacWindow* LCocoaWindow::GetThisProperty(QWidget* view) {
    auto* content = dynamic_cast<LCocoaWindowContentView*>(view);
    return content ? content->GetLlibWindow() : nullptr;
}

LMacWindow::LMacWindow()
    : fCharWidthPixels(kDefaultCharWidth), fCharHeightPixels(kDefaultCharHeight),
      fCharWidthPoints(kDefaultCharWidth), fCharHeightPoints(kDefaultCharHeight) {}

LMacWindow::~LMacWindow() {
    // An owner that did not destroy the window first: unbind it, so that no late event
    // reaches the freed object.
    if (hWindow) {
        ClosePostTarget();
        if (auto* content = dynamic_cast<LCocoaViewBase*>(hWindow))
            content->SetLlibWindow(nullptr);
        // A top-level window is closed through its manager; an embedded one has no manager, so its
        // pane is hidden now and deleted later by the event loop.
        if (pWindowManager) {
            pWindowManager->CloseWindow();
            delete pWindowManager;
        } else if (QWidget* pane = PaneView()) {
            pane->hide();
            pane->deleteLater();
        }
    }
    listDeleteChildSafe.Clear();
}

void LMacWindow::CreateCocoaWindow(int widthPixels, int heightPixels, unsigned long styleMask,
                                   bool panel, QWidget* parentView) {
    m_styleMask = styleMask;
    QWidget* parentTop = parentView ? parentView->window() : nullptr;
    Qt::WindowFlags flags = panel ? Qt::Tool : Qt::Window;
    // With CustomizeWindowHint, Qt shows just the title bar parts asked for, so a button missing
    // from styleMask stays away.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (styleMask & kLWindowStyleClosable)
        flags |= Qt::WindowCloseButtonHint;
    if (styleMask & kLWindowStyleMiniaturizable)
        flags |= Qt::WindowMinimizeButtonHint;
    if (styleMask & kLWindowStyleResizable)
        flags |= Qt::WindowMaximizeButtonHint;
    auto* window = new LCocoaWindowImpl(parentTop, flags);
    // Closing must not delete the widget, because the manager and this object still hold plain
    // pointers to it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    bPanel = panel;
    pCocoaWindow = window;

    auto* content = new LCocoaWindowContentView(window, static_cast<LMacWindow*>(this), false);
    window->SetContent(content);
    hWindow = content;

    pWindowManager = new LMacWindowManager(window, this);
    window->SetManager(pWindowManager);

    // A size of 0 is one pixel, centred on the available area of the parent's screen.
    int width = widthPixels > 0 ? widthPixels : 1;
    int height = heightPixels > 0 ? heightPixels : 1;
    window->ResizeClient(width, height);
    QScreen* screen = parentTop ? parentTop->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // For a 400 by 300 window on an area of 1920 by 1055 starting at (0, 25), x is 0 + 1520 /
        // 2 = 760 and y is 25 + 755 / 2 = 402.
        QRect area = screen->availableGeometry();
        window->move(area.x() + (area.width() - width) / 2,
                     area.y() + (area.height() - height) / 2);
    }
    bRealWindow = true;
    m_pParentHandle = parentView;
    OpenPostTarget(this);
}

QWidget* LMacWindow::CreateEmbeddedWindow(LMacWindow& parent, bool hScroll, bool vScroll) {
    if (!parent.hWindow)
        return nullptr;
    bScrollHorizontal = hScroll;
    bScrollVertical = vScroll;
    bRealWindow = false;
    if (!hScroll && !vScroll) {
        auto* content = new LCocoaWindowContentView(parent.hWindow, this, true);
        m_pPane = content;
        OpenPostTarget(this);
        return content;
    }
    // The scroll view becomes the pane, which is what gets shown, hidden and deleted, while the
    // caller receives the content view inside it.
    auto* scroll = new LCustomCocoaScrollView(parent.hWindow, -1);
    scroll->setHorizontalScrollBarPolicy(hScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(vScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    auto* content = new LCocoaWindowContentView(nullptr, this, true);
    scroll->SetSubView(content);
    m_pPane = scroll;
    OpenPostTarget(this);
    return content;
}

void LMacWindow::InitCommon(LCocoaDialogCenterMode mode, bool show) {
    iPositionMode = 0;
    // InitDialog may set iPositionMode to keep a position of its own; the reset before it and the
    // test after it depend on this order.
    InitDialog();
    PostCommand(kCmWindowReady);
    if (iPositionMode == 0) {
        if (mode == kLDialogCenterOnScreen)
            CenterDialog();
        else if (mode == kLDialogCenterToParent)
            CenterToParent();
    }
    EnableControls();
    bReadyToLayout = true;
    if (pWindowManager)
        pWindowManager->RelayoutControls();
    if (bBuiltFromLayout)
        LOrderFocusChainByLayout(hWindow);
    FocusFirstControlUnlessSet();
    // A window that InitDialog already made visible stays so, even when show is false.
    if (!IsWindowVisible())
        ShowWindow(show);
}

// Unless InitDialog already gave the focus to one of this window's controls: the first
// text field that takes Tab, else the first widget of the chain as before (a list or a
// page view keeps its keys then).
void LMacWindow::FocusFirstControlUnlessSet() {
    if (!hWindow)
        return;
    QWidget* top = hWindow->window();
    // Qt remembers a focus widget for a window that is not active or shown yet, so this also finds
    // a focus set by InitDialog.
    QWidget* set = top->focusWidget();
    if (set && hWindow->isAncestorOf(set))
        return;
    // The focus chain is a ring through the whole top-level window. The walk ends on coming back
    // to hWindow, and widgets outside this window are skipped, which matters for an embedded one.
    for (QWidget* next = hWindow->nextInFocusChain(); next && next != hWindow;
         next = next->nextInFocusChain()) {
        if (!hWindow->isAncestorOf(next))
            continue;
        auto* field = qobject_cast<QLineEdit*>(next);
        // isVisibleTo(top) asks whether the field would show once the top window does; isVisible
        // would refuse every field here while the window is still hidden.
        if (field && !field->isReadOnly() && (next->focusPolicy() & Qt::TabFocus) &&
            next->isEnabled() && next->isVisibleTo(top)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    QWidget* first = hWindow->nextInFocusChain();
    if (first && hWindow->isAncestorOf(first))
        first->setFocus(Qt::TabFocusReason);
}

QWidget* LMacWindow::PaneView() const {
    return m_pPane ? m_pPane.data() : hWindow;
}

void LMacWindow::ShowWindow(bool show) {
    if (!bRealWindow) {
        if (QWidget* pane = PaneView()) {
            pane->setVisible(show);
            if (show)
                pane->update();
        }
        return;
    }
    if (!pCocoaWindow)
        return;
    if (show) {
        pCocoaWindow->show();
        pCocoaWindow->raise();
        pCocoaWindow->activateWindow();
    } else {
        // Full screen is left before hiding, so the window is not hidden in that state.
        if (pCocoaWindow->isFullScreen())
            pCocoaWindow->showNormal();
        pCocoaWindow->hide();
    }
}

void LMacWindow::Close(int code) {
    bClosing = true;
    // An embedded window counts as modal when its real parent is, so closing it ends the parent's
    // modal loop with the same code. In a parent that is not modal, just the embedded window is
    // destroyed.
    LMacWindow* parent = bRealWindow ? nullptr : GetRealParent();
    bool modal = bModal || (parent && parent->bModal);
    if (!modal) {
        DestroyCommon();
        return;
    }
    // The modal runner ends its loop with the code and destroys the window afterwards.
    bModal = false;
    if (parent)
        parent->bModal = false;
    if (pCocoaWindow)
        pCocoaWindow->done(code);
    else if (parent && parent->pCocoaWindow)
        parent->pCocoaWindow->done(code);
}

void LMacWindow::DestroyCommon() {
    bReadyToLayout = false;
    LMacWindow* rememberedParent = nullptr;
    if (hWindow) {
        // Focus is dropped while the window is still bound and its controls exist, so whatever
        // reacts to losing focus can still reach this object. Unbinding first would lose that.
        if (QWidget* focus = QApplication::focusWidget())
            if (hWindow->isAncestorOf(focus))
                focus->clearFocus();
        DestroyDialog();
        // Kept aside because SetParent(nullptr) below clears it, and the parent must be enabled
        // again at the very end.
        rememberedParent = m_pLogicalParent;
    }
    listDeleteChildSafe.Clear();
    ClosePostTarget();
    if (auto* content = dynamic_cast<LCocoaViewBase*>(hWindow))
        content->SetLlibWindow(nullptr);
    SetParent(nullptr);
    if (pWindowManager) {
        pWindowManager->CloseWindow();
        delete pWindowManager;
    } else if (QWidget* pane = PaneView()) {
        pane->hide();
        pane->deleteLater();
    }
    hWindow = nullptr;
    pWindowManager = nullptr;
    pCocoaWindow = nullptr;
    m_pPane = nullptr;
    bClosing = false;
    if (rememberedParent && rememberedParent->IsWindowValid() && rememberedParent->pCocoaWindow)
        rememberedParent->pCocoaWindow->SetEnabledFlag(true);
}

// For widgets destroyed from Qt's side: it unbinds without DestroyDialog or any deletion of
// widgets. hWindow must still point to a live view on entry, since the cast reads it.
void LMacWindow::WindowWidgetsDestroyed() {
    ClosePostTarget();
    if (auto* content = dynamic_cast<LCocoaViewBase*>(hWindow))
        content->SetLlibWindow(nullptr);
    // The manager's widget is the one going: deleting the manager touches no widget.
    delete pWindowManager;
    pWindowManager = nullptr;
    pCocoaWindow = nullptr;
    hWindow = nullptr;
    bReadyToLayout = false;
    bClosing = false;
}

void LMacWindow::Command(int id, int detail) {
    (void)detail;
    switch (id) {
    case kCmOk:
        // Clearing the focus lets the field being edited finish before CmOk looks at the values.
        if (QWidget* focus = QApplication::focusWidget())
            if (hWindow && hWindow->isAncestorOf(focus))
                focus->clearFocus();
        // A date refused as the focus left it is not recorded as the date shown instead.
        if (LCocoaDateTimeRecallRefusal(hWindow))
            break;
        // CmOk returning false keeps the window open, as does CmCancel below.
        if (CmOk())
            Close(kCmOk);
        break;
    case kCmCancel:
        if (CmCancel())
            Close(kCmCancel);
        break;
    case kCmHelp:
        CmHelp();
        return;
    case kLCmAppQuit:
        LAppRequestQuit();
        return;
    case kCmWindowReady:
        EvWindowReady();
        break;
    case kCmToggleToolbar:
        // isHidden reflects an explicit hide, so the toggle is right even when the window itself
        // is not on screen.
        if (pCocoaWindow)
            if (QWidget* toolBar = pCocoaWindow->GetToolBarWidget())
                pCocoaWindow->ShowToolBar(toolBar->isHidden());
        break;
    default:
        break;
    }
    // Reached by every command except help and quit, which return earlier.
    if (IsWindowVisible())
        EnableControls();
}

void LMacWindow::CmHelp() {
    LOpenHelpPage(hWindow, "index");
}

void LMacWindow::UpdateScrollEmbeddedWindow() {
    if (bRealWindow || !m_pPane || !(bScrollHorizontal || bScrollVertical))
        return;
    if (bScrollHorizontal)
        EvScrollX(0);
    if (bScrollVertical)
        EvScrollY(0);
}

void LMacWindow::ResizableHandlerSet(LResizable* handler) {
    if (pWindowManager)
        pWindowManager->SetResizableHandler(handler);
}

void LMacWindow::SetParent(LMacWindow* parent) {
    // A parent is refused until the window exists, but null is accepted at any time so that
    // DestroyCommon can drop the link.
    if (!hWindow && parent)
        return;
    m_pLogicalParent = parent;
    m_pParentHandle = parent ? parent->hWindow : nullptr;
}

LMacWindow* LMacWindow::GetLogicalParent() const {
    return m_pLogicalParent;
}

QWidget* LMacWindow::GetCocoaWindow() const {
    return hWindow ? hWindow->window() : nullptr;
}

bool LMacWindow::IsTitled() const {
    return m_styleMask & kLWindowStyleTitled;
}

void LMacWindow::SetCaption(const char* text) {
    // Without the titled style bit the text is ignored; null gives an empty caption.
    if (pCocoaWindow && IsTitled())
        pCocoaWindow->setWindowTitle(QString::fromUtf8(text ? text : ""));
}

void LMacWindow::EvWindowDidBecomeKey() {
    // Activation can arrive before InitCommon has finished; the controls are then left alone, but
    // EvActivate is still called.
    if (bReadyToLayout) {
        EnableControls();
        RedrawWindow();
    }
    EvActivate();
}

void LMacWindow::EvWindowDidResignKey() {
    if (!(pCocoaWindow && pCocoaWindow->isMinimized())) {
        EnableControls();
        RedrawWindow();
    }
    EvDeactivate();
}

void LMacWindow::RedrawWindow() {
    if (QWidget* pane = PaneView())
        pane->update();
}

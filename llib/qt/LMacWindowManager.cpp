/*
 * Connects Qt's widgets for a top-level window with the LMacWindow behind them. LCocoaWindowImpl
 * turns close, key, activation, state, resize and show events into calls on its LMacWindowManager,
 * which passes them to the LMacWindow, its key handler or its resizable handler. The dialog also
 * stacks menu bar, tool bar and content, while LCocoaWindowContentView feeds the key handler and
 * switches its children on and off. The link can end from either side: CloseWindow unbinds before
 * the widget goes, and a widget destroyed while still bound tells its LMacWindow.
 */
#include "llib/qt/LMacWindowManager.h"

#include "llib/graphics/LGuiFont.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LMenuBarEscape.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMouseHandler.h"
#include "llib/qt/LOwnPopupFocus.h"
#include "llib/qt/LResizable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShowEvent>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

LMacWindowManager::LMacWindowManager(QWidget* window, LMacWindow* llibWindow)
    : m_pWindow(window), pWindow(llibWindow) {
    UpdateCharacterSize();
}

// The character size is not copied here; the added window receives it at the next
// UpdateCharacterSize.
void LMacWindowManager::AddEmbeddedWindow(LMacWindow* window) {
    arrEmbeddedWindows.append(window);
}

void LMacWindowManager::RemoveEmbeddedWindow(LMacWindow* window) {
    // One entry is removed per call, so each AddEmbeddedWindow needs its own removal.
    arrEmbeddedWindows.removeOne(window);
}

void LMacWindowManager::UpdateCharacterSize() {
    if (!pWindow)
        return;
    LCharacterSize size = LMacCharacterSize();
    // Whole numbers keep positions counted in characters on whole pixels: a width of 6.6 counts as
    // 7.
    fCharWidthPoints = std::round(size.width);
    fCharHeightPoints = std::round(size.height);
    // Framework pixels are Qt's logical pixels: the same numbers.
    fCharWidthPixels = fCharWidthPoints;
    fCharHeightPixels = fCharHeightPoints;
    auto copyInto = [this](LMacWindow* window) {
        window->fCharWidthPixels = fCharWidthPixels;
        window->fCharHeightPixels = fCharHeightPixels;
        window->fCharWidthPoints = fCharWidthPoints;
        window->fCharHeightPoints = fCharHeightPoints;
    };
    copyInto(pWindow);
    for (LMacWindow* embedded : arrEmbeddedWindows)
        if (embedded)
            copyInto(embedded);
}

void LMacWindowManager::RelayoutControls() {
    if (pWindow && pResizableHandler)
        pResizableHandler->RelayoutControls(*pWindow);
}

void LMacWindowManager::CloseWindow() {
    // The links are cut before the widget is hidden, so that events caused by hiding it no longer
    // reach the closing window, and its destructor later finds no manager to report to.
    pWindow = nullptr;
    pResizableHandler = nullptr;
    if (auto* impl = dynamic_cast<LCocoaWindowImpl*>(m_pWindow))
        impl->SetManager(nullptr);
    m_pWindow->hide();
    // Deletion waits for the event loop, since this call may come from inside one of the widget's
    // own event handlers.
    m_pWindow->deleteLater();
}

// Answers true only when no LMacWindow is bound. Otherwise Qt's own closing is always refused, and
// the window goes through Close once CmCancel agrees.
bool LMacWindowManager::WindowShouldClose() {
    if (!pWindow)
        return true;
    // The window is brought to the front before CmCancel decides, so anything it asks concerns a
    // window the user can see.
    m_pWindow->raise();
    m_pWindow->activateWindow();
    if (!pWindow->CmCancel())
        return false;
    // Leaving full screen happens at once here, so the window closes right after.
    if (m_pWindow->isFullScreen())
        m_pWindow->showNormal();
    pWindow->Close();
    // After Close the binding may be gone, so nothing of the window is used any more.
    return false;
}

// Escape is offered to the content's key handler first; if that uses the key, the window gets no
// cancel command.
void LMacWindowManager::Cancel() {
    if (pWindow && pWindow->hWindow) {
        auto* content = dynamic_cast<LCocoaViewBase*>(pWindow->hWindow);
        if (LKeyHandler* handler = content ? content->GetKeyHandler() : nullptr) {
            LKey escape;
            escape.uKey = kLKeyEscape;
            if (handler->EvKeyDown(escape))
                return;
        }
    }
    // The window is tested again because the key handler may have closed it.
    if (bCloseWindowByEsc && pWindow)
        pWindow->SendCommand(kCmCancel);
}

void LMacWindowManager::WindowDidBecomeKey() {
    if (pWindow)
        pWindow->EvWindowDidBecomeKey();
}

// A window in the background or in the Dock keeps no capture and shows no tip: the
// mouse-up or the click that would end them goes elsewhere.
void LMacWindowManager::WindowDidResignKey() {
    ReleaseCaptureInWindow();
    if (pWindow) {
        pWindow->BubbleTipHide();
        pWindow->EvWindowDidResignKey();
    }
}

void LMacWindowManager::WindowWillMiniaturize() {
    ReleaseCaptureInWindow();
    if (pWindow) {
        pWindow->BubbleTipHide();
        pWindow->EvHide();
    }
}

void LMacWindowManager::ReleaseCaptureInWindow() {
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    QWidget* view = capture.getCaptureView();
    // The capture is shared by the whole program, so it is released only when the capturing view
    // lies in this window; another window's drag goes on.
    if (capture.getCapture() && view && view->window() == m_pWindow)
        capture.releaseCapture();
}

// Answers the EvHide sent when the window was minimized.
void LMacWindowManager::WindowDidDeminiaturize() {
    if (pWindow)
        pWindow->EvShow();
}

void LMacWindowManager::WindowDidResize() {
    if (pWindow && pResizableHandler)
        pResizableHandler->EvWindowDidResize(m_pWindow);
}

LCocoaWindowImpl::LCocoaWindowImpl(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    setSizeGripEnabled(false);
}

// Destroyed while still bound: its parent window went first.
LCocoaWindowImpl::~LCocoaWindowImpl() {
    // The link is cleared first, so events that arrive while the base classes are being destroyed
    // find no manager. After CloseWindow it is null already and nobody is told.
    LMacWindowManager* manager = m_pManager;
    m_pManager = nullptr;
    if (LMacWindow* window = manager ? manager->GetLlibWindow() : nullptr)
        window->WindowWidgetsDestroyed();
}

// While a manager is bound the dialog does not close itself here; Cancel decides whether Escape
// leads to a command.
void LCocoaWindowImpl::reject() {
    // QDialog's own Escape path.
    if (m_pManager)
        m_pManager->Cancel();
    else
        QDialog::reject();
}

void LCocoaWindowImpl::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps Qt from hiding the dialog itself, also when the window has just
    // closed through its own path.
    if (m_pManager && !m_pManager->WindowShouldClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void LCocoaWindowImpl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_pManager) {
        m_pManager->Cancel();
        // The key counts as used even when Cancel did nothing, so it does not travel on to a
        // parent.
        event->accept();
        return;
    }
    // F1 asks the window for its help, as its Help button does.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && m_pManager) {
        if (LMacWindow* window = m_pManager->GetLlibWindow())
            window->PostCommand(kCmHelp);
        event->accept();
        return;
    }
    // Return and Enter reach here when the key handler left them: only a button made the
    // Return button presses, never QDialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QAbstractButton* button = m_pReturnButton;
        // The Enter key of the number pad carries the keypad modifier, which is therefore allowed;
        // with Ctrl, Shift or Alt held the button is not pressed.
        if (button && !(event->modifiers() & ~Qt::KeypadModifier) && button->isVisible() &&
            button->isEnabled() && m_pManager) {
            // Accepted before the click, because the click may run a command that closes this
            // window.
            event->accept();
            button->click();
            return;
        }
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LCocoaWindowImpl::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (!m_pManager)
        return;
    if (event->type() == QEvent::ActivationChange) {
        // Key status changes only on a real change, as a window system's notices do.
        const bool key = isActiveWindow() || LFocusInOwnPopup(this);
        // Focus moving into the window's own popup leaves it key: isActiveWindow turns false, but
        // the popup test is true, so no resign notice hides tips or ends a capture.
        if (key == m_bKey)
            return;
        // Stored before the notice goes out, so that an activation change caused by the handler is
        // compared with the new state.
        m_bKey = key;
        if (key)
            m_pManager->WindowDidBecomeKey();
        else
            m_pManager->WindowDidResignKey();
    } else if (event->type() == QEvent::WindowStateChange) {
        auto* change = static_cast<QWindowStateChangeEvent*>(event);
        bool wasMinimized = change->oldState() & Qt::WindowMinimized;
        bool isMinimized = windowState() & Qt::WindowMinimized;
        // Only a change of the minimized bit counts; going from maximized to full screen calls
        // neither function.
        if (!wasMinimized && isMinimized)
            m_pManager->WindowWillMiniaturize();
        else if (wasMinimized && !isMinimized)
            m_pManager->WindowDidDeminiaturize();
    }
}

void LCocoaWindowImpl::ResizeClient(int width, int height) {
    // Only the menu bar is added to the height; a shown tool bar takes its band from the client
    // area. For 400 with a menu bar of 22 and a tool bar of 30, the window is 422 high and the
    // content 370.
    resize(width, height + MenuBarHeight());
    // Needed besides resizeEvent, since Qt sends no immediate resize event when the size is
    // unchanged or the window is still hidden.
    LayoutBars();
}

int LCocoaWindowImpl::MenuBarHeight() const {
    return m_pMenuBar ? m_pMenuBar->sizeHint().height() : 0;
}

int LCocoaWindowImpl::ToolBarHeight() const {
    // isHidden tells whether the bar itself was hidden. isVisible would also be false before the
    // window's first show, and the band would be missing from the early layouts.
    return m_pToolBar && !m_pToolBar->isHidden() ? m_pToolBar->sizeHint().height() : 0;
}

void LCocoaWindowImpl::LayoutBars() {
    int y = 0;
    if (m_pMenuBar) {
        m_pMenuBar->setGeometry(0, 0, width(), MenuBarHeight());
        y += MenuBarHeight();
    }
    if (int band = ToolBarHeight()) {
        m_pToolBar->setGeometry(0, y, width(), band);
        y += band;
    }
    // A window lower than its bars gives the content a height of 0 instead of a negative one.
    if (m_pContent)
        m_pContent->setGeometry(0, y, width(), std::max(height() - y, 0));
}

void LCocoaWindowImpl::SetMenuBarWidget(QWidget* menuBar) {
    // The content's height is read before anything changes, so that the window grows or shrinks by
    // the bar and the content keeps its size: 300 of content with a new bar of 22 makes 322.
    int content = m_pContent ? m_pContent->height() : 0;
    m_pMenuBar = menuBar;
    if (menuBar) {
        menuBar->setParent(this);
        // Qt hides a widget when it gets a new parent, so it has to be shown again.
        menuBar->show();
        LMenuBarEscape::Install(qobject_cast<QMenuBar*>(menuBar));
    }
    resize(width(), MenuBarHeight() + ToolBarHeight() + content);
    LayoutBars();
}

void LCocoaWindowImpl::SetToolBarWidget(QWidget* toolBar) {
    int content = m_pContent ? m_pContent->height() : 0;
    m_pToolBar = toolBar;
    if (toolBar) {
        toolBar->setParent(this);
        toolBar->show();
    }
    resize(width(), MenuBarHeight() + ToolBarHeight() + content);
    LayoutBars();
}

void LCocoaWindowImpl::ShowToolBar(bool show) {
    // A bar already in the wanted state ends here, so the window is not resized for nothing.
    if (!m_pToolBar || show == !m_pToolBar->isHidden())
        return;
    int content = m_pContent ? m_pContent->height() : 0;
    m_pToolBar->setVisible(show);
    // ToolBarHeight is 0 for a hidden bar, so the sum must come after setVisible. With 300 of
    // content, a menu bar of 22 and a tool bar of 30, the window is 352 high with the bar and 322
    // without.
    resize(width(), MenuBarHeight() + ToolBarHeight() + content);
    LayoutBars();
}

void LCocoaWindowImpl::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The content gets its new frame before the manager is told, so the resizable handler works
    // with current sizes.
    LayoutBars();
    if (m_pManager)
        m_pManager->WindowDidResize();
}

void LCocoaWindowImpl::showEvent(QShowEvent* event) {
    // Before the window reaches the screen: a restored size is fitted with the bars it has.
    if (!event->spontaneous() && m_pManager)
        if (LMacWindow* window = m_pManager->GetLlibWindow())
            window->ApplyPendingSizeRestore();
    QDialog::showEvent(event);
}

LCocoaWindowContentView::LCocoaWindowContentView(QWidget* parent, LMacWindow* window,
                                                 bool insideEmbeddedWindow)
    : LCocoaViewBase(parent, window), m_bParentEmbeddedWindow(insideEmbeddedWindow) {
    setAutoFillBackground(true);
}

// Destroyed while still bound: the host of an embedded window went first.
LCocoaWindowContentView::~LCocoaWindowContentView() {
    LMacWindow* window = GetLlibWindow();
    // A window whose content view is by now another one, or none, is not told.
    if (window && window->hWindow == this)
        window->WindowWidgetsDestroyed();
}

void LCocoaWindowContentView::SetContentEnabled(bool enable) {
    // Disabling twice must not go further: the second pass would find all children off, note them
    // as disabled beforehand, and enabling would leave them off.
    if (enable == m_bEnabled)
        return;
    m_bEnabled = enable;
    // Direct children are enough, because Qt passes the disabled state down to theirs.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    if (!enable) {
        arrDisabledChildren.clear();
        for (QWidget* child : children) {
            if (child->isEnabled())
                child->setEnabled(false);
            else
                arrDisabledChildren.append(child);
        }
    } else {
        // With A on and B off beforehand, disabling turns A off and notes B, and enabling turns on
        // A alone. A child added in between is not noted and is enabled too.
        for (QWidget* child : children)
            if (!arrDisabledChildren.contains(child))
                child->setEnabled(true);
    }
    update();
}

bool LCocoaWindowContentView::IsContentEnabled() const {
    // An embedded view also counts as disabled when its host is, though its own flag stays
    // unchanged.
    if (m_bParentEmbeddedWindow && parentWidget())
        return m_bEnabled && parentWidget()->isEnabled();
    return m_bEnabled;
}

void LCocoaWindowContentView::keyPressEvent(QKeyEvent* event) {
    if (LKeyHandler* handler = GetKeyHandler()) {
        // A modifier key alone is only reported; the event is left ignored so that the parents see
        // it as well.
        if (LKeyIsModifierEvent(*event)) {
            handler->EvKeyFlagsChanged(*event);
            event->ignore();
            return;
        }
        LKeyHandler::KeyDown = LKeyFromQKeyEvent(*event);
        // The handler gets a local copy, since the shared KeyDown is overwritten by the next key
        // press, even one that arrives during the call.
        LKey key = LKeyHandler::KeyDown;
        bool handled = event->isAutoRepeat() ? handler->EvKeyRepeat(key) : handler->EvKeyDown(key);
        const char32_t ch = LKeyTypedChar(*event);
        // The typed character is a second chance for a key not used as such: a plain letter comes
        // to EvChar, while one typed with Ctrl, or a key without a character, does not.
        if (!handled && !(event->modifiers() & Qt::ControlModifier) && ch)
            handled = handler->EvChar(ch);
        if (handled) {
            event->accept();
            return;
        }
    }
    // An unused key goes on to the parent; this is how Escape, F1 and Return reach the dialog's
    // keyPressEvent.
    event->ignore();
}

void LCocoaWindowContentView::keyReleaseEvent(QKeyEvent* event) {
    if (LKeyHandler* handler = GetKeyHandler()) {
        if (LKeyIsModifierEvent(*event)) {
            handler->EvKeyFlagsChanged(*event);
            event->ignore();
            return;
        }
        // A release has no character step: a key that EvKeyUp does not use goes straight on to the
        // parent.
        if (handler->EvKeyUp(LKeyFromQKeyEvent(*event))) {
            event->accept();
            return;
        }
    }
    event->ignore();
}

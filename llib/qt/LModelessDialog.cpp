/*
 * Runs a dialog that leaves its parent usable but does not outlast the parent's window. Run opens
 * it floating and hangs a watcher on the parent's top-level widget, whose event filter reports
 * closing, minimising and resizing back to the dialog. A dialog set to close on lost focus is also
 * kept above other windows and cancels itself on those events. Dialog and watcher point at each
 * other, so whichever goes first clears the link before anything else runs.
 */
#include "llib/qt/LModelessDialog.h"

#include "llib/qt/LMacWindowManager.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <utility>

// Watches the parent's top-level widget for the dialog; a child of that widget, so that
// it goes with it.
class LModelessParentWatch : public QObject {
public:
    LModelessParentWatch(QWidget* parentTop, QWidget* parentContent, LModelessDialog* dialog)
        : QObject(parentTop), m_pTop(parentTop), m_pContent(parentContent), m_pDialog(dialog) {
        parentTop->installEventFilter(this);
    }
    // Destroyed with the parent's window while the dialog still watched it: the parent
    // closed while hidden, which sends no hide.
    ~LModelessParentWatch() override {
        // The pointer is cleared before the call, so nothing that closing the dialog sets off can
        // reach it through this object again.
        if (LModelessDialog* dialog = std::exchange(m_pDialog, nullptr))
            dialog->ParentGone();
    }
    void Detach() {
        m_pDialog = nullptr;
        if (m_pTop)
            m_pTop->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // After Detach the object lives on until the event loop deletes it, and must ignore what
        // still arrives.
        if (!m_pDialog || watched != m_pTop)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            // A close hides the window after unbinding it or marking it closing; a plain
            // hide leaves the dialog open.
            if (ParentClosing())
                m_pDialog->ParentWillClose();
            break;
        case QEvent::WindowStateChange: {
            // Only the step into the minimised state counts, not other state changes of a window
            // that is already minimised.
            auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if (!(change->oldState() & Qt::WindowMinimized) &&
                (m_pTop->windowState() & Qt::WindowMinimized))
                m_pDialog->ParentWillMiniaturizeOrResize();
            break;
        }
        case QEvent::Resize:
            m_pDialog->ParentWillMiniaturizeOrResize();
            break;
        default:
            break;
        }
        // The parent still has to handle its own events, so none is swallowed.
        return false;
    }

private:
    bool ParentClosing() const {
        LMacWindow* window = m_pContent ? LMacWindow::GetThisProperty(m_pContent) : nullptr;
        // Content with no window bound to it any more counts as closing.
        return !window || window->bClosing;
    }

    QPointer<QWidget> m_pTop;
    QPointer<QWidget> m_pContent;
    LModelessDialog* m_pDialog;
};

namespace {

// Changes the stays-on-top hint of a shown window through its platform window, because
// QWidget::setWindowFlags would hide it (and so deactivate it) first.
void SetStaysOnTop(QWidget* window, bool on) {
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == window->windowFlags())
        return;
    if (window->isVisible() && window->windowHandle()) {
        // Updates the flags QWidget remembers without touching the window; the next line changes
        // the real one.
        window->overrideWindowFlags(flags);
        window->windowHandle()->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

} // namespace

LModelessDialog::LModelessDialog() {
    bPanel = true;
}

LModelessDialog::~LModelessDialog() {
    // Destroying an open dialog closes it with kCmOk, so fnClosed is called in this case too.
    if (IsWindowValid())
        Close(kCmOk);
    // Close returns early when the window is gone or already closing, so the watch is dropped here
    // as well.
    DropParentWatch();
}

bool LModelessDialog::Run(LMacWindow* parent, LCocoaDialogCenterMode mode) {
    if (!RunFloating(parent, mode, bShowOnRun))
        return false;
    if (parent && parent->hWindow)
        WatchParent(parent);
    ApplyAutoCloseOnFocusLost();
    return true;
}

void LModelessDialog::Close(int code) {
    // Makes a repeated or nested Close harmless: fnClosed runs once for each opening.
    if (!hWindow || bClosing)
        return;
    // Cleared before the window closes, so that the loss of focus this causes does not make
    // EvDeactivate send a cancel.
    bAutoCloseOnFocusLost = false;
    m_bRaised = false;
    DropParentWatch();
    LMacWindow::Close(code);
    layoutTable.Clear();
    if (fnClosed)
        fnClosed(code);
}

void LModelessDialog::EvDeactivate() {
    if (!bAutoCloseOnFocusLost || !IsWindowValid())
        return;
    // The focused control gets its focus-out event while the dialog is still shown.
    if (QWidget* focus = pCocoaWindow ? pCocoaWindow->focusWidget() : nullptr)
        focus->clearFocus();
    ShowWindow(false);
    SendCommand(kCmCancel);
}

void LModelessDialog::SetAutoCloseOnFocusLost(bool on) {
    if (on == bAutoCloseOnFocusLost)
        return;
    bAutoCloseOnFocusLost = on;
    if (IsWindowValid())
        ApplyAutoCloseOnFocusLost();
}

void LModelessDialog::ApplyAutoCloseOnFocusLost() {
    if (!pCocoaWindow)
        return;
    // m_bRaised lets the old state be saved only once; a second pass would store the hint set here
    // as if it had been there before.
    if (bAutoCloseOnFocusLost && !m_bRaised) {
        m_bWasOnTop = pCocoaWindow->windowFlags() & Qt::WindowStaysOnTopHint;
        m_bRaised = true;
        SetStaysOnTop(pCocoaWindow, true);
    } else if (!bAutoCloseOnFocusLost && m_bRaised) {
        m_bRaised = false;
        SetStaysOnTop(pCocoaWindow, m_bWasOnTop);
    }
}

void LModelessDialog::ParentWillClose() {
    if (!IsWindowValid())
        return;
    if (bAutoCloseOnFocusLost)
        SendCommand(kCmCancel);
    else if (pCocoaWindow)
        pCocoaWindow->close();
}

void LModelessDialog::ParentWillMiniaturizeOrResize() {
    if (bAutoCloseOnFocusLost && IsWindowValid())
        SendCommand(kCmCancel);
}

// The link is cut before ParentWillClose, because closing runs DropParentWatch, which must not
// find a half-destroyed watch.
void LModelessDialog::ParentGone() {
    // The watch is being destroyed and the parent object may be gone already.
    m_pParentWatch = nullptr;
    SetParent(nullptr);
    ParentWillClose();
}

void LModelessDialog::WatchParent(LMacWindow* parent) {
    // A dialog run again gets a new watch in place of the old one.
    DropParentWatch();
    if (QWidget* top = parent->hWindow->window())
        m_pParentWatch = new LModelessParentWatch(top, parent->hWindow, this);
}

void LModelessDialog::DropParentWatch() {
    if (LModelessParentWatch* watch = m_pParentWatch.data()) {
        m_pParentWatch = nullptr;
        watch->Detach();
        // Deleted later because this can run from inside the watch's own event filter.
        watch->deleteLater();
    }
}

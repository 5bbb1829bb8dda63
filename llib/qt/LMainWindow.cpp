// The main window's life cycle: building, sizing, the key monitor, the close box, the
// tray icon, hiding, quitting and tearing down.
#include "llib/qt/LMainWindow.h"

#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LScreens.h"
#include "llib/qt/LUserNotificationManager.h"
#include "llib/qt/LWindowState.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextEdit>

#include <cstring>

namespace {

constexpr const char* kApplicationTitle = "Tallion 請求書作成ソフト";
// Sizes are counted in characters, so the window grows with the font; MainWindowInitCommon turns
// them into pixels.
constexpr float kMinWidthChars = 85, kMinHeightChars = 33;
constexpr float kDefaultWidthChars = 100, kDefaultHeightChars = 40;

// True only for the exact text "0". Other text, such as "00" or "false", does not count as
// switched off.
bool SettingIsZero(const char* section, const char* key) {
    char value[kLFixedBufferSize] = {};
    _LUserSettingGetString(section, key, "", value);
    return strcmp(value, "0") == 0;
}

// A widget that edits text itself: its plain keys are typing, not commands.
bool IsTextEditor(QWidget* widget) {
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
        qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget))
        return true;
    auto* combo = qobject_cast<QComboBox*>(widget);
    // A combo box with a fixed list is not an editor, so its plain keys are still offered to the
    // window as commands.
    return combo && combo->isEditable();
}

// Sees every key of the application before the focused widget does.
class KeyMonitor : public QObject {
public:
    explicit KeyMonitor(LMainWindow& window) : m_window(window) {}

protected:
    // Returning true consumes the key, so the focused widget never gets it; false lets it travel
    // on as usual. The filter sits on the application and sees events of all kinds, hence the
    // cheap type test first.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        // A key is delivered to the focus widget first and then to its parents: judge it once.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // Without a focus widget Qt sends the key to the window, so then only a top-level widget
        // is accepted.
        if (!widget || (focus ? widget != focus : !widget->isWindow()))
            return false;
        // Keys typed in other windows of the program are none of the main window's business.
        if (!m_window.IsWindowValid() || widget->window() != m_window.GetCocoaWindow())
            return false;
        // While a modal window is open, the main window's commands must not run behind it.
        if (QApplication::activeModalWidget())
            return false;
        auto& key = static_cast<QKeyEvent&>(*event);
        if (LKeyIsModifierEvent(key))
            return false;
        // Shift is left out on purpose: Shift+A in a text field is still typing, whereas Ctrl+A is
        // offered to the window first.
        const Qt::KeyboardModifiers commandKeys =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (focus && IsTextEditor(focus) && !(key.modifiers() & commandKeys))
            return false;
        return type == QEvent::KeyPress ? KeyDown(key) : KeyUp(key);
    }

private:
    // Offers the key as a key first and, if nobody takes it, as a character. The shared
    // LKeyHandler::KeyDown is filled before the handlers run, so they can consult it.
    bool KeyDown(const QKeyEvent& event) {
        LKeyHandler::KeyDown = LKeyFromQKeyEvent(event);
        const LKey key = LKeyHandler::KeyDown;
        if (event.isAutoRepeat() ? m_window.EvKeyRepeat(key) : m_window.EvKeyDown(key))
            return true;
        // An unhandled command combination must not turn into typed text.
        if (key.uKey & kLKeyCommand)
            return false;
        const char16_t ch = key.GetCharUCS2();
        // Keys that produce no character, such as arrows, give 0 and go on to the focused widget.
        return ch && m_window.EvChar(ch);
    }
    bool KeyUp(const QKeyEvent& event) {
        LKey key = LKeyFromQKeyEvent(event);
        // Releasing a real key clears it from the shared state but keeps the modifiers, which may
        // still be held down.
        if (key.uKey & ~kLKeyModifierMask)
            LKeyHandler::KeyDown.uKey &= kLKeyModifierMask;
        // Handlers of a release get the bare key: after Ctrl+S they see S, even if Ctrl is still
        // down.
        key.uKey &= ~kLKeyModifierMask;
        // Qt can report releases while a key is held down. Those count as repeats, so EvKeyUp
        // waits for the real one.
        return event.isAutoRepeat() ? m_window.EvKeyRepeat(key) : m_window.EvKeyUp(key);
    }

    LMainWindow& m_window;
};

// The frame windows' About command opens the main window's about box.
void SetFrameWindowAboutHook(void (*open)(QWidget*)) {
    // Reads the whole set and changes one entry, so the other hooks survive. A null pointer
    // removes the hook.
    LFrameWindowHooks hooks = LFrameWindowGetHooks();
    hooks.openAboutBox = open;
    LFrameWindowSetHooks(hooks);
}

// The close box asks the window before the framework sees it.
class CloseMonitor : public QObject {
public:
    explicit CloseMonitor(LMainWindow& window) : m_window(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close || !m_window.IsWindowValid())
            return false;
        if (m_window.EvWindowShouldClose())
            return false;
        // Both steps are needed: true keeps the event from the window, and the ignored flag tells
        // Qt that the close was refused, since a close event starts out accepted.
        event->ignore();
        return true;
    }

private:
    LMainWindow& m_window;
};

} // namespace

// The window constructed last. The destructor clears it only if it still points to the window
// being destroyed.
LMainWindow* LMainWindow::pInstance = nullptr;

LMainWindow::LMainWindow() : LResizable(this), infoBar(*this) {
    // Close stores the tool bar's visibility under this name.
    SetToolBarName("Main");
    pInstance = this;
}

// Covers a window destroyed without Close. After a regular Close the monitors are already gone,
// and removing them again does nothing.
LMainWindow::~LMainWindow() {
    if (hWindow)
        MainWindowDestroy();
    RemoveMonitors();
    if (pInstance == this)
        pInstance = nullptr;
}

// Builds everything while the window is hidden and shows it only after the first layout. The
// window is created at the size of the monitor, then the stored or default size is applied once
// the font measures and the minimum are known.
void LMainWindow::MainWindowInitCommon() {
    LRectangle screen;
    LMonitorInfo::GetMonitorRect(1, screen);
    CreateCocoaWindow(screen.right - screen.left, screen.bottom - screen.top,
                      kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleMiniaturizable |
                          kLWindowStyleResizable,
                      false, nullptr);
    SetCaptionDefaultDocument("");
    AddApplicationMenuItems();
    StatusBarInit(hWindow, kIdStatusBar);
    infoBar.Init();
    if (auto* view = dynamic_cast<LCocoaViewBase*>(hWindow))
        view->SetHandleMouseEventsDirectly(true);

    // Adding 0.5 before the cut rounds to the nearest pixel: 33 characters of 15.3 pixels are
    // 504.9 and give 505.
    auto pixels = [](float chars, float unit) { return int(chars * unit + 0.5f); };
    const int minW = pixels(kMinWidthChars, fCharWidthPixels);
    const int minH = pixels(kMinHeightChars, fCharHeightPixels);
    if (hWindow && pCocoaWindow) {
        Register(*this);
        minWidthPixels = minW;
        minHeightPixels = minH;
        MinimumSizeSet(minW, minH);
    }
    WindowSizeSettingsRestore(kLMainWindowSettings, pixels(kDefaultWidthChars, fCharWidthPixels),
                              pixels(kDefaultHeightChars, fCharHeightPixels), minW, minH, false);

    InitDialog();
    // Written after InitDialog, so code that reads the setting there still finds the earlier
    // value.
    LUserSettingSetString("Settings", "FirstRun", "1");
    EnableControls();

    RegisterKeyHandler();
    InstallMonitors();
    if (pCocoaWindow)
        pCocoaWindow->SetEnabledFlag(true);
    // Must be set before the first layout below, which comes once the controls exist.
    bReadyToLayout = true;
    RelayoutControls();
    UpdateToolBarMenuCaption();
    // With the setting at "0" the program starts hidden, and the tray icon can bring the window
    // up.
    if (!SettingIsZero("Settings", "MainWindowShownAtStartup"))
        ShowWindow(true);
    m_pNotifications = std::make_unique<LUserNotificationManager>(this);
    CreateTrayIcon();
    // The hook is a plain function pointer and can capture nothing, so it finds the window through
    // pInstance. The validity test covers a window object whose native window is gone.
    SetFrameWindowAboutHook([](QWidget*) {
        if (pInstance && pInstance->IsWindowValid())
            pInstance->SendCommand(kCmMainAbout);
    });
}

// The key monitor watches the whole application, the close monitor only this window.
void LMainWindow::InstallMonitors() {
    m_pKeyMonitor = std::make_unique<KeyMonitor>(*this);
    qApp->installEventFilter(m_pKeyMonitor.get());
    m_pCloseMonitor = std::make_unique<CloseMonitor>(*this);
    if (pCocoaWindow)
        pCocoaWindow->installEventFilter(m_pCloseMonitor.get());
}

void LMainWindow::RemoveMonitors() {
    // The application object may already be gone when the window is destroyed late. The close
    // monitor needs no such step, as Qt drops a filter when its object is deleted.
    if (m_pKeyMonitor && qApp)
        qApp->removeEventFilter(m_pKeyMonitor.get());
    m_pKeyMonitor.reset();
    m_pCloseMonitor.reset();
}

// Without a system tray the icon pointer stays null, which MainWindowDestroy allows for.
void LMainWindow::CreateTrayIcon() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    QIcon icon = QApplication::windowIcon();
    // Qt does not display a tray icon that has no picture, so a standard one fills in.
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    m_pTrayIcon = new QSystemTrayIcon(icon, pCocoaWindow);
    m_pTrayIcon->setToolTip(QString::fromUtf8(kApplicationTitle));
    // The icon is also the context of the connection, so deleting it ends the calls into this
    // window. A context click opens the menu; other activations bring the window up.
    QObject::connect(m_pTrayIcon, &QSystemTrayIcon::activated, m_pTrayIcon,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Context)
                             EvNotifyIconContextMenu();
                         else
                             BringToFront();
                     });
    m_pTrayIcon->show();
}

// Takes down in roughly the reverse order of MainWindowInitCommon. The flag is raised first so
// that EvWindowShouldClose permits closing, and the About hook goes early so that frame windows
// stop sending commands here.
void LMainWindow::MainWindowDestroy() {
    m_bDestroying = true;
    SetFrameWindowAboutHook(nullptr);
    if (aboutBox.IsWindowValid())
        aboutBox.Close(kCmOk);
    if (m_pTrayIcon)
        delete m_pTrayIcon.data();
    // Stored while still shown: hiding may take the maximised state away.
    WindowSizeSettingsStore(kLMainWindowSettings);
    ShowWindow(false);
    ResizableHandlerSet(nullptr);
    UnregisterKeyHandler();
    RemoveMonitors();
    // Only this window's own menu is withdrawn; if another menu has become the main one, it stays.
    if (LMainMenu::theMainMenu.pNSMenu == m_pMenuBar.data())
        LMainMenu::SetMainMenu(nullptr, nullptr);
    m_pNotifications.reset();
    DestroyCommon();
    m_bDestroying = false;
}

// Returns null if no modal window is open or if it is the main window itself. For a window of this
// library it gives the content widget, from which CloseTopModalWindow can find the window object;
// for a plain Qt dialog, the dialog.
QWidget* LMainWindow::AreOtherModalsOpen() const {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == GetCocoaWindow())
        return nullptr;
    if (auto* window = dynamic_cast<LCocoaWindowImpl*>(modal))
        if (window->GetManager() && window->GetManager()->GetLlibWindow())
            return window->GetManager()->GetLlibWindow()->hWindow;
    return modal;
}

// True means that a modal window was asked to close, not that it has closed. Both requests are
// queued and take effect only after control returns to the event loop.
bool LMainWindow::CloseTopModalWindow() {
    QWidget* other = AreOtherModalsOpen();
    if (!other)
        return false;
    if (LMacWindow* window = GetThisProperty(other))
        window->PostCommand(kCmCancel);
    else if (QWidget* top = other->window())
        QMetaObject::invokeMethod(top, "reject", Qt::QueuedConnection);
    return true;
}

void LMainWindow::Close() {
    // Saved first, while the tool bar still exists and can be asked.
    if (szToolBarName[0])
        LUserSettingSetString("ToolBarState", szToolBarName, IsToolBarVisible() ? "1" : "0");
    if (CloseTopModalWindow()) {
        // One more try once that window had its Cancel; a window that refuses it keeps
        // the program running.
        if (!m_bCloseRetried) {
            m_bCloseRetried = true;
            // Posted after the Cancel, and leads to the second attempt. If the modal window has
            // gone by then, the close goes through; if not, the flag is reset and a later Close
            // starts afresh.
            PostCommand(kCmMainRetryClose);
        } else {
            m_bCloseRetried = false;
        }
        return;
    }
    m_bCloseRetried = false;
    // Delivers what is still queued while the window exists to receive it.
    QCoreApplication::sendPostedEvents();
    MainWindowDestroy();
}

// True only if the program is really about to end. An open modal window or a refused CmCancel
// stops it before anything has changed.
bool LMainWindow::CmExit() {
    if (AreOtherModalsOpen() || !CmCancel())
        return false;
    // MainWindowDestroy stores the window's size and state, so the window leaves the minimised
    // state first.
    if (pCocoaWindow && pCocoaWindow->isMinimized())
        pCocoaWindow->showNormal();
    Close();
    // Close may return without destroying the window, if a modal one was in the way; then the
    // program must keep running.
    if (hWindow)
        return false;
    TerminateApplication();
    return true;
}

// Queued, so the callers finish before the event loop ends.
void LMainWindow::TerminateApplication() {
    // quit would ask the windows to close first, which they refuse.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Hides the window but keeps it alive, so BringToFront can show it again.
void LMainWindow::CmClose() {
    EvClosingToBackground();
    ShowWindow(false);
}

// The answer for CloseMonitor. The close box only hides the window; closing is allowed just while
// MainWindowDestroy is at work.
bool LMainWindow::EvWindowShouldClose() {
    if (m_bDestroying)
        return true;
    ShowWindow(false);
    return false;
}

// Shows only the last part of the path: "/work/May.dat" adds " - May.dat" to the title. Both slash
// kinds separate, and a null or empty document leaves the title alone.
void LMainWindow::SetCaptionDefaultDocument(const char* document, bool) {
    std::string caption = kApplicationTitle;
    if (document && *document) {
        const char* base = document;
        for (const char* p = document; *p; ++p)
            if (*p == '/' || *p == '\\')
                base = p + 1;
        // The base name is at most 259 bytes, cut at a whole character.
        size_t length = strlen(base);
        if (length > kLFixedBufferSize - 1) {
            length = kLFixedBufferSize - 1;
            // Steps back over UTF-8 continuation bytes. If a three-byte character fills bytes 258
            // to 260, the length goes from 259 to 258 and the whole character is dropped.
            while (length && (uint8_t(base[length]) & 0xC0) == 0x80)
                --length;
        }
        caption += " - ";
        caption.append(base, length);
        // A bare name without a folder is no usable path, so the window's file path is then left
        // untouched.
        if (pCocoaWindow && base != document)
            pCocoaWindow->setWindowFilePath(QString::fromUtf8(document));
    }
    SetCaption(caption.c_str());
}

void LMainWindow::BringToFront() {
    if (!pCocoaWindow)
        return;
    LRestoreFromMinimized(pCocoaWindow);
    ShowWindow(true);
}

// If the user chose to start hidden, activating the application does not reveal the window, unless
// it is minimised.
void LMainWindow::EvOpenApplication() {
    if (!SettingIsZero("Settings", "MainWindowShownAtStartup") ||
        (pCocoaWindow && pCocoaWindow->isMinimized()))
        BringToFront();
}

// Sets out the bars first and hands the rest to the other form. If y is 40 and height 600 at the
// last call, the controls get 560 pixels from 40 down.
void LMainWindow::LayoutControls(int width, int height) {
    int x = 0;
    int y = LToolBar::GetToolBarHeight(hWindow);
    StatusBarLayout(hWindow, width, height);
    infoBar.Layout(x, y, width, height);
    // Height counts from the top of the tool-bar band.
    LayoutControls(x, y, width, height - y);
}

// Expects the area that is left after the bars, not the size of the whole window.
void LMainWindow::LayoutControls(int x, int y, int width, int height) {
    LDialog::LayoutControls(x, y, width, height);
}

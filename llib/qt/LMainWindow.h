#pragma once
// The library's main window: the one top-level window of the desktop program, from which
// the application's main window derives. It owns the menu bar (the application's main
// menu), the tool bar "Main", the status and info bars, the key monitor, the tray icon
// and the desktop notifications, restores and saves its size under "MainWindow", and
// hides rather than closes: the close box, Ctrl+W and Cancel hide it, and a second
// launch (or the tray icon where the desktop has a tray) brings it back.
//
// It is an ordinary framework window (LCocoaWindowImpl with a menu-bar and a tool-bar
// widget above the content), not a QMainWindow: the framework's geometry, tool-bar band,
// status-bar strip and saved sizes all work on that window already.
//
// The application delegate calls, in order: InitApplication, MainWindowInitCommon, then
// shows the window; after this launch's own arguments EvWindowReady; EvOpenApplication
// for a second launch without arguments, EvRunArguments for handed-over arguments, CmExit
// with the shutdown flag for a quit from the session; the destructor when the program
// ends. Main thread only.

#include "llib/qt/LAboutBox.h"
#include "llib/qt/LAppMainWindow.h"
#include "llib/qt/LAppQuitRequest.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LInfoBar.h"
#include "llib/qt/LMacKeyDialog.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LToolBar.h"

#include <QMenuBar>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>
#include <vector>

class QMenu;
class QObject;
class LUserNotificationManager;

// A four-character command code, the first character in the high byte.
constexpr int LFourCharCommand(const char (&code)[5]) {
    return int((unsigned(uint8_t(code[0])) << 24) | (unsigned(uint8_t(code[1])) << 16) |
               (unsigned(uint8_t(code[2])) << 8) | unsigned(uint8_t(code[3])));
}

inline constexpr int kCmMainProductHomePage = 3333;
inline constexpr int kCmMainMakerHomePage = 3334;
inline constexpr int kCmMainSupportPage = 3336;
inline constexpr int kCmMainFeedback = 3337;
inline constexpr int kCmMainBugReport = 3338;
inline constexpr int kCmMainNewsletter = 3340;
inline constexpr int kCmMainForumPage = 3341;
inline constexpr int kCmMainProductHelp = 9020;
inline constexpr int kCmMainFacebookPage = 9030;
inline constexpr int kCmMainTwitterPage = 9031;
inline constexpr int kCmMainMobileAppPage = 9035;
inline constexpr int kCmMainCheckForUpdate = 9405;
inline constexpr int kCmMainAbout = LFourCharCommand("abou");
inline constexpr int kCmMainSettings = LFourCharCommand("pref");
inline constexpr int kCmMainHide = LFourCharCommand("hide");
inline constexpr int kCmMainQuit = kLCmAppQuit;
inline constexpr int kCmMainMaximize = LFourCharCommand("maxi");
inline constexpr int kCmMainMinimize = LFourCharCommand("mini");
inline constexpr int kCmMainMinimizeAll = LFourCharCommand("mina");
inline constexpr int kCmMainClose = LFourCharCommand("clos");
inline constexpr int kCmMainRetryClose = LFourCharCommand("QtNc");

inline constexpr const char* kLMainWindowSettings = "MainWindow";
inline constexpr const char* kLMainWindowMenuCaption = "ウインドウ";
inline constexpr const char* kLMainHelpMenuCaption = "ヘルプ";
inline constexpr const char* kLMainFileMenuCaption = "ファイル";

// What command 3340 opens: the "Newsletter" address of the maker's pages with the
// product's query values; empty when the address is not set. At most 259 bytes.
void LMainWindowNewsletterAddress(LStringLongTemplate<char>& out);

class LMainWindow : public LMacKeyDialog<LDialog>,
                    public LToolBar,
                    public LStatusBar,
                    public LResizable,
                    public LAppMainWindow {
public:
    LMainWindow();
    ~LMainWindow() override;

    // The one main window, null before it is made and after it is gone.
    static LMainWindow* pInstance;

    // --- Life cycle ---
    // The start-up checks; false means the process must end.
    bool InitApplication() override { return true; }
    // Builds the window with its bars and menus, restores its size and calls InitDialog.
    void MainWindowInitCommon() override;
    virtual void MainWindowDestroy();
    // Saves the tool-bar state, then destroys the window; while another modal window is
    // open it cancels that one and tries once more.
    void Close() override;
    void Close(int code) override { LMacKeyDialog<LDialog>::Close(code); }
    // Quit: false while another modal window is open, CmCancel refuses or the window
    // outlived its close.
    bool CmExit() override;
    // Hides to the background, after the application's close-time checks.
    void CmClose();
    virtual void EvClosingToBackground() {}
    bool CloseTopModalWindow() override;
    // The content of another open modal window, or null.
    QWidget* AreOtherModalsOpen() const;
    // The close box: hides the window and answers false.
    virtual bool EvWindowShouldClose();
    void SetCaptionDefaultDocument(const char* document, bool flag = false);
    // Set while a quit from the session (log-out, shut-down) is handled.
    void SetShutdownFlag(bool on) override { m_bShutdown = on; }
    bool GetShutdownFlag() const { return m_bShutdown; }
    void ShowWindow(bool show) override { LMacWindow::ShowWindow(show); }
    // Also once the window is gone: what arrives then has no window to reach.
    bool IsClosing() const override { return m_bDestroying || !hWindow; }
    // Ends the event loop once the window is gone.
    virtual void TerminateApplication();

    // --- What a later launch and the session call ---
    // Restores a minimised window, shows it and makes it active.
    virtual void BringToFront();
    // An open-application or reopen request: brought forward unless
    // "Settings"/"MainWindowShownAtStartup" is "0" and the window is not minimised.
    void EvOpenApplication() override;
    void EvWindowReady() override {}

    // --- What the application adds ---
    virtual void CmSettings() = 0;
    void EvRunArguments(char** argv, int argc) override = 0;
    // The tray icon's menu was asked for.
    virtual void EvNotifyIconContextMenu() = 0;
    virtual void EvClipboardChanged() {}
    virtual void EvNotifyBubbleLeftClicked() {}
    virtual void EvNotifyBubbleClosed() {}
    virtual void EnableMainMenu() {}

    void Command(int id, int detail) override;
    void CmHelp() override;
    // The application's key map first, then the keys of the standard menu items.
    bool EvKeyDown(LKey key) override;

    // --- Layout ---
    void LayoutControls(int width, int height) override;
    void LayoutControls(int x, int y, int width, int height) override;
    void RelayoutControls() { LResizable::RelayoutControls(*this); }

    // --- Menus (the menu bar is the application's main menu) ---
    void AddApplicationMenuItems();
    // The application's menus, then the Window and Help menus at the end.
    void SetMenu(const LMenuItem* items, size_t count, const LKeyToCommandMap* keys,
                 size_t keyCount);
    void MenuDeleteItems();
    void AddStandardMenuItems();
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }

    void EnableMenuItem(int command, bool enable) override;
    void EnableMenuItemList(const int* commands, bool enable) override;
    void EnableMenuItemRange(int first, int last, bool enable) override;
    bool IsMenuItemEnabled(int command) const;
    void CheckMenuItem(int command, bool check) override;
    void CheckMenuItem(int command, int first, int last);
    void CheckMenuRadioItem(int first, int last, int checked) override;
    void SetMenuItemText(int command, const char* text) override;
    void SetMenuItemText(int command, const char* text, unsigned flags) override;
    void SetMenuItemText(int command, const char* text, const LKeyToCommandMap* keys,
                         unsigned long keyCount) override;
    void SetMenuItemToolTipText(int command, const char* text);
    void RemoveMenuItem(int command) override;
    void InsertMenuItem(int beforeCommand, int command, const char* text, unsigned flags) override;
    void InsertMenuItemAfter(int first, int second, const char* text, unsigned flags);
    void InsertMenuItemSeparator(int command) override;
    void InsertMenuItemSeparator(int command, int position) override;

    // The tool bar with the share and help items.
    void SetToolBar(LMacWindow& window, const ToolBarItem* items, size_t count,
                    const LKeyToCommandMap* keys, size_t keyCount) override;
    void SetToolBarSmallIcons(LMacWindow& window, const ToolBarItem* items, size_t count,
                              const LKeyToCommandMap* keys, size_t keyCount) override;
    // The share menu under the Share item of the tool bar (command 9303); its items' commands
    // are the application's.
    void ShowShareLinkButtonMenu();

    // --- Notifications ---
    // A desktop notification that replaces the previous one and goes after timeout
    // seconds; without a notification service the text goes to the info bar.
    void NotifyTray(const char* text, const char* title, int timeoutSeconds);
    LUserNotificationManager* GetNotificationManager() const { return m_pNotifications.get(); }
    QSystemTrayIcon* GetTrayIcon() const { return m_pTrayIcon; }

    LInfoBar<LMainWindow> infoBar;
    LAboutBox aboutBox;

private:
    void ToggleToolBar();
    void UpdateToolBarMenuCaption();
    void OpenMakerPage(int command);
    // The address of a maker's page the Help menu offers; empty when it is not set.
    static void MakerPageAddress(int command, LStringLongTemplate<char>& address);
    // Shows only the maker's pages whose address is set, and submenus left with an item.
    static void OfferOnlyPagesWithAddresses(QMenu* help);
    void InstallMonitors();
    void RemoveMonitors();
    void CreateTrayIcon();
    QMenu* FileMenu();

    QPointer<QMenuBar> m_pMenuBar;
    std::unique_ptr<QObject> m_pKeyMonitor;
    std::unique_ptr<QObject> m_pCloseMonitor;
    std::unique_ptr<LUserNotificationManager> m_pNotifications;
    QPointer<QSystemTrayIcon> m_pTrayIcon;
    std::vector<LKeyToCommandMap> m_keyMap;
    const LKeyToCommandMap* m_pMergedFrom = nullptr;
    size_t m_mergedCount = size_t(-1);
    bool m_bShutdown = false;
    bool m_bCloseRetried = false;
    bool m_bDestroying = false;
};

#pragma once
// The base of the large working windows other than the main window (record lists and
// the like): a resizable window with a tool bar, a status bar, an info bar and key
// handling, opened like a dialog and run in its own modal session until it closes. It
// remembers its size and position under its name and lays its controls out with the
// layout table between the tool bar and the status and info bars.
//
// The standard help commands: the maker's pages are settings (section "MakerPages":
// "Home", "Support", "Suggestions", "BugReport", "Forum"; an empty one opens
// nothing; the maker's home page 9009 comes from the getWebPageURL hook), and what belongs
// to the platform-integration layer (machine data for a bug report) and the about box go
// through hooks that do nothing until they are set.

#include "llib/gen/LProductInfo.h"
#include "llib/gen/LString.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LInfoBar.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LToolBar.h"

#include <QPointer>

#include <vector>

struct LFrameWindowHooks {
    // Command 9008: the machine data and the latest recorded fault of a bug report.
    void (*getMachineData)(LStringLongTemplate<char>& out) = nullptr;
    void (*getLatestFault)(LStringLongTemplate<char>& out) = nullptr;
    // Command 9090: the about box over the view.
    void (*openAboutBox)(QWidget* view) = nullptr;
    // The address of a page of the maker's sites by its page key (260 bytes, "" when the
    // site is not set): the frame windows' 9009 and the main window's 3334 open "+jp/index".
    bool (*getWebPageURL)(char* out, const char* pageKey) = nullptr;
};
void LFrameWindowSetHooks(const LFrameWindowHooks& hooks);
const LFrameWindowHooks& LFrameWindowGetHooks();

// The commands every frame window answers.
inline constexpr int kCmFrameClose = 801;
inline constexpr int kCmFrameHomePage = 9005;
inline constexpr int kCmFrameSupportPage = 9006;
inline constexpr int kCmFrameSuggestionsPage = 9007;
inline constexpr int kCmFrameBugReportPage = 9008;
inline constexpr int kCmFrameIndexPage = 9009;
inline constexpr int kCmFrameForumPage = 9014;
inline constexpr int kCmFrameAbout = 9090;

// What command 9007 or 9008 opens, into out: the page address from the settings with
// the query values added; empty when the address is not set. At most 8,193 bytes.
void LFrameWindowMakerPageAddress(int command, LStringLongTemplate<char>& out);

class LFrameWindow : public LDialog,
                     public LResizable,
                     public LKeyHandler,
                     public LToolBar,
                     public LStatusBar {
public:
    LFrameWindow();
    ~LFrameWindow() override;

    // Sizes in characters; the bars get ten character heights more than asked. Nothing
    // happens while the window is open; otherwise returns when it has closed.
    void Open(QWidget* parentView, const char* name, int width, int height, int minWidth,
              int minHeight, int = 0);

    // The tool bar with the standard Help item; the window keeps its frame.
    void SetToolBar(LWindow& window, const ToolBarItem* items, size_t count,
                    const LKeyToCommandMap* keys, size_t keyCount) override;
    // Client size without the bars, as the resize handler asks.
    void LayoutControls(int width, int height) override;
    // The root table in the controls' area.
    void LayoutControls(int x, int y, int width, int height) override;
    // The controls' area: below the tool-bar band, above the status and info bars.
    void LayoutBase(int& x, int& y, int& width, int& height) { _LayoutBase(x, y, width, height); }
    virtual void _LayoutBase(int& x, int& y, int& width, int& height);
    // The window's own menu bar: the table with each command's shortcut from the key map,
    // then the frame's standard items; the window keeps its frame.
    void SetMenu(const LMenuItem* items, size_t count, const LKeyToCommandMap* keys,
                 size_t keyCount);
    // After the table: closing the window at the end of its first menu, and a help menu
    // with the maker's pages and the about box.
    void AddStandardMenuItems();
    void EnableMenuItem(int command, bool enable) { windowMenu.EnableMenuItem(command, enable); }
    // Saves the size and position under the window's name, then closes.
    void Close(int code) override;
    using LDialog::Close;
    void Command(int id, int detail) override;
    void CmHelpAbout();
    bool EvKeyDown(LKey key) override;

    // What the info bar calls to lay the window out again.
    using LResizable::RelayoutControls;
    void RelayoutControls() { LResizable::RelayoutControls(*this); }

    LInfoBar<LFrameWindow> infoBar;
    LMacWindow::LToolTip toolTip;
    LMenuContainer windowMenu;

private:
    void OpenMakerPage(int command);

    std::vector<LKeyToCommandMap> m_keyMap;
    QPointer<QWidget> m_pKeyView;
};

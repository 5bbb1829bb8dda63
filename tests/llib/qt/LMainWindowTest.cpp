// The library main window on real widgets on the offscreen platform: its size limits and
// saved size, the tool-bar toggle, the standard menus, the key monitor, hiding instead
// of closing, the shared commands and quitting.
#include "LControlTestWindow.h"
#include "LMainWindowTestHost.h"

#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LProgramTestSupport.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A window whose Cancel is refused, as one with unsaved changes would.
class RefusingWindow : public LControlTestWindow {
public:
    bool CmCancel() override { return !refuseCancel; }
    bool refuseCancel = false;
};

class MainWindowTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        // No notification service: notifications fall back to the info bar.
        m_pBus = std::make_unique<tallion_test::ScopedVariable>(
            "DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + Home().Path("no-bus")).c_str());
        CountNotYetAvailableMessages(true);
    }
    void TearDown() override {
        CountNotYetAvailableMessages(false);
        m_pBus.reset();
        TestWithTemporaryHome::TearDown();
    }
    void Open(LMainWindowTestHost& window) {
        ASSERT_TRUE(window.InitApplication());
        window.MainWindowInitCommon();
        Settle();
    }
    static std::vector<std::string> TopMenus(QMenuBar* bar) {
        std::vector<std::string> titles;
        for (QAction* action : bar->actions())
            if (action->menu())
                titles.push_back(action->menu()->title().toStdString());
        return titles;
    }
    static std::vector<int> Commands(QMenu* menu) {
        std::vector<int> commands;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                commands.push_back(LCocoaMenuImpl::itemCommand(action));
        return commands;
    }

    std::unique_ptr<tallion_test::ScopedVariable> m_pBus;
};

// A size stored below the minimum of 85 by 33 character units comes back at the minimum;
// the size at close is stored under "MainWindow".
TEST_F(MainWindowTest, MinimumSizeAndSizeStoredAtClose) {
    LUserSettingSetString(kLMainWindowSettings, "Width", "200");
    LUserSettingSetString(kLMainWindowSettings, "Height", "100");
    LMainWindowTestHost window;
    Open(window);
    const int minW = int(85 * window.fCharWidthPixels + 0.5f);
    const int minH = int(33 * window.fCharHeightPixels + 0.5f);
    int w = 0, h = 0;
    window.GetClientSizeMinusToolbarMinusStatusBar(w, h);
    EXPECT_GE(w, minW);
    EXPECT_GE(h, minH);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "FirstRun", 0), 1);

    window.pCocoaWindow->resize(minW + 40, window.pCocoaWindow->height() + 30);
    Settle();
    window.GetClientSizeMinusToolbarMinusStatusBar(w, h);
    window.Close();
    EXPECT_EQ(window.hWindow, nullptr);
    EXPECT_EQ(LUserSettingGet<int>(kLMainWindowSettings, "Width", 0), w);
    EXPECT_EQ(LUserSettingGet<int>(kLMainWindowSettings, "Height", 0), h);
}

// 9500 hides and shows the tool bar, and the Window menu's item says what it will do.
TEST_F(MainWindowTest, ToolBarToggleTwiceRestoresCaption) {
    static const LToolBar::ToolBarItem kItems[] = {{0, 600, 0, "New", "新規", "新規作成"}};
    LMainWindowTestHost window;
    Open(window);
    window.SetMenu(nullptr, 0, nullptr, 0);
    window.SetToolBar(window, kItems, 1, nullptr, 0);
    char caption[kLFixedBufferSize] = {};
    ASSERT_TRUE(window.IsToolBarVisible());
    window.SendCommand(kCmToggleToolbar);
    LCocoaMenuImpl::getItemTitle(window.GetMenuBar(), kCmToggleToolbar, caption);
    EXPECT_STREQ(caption, "ツールバー表示");
    EXPECT_FALSE(window.IsToolBarVisible());
    window.SendCommand(kCmToggleToolbar);
    LCocoaMenuImpl::getItemTitle(window.GetMenuBar(), kCmToggleToolbar, caption);
    EXPECT_STREQ(caption, "ツールバー隠す");
    EXPECT_TRUE(window.IsToolBarVisible());
    window.Close();
    EXPECT_EQ(LUserSettingGet<int>("ToolBarState", "Main", 0), 1);
}

// The application's menus come first; the Window and Help menus end the bar once however
// often the menu is set; close and quit end the first menu, the about item the Help menu.
TEST_F(MainWindowTest, SetMenuTwiceKeepsOneWindowAndHelpMenuLast) {
    static const LMenuItem kMenu[] = {
        {-1, "ファイル(&F)", 0}, {600, "新規", 0},   {-1, nullptr, 0},
        {-1, "編集(&E)", 0},     {601, "コピー", 0}, {-1, nullptr, 0},
    };
    LMainWindowTestHost window;
    Open(window);
    for (int round = 0; round < 2; ++round)
        window.SetMenu(kMenu, std::size(kMenu), nullptr, 0);
    Settle();
    QMenuBar* bar = window.GetMenuBar();
    EXPECT_EQ(TopMenus(bar),
              (std::vector<std::string>{"ファイル", "編集", "ウインドウ", "ヘルプ"}));
    QMenu* file = LCocoaMenuImpl::getSubmenu(bar, "ファイル");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Commands(file), (std::vector<int>{600, kCmMainClose, kCmMainQuit}));
    QMenu* help = LCocoaMenuImpl::getSubmenu(bar, "ヘルプ");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Commands(help).front(), kCmMainProductHelp);
    EXPECT_EQ(Commands(help).back(), kCmMainAbout);
    QMenu* windowMenu = LCocoaMenuImpl::getSubmenu(bar, "ウインドウ");
    ASSERT_NE(windowMenu, nullptr);
    EXPECT_EQ(Commands(windowMenu), (std::vector<int>{kCmMainMaximize, kCmMainMinimize,
                                                      kCmMainMinimizeAll, kCmToggleToolbar}));

    // A chosen item reaches the window.
    LCocoaMenuImpl::findFirstItem(bar, 600)->trigger();
    EXPECT_EQ(window.commands.back(), 600);
}

// Plain keys typed into a text field stay there; with Ctrl they go to the key map, and
// elsewhere plain keys do too. Ctrl+W hides the window.
TEST_F(MainWindowTest, KeyMonitorLeavesPlainKeysToTextFields) {
    constexpr int kCmLetter = 700, kCmNew = 701;
    static const LKeyToCommandMap kKeys[] = {{LKey('A', false), kCmLetter},
                                             {LKey(kLKeyCommand | 'N', false), kCmNew}};
    LMainWindowTestHost window;
    window.SetKeyMap(kKeys, std::size(kKeys));
    Open(window);
    QApplication::setActiveWindow(window.GetCocoaWindow());
    QWidget* field = window.GetControl(kIdTestField);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    Settle();

    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(window.GetText(kIdTestField, window.text), std::string("a"));
    EXPECT_EQ(std::count(window.commands.begin(), window.commands.end(), kCmLetter), 0);
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(std::count(window.commands.begin(), window.commands.end(), kCmNew), 1);

    field->clearFocus();
    QTest::keyClick(window.GetCocoaWindow(), Qt::Key_A);
    EXPECT_EQ(std::count(window.commands.begin(), window.commands.end(), kCmLetter), 1);

    field->setFocus();
    QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(std::count(window.commands.begin(), window.commands.end(), kCmMainClose), 1);
    EXPECT_FALSE(window.pCocoaWindow->isVisible());
    EXPECT_TRUE(window.IsWindowValid());
}

// The close box hides the window and keeps it; a later launch without arguments brings
// it back.
TEST_F(MainWindowTest, CloseBoxHidesAndSecondLaunchBringsBack) {
    LMainWindowTestHost window;
    Open(window);
    ASSERT_TRUE(window.pCocoaWindow->isVisible());
    window.pCocoaWindow->close();
    Settle();
    EXPECT_FALSE(window.pCocoaWindow->isVisible());
    EXPECT_TRUE(window.IsWindowValid());

    window.EvOpenApplication();
    EXPECT_TRUE(window.pCocoaWindow->isVisible());

    window.SendCommand(kCmCancel);
    EXPECT_FALSE(window.pCocoaWindow->isVisible());
    EXPECT_TRUE(window.IsWindowValid()) << "Cancel hides the main window too";

    // A reopen request leaves the window hidden when it is not to be shown at start-up.
    LUserSettingSetString("Settings", "MainWindowShownAtStartup", "0");
    window.EvOpenApplication();
    EXPECT_FALSE(window.pCocoaWindow->isVisible());
    LUserSettingSetString("Settings", "MainWindowShownAtStartup", "");
    window.EvOpenApplication();
    EXPECT_TRUE(window.pCocoaWindow->isVisible());

    // Maximise on a hidden window only shows it.
    window.SendCommand(kCmMainHide);
    window.SendCommand(kCmMainMaximize);
    EXPECT_TRUE(window.pCocoaWindow->isVisible());
    EXPECT_FALSE(window.pCocoaWindow->isMaximized());
}

// Commands of features not built yet show the message; the maker's pages open only when
// their address is set; the newsletter's address ends with the language.
TEST_F(MainWindowTest, SharedCommands) {
    std::string folder = Home().Path("bin");
    mkdir(folder.c_str(), 0700);
    tallion_test::WriteRecordingScript(folder + "/xdg-open");
    tallion_test::ScopedVariable path("PATH", (folder + ":" + getenv("PATH")).c_str());
    LMainWindowTestHost window;
    Open(window);

    const int notYet[] = {98, 9036, 9303, 9310, 9320};
    for (int id : notYet)
        window.SendCommand(id);
    EXPECT_EQ(gNotYetAvailableCalls, int(std::size(notYet)));

    for (int id : {kCmMainProductHomePage, kCmMainSupportPage, kCmMainForumPage, kCmMainNewsletter,
                   kCmMainMakerHomePage, kCmMainBugReport})
        window.SendCommand(id);
    Settle(200);
    EXPECT_NE(access((folder + "/xdg-open.out").c_str(), F_OK), 0) << "nothing set, nothing opened";

    LStringLongTemplate<char> address;
    LMainWindowNewsletterAddress(address);
    EXPECT_STREQ(address.c_str(), "");
    LUserSettingSetString(kLMakerPagesSection, "Newsletter", "https://example.test/news");
    LMainWindowNewsletterAddress(address);
    EXPECT_STREQ(address.c_str(),
                 "https://example.test/news?software=Tallion&appname=Tallion%20%E8%AB%8B%E6%B1%82"
                 "%E6%9B%B8%E4%BD%9C%E6%88%90%E3%82%BD%E3%83%95%E3%83%88&version=10.24MAC&lang=ja");

    // The about box opens once, also from a frame window's About, and goes with the window.
    window.SendCommand(kCmMainAbout);
    ASSERT_NE(LFrameWindowGetHooks().openAboutBox, nullptr);
    LFrameWindowGetHooks().openAboutBox(nullptr);
    EXPECT_TRUE(window.aboutBox.IsWindowValid());
    EXPECT_EQ(std::count(window.commands.begin(), window.commands.end(), kCmMainAbout), 2);

    LUserSettingSetString(kLMakerPagesSection, "Support", "https://example.test/support");
    window.SendCommand(kCmMainSupportPage);
    std::string opened = tallion_test::WaitForFile(folder + "/xdg-open.out");
    EXPECT_EQ(opened.substr(0, opened.find('\n')), "https://example.test/support");
    window.Close();
    EXPECT_FALSE(window.aboutBox.IsWindowValid());
    EXPECT_EQ(LFrameWindowGetHooks().openAboutBox, nullptr);
}

// Quit stores the window's state, destroys it and ends the loop; while another modal
// window is open it is refused. Notifications without a service go to the info bar.
TEST_F(MainWindowTest, QuitAndNotificationFallback) {
    LMainWindowTestHost window;
    Open(window);
    window.NotifyTray("同期できませんでした。", "同期エラー", 10);
    EXPECT_TRUE(window.infoBar.IsVisible());

    RefusingWindow modal;
    modal.Open();
    modal.pCocoaWindow->setWindowModality(Qt::ApplicationModal);
    modal.pCocoaWindow->hide();
    modal.pCocoaWindow->show();
    Settle();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(window.CmExit());
    EXPECT_TRUE(window.IsWindowValid());

    // A close meeting a modal window that refuses its Cancel tries once more, then the
    // program keeps running.
    modal.refuseCancel = true;
    window.Close();
    Settle(100);
    EXPECT_TRUE(window.IsWindowValid());
    EXPECT_EQ(std::count(window.commands.begin(), window.commands.end(), kCmMainRetryClose), 1);
    EXPECT_EQ(std::count(modal.commands.begin(), modal.commands.end(), kCmCancel), 2);
    modal.DestroyCommon();
    Settle();

    EXPECT_TRUE(window.CmExit());
    EXPECT_EQ(window.hWindow, nullptr);
    EXPECT_EQ(window.terminations, 1);
    EXPECT_EQ(LMainWindow::pInstance, &window);
    EXPECT_EQ(LMainMenu::theMainMenu.pNSMenu, nullptr);
    EXPECT_NE(LUserSettingGet<int>(kLMainWindowSettings, "Width", 0), 0);
}

} // namespace

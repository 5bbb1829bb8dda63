// Frame windows on real widgets: the size the bars get, the controls' area between the
// tool bar and the status and info bars, the tool bar keeping the frame, the standard
// commands and hooks, keys, and the saved size.
#include "LControlTestWindow.h"

#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAppQuitRequest.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kList = 300;
constexpr int kCmNewRecord = 600;

class TestFrame : public LFrameWindow {
public:
    void InitDialog() override {
        AddInput(kList, LInputFlags());
        layoutTable.StartTable(layoutWindow);
        layoutTable.AddRowControl(kList, LGUILayoutAttributes(100, 20, 100, 100, 0, 0));
        layoutTable.EndTable(layoutWindow);
        QTimer::singleShot(0, [this] {
            if (whenRunning)
                whenRunning(*this);
            else
                SendCommand(kCmFrameClose);
        });
    }
    void LayoutControls(int x, int y, int w, int h) override {
        areas.push_back(QRect(x, y, w, h));
        LFrameWindow::LayoutControls(x, y, w, h);
    }
    void Command(int id, int detail) override {
        commands.push_back(id);
        LFrameWindow::Command(id, detail);
    }
    int Lines(double k) const { return LLayoutCharsToPixels(fCharHeightPixels, k); }
    QSize Client() const {
        int w = 0, h = 0;
        GetClientSize(w, h);
        return QSize(w, h);
    }
    // Lays the window out again and answers the controls' area.
    QRect Area() {
        RelayoutControls();
        return areas.back();
    }

    std::function<void(TestFrame&)> whenRunning;
    std::vector<QRect> areas;
    std::vector<int> commands;
};

// Each case has a home of its own: the maker's pages one sets are not another's.
class FrameWindowTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        owner.Open();
    }
    void TearDown() override {
        LFrameWindowSetHooks({});
        TestWithTemporaryHome::TearDown();
    }
    LControlTestWindow owner;
};

// Opened 20 high with a minimum of 15, the window is 30 character heights high with a
// minimum of 25; the info bar takes 2.375 character heights off the controls' area,
// which otherwise ends at the status bar.
TEST_F(FrameWindowTest, BarsGetTenCharacterHeightsAndShareTheArea) {
    TestFrame frame;
    QSize client;
    int minimumHeight = 0, statusBar = 0;
    QRect hidden, shown, hiddenAgain;
    frame.whenRunning = [&](TestFrame& f) {
        client = f.Client();
        minimumHeight = f.pCocoaWindow->minimumHeight();
        statusBar = LMacWindow::GetStatusBarHeightPixels(f.hWindow);
        hidden = f.Area();
        f.infoBar.Show("同期できませんでした。", "再試行", 700);
        shown = f.areas.back();
        f.infoBar.Hide();
        hiddenAgain = f.areas.back();
        f.SendCommand(kCmFrameClose);
    };
    // Sizes in characters count in the character the window has before it is made.
    const float cw = frame.fCharWidthPixels, ch = frame.fCharHeightPixels;
    frame.Open(owner.hWindow, "", 60, 20, 40, 15);
    EXPECT_EQ(client.height(), LLayoutCharsToPixels(ch, 30));
    EXPECT_EQ(client.width(), LLayoutCharsToPixels(cw, 60));
    EXPECT_EQ(minimumHeight, LLayoutCharsToPixels(ch, 25));
    EXPECT_GT(statusBar, 0);
    EXPECT_EQ(hidden, QRect(0, 0, client.width(), client.height() - statusBar));
    EXPECT_EQ(shown.height(), hidden.height() - frame.Lines(2.375));
    EXPECT_EQ(hiddenAgain, hidden);
    EXPECT_EQ(frame.hWindow, nullptr) << "801 closed the window";
}

// The tool bar comes with the standard Help item and leaves the frame as it was; its
// keys send their commands.
TEST_F(FrameWindowTest, ToolBarKeepsTheFrameAndKeysSendCommands) {
    static const LToolBar::ToolBarItem kItems[] = {
        {0, kCmNewRecord, 0, "New", "新規", "新規作成"},
    };
    static const LKeyToCommandMap kKeys[] = {{LKey(kLKeyCommand | 'N', false), kCmNewRecord}};
    TestFrame frame;
    QRect before, after;
    int band = 0;
    frame.whenRunning = [&](TestFrame& f) {
        before = f.pCocoaWindow->geometry();
        f.SetToolBar(f, kItems, 1, kKeys, 1);
        Settle();
        after = f.pCocoaWindow->geometry();
        band = LToolBar::GetToolBarHeight(f.hWindow);
        QTest::keyClick(f.GetControl(kList), Qt::Key_N, Qt::ControlModifier);
        f.SendCommand(kCmFrameClose);
    };
    frame.Open(owner.hWindow, "", 60, 20, 40, 15);
    EXPECT_EQ(after, before);
    EXPECT_GT(band, 0);
    EXPECT_TRUE(frame.IsToolBarItemEnabled(kCmNewRecord));
    EXPECT_NE(std::find(frame.commands.begin(), frame.commands.end(), kCmNewRecord),
              frame.commands.end());
}

// A menu of the bar closed with Escape gives the keys back at once: the list has the
// focus again, the bar highlights nothing, and Ctrl+N reaches the window's key map.
TEST_F(FrameWindowTest, EscapeFromAMenuGivesTheKeysBackToTheWindow) {
    static const LMenuItem kMenu[] = {
        {-1, "ファイル(&F)", -1}, {kCmNewRecord, "新規", -1}, {-1, nullptr, -1}};
    static const LKeyToCommandMap kKeys[] = {{LKey(kLKeyCommand | 'N', false), kCmNewRecord}};
    static const LToolBar::ToolBarItem kItems[] = {{0, kCmNewRecord, 0, "New", "新規", "新規作成"}};
    TestFrame frame;
    QWidget* focusAfter = nullptr;
    QWidget* list = nullptr;
    QAction* highlighted = nullptr;
    frame.whenRunning = [&](TestFrame& f) {
        f.SetMenu(kMenu, std::size(kMenu), kKeys, std::size(kKeys));
        f.SetToolBar(f, kItems, std::size(kItems), kKeys, std::size(kKeys));
        QMenuBar* bar = qobject_cast<QMenuBar*>(f.windowMenu.pNSMenu);
        ASSERT_TRUE(bar);
        QApplication::setActiveWindow(f.pCocoaWindow);
        list = f.GetControl(kList);
        list->setFocus();
        Settle();
        QMenu* file = LCocoaMenuImpl::getSubmenu(bar, "ファイル");
        ASSERT_TRUE(file);
        // What a click on the menu's title does.
        bar->setActiveAction(file->menuAction());
        Settle();
        ASSERT_EQ(QApplication::activePopupWidget(), file);
        QTest::keyClick(file, Qt::Key_Escape);
        Settle();
        focusAfter = QApplication::focusWidget();
        highlighted = bar->activeAction();
        QTest::keyClick(focusAfter ? focusAfter : f.pCocoaWindow, Qt::Key_N,
                        Qt::ControlModifier);
        Settle();
        f.SendCommand(kCmFrameClose);
    };
    frame.Open(owner.hWindow, "", 60, 20, 40, 15);
    EXPECT_EQ(focusAfter, list);
    EXPECT_EQ(highlighted, nullptr);
    EXPECT_EQ(std::count(frame.commands.begin(), frame.commands.end(), kCmNewRecord), 1);
}

// The standard commands reach their hooks; unset hooks and unset addresses do nothing.
TEST_F(FrameWindowTest, StandardCommandsGoThroughHooks) {
    static std::vector<std::string> calls;
    calls.clear();
    TestFrame frame;
    frame.whenRunning = [&](TestFrame& f) {
        // The catalogue (98) and the related programs (9002) exist no more: nothing.
        for (int id : {98, 9002, kCmFrameAbout, kCmFrameHomePage, kCmFrameBugReportPage})
            f.SendCommand(id);
        LFrameWindowHooks hooks;
        hooks.openAboutBox = [](QWidget* view) {
            calls.push_back(std::string("about") + (view ? "" : " without view"));
        };
        LFrameWindowSetHooks(hooks);
        for (int id : {98, 9002, kCmFrameAbout})
            f.SendCommand(id);
        f.SendCommand(kCmFrameClose);
    };
    frame.Open(owner.hWindow, "", 60, 20, 40, 15);
    EXPECT_EQ(calls, (std::vector<std::string>{"about"}));
}

// The maker's pages come from the settings; the bug report carries its query values,
// with an empty "iid" when none is stored.
TEST_F(FrameWindowTest, MakerPageAddresses) {
    LStringLongTemplate<char> address;
    LFrameWindowMakerPageAddress(kCmFrameBugReportPage, address);
    EXPECT_STREQ(address.c_str(), "") << "no address set: nothing to open";

    LUserSettingSetString(kLMakerPagesSection, "BugReport", "https://example.test/bug");
    LUserSettingSetString(kLMakerPagesSection, "Suggestions", "https://example.test/idea?x=1");
    LFrameWindowHooks hooks;
    hooks.getMachineData = [](LStringLongTemplate<char>& out) { out = "CPU 4 コア"; };
    LFrameWindowSetHooks(hooks);
    struct Case {
        int command;
        const char* address;
    } cases[] = {
        {kCmFrameBugReportPage, "https://example.test/bug?software=Tallion&version=10.24&lang=jp"
                                "&iid=&data=CPU%204%20%E3%82%B3%E3%82%A2&rdf="},
        {kCmFrameSuggestionsPage, "https://example.test/idea?x=1&software=Tallion&version=10.24"},
        {kCmFrameForumPage, ""},
    };
    for (const Case& c : cases) {
        LFrameWindowMakerPageAddress(c.command, address);
        EXPECT_STREQ(address.c_str(), c.address) << c.command;
    }
    LUserSettingSetString("Software", "IID", "A&B");
    LFrameWindowMakerPageAddress(kCmFrameBugReportPage, address);
    EXPECT_NE(std::string(address.c_str()).find("&iid=A%26B&"), std::string::npos);
}

std::vector<const void*> gHelpAskedOver;

// The Help menu offers a maker's page only once its address is set, looked at again each
// time it opens; F1 asks for the window's help, which says why it cannot open.
TEST_F(FrameWindowTest, HelpOffersOnlyPagesWithAnAddressAndF1AsksForHelp) {
    static const LMenuItem kMenu[] = {
        {-1, "ファイル", -1}, {kCmNewRecord, "新規", -1}, {-1, nullptr, -1}};
    gHelpAskedOver.clear();
    LHelpSetUnavailableFunction([](const void* view) { gHelpAskedOver.push_back(view); });
    TestFrame frame;
    std::vector<bool> before, after;
    frame.whenRunning = [&](TestFrame& f) {
        f.SetMenu(kMenu, std::size(kMenu), nullptr, 0);
        QMenu* help = LCocoaMenuImpl::getSubmenu(f.windowMenu.pNSMenu, "ヘルプ");
        ASSERT_TRUE(help);
        const int pages[] = {kCmFrameHomePage, kCmFrameSupportPage, kCmFrameSuggestionsPage,
                             kCmFrameBugReportPage, kCmFrameForumPage};
        auto offered = [&] {
            std::vector<bool> shown;
            for (int page : pages)
                shown.push_back(LCocoaMenuImpl::findFirstItem(help, page)->isVisible());
            return shown;
        };
        before = offered();
        LUserSettingSetString(kLMakerPagesSection, "Support", "https://example.test/support");
        emit help->aboutToShow();
        after = offered();
        EXPECT_TRUE(LCocoaMenuImpl::findFirstItem(help, kCmHelp)->isVisible());
        QTest::keyClick(f.GetControl(kList), Qt::Key_F1);
        Settle();
        EXPECT_EQ(gHelpAskedOver, std::vector<const void*>{f.hWindow});
        f.SendCommand(kCmFrameClose);
    };
    frame.Open(owner.hWindow, "", 60, 20, 40, 15);
    LHelpSetUnavailableFunction(nullptr);
    EXPECT_EQ(before, std::vector<bool>(5, false));
    EXPECT_EQ(after, (std::vector<bool>{false, true, false, false, false}));
}

// Ctrl+Q, and the quit item the first menu gets with it, ask the application to quit,
// as the main window's quit does; the window itself stays until the application closes it.
TEST_F(FrameWindowTest, CtrlQAndTheQuitItemAskTheApplicationToQuit) {
    static const LMenuItem kMenu[] = {
        {-1, "ファイル", -1}, {kCmNewRecord, "新規", -1}, {-1, nullptr, -1}};
    static int requests;
    requests = 0;
    LAppSetQuitRequestHandler([] { ++requests; });
    TestFrame frame;
    frame.whenRunning = [&](TestFrame& f) {
        f.SetMenu(kMenu, std::size(kMenu), nullptr, 0);
        QMenu* file = LCocoaMenuImpl::getSubmenu(f.windowMenu.pNSMenu, "ファイル");
        ASSERT_TRUE(file);
        QAction* quit = LCocoaMenuImpl::findFirstItem(file, kLCmAppQuit);
        ASSERT_TRUE(quit);
        // The key shows after the caption.
        EXPECT_EQ(quit->text().toStdString(), "Tallion を終了\tCtrl+Q");
        QTest::keyClick(f.GetControl(kList), Qt::Key_Q, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(requests, 1);
        EXPECT_TRUE(f.hWindow);
        quit->trigger();
        Settle();
        EXPECT_EQ(requests, 2);
        f.SendCommand(kCmFrameClose);
    };
    frame.Open(owner.hWindow, "", 60, 20, 40, 15);
    LAppSetQuitRequestHandler(nullptr);
    EXPECT_EQ(requests, 2);
}

// The size is saved under the window's name when it closes and restored at the next
// opening; a second Open of an open window does nothing.
TEST_F(FrameWindowTest, SavedSizeAndSecondOpen) {
    TestFrame frame;
    int opens = 0;
    frame.whenRunning = [&](TestFrame& f) {
        f.pCocoaWindow->resize(700, 500);
        Settle();
        f.Open(owner.hWindow, "FrameSaved", 60, 20, 40, 15);
        ++opens;
        f.SendCommand(kCmFrameClose);
    };
    frame.Open(owner.hWindow, "FrameSaved", 60, 20, 40, 15);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(LUserSettingGet<int>("FrameSaved", "Width", 0), 700);

    TestFrame again;
    QSize client;
    again.whenRunning = [&](TestFrame& f) {
        client = f.Client();
        f.SendCommand(kCmFrameClose);
    };
    again.Open(owner.hWindow, "FrameSaved", 60, 20, 40, 15);
    EXPECT_EQ(client, QSize(700, 500));
}

} // namespace

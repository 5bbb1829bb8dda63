// Property sheets: the window sized to the selected page and to the tab labels, pages
// told of each change of tab, and OK asking only the pages that were shown.
#include "LControlTestWindow.h"
#include "tests/common/LTestEnvironment.h"

#include "llib/gen/LWebPage.h"
#include "llib/qt/LPropertySheet.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kField = 10;

void BuildPage(LDialog& d, int, int, bool) {
    d.AddInput(kField, LInputFlags());
    d.layoutTable.StartTable(d.layoutWindow);
    d.layoutTable.AddRowControl(kField, LGUILayoutAttributes(60, 24, 100, 0, 0, 0));
    d.layoutTable.EndTable(d.layoutWindow);
}

class TabPage : public LPropertyPage {
public:
    bool CmOk() override {
        ++oks;
        return okAnswer;
    }
    void Activate() override { Note('+'); }
    void Deactivate() override { Note('-'); }
    void Note(char sign) {
        char entry[kLFixedBufferSize + 1];
        std::snprintf(entry, sizeof entry, "%c%s", sign, name);
        log->push_back(entry);
    }

    const char* name = "";
    std::vector<std::string>* log = nullptr;
    int oks = 0;
    bool okAnswer = true;
};

class TestSheet : public LPropertySheet {
public:
    void InitDialog() override {
        LPropertySheet::InitDialog();
        QTimer::singleShot(0, [this] {
            if (whenRunning)
                whenRunning(*this);
        });
    }
    void ClickTab(int index) {
        QTabBar* bar = pTabView->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        Settle();
    }
    QSize Client() const {
        int w = 0, h = 0;
        GetClientSize(w, h);
        return QSize(w, h);
    }

    std::function<void(TestSheet&)> whenRunning;
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override { owner.Open(); }
    void Add(TestSheet& sheet, TabPage& page, const char* name, int width, int height,
             const char* title) {
        page.name = name;
        page.log = &log;
        LDialog::OpenGenData gen(name, width, height, BuildPage, false);
        sheet.AddPage(&page, gen, title);
    }
    // The client width of a sheet on that page: the page, or the tab labels when wider.
    int ExpectedWidth(const TestSheet& sheet, int pageWidth, int tabs) const {
        return std::max(pageWidth, tabs) + 2 * LLayoutCharsToPixels(sheet.fCharWidthPixels, 2);
    }

    LControlTestWindow owner;
    std::vector<std::string> log;
};

// Switching tabs hides the old page before showing the new one and sizes the window to
// the new page; a null title takes the record's caption.
TEST_F(PropertySheetTest, SwitchingTabsTellsPagesAndResizesToThePage) {
    TabPage small, large;
    TestSheet sheet;
    Add(sheet, small, "小", 300, 150, nullptr);
    Add(sheet, large, "大", 500, 300, "詳細");
    QSize first, second;
    std::string label;
    bool largeShown = false;
    sheet.whenRunning = [&](TestSheet& s) {
        first = s.Client();
        s.ClickTab(1);
        second = s.Client();
        largeShown = large.hWindow->isVisible() && !small.hWindow->isVisible();
        char text[kLFixedBufferSize];
        s.pTabView->getTabLabel(0, text);
        label = text;
        s.SendCommand(kCmCancel);
    };
    EXPECT_FALSE(sheet.Open(owner.hWindow, "設定", 0));
    EXPECT_EQ(log, (std::vector<std::string>{"+小", "-小", "+大"}));
    EXPECT_TRUE(largeShown);
    EXPECT_EQ(label, "小");
    EXPECT_EQ(first.width(), ExpectedWidth(sheet, 300, 0));
    EXPECT_EQ(second.width(), ExpectedWidth(sheet, 500, 0));
    EXPECT_EQ(second.height() - first.height(), 150);
    EXPECT_EQ(sheet.largestPageWidth, 500);
}

// Labels wider than every page widen the sheet to the labels.
TEST_F(PropertySheetTest, WideTabLabelsWidenTheSheet) {
    TabPage a, b, c;
    TestSheet sheet;
    const char* longLabel = "取引先ごとの請求書の既定値と印刷の設定";
    Add(sheet, a, "a", 80, 60, longLabel);
    Add(sheet, b, "b", 80, 60, longLabel);
    Add(sheet, c, "c", 80, 60, longLabel);
    int width = 0, barWidth = 0;
    sheet.whenRunning = [&](TestSheet& s) {
        width = s.Client().width();
        barWidth = s.pTabView->tabBar()->sizeHint().width();
        s.SendCommand(kCmCancel);
    };
    sheet.Open(owner.hWindow, "設定", 0);
    EXPECT_GT(barWidth, 80);
    EXPECT_GE(width, barWidth + 2 * LLayoutCharsToPixels(sheet.fCharWidthPixels, 2));
}

// OK asks only the pages that were shown: an unvisited page that would refuse does not
// keep the sheet open; a visited one does, with its tab selected.
TEST_F(PropertySheetTest, OkAsksOnlyVisitedPages) {
    struct Case {
        bool visitRefusing;
        bool closes;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visitRefusing);
        TabPage first, refusing;
        refusing.okAnswer = false;
        TestSheet sheet;
        Add(sheet, first, "一般", 200, 100, nullptr);
        Add(sheet, refusing, "印刷", 200, 100, nullptr);
        bool stayed = false;
        int tabAfter = -1;
        sheet.whenRunning = [&](TestSheet& s) {
            if (c.visitRefusing) {
                s.ClickTab(1);
                s.ClickTab(0);
            }
            s.SendCommand(kCmOk);
            stayed = s.IsWindowValid();
            if (stayed) {
                tabAfter = s.pTabView->getCurrentTab();
                s.SendCommand(kCmCancel);
            }
        };
        EXPECT_EQ(sheet.Open(owner.hWindow, "設定", 0), c.closes);
        EXPECT_EQ(stayed, !c.closes);
        EXPECT_EQ(first.oks, 1);
        EXPECT_EQ(refusing.oks, c.visitRefusing ? 1 : 0);
        if (!c.closes) {
            EXPECT_EQ(tabAfter, 1);
        }
    }
}

std::vector<std::string> gHelpPages;

void RecordHelpPage(char* out, const char* pageName, bool) {
    gHelpPages.push_back(pageName);
    out[0] = 0;
}

// Help on a page without a Help of its own, in a sheet opened without a parent, opens
// the help once instead of going between page and sheet.
TEST_F(PropertySheetTest, HelpOfAPageWithoutParentOpensTheIndexOnce) {
    tallion_test::TemporaryHome home;
    gHelpPages.clear();
    LHelpSetOnlineHelpPageURLFunction(RecordHelpPage);
    TabPage page;
    TestSheet sheet;
    Add(sheet, page, "一般", 200, 100, nullptr);
    sheet.whenRunning = [&](TestSheet& s) {
        QTest::mouseClick(s.GetControl(kCmHelp), Qt::LeftButton);
        Settle(100);
        s.SendCommand(kCmCancel);
    };
    sheet.Open(nullptr, "設定", 0);
    LHelpSetOnlineHelpPageURLFunction(nullptr);
    EXPECT_EQ(gHelpPages, (std::vector<std::string>{"index"}));
}

} // namespace

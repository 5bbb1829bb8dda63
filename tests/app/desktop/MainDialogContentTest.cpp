// The main window's own content and the commands that act on it without another window:
// the two diagram layouts, "その他...", the reports that need invoices, the recurring
// runs with nothing due and the quick-entry dates.
#include "MainDialogTestSupport.h"

#include "app/desktop/MainDialogContent.h"
#include "app/desktop/MainDialogRules.h"
#include "llib/gen/LMainLoop.h"

#include <gtest/gtest.h>

namespace tallion_test {
namespace {

// These tests check what the main window shows by itself: its diagram, its explorer items, the
// info bar and stored dates. Records and settings are mostly prepared before Start, since several
// items are decided while the window starts, and some tests close and start it again to see a
// changed state. Questions runs a command and returns what it asked as "caption|text", while
// opened windows are read separately from the shared list. A wrapper around the main loop records
// timer delays so that the daily refresh can be checked without waiting for it.
constexpr const char* kNoData = "報告書|この報告書に関する情報はありません。";

std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "(none)", value);
    return value;
}

// The installed main loop, with the delays of the timers armed through it.
class DelayRecordingLoop : public LMainLoopService {
public:
    // Keeps the installed loop alive and hands every call on to it, so timers and posted calls
    // still work while the delays are recorded.
    explicit DelayRecordingLoop(std::shared_ptr<LMainLoopService> loop) : real(std::move(loop)) {}
    bool IsMainThread() const override { return real->IsMainThread(); }
    void Post(LMainLoopCall call) override { real->Post(std::move(call)); }
    void TimerStart(uint64_t timer, unsigned ms, LMainLoopCall fire) override {
        // The delay is noted before the call is passed on, and stopping a timer does not remove
        // it, so the list holds every start in order.
        delays.push_back(ms);
        real->TimerStart(timer, ms, std::move(fire));
    }
    void TimerStop(uint64_t timer) override { real->TimerStop(timer); }

    std::shared_ptr<LMainLoopService> real;
    std::vector<unsigned> delays;
};

class MainDialogContentTest : public MainDialogTest {
protected:
    std::vector<std::string> Questions(int id) {
        // Only the questions are cleared. Windows opened by earlier commands stay in windows.shown
        // until a test clears them.
        asker.questions.clear();
        window->Command(id, 0);
        std::vector<std::string> asked;
        for (const AskedQuestion& question : asker.questions)
            asked.push_back(question.caption + "|" + question.text);
        return asked;
    }
    // The info bar says something without offering a button.
    bool InfoBarSaysNoneDue() {
        // An empty label on the first button means that the bar only informs and offers no action.
        return window->infoBar.IsVisible() && !window->infoBar.GetButton(0).text[0];
    }
};

TEST_F(MainDialogContentTest, DiagramHoldsTheSameBlocksInAWideAndANarrowLayout) {
    Start();
    for (int row = 0; row < kMainDialogDiagramBlocks; ++row) {
        // Both pointers are asserted first, as the comparisons below would otherwise read through
        // null.
        ASSERT_TRUE(window->wideBlocks[row] && window->narrowBlocks[row]);
        // Command and title are compared row by row, so the two layouts must also list their
        // blocks in the same order.
        EXPECT_EQ(window->wideBlocks[row]->command, window->narrowBlocks[row]->command);
        EXPECT_STREQ(window->wideBlocks[row]->title, window->narrowBlocks[row]->title);
    }
    const LBlockDiagramPanel& panel = *window->wideBlocks[0]->pPanel;
    // Both layouts belong to one panel, reached through the first wide block.
    for (const LBlockDiagramLayout* layout : {&panel.normal, &panel.narrow}) {
        EXPECT_EQ(layout->blocks.GetCount(), 13u);
        EXPECT_EQ(layout->arrows.GetCount(), 12u);
        for (const LBlockDiagramArrow* arrow = layout->arrows.GetFirst(); arrow;
             arrow = arrow->pNext)
            EXPECT_FLOAT_EQ(arrow->lineWidth, 0.15f);
    }
    // The narrow layout is the one for a narrow window.
    EXPECT_LT(panel.narrow.extentX, panel.normal.extentX);
}

TEST_F(MainDialogContentTest, MoreShowsEveryReport) {
    Start();
    // The command answers by changing the explorer bar alone: the reports become visible and the
    // item that revealed them disappears.
    EXPECT_TRUE(Questions(kMainReportMoreCommand).empty());
    for (int command : kMainReportItems)
        EXPECT_TRUE(ItemVisible(command)) << command;
    EXPECT_FALSE(ItemVisible(kMainReportMoreCommand));
}

TEST_F(MainDialogContentTest, CustomerSalesAndAgingNeedInvoices) {
    Start();
    // With no invoices stored, both reports stop at the message and open no options window, which
    // the exact window list after 1202 confirms.
    for (int id : {1212, 1213})
        EXPECT_EQ(Questions(id), std::vector<std::string>{kNoData}) << id;
    EXPECT_TRUE(Questions(1202).empty());
    EXPECT_EQ(windows.shown, std::vector<std::string>{"報告書用を作成する取引先と期間を選択"});
    // A single invoice is enough for both reports to go on to their options.
    MakeRecord("Invoices", "1", {{"Total", "1000"}});
    // Drops the window that 1202 opened, so the final list holds just the two from 1212 and 1213.
    windows.shown.clear();
    for (int id : {1212, 1213})
        EXPECT_TRUE(Questions(id).empty()) << id;
    EXPECT_EQ(windows.shown,
              (std::vector<std::string>{"報告書用を作成する取引先と期間を選択", "売掛金年齢表"}));
}

TEST_F(MainDialogContentTest, RecurringRunsWithNothingDueSaySoInTheInfoBar) {
    Start();
    for (int id : {1401, 1405}) {
        // Hidden before each command; otherwise the message left by 1401 would let 1405 pass.
        window->infoBar.Hide();
        EXPECT_TRUE(Questions(id).empty()) << id;
        EXPECT_TRUE(InfoBarSaysNoneDue()) << id;
    }
}

TEST_F(MainDialogContentTest, QuickEntryTwiceInADayOffersItAtTheNextStart) {
    Start();
    EXPECT_FALSE(ItemVisible(1002));
    // Two uses on the same day fill both dates with 2026-12-13, which is the condition for
    // offering the item.
    Questions(1002);
    Questions(1002);
    EXPECT_EQ(Setting("QInvoice", "LastUsed1"), "2026-12-13");
    EXPECT_EQ(Setting("QInvoice", "LastUsed2"), "2026-12-13");
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"クイック入力", "クイック入力"}));
    // The item is looked for only after a restart, because the offer is made while the window
    // starts.
    Close();
    Start();
    EXPECT_TRUE(ItemVisible(1002));
}

TEST_F(MainDialogContentTest, ToDoTopicHidesWhenNothingIsLeftAndRefreshesDaily) {
    // One invoice, the logo answer and the two settings leave no topic item open, so the whole
    // topic can hide.
    MakeRecord("Invoices", "1", {{"Total", "1000"}});
    SetOption("Company", "LogoImage", "1");
    LUserSettingSetString("Settings", "Viewed", "1");
    LUserSettingSetString("Settings", "WebTutorial", "1");
    Start();
    // The topic need not be hidden as soon as Start returns, so the loop runs until it is, up to
    // the given limit.
    RunUntil([&] { return !window->explorerBar.GetTopic(kMainTopicTodo)->bVisible; }, 1000);
    EXPECT_FALSE(window->explorerBar.GetTopic(kMainTopicTodo)->bVisible);

    auto loop = std::make_shared<DelayRecordingLoop>(LMainLoopGet());
    LMainLoopInstall(loop);
    // Marks the tutorial as not watched, which gives the topic one item to show again, 1412.
    LUserSettingSetString("Settings", "WebTutorial", "0");
    window->UpdateTodo();
    // The real loop goes back before the checks, so the recorder sees only timers armed by
    // UpdateTodo.
    LMainLoopInstall(loop->real);
    EXPECT_TRUE(window->explorerBar.GetTopic(kMainTopicTodo)->bVisible);
    EXPECT_TRUE(ItemVisible(1412));
    // Comparing the whole list proves that exactly one timer was started, with the refresh delay.
    EXPECT_EQ(loop->delays, std::vector<unsigned>{unsigned(kMainTodoRefreshMs)});
}

} // namespace
} // namespace tallion_test

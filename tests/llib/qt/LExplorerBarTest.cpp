// The explorer bar over a real window on the offscreen platform: its controls, layout,
// commands and collapse state in a temporary home's settings, its painting checked on the
// recording target.
#include "llib/qt/LExplorerBar.h"
#include "LControlTestWindow.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/qt/LPaintRecorder.h"
#include "tests/llib/qt/LPanesSampleFamily.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using paint_test::PaintOp;

// The settings section is named after this id: Setting() and the collapse test spell out
// "ExplorerBar101", so a new id here needs the new name there.
constexpr int kBarId = 101;

// A null caption ends the table. A topic's index k gives its two control ids, 550 + 2k for the
// title link and 551 + 2k for the triangle, so topic 1 has 552 and 553, and topic 2's title is
// 554.
const LExplorerBarTopicBase kThreeTopics[] = {{"作成"}, {"一覧"}, {"設定"}, {nullptr}};
// The first number of a row is the index of its topic, the second the command, which is also the
// id of its link control; the row with topic -1 ends the table.
const LExplorerBarItemBase kItems[] = {
    {0, 1001, "請求書を作成", nullptr}, {0, 1002, "見積書を作成", nullptr},
    {1, 1003, "請求書の一覧", nullptr}, {1, 1004, "取引先の一覧", nullptr},
    {1, 1005, "商品の一覧", nullptr},   {5, 1006, "存在しない話題", nullptr}, // no topic 5: dropped
    {2, 1007, "事業所の設定", nullptr}, {-1, 0, nullptr, nullptr},
};

// Counts its layouts.
class CountingBar : public LExplorerBar {
public:
    void LayoutControls(int x, int y, int width, int height) override {
        ++layouts;
        LExplorerBar::LayoutControls(x, y, width, height);
    }
    int layouts = 0;
};

class ExplorerBarTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        window.Open(600, 500);
    }
    // Goes in the reverse order of building: the bar while its window still exists, then the
    // window, and the home last, as the bar may write its states to the settings until it is gone.
    void TearDown() override {
        bar.reset();
        window.DestroyCommon();
        TestWithTemporaryHome::TearDown();
    }
    // A new bar from the tables, 240 x 420 pixels at the window's left.
    CountingBar& Build(const LExplorerBarTopicBase* topics = kThreeTopics) {
        // The old bar's pane goes first, so that the id names the new one.
        bar.reset();
        Settle();
        bar = std::make_unique<CountingBar>();
        bar->SetExplorerBar(window, kBarId, topics, kItems);
        window.MoveControlPixels(kBarId, 0, 0, 240, 420);
        Settle();
        // Layouts caused by creating and moving the bar are taken out of the count, so a test sees
        // what it causes itself.
        bar->layouts = 0;
        return *bar;
    }
    QWidget* Control(int id) const { return bar->GetControl(id); }
    // isHidden() tells the control's own state and not that of its parents, so the answer does not
    // depend on the window being on screen. An id without a control counts as not shown.
    bool Shown(int id) const { return Control(id) && !Control(id)->isHidden(); }
    int Top(int id) const { return Control(id)->geometry().y(); }
    // Answers "-" for a key that is not stored, which keeps a missing value apart from a stored
    // "0" or "1".
    static std::string Setting(const char* key) {
        char value[kLFixedBufferSize] = "";
        LUserSettingGetString("ExplorerBar101", key, "-", value);
        return value;
    }

    LControlTestWindow window;
    std::unique_ptr<CountingBar> bar;
};

// Walks the topics' linked list with k as the index: the last topic, k = 6, has 562 and 563, which
// leaves 564 as the next free id.
TEST_F(ExplorerBarTest, SevenTopicsUseIds550To563) {
    const LExplorerBarTopicBase seven[] = {{"一"}, {"二"}, {"三"}, {"四"},
                                           {"五"}, {"六"}, {"七"}, {nullptr}};
    Build(seven);
    int k = 0;
    for (LExplorerBarTopic* topic = bar->topics.GetFirst(); topic; topic = topic->pNext, ++k) {
        EXPECT_EQ(topic->linkId, 550 + 2 * k);
        EXPECT_EQ(topic->triangleId, 551 + 2 * k);
        EXPECT_TRUE(dynamic_cast<LCocoaHyperLinkImpl*>(Control(topic->linkId)));
        auto* triangle = dynamic_cast<LCocoaButtonImpl*>(Control(topic->triangleId));
        ASSERT_TRUE(triangle);
        EXPECT_TRUE(triangle->isTypeDisclosureTriangle());
    }
    EXPECT_EQ(k, 7);
    EXPECT_EQ(bar->nextTopicControlId, 564);
    // The bar itself is the owner's control of its id.
    EXPECT_TRUE(window.GetControl(kBarId));
}

TEST_F(ExplorerBarTest, ItemsHangUnderTheirTopicsInTableOrder) {
    Build();
    std::vector<int> commands;
    for (LExplorerBarItem* item = bar->GetTopic(1)->items.GetFirst(); item; item = item->pNext)
        commands.push_back(item->command);
    EXPECT_EQ(commands, (std::vector<int>{1003, 1004, 1005}));
    EXPECT_EQ(bar->FindItem(1006), nullptr);
    EXPECT_EQ(Control(1006), nullptr);
    EXPECT_LT(Top(1003), Top(1004));
    EXPECT_LT(Top(1004), Top(1005));
    // Topic 1 lies below topic 0 and its items, its items below its title.
    EXPECT_LT(Top(1002), Top(552));
    EXPECT_LT(Top(552), Top(1003));
    // Item links are blue and not underlined.
    auto* link = dynamic_cast<LCocoaHyperLinkImpl*>(Control(1003));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->color(), QColor(0, 0, 0xEE));
    EXPECT_FALSE(link->isUnderlined());
}

TEST_F(ExplorerBarTest, NothingChangedMeansNoLayout) {
    Build();
    // The steps share one bar and build on each other: "hide it again" expects 0 because the step
    // before it already hid the item, so reordering the table changes the expected counts. The
    // topics are 0 to 2, which makes index 3 the first one past the last.
    struct Step {
        const char* what;
        std::function<void()> run;
        int layouts;
    } steps[] = {
        {"hide an item", [&] { bar->HideTopicItem(1004, true); }, 1},
        {"hide it again", [&] { bar->HideTopicItem(1004, true); }, 0},
        {"show it", [&] { bar->HideTopicItem(1004, false); }, 1},
        {"show it again", [&] { bar->HideTopicItem(1004, false); }, 0},
        {"an unknown item", [&] { bar->HideTopicItem(4242, true); }, 0},
        {"hide a topic", [&] { bar->HideTopic(2, true); }, 1},
        {"hide it again", [&] { bar->HideTopic(2, true); }, 0},
        {"an unknown topic", [&] { bar->HideTopic(9, true); }, 0},
        {"collapse a topic past the last", [&] { bar->CollapseTopic(3, true); }, 0},
        {"collapse a topic", [&] { bar->CollapseTopic(0, true); }, 1},
    };
    for (const Step& step : steps) {
        bar->layouts = 0;
        step.run();
        EXPECT_EQ(bar->layouts, step.layouts) << step.what;
    }
    EXPECT_FALSE(Shown(556)); // topic 2's title
    // No step hides item 1007 itself; it goes with its topic 2.
    EXPECT_FALSE(Shown(1007));
}

TEST_F(ExplorerBarTest, ACollapsedTopicKeepsItsItemsHiddenUntilItOpens) {
    Build();
    bar->HideTopicItem(1004, true);
    bar->CollapseTopic(1, true);
    EXPECT_FALSE(Shown(1003));
    EXPECT_FALSE(Shown(1005));
    // Marked visible while collapsed: still hidden.
    bar->HideTopicItem(1004, false);
    // The flag changes at once although the control stays hidden; that is what lets 1004 come back
    // when the topic opens.
    EXPECT_TRUE(bar->FindItem(1004)->bVisible);
    EXPECT_FALSE(Shown(1004));
    int titleOfNext = Top(554);
    // Opened by a click on its title: all three come back in table order.
    bar->Command(552, 0);
    EXPECT_TRUE(bar->IsTopicOpen(*bar->GetTopic(1)));
    for (int id : {1003, 1004, 1005})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_LT(Top(552), Top(1003));
    EXPECT_LT(Top(1003), Top(1004));
    EXPECT_LT(Top(1004), Top(1005));
    EXPECT_GT(Top(554), titleOfNext);
    // The triangle itself, clicked by the user, closes it again.
    static_cast<QAbstractButton*>(Control(553))->click();
    EXPECT_FALSE(bar->IsTopicOpen(*bar->GetTopic(1)));
    EXPECT_FALSE(Shown(1003));
    // Title and triangle commands are handled within the bar and must not be passed to the owner,
    // unlike those of the items.
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ExplorerBarTest, ItemClicksReachTheOwner) {
    Build();
    auto* link = dynamic_cast<LCocoaHyperLinkImpl*>(Control(1003));
    ASSERT_TRUE(link);
    QTest::mouseClick(link, Qt::LeftButton);
    // A command that is not an item's must stop at the bar: the owner's list still holds 1003
    // alone.
    bar->Command(kCmWindowReady, 0);
    EXPECT_EQ(window.commands, std::vector<int>{1003});
}

TEST_F(ExplorerBarTest, CollapseStatesComeBackAtTheNextStart) {
    struct Case {
        const char* stored;
        bool open;
    } cases[] = {{"1", false}, {"0", true}, {nullptr, true}, {"yes", false}, {"", true}};
    for (const Case& c : cases) {
        // Each round ends with the bar writing Topic2, so the case without a value has to delete
        // the key rather than merely not set it.
        if (c.stored)
            LUserSettingSetString("ExplorerBar101", "Topic2", c.stored);
        else
            LUserSettingDeleteItem("ExplorerBar101", "Topic2");
        Build();
        EXPECT_EQ(bar->IsTopicOpen(*bar->GetTopic(2)), c.open) << (c.stored ? c.stored : "none");
        EXPECT_EQ(Shown(1007), c.open);
        EXPECT_TRUE(bar->IsTopicOpen(*bar->GetTopic(0)));
        // Destroying the bar writes its states, so it happens before the next round stores its
        // value; a later write could replace that value before the new bar reads it.
        bar->DestroyExplorerBar();
    }
    // Leaving writes every topic: open "0", collapsed "1".
    Build();
    bar->CollapseTopic(1, true);
    bar->DestroyExplorerBar();
    EXPECT_EQ(Setting("Topic0"), "0");
    EXPECT_EQ(Setting("Topic1"), "1");
    EXPECT_EQ(Setting("Topic2"), "0");
    // Build() first deletes the old bar object, which must not write over the states just stored.
    Build();
    EXPECT_FALSE(bar->IsTopicOpen(*bar->GetTopic(1)));
}

TEST_F(ExplorerBarTest, LayoutFollowsTheCharacterMetrics) {
    Build();
    // Fixed metrics make the expected pixels independent of the font; they take effect with
    // Update(), which lays the bar out again.
    bar->fCharWidthPixels = 8;
    bar->fCharHeightPixels = 16;
    bar->Update();
    int width = bar->contentWidth;
    ASSERT_GT(width, 200);
    int lineHeight = bar->MeasureTextHeight(kExplorerBarMeasuringText, width - 30 - 14);
    // The first triangle one character in and one line down, 0.9 lines square.
    EXPECT_EQ(Control(551)->geometry(), QRect(8, 16, 14, 14));
    // The triangle's side is 0.9 * 16 = 14.4, or 14 in whole pixels, so the title starts at 8 + 14
    // = 22 and gives up those 22 pixels of the content width.
    EXPECT_EQ(Control(550)->geometry(), QRect(22, 16, width - 8 - 14, lineHeight));
    // The first item half a line below the title.
    EXPECT_EQ(Top(1001), 16 + lineHeight + 8);
    // Without topics: one line and one gap.
    const LExplorerBarTopicBase none[] = {{nullptr}};
    Build(none);
    // Build() made a new bar with its own metrics, so the height has to be set again before
    // Update().
    bar->fCharHeightPixels = 16;
    bar->Update();
    EXPECT_EQ(bar->contentHeight, 16 + 9);
    paint_test::LPaintRecorder recorder(400, 500);
    bar->PaintSubBackground(recorder.Context());
    ASSERT_EQ(recorder.ops.size(), 1u); // the gradient alone
}

TEST_F(ExplorerBarTest, TheItemUnderThePointerIsBlack) {
    Build();
    // Qt gives a scroll area's viewport this object name. EvMouseMove() takes its coordinates in
    // the viewport, hence the mapTo() calls below.
    QWidget* viewport = window.GetControl(kBarId)->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_TRUE(viewport);
    // The pointer moved over the link itself reaches the bar.
    QTest::mouseMove(Control(1004), QPoint(3, 3));
    EXPECT_TRUE(RunUntil([&] { return bar->GetHoverId() == 1004; }));
    QPoint at = Control(1003)->mapTo(viewport, QPoint(3, 3));
    bar->EvMouseMove(at.x(), at.y());
    EXPECT_EQ(bar->GetHoverId(), 1003);
    // Past the end of the caption's text the item is not under the pointer.
    at.rx() += bar->MeasureTextWidth(1003) + 2;
    bar->EvMouseMove(at.x(), at.y());
    EXPECT_EQ(bar->GetHoverId(), -1);
    bar->EvMouseMove(at.x() - bar->MeasureTextWidth(1003), at.y());
    EXPECT_EQ(bar->GetHoverId(), 1003);
    at = Control(1004)->mapTo(viewport, QPoint(3, 3));
    bar->EvMouseMove(at.x(), at.y());
    EXPECT_EQ(bar->GetHoverId(), 1004);

    paint_test::LPaintRecorder recorder(400, 500);
    // Painting is what sets the links' colours from the hover id, so the colours are read after
    // it.
    bar->PaintSubBackground(recorder.Context());
    auto colourOf = [&](int id) {
        return dynamic_cast<LCocoaHyperLinkImpl*>(Control(id))->color();
    };
    EXPECT_EQ(colourOf(1004), QColor(0, 0, 0));
    EXPECT_EQ(colourOf(1003), QColor(0, 0, 0xEE));
    // A gradient across, then one light box per visible topic.
    ASSERT_FALSE(recorder.ops.empty());
    EXPECT_EQ(recorder.ops[0].source, PaintOp::kLinearGradient);
    EXPECT_TRUE(recorder.ops[0].HasColour(223, 228, 234));
    int boxes = int(std::count_if(recorder.ops.begin(), recorder.ops.end(),
                                  [](const PaintOp& op) { return op.HasColour(246, 246, 246); }));
    EXPECT_EQ(boxes, 3);

    // Off every item: blue again at the next painting.
    bar->EvMouseMove(2, 2);
    EXPECT_EQ(bar->GetHoverId(), -1);
    bar->HideTopic(2, true);
    recorder.Clear();
    bar->PaintSubBackground(recorder.Context());
    EXPECT_EQ(colourOf(1004), QColor(0, 0, 0xEE));
    boxes = int(std::count_if(recorder.ops.begin(), recorder.ops.end(),
                              [](const PaintOp& op) { return op.HasColour(246, 246, 246); }));
    EXPECT_EQ(boxes, 2);
}

TEST_F(ExplorerBarTest, AScrolledBarFindsTheItemUnderThePointer) {
    Build();
    window.MoveControlPixels(kBarId, 0, 0, 240, 90);
    Settle();
    auto* scroll = dynamic_cast<QScrollArea*>(window.GetControl(kBarId));
    ASSERT_TRUE(scroll);
    ASSERT_GT(bar->contentHeight, 90);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    Settle();
    // With an offset of 0 the test could pass without the scroll position being taken into
    // account.
    ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
    QTest::mouseMove(Control(1007), QPoint(3, 3));
    EXPECT_TRUE(RunUntil([&] { return bar->GetHoverId() == 1007; }));
}

TEST_F(ExplorerBarTest, AnOwnerDestroyedFirstLeavesTheBarSafeToDelete) {
    Build();
    // Takes the bar's control away while the CountingBar object lives on, so its destructor has to
    // do without it. TearDown() later resets the bar and destroys the window once more, so both
    // have to bear a second call.
    window.DestroyCommon();
    Settle();
    bar.reset();
    EXPECT_EQ(Setting("Topic0"), "-"); // nothing could be stored
}

TEST_F(ExplorerBarTest, TheSampleFamilyBuildsBothPanes) {
    AddPanesSampleFamily(window, 0, 0, 600);
    Settle();
    EXPECT_TRUE(window.GetControl(kIdPanesSampleBar));
    EXPECT_TRUE(window.GetControl(kIdPanesSampleDiagram));
}

} // namespace

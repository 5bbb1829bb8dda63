// Tips on real widgets: tool tips with the command's key, the bubble tip moved, shown at
// a screen point and kept away from hidden or closing windows, and the trackable tip.
#include "LControlTestWindow.h"

#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LTips.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {

// Also the id of the button in the fixture below, which is how a control finds its key in kKeys.
constexpr int kCmNewInvoice = 1200;
constexpr int kCmUnpaid = 1201;

// In 0x1004E the low byte 0x4E is the letter N and 0x10000 is Ctrl; 0x30055 adds Shift to Ctrl+U.
// The order matters: a tool tip names the first row with its command, so kCmUnpaid shows
// Ctrl+Shift+U and not Ctrl+U.
const LKeyToCommandMap kKeys[] = {
    {LKey(0x1004E, false), kCmNewInvoice}, // Ctrl+N
    {LKey(0x30055, false), kCmUnpaid},     // Ctrl+Shift+U
    {LKey(0x10055, false), kCmUnpaid},     // a second key of the same command
};

TEST(ToolTipText, KeyOfTheFirstMatchingEntryAndCutAtAWholeCharacter) {
    std::string longText;
    for (int i = 0; i < 90; ++i)
        longText += "請"; // 270 bytes
    struct Row {
        int id;
        std::string text;
        uint64_t keyCount;
        std::string expected;
    };
    // The last two rows show the cut. The result holds at most 259 bytes: 252 bytes of text leave
    // room for the 7 bytes of " (Ctrl+", so the key is cut short. The long text stops at 258,
    // which is 86 characters of 3 bytes, because one more byte would split a character. A key
    // count of 0 or an id without a row adds no key.
    const Row rows[] = {
        {kCmNewInvoice, "新規請求書", 3, "新規請求書 (Ctrl+N)"},
        {kCmUnpaid, "未回収", 3, "未回収 (Ctrl+Shift+U)"},
        {kCmUnpaid, "未回収", 0, "未回収"},
        {999, "印刷", 3, "印刷"},
        {kCmNewInvoice, longText, 3, longText.substr(0, 258)},
        {kCmNewInvoice, longText.substr(0, 252), 3, longText.substr(0, 252) + " (Ctrl+"},
    };
    for (const Row& row : rows) {
        char out[kLToolTipTextSize];
        LToolTipText(out, row.id, row.text.c_str(), kKeys, row.keyCount);
        EXPECT_EQ(std::string(out), row.expected) << row.expected;
    }
}

// The window has a field with id 10, which has no key, and a button whose id is a command in
// kKeys. The widgets are children of window.hWindow, so the plain pointers here do not own them.
class TipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open();
        field = window.Add(new QLineEdit(window.hWindow), 10);
        field->setGeometry(40, 40, 200, 28);
        button = window.Add(new QPushButton(window.hWindow), kCmNewInvoice);
        button->setGeometry(40, 120, 100, 28);
    }
    LControlTestWindow window;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(TipsTest, ToolsGetTheirHoverTexts) {
    LMacWindow::LToolTip tips;
    const LMacWindow::ToolListItem items[] = {
        {kCmNewInvoice, "新規請求書"}, {10, "取引先名"}, {77, "なし"}};
    // Item 77 has no control in the window and is passed over; the other two still get their
    // texts.
    window.AddTools(tips, items, 3, kKeys, 3);
    EXPECT_EQ(button->toolTip(), QStringLiteral("新規請求書 (Ctrl+N)"));
    EXPECT_EQ(field->toolTip(), QStringLiteral("取引先名"));
    // Without a key map the new text stands alone, and the key shown before is gone.
    window.UpdateTool(tips, kCmNewInvoice, "作成", nullptr, nullptr, 0);
    EXPECT_EQ(button->toolTip(), QStringLiteral("作成"));
}

TEST_F(TipsTest, BubbleTipFollowsItsControlOnlyWhileTheWindowIsVisible) {
    // A tip of the test's own, apart from window.bubbleTip, so it is passed to each call.
    LMacWindow::BubbleTip tip;
    window.BubbleTipShow(tip, 99, "ない"); // no such control: nothing shown
    ASSERT_TRUE(tip.pPanel);
    EXPECT_FALSE(tip.pPanel->isShown());
    EXPECT_EQ(tip.pControl, nullptr);

    window.BubbleTipShow(tip, 10, "取引先名を入力してください。");
    ASSERT_TRUE(tip.pPanel->isShown());
    field->move(40, 200);
    // Moving the field does not bring the tip along by itself; this call reads the control's place
    // again.
    window.BubbleTipMove(tip);
    // The anchor is the middle of the field's bottom edge: half of its width of 200, and its
    // height of 28.
    EXPECT_EQ(tip.pPanel->anchor(), QPointF(field->mapToGlobal(QPoint(100, 28))));
    window.BubbleTipSetText(tip, "数字のみ");
    EXPECT_EQ(tip.pPanel->text(), QStringLiteral("数字のみ"));

    window.GetCocoaWindow()->hide();
    // A move while the window is hidden takes the tip off the screen but keeps its control, so the
    // same call brings it back once the window is shown.
    window.BubbleTipMove(tip);
    EXPECT_FALSE(tip.pPanel->isShown());
    window.GetCocoaWindow()->show();
    window.BubbleTipMove(tip);
    EXPECT_TRUE(tip.pPanel->isShown());
    window.BubbleTipHide(tip);
    EXPECT_FALSE(tip.pPanel->isShown());
    window.BubbleTipMove(tip); // hidden tips forget their control
    EXPECT_FALSE(tip.pPanel->isShown());
}

TEST_F(TipsTest, BubbleTipAtAScreenPointUsesTheWindowsOwnTip) {
    // First attached to the field, so that the call below has to detach it and reuse the same tip.
    window.BubbleTipShow(window.bubbleTip, 10, "取引先名");
    QPoint point = window.hWindow->mapToGlobal(QPoint(60, 90));
    window.BubbleTipShowAbsolute("ここをクリック", point.x(), point.y());
    LCocoaTooltipImpl* tip = window.bubbleTip.pPanel;
    ASSERT_TRUE(tip && tip->isShown());
    EXPECT_EQ(tip->anchor(), QPointF(point));
    EXPECT_EQ(tip->text(), QStringLiteral("ここをクリック"));
    EXPECT_EQ(window.bubbleTip.pControl, nullptr); // no longer at the field
    window.BubbleTipHide();
    EXPECT_FALSE(tip->isShown());
}

TEST_F(TipsTest, TrackableTipMovesWithThePointAndHides) {
    LMacWindow::TrackableTip tip;
    // This call takes a point in the content's coordinates, while TrackableTipMove takes screen
    // coordinates, hence the mapToGlobal for the next point.
    window.TrackableTipShowDialog(tip, 0, "1,200円", 50, 60);
    ASSERT_TRUE(tip.pPanel && tip.pPanel->isShown());
    EXPECT_EQ(tip.pPanel->arrowSide(), 0); // plain shape
    EXPECT_EQ(tip.pPanel->anchor(), QPointF(window.hWindow->mapToGlobal(QPoint(50, 60))));
    QPoint next = window.hWindow->mapToGlobal(QPoint(80, 60));
    window.TrackableTipSetText(tip, "1,300円");
    window.TrackableTipMove(tip, next.x(), next.y());
    EXPECT_EQ(tip.pPanel->anchor(), QPointF(next));
    EXPECT_EQ(tip.pPanel->text(), QStringLiteral("1,300円"));
    window.TrackableTipHide(tip);
    EXPECT_FALSE(tip.pPanel->isShown());

    window.GetCocoaWindow()->hide();
    // Neither a tip already hidden nor a hidden window lets a move show the panel again.
    window.TrackableTipMove(tip, next.x(), next.y());
    EXPECT_FALSE(tip.pPanel->isShown());
}

TEST_F(TipsTest, ClosingWindowShowsNoTips) {
    // While this flag is set, none of the calls below may even create a panel, so the pointers are
    // checked for null and not just for a hidden panel.
    window.bClosing = true;
    LMacWindow::BubbleTip bubble;
    LMacWindow::TrackableTip trackable;
    window.BubbleTipShow(bubble, 10, "取引先名");
    window.BubbleTipSetText(bubble, "取引先名");
    window.BubbleTipShowAbsolute("取引先名", 100, 100);
    window.TrackableTipShow(trackable, nullptr, "取引先名", 100, 100);
    EXPECT_EQ(bubble.pPanel, nullptr);
    EXPECT_EQ(window.bubbleTip.pPanel, nullptr);
    EXPECT_EQ(trackable.pPanel, nullptr);
    // Put back before the fixture destroys the window.
    window.bClosing = false;
}

} // namespace

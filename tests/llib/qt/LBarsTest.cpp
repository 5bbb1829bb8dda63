// The status bar and the info bar of a window, on real widgets on the offscreen platform,
// their painting checked on the recording target.
#include "LControlTestWindow.h"
#include "llib/qt/LInfoBar.h"
#include "llib/qt/LStatusBar.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>

namespace {

using paint_test::PaintOp;

// Sends mouse events to the two bars of a window and checks the commands, sizes and painting that
// follow. Layout hands one remaining height from bar to bar: the status bar takes its share at the
// bottom, then the info bar takes its own from what is left. The info bar asks its owner to lay
// out again when it appears or disappears, and the window counts these calls. Its buttons get
// their rectangles during painting, so a test paints before it aims a click at one.
constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 300;

// A window that owns both bars and lays them out as a main or frame window does.
class BarsWindow : public LControlTestWindow {
public:
    // The info bar is tied to its owner, whose RelayoutControls it calls when it is shown or
    // hidden.
    BarsWindow() : infoBar(*this) {}
    // The order matters: StatusBarLayout lowers h, and the info bar is placed at the bottom of the
    // height that remains. Of 300 pixels the status bar leaves 270, so the info bar ends at 270;
    // the other way round it would lie at the window's edge.
    void RelayoutControls() {
        ++relayouts;
        int x = 0, y = 0, w = 0, h = 0;
        GetClientSize(w, h);
        LStatusBar::StatusBarLayout(hWindow, w, h);
        infoBar.Layout(x, y, w, h);
        remainingHeight = h;
    }
    // The window has to be open first, as the bars are created in its widget. The count is reset
    // after the first layout, so that a test sees only the layouts it causes itself.
    void OpenWithBars() {
        Open(kWindowWidth, kWindowHeight);
        statusBar.StatusBarInit(hWindow, kIdStatusBar);
        infoBar.Init();
        RelayoutControls();
        relayouts = 0;
        Settle();
    }

    LStatusBar statusBar;
    LInfoBar<BarsWindow> infoBar;
    int relayouts = 0;
    int remainingHeight = 0;
};

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override { window.OpenWithBars(); }
    QWidget* BarView() const { return window.GetControl(kIdStatusBar); }
    std::vector<unsigned> Widths() const {
        std::vector<unsigned> widths;
        for (int i = 0; i < bar().GetPartCount(); ++i)
            widths.push_back(bar().GetPart(i).width);
        return widths;
    }
    // The const helpers see the window as const, yet the tests change the bar through this
    // reference. The cast is well defined because the fixture object itself is not const.
    LStatusBar& bar() const { return const_cast<BarsWindow&>(window).statusBar; }

    BarsWindow window;
};

TEST_F(StatusBarTest, PartsFromRightEdges) {
    // One part across the window to begin with.
    EXPECT_EQ(Widths(), std::vector<unsigned>{kWindowWidth});
    // A width is the distance from the furthest edge so far, and -1 stands for the window's right
    // edge: {300, -1} gives 300 and 500 - 300 = 200. In {100, 50, -1} the second edge lies behind
    // the first, so that part gets 0 and the last one runs from 100 to 500. Of ten edges the first
    // eight are kept.
    struct Case {
        std::vector<int> edges;
        std::vector<unsigned> widths;
    } cases[] = {
        {{300, -1}, {300, 200}},
        {{100, 50, -1}, {100, 0, 400}},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {10, 10, 10, 10, 10, 10, 10, 10}},
    };
    // One bar serves all the cases, so each call must replace the parts of the one before, also
    // when there are fewer of them.
    for (const Case& c : cases) {
        bar().StatusBarSetParts(int(c.edges.size()), c.edges.data());
        EXPECT_EQ(Widths(), c.widths) << c.edges.size();
    }
}

TEST_F(StatusBarTest, TextOfALaterPartRaisesTheCount) {
    // Index 3 makes four parts; the ones skipped on the way must hold empty texts.
    bar().StatusBarSetText("三番目", 3);
    EXPECT_EQ(bar().GetPartCount(), 4);
    EXPECT_STREQ(bar().GetPart(3).text, "三番目");
    EXPECT_STREQ(bar().GetPart(1).text, "");
    EXPECT_STREQ(bar().GetPart(2).text, "");
    // Index 8 would be a ninth part and is ignored. Neither this call nor the null text changes
    // the count.
    bar().StatusBarSetText("無視", 8);
    bar().StatusBarSetText(nullptr, 0);
    EXPECT_EQ(bar().GetPartCount(), 4);

    // A long text is cut at a whole character within the buffer.
    std::string longText(100, 'a');
    for (int i = 0; i < 100; ++i)
        longText += "あ";
    bar().StatusBarSetText(longText.c_str(), 0);
    size_t length = strlen(bar().GetPart(0).text);
    // After 100 single bytes, 53 characters of three bytes fit, 259 in total; one more would need
    // 262.
    EXPECT_EQ(length, 100 + 3 * 53u);

    // Before the bar is initialised nothing changes.
    LStatusBar idle;
    idle.StatusBarSetText("x", 2);
    EXPECT_EQ(idle.GetPartCount(), 1);
}

TEST_F(StatusBarTest, ClickSendsThePartsCommandAndTipFollowsThePointer) {
    // The parts span 0 to 100, 100 to 200 and 200 to 500, so x = 50 hits a part without a command
    // and x = 150 the one that has both command and tip.
    int edges[] = {100, 200, -1};
    bar().StatusBarSetParts(3, edges);
    bar().StatusBarSetCommand(1007, 1);
    bar().StatusBarSetTipText("事業所を切り替えます", 1);
    QTest::mouseClick(BarView(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    EXPECT_TRUE(window.commands.empty());
    QTest::mouseClick(BarView(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    EXPECT_EQ(window.commands, std::vector<int>{1007});

    QTest::mouseMove(BarView(), QPoint(150, 10));
    EXPECT_EQ(BarView()->toolTip(), QString("事業所を切り替えます"));
    // The parts share one widget and so one tool tip, which must be cleared when the pointer
    // enters a part without a tip.
    QTest::mouseMove(BarView(), QPoint(50, 10));
    EXPECT_TRUE(BarView()->toolTip().isEmpty());
}

TEST_F(StatusBarTest, HiddenBarGivesItsHeightBack) {
    int w = kWindowWidth, h = kWindowHeight;
    // The height is passed by reference and comes back reduced by the bar.
    LStatusBar::StatusBarLayout(window.hWindow, w, h);
    EXPECT_EQ(h, kWindowHeight - kStatusBarHeightPoints);
    EXPECT_EQ(BarView()->geometry(), QRect(0, kWindowHeight - 30, kWindowWidth, 30));
    EXPECT_EQ(LMacWindow::GetStatusBarHeightPixels(window.hWindow), 30);

    bar().StatusBarShow(false);
    // Set again because the first layout has already lowered it. The hidden bar still gets its
    // place at the bottom but takes nothing from the height.
    h = kWindowHeight;
    LStatusBar::StatusBarLayout(window.hWindow, w, h);
    EXPECT_EQ(h, kWindowHeight);
    EXPECT_EQ(BarView()->geometry(), QRect(0, kWindowHeight - 30, kWindowWidth, 30));
    EXPECT_EQ(LMacWindow::GetStatusBarHeightPixels(window.hWindow), 0);
}

TEST_F(StatusBarTest, PaintsPartsSideBySideWithTheTextRightOfAnIcon) {
    int edges[] = {200, -1};
    bar().StatusBarSetParts(2, edges);
    bar().StatusBarSetText("準備完了", 0);
    bar().StatusBarSetText("株式会社サンプル", 1);
    LImageBuffer pixels;
    pixels.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, 16, 16, false));
    // The fill uses the stride, so it covers whole rows including any padding, and gives every
    // pixel a non-zero alpha.
    memset(pixels.GetData(), 0x80, size_t(pixels.GetFormat().stride * 16));
    LGuiIcon icon;
    ASSERT_TRUE(icon.SetFromImageBuffer(pixels, false));
    bar().StatusBarSetIcon(icon, 1);

    paint_test::LPaintRecorder recorder(kWindowWidth, 30);
    recorder.Paint(bar().painter);
    ASSERT_FALSE(recorder.Fills().empty());
    EXPECT_TRUE(recorder.Fills()[0].HasColour(200, 200, 200));
    EXPECT_TRUE(recorder.Fills()[0].HasRect(0, 0, kWindowWidth, 30));
    std::vector<PaintOp> texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // With characters 8 pixels wide the inset is 10 and the gap 0.7 * 8 + 0.5 = 6.1, cut to 6. The
    // icon of the second part then starts at 210 and its text at 210 + 16 + 6 = 232.
    int inset = int(1.25 * window.fCharWidthPixels + 0.5);
    int gap = int(0.7 * window.fCharWidthPixels + 0.5);
    EXPECT_EQ(texts[0].text, "準備完了");
    EXPECT_EQ(texts[0].x, inset);
    EXPECT_EQ(texts[0].width, 200 - inset);
    EXPECT_EQ(texts[0].format.trimming, kLTextTrimEllipsis);
    EXPECT_EQ(texts[1].text, "株式会社サンプル");
    EXPECT_EQ(texts[1].x, 200 + inset + 16 + gap);
    EXPECT_EQ(texts[1].y, int(0.42 * window.fCharHeightPixels + 0.5));
    // The icon, 16 pixels square at the part's content left.
    int icons = 0;
    // Each comparison adds 0 or 1, so the sum counts the matching images: drawing the icon twice
    // fails just as leaving it out does. Icon and text start at the same height.
    for (const PaintOp& op : recorder.ops)
        icons += op.kind == PaintOp::kPaint && op.source == PaintOp::kImage &&
                 op.HasRect(200 + inset, texts[1].y, 16, 16);
    EXPECT_EQ(icons, 1);
}

class InfoBarTest : public ::testing::Test {
protected:
    void SetUp() override { window.OpenWithBars(); }
    QWidget* BarView() const { return window.GetControl(kIdInfoBar); }
    // Paints the bar, which places its elements.
    paint_test::LPaintRecorder& Paint() {
        // Cleared first so that the operations read afterwards come from this painting alone.
        recorder.Clear();
        recorder.Paint(window.infoBar);
        return recorder;
    }
    QPoint CentreOf(const LRectangle& r) const {
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    BarsWindow window;
    paint_test::LPaintRecorder recorder{kWindowWidth, 60};
};

TEST_F(InfoBarTest, ShowWhileShownRelayoutsNothing) {
    EXPECT_TRUE(BarView()->isHidden());
    // The bar goes from hidden to shown, which costs one layout; the second Show below changes the
    // content and tip of a bar already in place and costs none.
    window.infoBar.Show("記録予定の定期請求はありません。");
    EXPECT_EQ(window.relayouts, 1);
    EXPECT_FALSE(BarView()->isHidden());
    // Directly above the status bar.
    int barHeight = window.infoBar.GetBarHeightPixels();
    EXPECT_EQ(BarView()->geometry(),
              QRect(0, kWindowHeight - 30 - barHeight, kWindowWidth, barHeight));
    EXPECT_EQ(window.remainingHeight, kWindowHeight - 30 - barHeight);

    window.infoBar.Show("二度目", "はい", 5);
    EXPECT_EQ(window.relayouts, 1);
    EXPECT_EQ(BarView()->toolTip(), QString("二度目"));

    EXPECT_TRUE(window.infoBar.Hide());
    EXPECT_EQ(window.relayouts, 2);
    EXPECT_EQ(window.remainingHeight, kWindowHeight - 30);
    // Hide answers whether there was a bar to hide; a repeated call returns false and causes no
    // layout.
    EXPECT_FALSE(window.infoBar.Hide());
    EXPECT_EQ(window.relayouts, 2);
}

TEST_F(InfoBarTest, ReleaseOverAnotherElementSendsNothing) {
    window.infoBar.Show("バックアップを作成しますか？", "作成", 11, "後で", 12);
    Settle();
    Paint();
    QPoint first = CentreOf(window.infoBar.GetButton(0).rect);
    QPoint second = CentreOf(window.infoBar.GetButton(1).rect);
    // Guards the clicks below: buttons that had not been placed yet would share one centre, and
    // the release would then land on the pressed button.
    ASSERT_NE(first, second);
    // Kept as a copy, because the painting during the press moves the button's own rectangle.
    LRectangle before = window.infoBar.GetButton(0).rect;
    QTest::mousePress(BarView(), Qt::LeftButton, Qt::NoModifier, first);
    // The pressed element is known by its command, 11 here, and goes back to -1 on release.
    EXPECT_EQ(window.infoBar.GetPressedElement(), 11);
    // The pressed button is drawn a pixel lower and to the right.
    Paint();
    LRectangle pressed = window.infoBar.GetButton(0).rect;
    EXPECT_EQ(pressed.left, before.left + 1);
    EXPECT_EQ(pressed.top, before.top + 1);
    QTest::mouseRelease(BarView(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_TRUE(window.infoBar.IsVisible());
    EXPECT_EQ(window.infoBar.GetPressedElement(), -1);

    // A real click hides the bar before its command runs.
    bool visibleDuringCommand = true;
    // Called when the window receives the command, so it catches the bar's state at that moment
    // and not after the click is over.
    window.onCommand = [&](int) { visibleDuringCommand = window.infoBar.IsVisible(); };
    QTest::mouseClick(BarView(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(window.commands, std::vector<int>{12});
    EXPECT_FALSE(visibleDuringCommand);
}

TEST_F(InfoBarTest, ElementsSharingACommandSendItOnce) {
    struct Case {
        int closeCommand;
        int element; // 0-2 a button, 3 the cross
        std::vector<int> sent;
    } cases[] = {
        {7, 1, {7}},
        {7, 3, {7}},
        // A close command of -1 or 0 only hides the bar.
        {-1, 3, {}},
        {0, 3, {}},
    };
    // Every case ends with the bar hidden and may leave a command in the list, so each round
    // clears the list and shows the bar afresh.
    for (const Case& c : cases) {
        window.commands.clear();
        // Both buttons carry command 7, and in two cases the cross does too. A click must send it
        // once, not once for each element that shares the number.
        window.infoBar.Show("同じコマンド", "一", 7, "二", 7, nullptr, -1, c.closeCommand);
        Settle();
        Paint();
        // Refers to the bar's own rectangle, valid from the painting just done; the centre is
        // computed before the click that hides the bar.
        const LRectangle& r = c.element == 3 ? window.infoBar.GetCloseButton().rect
                                             : window.infoBar.GetButton(c.element).rect;
        QTest::mouseClick(BarView(), Qt::LeftButton, Qt::NoModifier, CentreOf(r));
        EXPECT_EQ(window.commands, c.sent) << c.closeCommand << " " << c.element;
        EXPECT_FALSE(window.infoBar.IsVisible());
    }
}

TEST_F(InfoBarTest, TextIsCentredLeftOfTheCrossWithoutButtons) {
    window.infoBar.Show("記録予定の定期請求はありません。");
    Settle();
    paint_test::LPaintRecorder& painted = Paint();
    std::vector<PaintOp> texts = painted.Texts();
    ASSERT_EQ(texts.size(), 1u);
    int closeLeft = window.infoBar.GetCloseButton().rect.left;
    // The middle of the text must lie halfway between the window's left edge and the cross, with
    // one pixel allowed for rounding.
    EXPECT_NEAR(texts[0].x + texts[0].width / 2, closeLeft / 2.0, 1.0);
    EXPECT_EQ(texts[0].format.trimming, kLTextTrimEllipsis);
    // The yellow gradient behind it.
    bool gradient = false;
    for (const PaintOp& op : painted.ops)
        gradient =
            gradient || (op.source == PaintOp::kLinearGradient && op.HasColour(255, 245, 131));
    EXPECT_TRUE(gradient);

    // A message too long for one line wraps and is clipped to the bar.
    std::string longMessage;
    for (int i = 0; i < 6; ++i)
        longMessage += "定期請求の記録予定はありません。";
    window.infoBar.Show(longMessage.c_str());
    texts = Paint().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].format.wrapping, kLTextWrap);
    EXPECT_EQ(texts[0].format.trimming, kLTextTrimClip);
    // A wrapped message may be higher than the bar, so its box is held to one pixel less than the
    // bar's height, and clipping replaces the ellipsis used for a single line.
    EXPECT_LE(texts[0].height, window.infoBar.height - 1);
    EXPECT_LE(texts[0].x + texts[0].width, closeLeft);

    // Buttons take their room: the text moves left and the buttons follow it.
    window.infoBar.Show("記録予定の定期請求はありません。", "表示", 3, "閉じる", 4);
    texts = Paint().Texts();
    // The message comes first, then the two button labels in order.
    ASSERT_EQ(texts.size(), 3u);
    // The middle must move left by more than the one pixel that the centring check tolerates.
    EXPECT_LT(texts[0].x + texts[0].width / 2, closeLeft / 2.0 - 1);
    const LRectangle& first = window.infoBar.GetButton(0).rect;
    int cw2 = int(2 * window.fCharWidthPixels + 0.5);
    int cw125 = int(1.25 * window.fCharWidthPixels + 0.5);
    // The two distances are rounded separately: with characters 8 pixels wide, 16 + 10 puts the
    // first button 26 pixels after the end of the text, and it is 120 wide.
    EXPECT_EQ(first.left, int(texts[0].x + texts[0].width) + cw2 + cw125);
    EXPECT_EQ(texts[1].text, "表示");
    EXPECT_EQ(first.right - first.left, int(15 * window.fCharWidthPixels + 0.5));
}

} // namespace

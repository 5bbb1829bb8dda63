// Embedded windows: scrolling pages growing past the visible area, Help and Close going
// to the host, the content size, reuse after Destroy, and a page placed by a layout cell.
#include "LControlTestWindow.h"

#include "llib/gui/LGUILayout.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LPaintBackground.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <functional>

namespace {

// Puts real embedded pages on a host window and checks the resulting pixels, flags and lifetimes.
// Most tests make a page whose single control stretches with it, so the control's rectangle tells
// what size the layout arrived at. Making the page's view runs its dialog initialisation, which
// builds the layout table; later moves only lay that table out again, and counters on the page
// tell the two apart. Posted commands and deferred deletion take effect only when the event loop
// runs, so the order of checks around each wait matters.
constexpr int kFiller = 10;

class HostWindow : public LControlTestWindow {
public:
    void CmHelp() override { ++helps; }
    int helps = 0;
};

// A page holding one static text that fills the page, at least minWidth x minHeight.
class TestPage : public LEmbeddedPage {
public:
    TestPage(bool h, bool v, int minWidth, int minHeight)
        : LEmbeddedPage(h, v, false), m_minWidth(minWidth), m_minHeight(minHeight) {}
    // Destroyed here, while the object is still a TestPage, so virtual calls made during the
    // teardown still reach this class's overrides.
    ~TestPage() override { Destroy(); }
    void InitDialog() override {
        LEmbeddedPage::InitDialog();
        ++inits;
        AddStatic(kFiller, "明細");
        layoutTable.StartTable(layoutWindow);
        // The two minimums keep the control from shrinking below them, and 100 in both directions
        // lets it take spare room. A 300 wide minimum in a 400 wide page therefore gives a 400
        // wide control.
        layoutTable.AddRowControl(kFiller,
                                  LGUILayoutAttributes(m_minWidth, m_minHeight, 100, 100, 0, 0));
        layoutTable.EndTable(layoutWindow);
    }
    void LayoutControls(int x, int y, int w, int h) override {
        ++layouts;
        // Recorded before the base call: should that call lead to another layout, the later size
        // is the one that stays.
        lastLayout = QSize(w, h);
        LEmbeddedPage::LayoutControls(x, y, w, h);
    }
    QSize Content() const {
        int w = 0, h = 0;
        GetContentSize(w, h);
        return QSize(w, h);
    }
    // Needs a page that has its view; before Init or after Destroy there is no control to ask.
    QRect Filler() const { return GetControl(kFiller)->geometry(); }

    int inits = 0;
    int layouts = 0;
    QSize lastLayout;

private:
    int m_minWidth;
    int m_minHeight;
};

// The host is a fixture member, so it outlives the pages declared inside a test body.
class EmbeddedWindowTest : public ::testing::Test {
protected:
    void SetUp() override { host.Open(500, 400); }
    HostWindow host;
};

// The 400 minimum height exceeds the visible 100, so a vertical scroller appears and takes its
// width out of the 300. What remains still holds the 200 minimum, so no horizontal scroller
// follows.
TEST_F(EmbeddedWindowTest, TallPageGetsVerticalScrollerAndNarrowerUsableWidth) {
    TestPage page(true, true, 200, 400);
    page.Init(host, 300, 100);
    const int scroller = page.ScrollerWidthPixels();
    // With a scroller of zero width the checks below could not tell the usable width from the full
    // one.
    ASSERT_GT(scroller, 0);

    EXPECT_TRUE(page.IsVScrollVisible());
    EXPECT_FALSE(page.IsHScrollVisible()) << "the content width stays at the usable width";
    EXPECT_EQ(page.Content(), QSize(300 - scroller, 400));
    EXPECT_EQ(page.Filler(), QRect(0, 0, 300 - scroller, 400));
    EXPECT_EQ(page.GetClientAreaWidth(), 300 - scroller);
    // The scroller is taken from inside; the outer view keeps the full size given to Init.
    EXPECT_EQ(page.GetScrollView()->geometry(), QRect(0, 0, 300, 100));
}

TEST_F(EmbeddedWindowTest, ShrinkingBelowMinimumWidthAddsHorizontalScrollerOnce) {
    TestPage page(true, true, 300, 50);
    page.Init(host, 400, 200);
    EXPECT_FALSE(page.IsHScrollVisible());
    EXPECT_EQ(page.Filler().width(), 400);

    // Init has already laid the page out, so the count restarts to cover the move alone.
    page.layouts = 0;
    page.MovePixels(0, 0, 250, 200);
    const int scroller = page.ScrollerWidthPixels();
    EXPECT_TRUE(page.IsHScrollVisible());
    EXPECT_FALSE(page.IsVScrollVisible());
    EXPECT_EQ(page.Content().width(), 300);
    EXPECT_EQ(page.Filler().width(), 300);
    EXPECT_LE(page.layouts, 2) << "one more layout at most, never a loop";
    // The layout is offered the visible area, 250 wide, although the content ends up at its 300
    // minimum.
    EXPECT_EQ(page.lastLayout, QSize(250, 200 - scroller)) << "the last layout leaves the room";

    // Wide enough again: the scroller goes and the page fills the width.
    page.MovePixels(0, 0, 450, 200);
    EXPECT_FALSE(page.IsHScrollVisible());
    EXPECT_EQ(page.Filler().width(), 450);
}

TEST_F(EmbeddedWindowTest, HelpOnPageIsPostedToHost) {
    TestPage page(false, false, 50, 20);
    page.Init(host, 200, 100);
    page.SendCommand(kCmHelp);
    EXPECT_EQ(host.helps, 0) << "posted, not sent";
    EXPECT_TRUE(RunUntil([&] { return host.helps == 1; }));
    EXPECT_EQ(host.commands, std::vector<int>{kCmHelp});
}

// A zero stands for the host's client size in that direction alone: the host's 500 x 400 is used,
// not the page's own 200 x 100.
TEST_F(EmbeddedWindowTest, ZeroContentSizeTakesHostClientSize) {
    TestPage page(true, true, 50, 20);
    page.Init(host, 200, 100);
    page.SetContentSize(0, 700);
    EXPECT_EQ(page.Content(), QSize(500, 700));
    page.SetContentSize(320, 0);
    EXPECT_EQ(page.Content(), QSize(320, 400));
}

TEST_F(EmbeddedWindowTest, DestroyLeavesObjectReusable) {
    TestPage page(true, true, 50, 20);
    page.Init(host, 200, 100);
    // QPointer turns null when the widget is deleted, which shows that Destroy drops the view at
    // once but deletes it later.
    QPointer<QWidget> firstScroll = page.GetScrollView();
    ASSERT_TRUE(page.IsPageShown());

    page.Destroy();
    EXPECT_EQ(page.hWindow, nullptr);
    EXPECT_EQ(page.parentWindow, nullptr);
    EXPECT_EQ(page.GetScrollView(), nullptr);
    EXPECT_FALSE(page.IsPageShown());

    // At once, before the old views are deleted.
    page.Init(host, 240, 120);
    EXPECT_EQ(page.inits, 2);
    ASSERT_NE(page.GetScrollView(), nullptr);
    EXPECT_NE(page.GetScrollView(), firstScroll.data());
    EXPECT_EQ(page.GetScrollView()->geometry(), QRect(0, 0, 240, 120));
    EXPECT_TRUE(page.IsPageShown());
    // Runs the event loop so that the deferred deletion of the first view happens.
    Settle();
    EXPECT_TRUE(firstScroll.isNull());
    page.Init(host, 100, 100);
    EXPECT_EQ(page.inits, 2) << "a page with a view is not made again";

    // Closing a page of a window without a modal run removes the page.
    page.Close();
    EXPECT_EQ(page.hWindow, nullptr);
}

// A record's builder: a field over a table at least 250 x 300, and the button row when
// asked.
void BuildRecordPage(LDialog& d, int, int, bool withButtons) {
    d.AddInput(kFiller, LInputFlags());
    d.layoutTable.StartTable(d.layoutWindow);
    d.layoutTable.AddRowControl(kFiller, LGUILayoutAttributes(250, 300, 100, 0, 0, 0));
    d.layoutTable.EndTable(d.layoutWindow);
    if (withButtons)
        LDialog::AddGeneratedButtonRow(d);
}

TEST_F(EmbeddedWindowTest, PageFromRecordTakesAtLeastItsMinimumWithoutButtons) {
    class RecordPage : public LEmbeddedPage {
    public:
        RecordPage() : LEmbeddedPage(true, true, false) {}
        ~RecordPage() override { Destroy(); }
    } page;
    // The record asks for 100 x 50, less than the builder's 250 x 300, so the minimum decides the
    // page's size.
    LDialog::OpenGenData gen("明細", 100, 50, BuildRecordPage, false);
    page.Init(host, gen);
    EXPECT_TRUE(page.bInitialised);
    EXPECT_TRUE(page.bBuiltFromLayout);
    EXPECT_EQ(page.GetControl(kCmOk), nullptr) << "a page has no button row";
    // The bottom inset comes on top of the table's 300; with that room included neither scroller
    // is needed.
    const QSize size(250, 300 + page.GetBottomLayoutInset());
    EXPECT_EQ(page.GetScrollView()->size(), size);
    EXPECT_EQ(page.GetControl(kFiller)->width(), 250);
    EXPECT_FALSE(page.IsVScrollVisible());
    EXPECT_FALSE(page.IsHScrollVisible());
}

// A host that goes first takes the view; the page forgets it without touching it.
TEST_F(EmbeddedWindowTest, PageOutlivingItsHostIsSafe) {
    // Declared outside the inner block so that it lives on after its host.
    TestPage page(true, true, 50, 20);
    {
        HostWindow other;
        other.Open(300, 200);
        page.Init(other, 200, 100);
        other.DestroyCommon();
        Settle();
    }
    // Nothing posted after the host went reaches the page.
    EXPECT_FALSE(page.IsWindowValid());
    page.PostCommand(kCmHelp);
    Settle();
    EXPECT_EQ(page.GetScrollView(), nullptr);
    page.Destroy();
    EXPECT_EQ(page.hWindow, nullptr);
    page.Init(host, 200, 100);
    EXPECT_NE(page.GetScrollView(), nullptr) << "reusable on another host";
}

TEST_F(EmbeddedWindowTest, CloseFromPageEndsHostsModalRun) {
    class PageDialog : public LDialog {
    public:
        void InitDialog() override {
            page.Init(*this, 200, 100);
            // A zero timer fires once events are processed, so the close comes during the modal
            // run inside Open and not while the dialog is still being set up.
            QTimer::singleShot(0, [this] { page.Close(kCmOk); });
        }
        void DestroyDialog() override { page.Destroy(); }
        TestPage page{false, true, 50, 20};
    };
    PageDialog dialog;
    LDialog::OpenGenData gen("ページ", 300, 200, nullptr, true);
    // Returns only after the page has closed the dialog; the page's kCmOk becomes the true result.
    EXPECT_TRUE(dialog.Open(host.hWindow, gen));
    EXPECT_EQ(dialog.hWindow, nullptr);
    EXPECT_EQ(dialog.page.hWindow, nullptr);
}

TEST_F(EmbeddedWindowTest, PageOverPaintedBackgroundIsNotOpaque) {
    TestPage plain(false, false, 50, 20);
    plain.Init(host);
    EXPECT_TRUE(plain.bOpaque);
    EXPECT_TRUE(plain.hWindow->autoFillBackground());

    LPaintBackground background;
    background.mode = kLBackgroundSolid;
    // Set on the host between the two Init calls, so only the second page is made over a painted
    // background.
    background.PaintBackgroundInit(&host);
    TestPage overPainted(false, false, 50, 20);
    overPainted.Init(host);
    EXPECT_FALSE(overPainted.bOpaque);
    EXPECT_FALSE(overPainted.hWindow->autoFillBackground());
    // The background is a local and the host outlives it, so the two are parted before the test
    // ends.
    background.PaintBackgroundInit(nullptr);
}

TEST_F(EmbeddedWindowTest, LayoutCellPlacesShowsAndHidesRealPage) {
    TestPage page(false, false, 50, 20);
    page.Init(host);
    LLayoutWindowQt hostLayout(host);
    LGUILayoutRootTable table(&hostLayout);
    table.StartTable(hostLayout);
    table.StartRow();
    table.AddHVSpace(40, 0);
    table.AddCell(
        new LGUILayoutEmbeddedWindow(&page, LGUILayoutAttributes(100, 60, 100, 100, 0, 0)));
    table.EndTable(hostLayout);

    // The spacer takes 40 of the 340 width, so the page starts at 10 + 40 = 50 and gets 300. Its
    // height is 60 out of the 200 offered.
    table.Layout(hostLayout, 10, 20, 340, 200);
    // The row keeps its minimum height; the elastic column takes the spare width.
    EXPECT_EQ(page.hWindow->geometry(), QRect(50, 20, 300, 60));
    EXPECT_EQ(page.Filler(), QRect(0, 0, 300, 60)) << "the page lays out its own controls";

    // Hiding the table reaches through the cell to the page itself, and showing it brings the same
    // page back.
    table.SetVisible(hostLayout, false);
    EXPECT_FALSE(page.IsPageShown());
    EXPECT_FALSE(table.IsVisible(hostLayout));
    table.SetVisible(hostLayout, true);
    EXPECT_TRUE(page.IsPageShown());
}

} // namespace

// The scrollable painted control on a real scroll area, on the offscreen platform.
#include "llib/qt/LPaintControlScrollable.h"
#include "LControlTestWindow.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <cairo.h>

// The pre-paint controls (the workflow diagram, the print preview) stand on this one.
template class LPaintControlScrollableTemplate<LPaintControlPrePaint>;

namespace {

// Binds a SizedContent to a scroll view of 200 by 120 pixels, moves the offset through the control
// or the scroll bar, and compares the stored offset, the bars and the origin seen while painting.
// The content plays both sides of PaintScrolled: it reports its set size when measured and records
// what it was given when painted. The scroll view needs its document before Init binds the
// content. The last test binds to a plain paint view instead, where measuring and scrolling must
// not happen.
constexpr int kScrollId = 310;
constexpr int kPlainId = 311;

// Content of a set size; remembers what painting handed it and where its origin fell.
class SizedContent : public LPaintControlScrollable {
public:
    // The two references are outputs while measuring and inputs while painting, so the measuring
    // branch returns before it can touch the recorded values.
    void PaintScrolled(LPaintContext& context, int& h, int& w, bool measureOnly) override {
        if (measureOnly) {
            h = contentHeight;
            w = contentWidth;
            ++measures;
            return;
        }
        paintedHeight = h;
        paintedWidth = w;
        // Mapping the user-space origin to device space reveals the translation in force when
        // painting was called.
        double x = 0, y = 0;
        cairo_user_to_device(context.pPlatformContext, &x, &y);
        originX = x;
        originY = y;
    }

    int contentWidth = 100;
    int contentHeight = 1000;
    int measures = 0;
    int paintedWidth = -1, paintedHeight = -1;
    // Starts at -1 because 0 is a valid origin; a paint that never came would otherwise pass the
    // check for X.
    double originX = -1, originY = -1;
};

class ScrollableTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open();
        auto* scroll = window.Add(new LCustomCocoaScrollView(window.hWindow, kScrollId), kScrollId);
        // The document carries the id -1, so looking up kScrollId finds the scroll view around it.
        auto* document = new LCocoaPaintControlImpl(QRect(), -1, &window, nullptr);
        scroll->SetSubView(document);
        document->show();
        content.Init(window, kScrollId);
        window.MoveControlPixels(kScrollId, 10, 10, 200, 120);
        Settle();
    }
    // Unbinds while the window and its views still exist; the members are destroyed only after
    // this.
    void TearDown() override { content.DestroyPaintControl(); }

    int ScrollBarExtent() const {
        return content.GetScrollView()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }

    LControlTestWindow window;
    SizedContent content;
};

TEST_F(ScrollableTest, ScrollOffsetIsClampedToTheContent) {
    ASSERT_TRUE(content.IsBound());
    EXPECT_EQ(content.GetContentSizeVerticalPixels(), 1000);
    int page = content.GetPageHeightPixels();
    ASSERT_EQ(page, 120);
    // The greatest offset is the content less the page, 1000 - 120 = 880: 5000 is cut to 880, 880
    // itself is kept, and -5 becomes 0.
    struct Case {
        int asked, expected;
    } cases[] = {{300, 300}, {-5, 0}, {0, 0}, {1, 1}, {5000, 1000 - page}, {880, 880}};
    for (const Case& c : cases) {
        content.SetScrollOffsetY(c.asked);
        EXPECT_EQ(content.GetScrollOffsetY(), c.expected) << c.asked;
        EXPECT_EQ(content.GetScrollView()->verticalScrollBar()->value(), c.expected) << c.asked;
    }
}

TEST_F(ScrollableTest, ContentSmallerThanThePageStaysAtTheTopWithoutScrollBars) {
    // 50 pixels of content in a page of 120 leave nothing to scroll, so the offsets asked for
    // below all end at 0.
    content.contentHeight = 50;
    content.Update();
    Settle();
    for (int asked : {30, 5000, -5}) {
        content.SetScrollOffsetY(asked);
        EXPECT_EQ(content.GetScrollOffsetY(), 0) << asked;
    }
    EXPECT_FALSE(content.IsVScrollVisible());
    EXPECT_FALSE(content.IsHScrollVisible());
    EXPECT_EQ(content.GetWidthPixels(), 200);
    EXPECT_EQ(content.GetHeightPixels(), 120);
    // A content that measures nothing keeps the size it had.
    content.contentHeight = content.contentWidth = 0;
    content.Update();
    EXPECT_EQ(content.GetContentSizeVerticalPixels(), 50);
}

TEST_F(ScrollableTest, VisibleWidthLosesTheVerticalScrollBar) {
    EXPECT_TRUE(content.IsVScrollVisible());
    EXPECT_FALSE(content.IsHScrollVisible());
    // The content is 1000 high, so the vertical bar shows and takes its extent from the 200
    // pixels; the extent is asked of the style because it differs between styles.
    EXPECT_EQ(content.GetWidthPixels(), 200 - ScrollBarExtent());
    EXPECT_EQ(content.GetHeightPixels(), 120);
}

TEST_F(ScrollableTest, PaintingStartsAtTheVisibleCorner) {
    // Scrolling by the scroll bar reaches the stored offsets too.
    content.GetScrollView()->verticalScrollBar()->setValue(300);
    Settle();
    EXPECT_EQ(content.scrollOffsetY, 300);
    paint_test::LPaintRecorder recorder(400, 400);
    recorder.Paint(content);
    // The drawing's origin is the visible corner: 300 pixels down the document.
    EXPECT_EQ(content.originX, 0);
    EXPECT_EQ(content.originY, 300);
    EXPECT_EQ(content.paintedWidth, content.width);
    EXPECT_EQ(content.paintedHeight, content.height);
}

TEST(ScrollableUnboundTest, APlainPaintViewLeavesTheControlInert) {
    LControlTestWindow window;
    window.Open();
    window.Add(new LCocoaPaintControlImpl(QRect(0, 0, 100, 100), kPlainId, &window, window.hWindow),
               kPlainId);
    SizedContent content;
    content.Init(window, kPlainId);
    EXPECT_FALSE(content.IsBound());
    EXPECT_EQ(content.measures, 0);
    // With no scroll view bound there is no range to scroll in, so the offset stays 0 instead of
    // becoming 50.
    content.SetScrollOffsetY(50);
    EXPECT_EQ(content.GetScrollOffsetY(), 0);
    content.UpdateScroll();
    EXPECT_EQ(content.scrollOffsetY, 0);
}

} // namespace

// Scroll views and the window geometry that stores and restores a size.
#include "llib/qt/LScrollView.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LMacWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

namespace {

void Settle() {
    QCoreApplication::processEvents();
    // processEvents alone does not carry out deleteLater requests, so they are sent explicitly;
    // the null receiver means those of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The scroll view is declared after the window and so is destroyed before it. TearDown has by then
// already taken down the window's widgets and run the pending deletions.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.CreateCocoaWindow(600, 400, kLWindowStyleTitled, false, nullptr);
        window.InitCommon(kLDialogCenterNone, true);
        scroll.Init(window, 0, 0, 0);
        // The 300 by 150 area that the tests measure against.
        scroll.MoveScrollViewPixels(0, 0, 300, 150);
    }
    void TearDown() override {
        window.DestroyCommon();
        Settle();
    }
    LMacWindow window;
    LScrollView scroll;
};

TEST_F(ScrollViewTest, ContentSizesNeverBelowTheVisibleArea) {
    ASSERT_NE(scroll.GetSubView(), nullptr);
    EXPECT_EQ(window.GetControl(0), scroll.GetScrollView());
    // Smaller than the visible area both ways, so the document is raised to 300 by 150 and neither
    // scroll bar is needed.
    scroll.SetContentSize(100, 50);
    EXPECT_EQ(scroll.GetSubView()->size(), QSize(300, 150));
    EXPECT_FALSE(scroll.IsHScrollVisible());
    EXPECT_FALSE(scroll.IsVScrollVisible());
    scroll.SetContentSize(2000, 400);
    EXPECT_EQ(scroll.GetSubView()->width(), 2000);
    EXPECT_EQ(scroll.GetSubView()->height(), 400);
    // The scroll bars appear only once pending events have been processed, whereas the document's
    // size can be read at once.
    Settle();
    EXPECT_TRUE(scroll.IsHScrollVisible());
    EXPECT_TRUE(scroll.IsVScrollVisible());
    // Within range: 400 of content less at most 150 visible leaves at least 250 to scroll.
    scroll.ScrollVerticallyToPixels(100);
    EXPECT_EQ(scroll.GetScrolledPositionVerticalPixels(), 100);
    EXPECT_EQ(scroll.GetContentSizeHorizontalPixels(), 2000);
    int x = -1, y = -1, w = 0, h = 0;
    scroll.GetViewSize(x, y, w, h);
    // The view's own rectangle, unchanged by scrolling or by the size of the content.
    EXPECT_EQ(QRect(x, y, w, h), QRect(0, 0, 300, 150));
}

TEST_F(ScrollViewTest, DisablingReachesTheDocumentAndScrollBars) {
    scroll.GetScrollView()->SetScrollEnabled(false);
    EXPECT_FALSE(scroll.GetSubView()->isEnabled());
    EXPECT_FALSE(scroll.GetScrollView()->verticalScrollBar()->isEnabled());
}

TEST_F(ScrollViewTest, SecondInitIsIgnoredAndAnIdIsAdopted) {
    LCustomCocoaScrollView* first = scroll.GetScrollView();
    // The second Init, with another id, must neither replace the view nor create one.
    scroll.Init(window, 5, 0, 0);
    EXPECT_EQ(scroll.GetScrollView(), first);
    LScrollView adopter;
    // The window already has a scroll view under id 0, so a fresh LScrollView takes that one over
    // instead of making its own.
    adopter.Init(window, 0, 0, 0);
    EXPECT_EQ(adopter.GetScrollView(), first);
}

TEST(WindowSize, StoreThenRestoreKeepsTheClientSize) {
    LMacWindow window;
    window.CreateCocoaWindow(640, 480, kLWindowStyleTitled | kLWindowStyleResizable, false,
                             nullptr);
    window.InitCommon(kLDialogCenterNone, true);
    // With a status bar the stored height is still the client height without it.
    window.RegisterControl(new QWidget(window.hWindow), kIdStatusBar);
    // The client height of 330 includes the status bar's 30, so 300 is stored below.
    window.MoveWindowPixels(30, 40, 500, 330, false);
    window.WindowSizeSettingsStore("TestWindow");
    EXPECT_EQ(LUserSettingGet<int>("TestWindow", "Width", 0), 500);
    EXPECT_EQ(LUserSettingGet<int>("TestWindow", "Height", 0), 300);
    // Opening again several times does not make it grow.
    for (int i = 0; i < 3; ++i) {
        // The defaults of 800 by 600 must lose to the stored size. If the bar's 30 were not added
        // back on restoring, the height would drift with each round.
        window.WindowSizeSettingsRestore("TestWindow", 800, 600, 100, 100, false);
        window.WindowSizeSettingsStore("TestWindow");
    }
    int w = 0, h = 0;
    window.GetClientSizeMinusToolbarMinusStatusBar(w, h);
    EXPECT_EQ(QSize(w, h), QSize(500, 300));
    window.GetClientSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(500, 330));
    window.SizeDialogPixels(0, 0);
    window.GetClientSize(w, h);
    // A size of zero is raised to 1 by 1, and the status bar adds its 30 to the height.
    EXPECT_EQ(QSize(w, h), QSize(1, 31));
    window.DestroyCommon();
    Settle();
}

} // namespace

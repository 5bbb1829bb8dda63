// The print-preview window over a print function of its own: pages recorded once at the
// screen's pixel ratio, the counter, paging by tool bar and keys at both ends, and the
// composer run once per recording, never per repaint.

#include "app/desktop/LQVPrintPreviewWindow.h"
#include "app/print/LReportPrinterData.h"
#include "llib/qt/LPrintPreviewControl.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/app/desktop/preview/PreviewTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

using namespace preview_test;
using tallion_test::UserSteps;

namespace {

class PrintPreviewWindowTest : public tallion_test::DesktopTest {
protected:
    // Opens the base window over the function and runs the steps in it.
    void Open(PagesFunction& function, int paperSize,
              const std::function<void(UserSteps&)>& steps) {
        Kit().When(kLPrintPreviewCaption, steps);
        Kit().Run([&] {
            LPrintPreviewWindow window(function, paperSize, false);
            window.Open(Kit().HostView(), kLPrintPreviewWindowName, kLPrintPreviewWidthChars,
                        kLPrintPreviewHeightChars, kLPrintPreviewMinWidthChars,
                        kLPrintPreviewMinHeightChars, 1);
        });
    }
};

// The pixel ratio this run expects of the screen (a second registration runs at 2).
double ExpectedRatio() {
    const char* ratio = getenv("TALLION_PREVIEW_RATIO");
    return ratio && *ratio ? atof(ratio) : 1.0;
}

// Each paper code records its paper at 72 pixels per inch times the screen's ratio and
// shows at the 72-pixel size whatever the ratio; a code without a size records A4.
TEST_F(PrintPreviewWindowTest, PagesAreRecordedAtTheScreensPixelRatio) {
    struct Case {
        int paperSize;
        int width;
        int height;
    };
    const Case cases[] = {
        {0, 595, 841}, {24, 419, 595}, {25, 297, 419}, {12, 841, 595}, {99, 595, 841}};
    const double ratio = ExpectedRatio();
    for (const Case& c : cases) {
        SCOPED_TRACE("paper " + std::to_string(c.paperSize));
        PagesFunction function(1);
        Open(function, c.paperSize, [&](UserSteps& user) {
            LPrintPreviewWindow& window = PreviewOf(user);
            QWidget* page = user.Control(kIdPrintPreviewPage);
            ASSERT_NE(page, nullptr);
            EXPECT_DOUBLE_EQ(page->devicePixelRatioF(), ratio);
            ASSERT_EQ(window.GetPageCount(), 1);
            int width = 0, height = 0;
            ASSERT_TRUE(window.GetPages()[0]->image.GetSize(width, height));
            int expectedWidth = 0, expectedHeight = 0;
            LPrintPreviewSurface::PagePixels(c.paperSize, 72 * ratio, expectedWidth,
                                             expectedHeight);
            EXPECT_EQ(width, expectedWidth);
            EXPECT_EQ(height, expectedHeight);
            if (c.paperSize == 0 && ratio == 2.0) {
                EXPECT_EQ(width, 1190);
                EXPECT_EQ(height, 1683);
            }
            int shownWidth = 0, shownHeight = 0;
            ASSERT_TRUE(LPrintPreviewControl::PageViewSize(window.GetPages()[0].get(), shownWidth,
                                                           shownHeight));
            EXPECT_EQ(shownWidth, c.width);
            EXPECT_EQ(shownHeight, c.height);
            user.Key(Qt::Key_Escape);
        });
    }
}

// The counter and the page buttons over three, one and no pages, paged by the tool bar and
// by Page Up / Page Down, both ends included; painting and paging never run the function.
TEST_F(PrintPreviewWindowTest, PagingAndTheCounter) {
    PagesFunction three(3);
    Open(three, 0, [&](UserSteps& user) {
        LPrintPreviewWindow& window = PreviewOf(user);
        EXPECT_EQ(Counter(window), "1ページ目（全3ページ）");
        EXPECT_FALSE(ToolEnabled(window, kCmPreviewPreviousPage));
        EXPECT_TRUE(ToolEnabled(window, kCmPreviewNextPage));
        user.Key(Qt::Key_PageUp);
        EXPECT_EQ(window.GetCurrentPage(), 0);
        ClickTool(Kit(), user, "次へ");
        EXPECT_EQ(Counter(window), "2ページ目（全3ページ）");
        EXPECT_TRUE(ToolEnabled(window, kCmPreviewPreviousPage));
        user.Key(Qt::Key_PageDown);
        EXPECT_EQ(Counter(window), "3ページ目（全3ページ）");
        EXPECT_FALSE(ToolEnabled(window, kCmPreviewNextPage));
        user.Key(Qt::Key_PageDown);
        EXPECT_EQ(window.GetCurrentPage(), 2);
        ClickTool(Kit(), user, "前へ");
        user.Key(Qt::Key_PageUp);
        EXPECT_EQ(Counter(window), "1ページ目（全3ページ）");
        // Painting the window again draws the stored pages.
        const std::string shot = ScreenshotPath("print_preview_three_pages");
        user.Grab(shot.empty() ? Home().Path("grab.png") : shot);
        user.Window().GetCocoaWindow()->resize(900, 700);
        Kit().RunUntilIdle();
        user.Grab(Home().Path("grab2.png"));
        user.Key(Qt::Key_W, Qt::ControlModifier);
        EXPECT_FALSE(user.IsOpen());
    });
    EXPECT_EQ(three.runs, 1);

    for (int pages : {1, 0}) {
        SCOPED_TRACE(pages);
        PagesFunction function(pages);
        Open(function, 0, [&](UserSteps& user) {
            LPrintPreviewWindow& window = PreviewOf(user);
            EXPECT_EQ(Counter(window), pages ? "1ページ目（全1ページ）" : "1ページ目（全0ページ）");
            EXPECT_FALSE(ToolEnabled(window, kCmPreviewPreviousPage));
            EXPECT_FALSE(ToolEnabled(window, kCmPreviewNextPage));
            user.Key(Qt::Key_PageDown);
            EXPECT_EQ(window.GetCurrentPage(), 0);
            user.Grab(Home().Path("grab.png"));
            user.Key(Qt::Key_Escape);
        });
        EXPECT_EQ(function.runs, 1);
    }
}

// A refresh records every page again, once, and when it leaves fewer pages than the page
// shown, the last page is shown.
TEST_F(PrintPreviewWindowTest, ARefreshWithFewerPagesShowsTheLastPage) {
    PagesFunction function(3);
    LInvoicePrinterData data(Profile(), "none");
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        auto& window = dynamic_cast<LQVPrintPreviewWindowBase&>(user.Window());
        user.Key(Qt::Key_PageDown);
        user.Key(Qt::Key_PageDown);
        EXPECT_EQ(Counter(window), "3ページ目（全3ページ）");
        function.pages = 2;
        window.RefreshPage();
        EXPECT_EQ(Counter(window), "2ページ目（全2ページ）");
        EXPECT_EQ(function.runs, 2);
        user.Key(Qt::Key_Escape);
    });
    Kit().Run([&] {
        LQVPrintPreviewWindow<LInvoicePrinterData> window(Profile(), function, data, false, false,
                                                          false);
        window.SetKind(kLPreviewKindReport);
        window.Open(Kit().HostView(), kLPrintPreviewWindowName, kLPrintPreviewWidthChars,
                    kLPrintPreviewHeightChars, kLPrintPreviewMinWidthChars,
                    kLPrintPreviewMinHeightChars, 1);
        EXPECT_FALSE(window.IsPrinted());
    });
    EXPECT_EQ(function.runs, 2);
}

} // namespace

/*
 * Checks when the rating prompt opens and which page a choice leads to. Each call of the usage
 * steps stands for one close of the program and moves counters kept in the settings, so the order
 * and number of calls within a test matter. The prompt is worked through steps registered with the
 * kit beforehand, and a recording browser catches the address that results.
 */
#include "app/desktop/LRateItDialog.h"

#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "llib/qt/LDialogMenu.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/app/desktop/kit/UserSteps.h"
#include "tests/llib/net/NetTestPeers.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using tallion_test::UserSteps;

class RateItDialogTest : public tallion_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        m_browser = std::make_unique<net_test::IdleBrowser>(Home().Path("bin"));
        LUserSettingSetString(kLMakerServicesSection, "SecondSite", "second.example");
    }
    void TearDown() override {
        m_browser.reset();
        DesktopTest::TearDown();
    }
    std::string Opened(int waitMs = 60000) { return m_browser->Opened(waitMs); }

    std::unique_ptr<net_test::IdleBrowser> m_browser;
};

// The prompt opens at the close that makes the ninth run, and at no other; a choice
// opens the rating page with its rating.
TEST_F(RateItDialogTest, OpensAtTheNinthRunOnly) {
    // The first close makes the count 8 and shows nothing; the second makes it 9 and opens the
    // prompt.
    LUserSettingSetString("Settings", "Runs", "7");
    Kit().Run([] { LMainWindowUsageStepsAtClose(); });
    EXPECT_TRUE(Kit().ShownWindows().empty());

    Kit().When("Tallionを評価してください", [&](UserSteps& menu) {
        // Links are numbered from the first one on, so adding 1 picks the second, which has to
        // give the rating 2 in the address.
        QWidget* link = menu.Control(kIdDialogMenuFirstLink + 1);
        ASSERT_TRUE(link);
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        Kit().AfterStep();
    });
    Kit().Run([] { LMainWindowUsageStepsAtClose(); });
    EXPECT_EQ(LUserSettingGet<int>("Settings", "Runs", 0), 9);
    const std::string opened = Opened();
    EXPECT_EQ(opened.rfind("https://second.example/software/jp/rateit.html?software=Tallion", 0),
              0u)
        << opened;
    EXPECT_NE(opened.find("&rating=2&"), std::string::npos) << opened;

    // The tenth close opens nothing, so the count of windows stays at 1.
    Kit().Run([] { LMainWindowUsageStepsAtClose(); });
    EXPECT_EQ(Kit().ShownWindows().size(), 1u);
    // The related-program offer, due at the fourth close, never opens: none exists here.
    EXPECT_EQ(LSharedSettingGet<int>("Settings", "RelatedRuns", 0), 3);
    // Three closes so far gave 3. Three more would give 6, but the counter stops at 4.
    for (int close = 0; close < 3; ++close)
        Kit().Run([] { LMainWindowUsageStepsAtClose(); });
    EXPECT_EQ(Kit().ShownWindows().size(), 1u);
    EXPECT_EQ(LSharedSettingGet<int>("Settings", "RelatedRuns", 0), 4);
}

// The prompt as the user sees it, grabbed for review; closing it opens nothing.
TEST_F(RateItDialogTest, Screens) {
    // The prompt is opened directly here, so the count of runs plays no part. Cancel is pressed
    // whether or not a picture is taken, since the dialog must be closed for the run to end.
    Kit().When("Tallionを評価してください", [&](UserSteps& menu) {
        if (const std::string path = ScreenshotPath("rate_prompt"); !path.empty())
            menu.Grab(path);
        menu.Press(kCmCancel);
    });
    Kit().Run([] { RateItDialogOpen(nullptr); });
    EXPECT_EQ(Opened(300), "");
}

} // namespace

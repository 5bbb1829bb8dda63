#include "app/desktop/LRateItDialog.h"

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

using tallion_test::ScopedVariable;
using tallion_test::UserSteps;

class RateItDialogTest : public tallion_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        const std::string bin = Home().Path("bin");
        std::filesystem::create_directories(bin);
        ASSERT_EQ(symlink(net_test::PeerScript("xdg_open.py").c_str(), (bin + "/xdg-open").c_str()),
                  0);
        m_browserLog = Home().Path("browser.log");
        m_path = std::make_unique<ScopedVariable>("PATH", (bin + ":/usr/bin:/bin").c_str());
        m_log = std::make_unique<ScopedVariable>("TALLION_TEST_BROWSER_LOG", m_browserLog.c_str());
        m_idle = std::make_unique<ScopedVariable>("TALLION_TEST_BROWSER", "idle");
        LUserSettingSetString(kLMakerServicesSection, "SecondSite", "second.example");
    }
    void TearDown() override {
        m_idle.reset();
        m_log.reset();
        m_path.reset();
        DesktopTest::TearDown();
    }
    std::string Opened() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!std::filesystem::exists(m_browserLog) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(m_browserLog);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_browserLog;
    std::unique_ptr<ScopedVariable> m_path, m_log, m_idle;
};

// The prompt opens at the close that makes the ninth run, and at no other; a choice
// opens the rating page with its rating.
TEST_F(RateItDialogTest, OpensAtTheNinthRunOnly) {
    LUserSettingSetString("Settings", "Runs", "7");
    Kit().Run([] { LMainWindowUsageStepsAtClose(); });
    EXPECT_TRUE(Kit().ShownWindows().empty());

    Kit().When("Tallionを評価してください", [&](UserSteps& menu) {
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

    Kit().Run([] { LMainWindowUsageStepsAtClose(); });
    EXPECT_EQ(Kit().ShownWindows().size(), 1u);
}

// The prompt as the user sees it, grabbed for review; closing it opens nothing.
TEST_F(RateItDialogTest, Screens) {
    Kit().When("Tallionを評価してください", [&](UserSteps& menu) {
        if (const std::string path = ScreenshotPath("rate_prompt"); !path.empty())
            menu.Grab(path);
        menu.Press(kCmCancel);
    });
    Kit().Run([] { RateItDialogOpen(nullptr); });
    EXPECT_FALSE(std::filesystem::exists(m_browserLog));
}

} // namespace

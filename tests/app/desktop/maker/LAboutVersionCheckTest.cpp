/*
 * Runs the version check against a local server and a recording browser, so that what the user is
 * asked, what is fetched and which address is opened can each be checked. Serve writes the version
 * file and points the maker settings at the server. A test then registers the answers it expects
 * to need with the kit and runs the command or the start-up check through it. The same settings
 * carry state from one check to the next within a test, which is how a remembered answer or
 * version is tested. The last test bypasses the kit and takes pictures of Qt's real message boxes.
 */
#include "app/desktop/LAboutVersionCheck.h"

#include "llib/gen/LDateTime.h"
#include "llib/gen/LOSVersion.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "llib/qt/LGuiQuestions.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class AboutVersionCheckTest : public tallion_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        m_browser = std::make_unique<net_test::IdleBrowser>(Home().Path("bin"));
        // Long after the build, so that the start-up check asks.
        LClockSetFixedTime(LDateTime::GetBuildDate() + 2 * 366 * 86400LL);
    }
    // The browser and the server use folders of the temporary home, so both go before the base
    // class is torn down.
    void TearDown() override {
        m_browser.reset();
        m_server.reset();
        DesktopTest::TearDown();
    }

    // Each call replaces the text of the version file, so a test can change the answer between two
    // checks. The server is started by the first call only. Later calls keep its port and its
    // request log, and Requests goes on counting from where it was.
    void Serve(const std::string& versionFile) {
        std::filesystem::create_directories(Home().Path("site/versions"));
        std::ofstream(Home().Path("site/versions/tallion_mac_jp.txt")) << versionFile;
        if (!m_server) {
            m_server.reset(net_test::StartHTTPServer(net_test::TestCertificates().server, 0,
                                                     Home().Path("site")));
            ASSERT_TRUE(m_server->IsRunning());
        }
        // The port is known only once the server runs, so the host setting is written after the
        // start.
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        LUserSettingSetString(kLMakerServicesSection, "VersionHost", host.c_str());
        LUserSettingSetString(kLMakerServicesSection, "SecondSite", "second.example");
    }
    // Counts the lines of the server's log. With no log file the stream fails at once and the
    // result is 0, which is what a test expecting no fetch compares with.
    int Requests() const {
        std::ifstream in(Home().Path("site/requests.log"));
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }
    std::string Opened(int waitMs = 60000) { return m_browser->Opened(waitMs); }
    // Packs the system version the way the OSCheck setting holds it: major 14 and minor 5 give 14
    // * 100 + 5 = 1405.
    int OsVersion() const {
        unsigned char major = 0, minor = 0;
        LGetOSVersion(major, minor);
        return major * 100 + minor;
    }

    std::unique_ptr<net_test::IdleBrowser> m_browser;
    // Stays null until the first Serve, so a test that never calls it runs without a version host.
    std::unique_ptr<net_test::PeerProcess> m_server;
};

// Without a version host nothing is fetched and no progress window shows: the command
// says the information is unavailable and start-up goes on.
TEST_F(AboutVersionCheckTest, WithoutAHostNothingIsFetched) {
    Kit().Answer("バージョン情報は現在ご利用いただけません", "OK");
    Kit().Run([&] { LAboutCheckForVersionUpdate(Kit().HostView()); });
    EXPECT_TRUE(Kit().ShownWindows().empty());

    // True means that start-up may go on. The single question counted below is the command's, so
    // the start-up check added none.
    EXPECT_TRUE(Kit().Run([&] { return LAboutCheckOSVersion(true); }));
    EXPECT_TRUE(Kit().ShownWindows().empty());
    EXPECT_EQ(Kit().Questions().size(), 1u);
}

TEST_F(AboutVersionCheckTest, TheCommandProposesANewerVersionAndOpensItsPage) {
    // The two addresses differ so that the test can tell which one is opened: it is the info
    // address. The line break at the end of the file must not become part of the download value or
    // upset the parsing.
    Serve("version=10.29&info=https://maker.example/new&download=https://maker.example/d\n");
    Kit().Answer("最新版ではありません", "画面表示");
    Kit().Run([&] { LAboutCheckForVersionUpdate(Kit().HostView()); });
    ASSERT_EQ(Kit().ShownWindows().size(), 1u);
    EXPECT_EQ(Kit().ShownWindows()[0], "アップデートを確認しています");
    EXPECT_EQ(Opened(), "https://maker.example/new\n");
    EXPECT_EQ(Requests(), 1);
}

TEST_F(AboutVersionCheckTest, AnInfoAddressThatIsNoWebPageOpensNothing) {
    // 10.30 is newer, so the question still comes and its show button is pressed. Only the scheme
    // of the info address then keeps the browser shut.
    Serve("version=10.30&info=file:///etc/passwd&download=d");
    Kit().Answer("最新版ではありません", "画面表示");
    Kit().Run([&] { LAboutCheckForVersionUpdate(Kit().HostView()); });
    // Nothing is expected here, so the wait is 300 ms instead of the usual minute.
    EXPECT_EQ(Opened(300), "");
}

TEST_F(AboutVersionCheckTest, TheCurrentVersionOffersTheNewsletter) {
    Serve("version=10.24&info=i&download=d");
    Kit().Answer("現在お使いのバージョンは最新版です", "登録");
    Kit().Run([&] { LAboutCheckForVersionUpdate(Kit().HostView()); });
    EXPECT_EQ(Opened(), "https://second.example/software/jp/newsletter.html"
                        "?software=Tallion&appname=Tallion&version=10.24MAC&lang=ja\n");

    // A version that is no number, or a failed fetch, is a failed check.
    Serve("version=abc&info=i&download=d");
    // Text that is no number must not pass for an old version, which would wrongly tell the user
    // that the program is current.
    Kit().Answer("バージョン情報は現在ご利用いただけません", "OK");
    Kit().Run([&] { LAboutCheckForVersionUpdate(Kit().HostView()); });
}

// Start-up: a stored newer version answers without a fetch; declining goes on and marks
// the system as checked, so that the next start asks nothing.
TEST_F(AboutVersionCheckTest, StartUpProposesAStoredNewerVersion) {
    Serve("version=10.30&info=i&download=d");
    // The setting holds the version as major * 100 + minor, so 10.30 is stored as 1030. It is
    // above the program's own 1024, and that alone is enough to ask.
    LUserSettingSetString("Settings", "NewerVersion", "1030");
    Kit().Answer("最新版をsecond.exampleからダウンロード", "今はアップグレードしない");
    EXPECT_TRUE(Kit().Run([&] { return LAboutCheckOSVersion(true); }));
    EXPECT_EQ(Requests(), 0);
    // Declining stores the system's version as checked. The second call finds it and returns true
    // in silence, so the count of questions stays at 1.
    EXPECT_EQ(LUserSettingGet<int>("Settings", "OSCheck", 0), OsVersion());
    EXPECT_TRUE(Kit().Run([&] { return LAboutCheckOSVersion(true); }));
    EXPECT_EQ(Kit().Questions().size(), 1u);

    // Choosing the new version opens the product page and ends the start.
    LUserSettingDeleteItem("Settings", "OSCheck");
    // With the OSCheck mark deleted the same question comes again, and this time it is answered
    // with the other button.
    Kit().Answer("最新版を", "新バージョンを入手");
    EXPECT_FALSE(Kit().Run([&] { return LAboutCheckOSVersion(true); }));
    EXPECT_EQ(Opened(), "https://second.example/invoice/jp/index.html\n");
}

TEST_F(AboutVersionCheckTest, StartUpFetchesAndStoresTheNewestVersion) {
    Serve("version=10.24&info=i&download=d");
    // 1024 is the program's own version and so not newer. The stored value cannot settle the
    // check, and one fetch has to follow.
    LUserSettingSetString("Settings", "NewerVersion", "1024");
    EXPECT_TRUE(Kit().Run([&] { return LAboutCheckOSVersion(true); }));
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "NewerVersion", 0), 1024);
    EXPECT_TRUE(Kit().Questions().empty());

    // Shortly after the build nothing is asked at all.
    LUserSettingDeleteItem("Settings", "OSCheck");
    // The mark is deleted first, so that the clock, now one day after the build, is the only
    // reason left for asking nothing. The request count stays at 1 because this check fetches
    // nothing either.
    LClockSetFixedTime(LDateTime::GetBuildDate() + 86400);
    EXPECT_TRUE(Kit().Run([&] { return LAboutCheckOSVersion(true); }));
    EXPECT_EQ(Requests(), 1);
}

// Grabs each of Qt's message boxes as it shows, ahead of the kit, and answers it with its
// last button.
class AlertGrabber : public QObject {
public:
    explicit AlertGrabber(std::vector<std::string> paths) : m_paths(std::move(paths)) {}
    // Counts the boxes taken so far and is also the index of the next path. Boxes beyond the last
    // path are left alone.
    size_t grabbed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show || grabbed >= m_paths.size())
            return false;
        // The box may be deleted before the queued call runs; the guarded pointer is then null and
        // the call does nothing.
        QPointer<QMessageBox> shown = box;
        const QString path = QString::fromStdString(m_paths[grabbed++]);
        // The filter sees the Show event before the box does. Queuing the call lets the box finish
        // showing and enter its event loop first, so that the picture is complete and the click
        // ends a running dialog.
        QMetaObject::invokeMethod(
            this,
            [shown, path] {
                if (!shown)
                    return;
                shown->grab().save(path);
                shown->buttons().back()->click();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::vector<std::string> m_paths;
};

// The alerts as the user sees them, in Qt's own message boxes, grabbed for review.
TEST_F(AboutVersionCheckTest, ScreensUpdateAlerts) {
    // The name is only a probe: an empty path means that no screenshots are wanted.
    if (ScreenshotPath("x").empty())
        GTEST_SKIP() << "screenshots only";
    LGuiQuestionAsker* kit = LGuiGetQuestionAsker();
    LGuiSetQuestionAsker(nullptr);
    // The paths are used in the order in which the boxes appear, so they must follow the order of
    // the three checks below.
    AlertGrabber grabber({ScreenshotPath("update_alert_newer"),
                          ScreenshotPath("update_alert_current"),
                          ScreenshotPath("update_alert_startup")});
    qApp->installEventFilter(&grabber);
    Serve("version=10.29&info=https://maker.example/new&download=d");
    LAboutCheckForVersionUpdate(Kit().HostView());
    Serve("version=10.24&info=i&download=d");
    LAboutCheckForVersionUpdate(Kit().HostView());
    Serve("version=10.29&info=https://maker.example/new&download=d");
    LAboutCheckOSVersion(true);
    qApp->removeEventFilter(&grabber);
    LGuiSetQuestionAsker(kit);
    EXPECT_EQ(grabber.grabbed, 3u);
}

} // namespace

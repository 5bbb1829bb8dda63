/*
 * Drives the push-notification client from a notice file on a local HTTP server to the info bar of
 * a real main window, and from a click there to the browser. A test writes the notices, stores the
 * server's address in the user settings and then starts the window, whose client fetches on its
 * own thread. The bar shows only while the test pumps the main loop. The client's waits are
 * static, so they are shared by every client in the process and have to be set before the Init
 * they are meant for. What was viewed is kept in settings under the notice's id.
 */
#include "app/desktop/LPushNotificationClient.h"

#include "app/desktop/MainDialog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "tests/app/desktop/MainDialogTestSupport.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// How long an awaited event may take at most: a guard against a hang only.
constexpr int kEventMs = 60000;

class PushNotificationClientTest : public tallion_test::MainDialogTest {
protected:
    // No first wait and looks 20 ms apart keep the tests short. "Runs" has to be 2 here, since
    // with 1 the client starts no thread.
    void SetUp() override {
        MainDialogTest::SetUp();
        m_browser = std::make_unique<net_test::IdleBrowser>(Home().Path("bin"));
        LPushNotificationClient::SetWaits(0, 20);
        LUserSettingSetString("Settings", "Runs", "2");
    }
    // The window closes first, while the browser and the server it may still use exist. The long
    // waits are put back because the static values would otherwise carry over to tests that run
    // later in the same process.
    void TearDown() override {
        Close();
        LPushNotificationClient::SetWaits(300000, 60000);
        m_browser.reset();
        m_server.reset();
        MainDialogTest::TearDown();
    }

    // Must run before the window starts, as the client takes its host from the settings. The
    // folders repeat the path of the notice file under the server's root.
    void Serve(const std::string& notices) {
        const std::string folder = Home().Path("site/components/jp/notifications");
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the server can read it.
        std::ofstream(folder + "/tallion.txt", std::ios::binary) << notices;
        // Port 0 lets the system pick a free port; the real one is read back from the running
        // server for "VersionHost".
        m_server.reset(
            net_test::StartHTTPServer(net_test::TestCertificates().server, 0, Home().Path("site")));
        ASSERT_TRUE(m_server->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        LUserSettingSetString(kLMakerServicesSection, "VersionHost", host.c_str());
    }
    MainDialog& StartMain() {
        Start();
        window->hWindow->window()->resize(1280, 800);
        return *window;
    }
    // Runs the main loop until the info bar shows or the time is up.
    bool WaitForInfoBar(int ms = kEventMs) {
        const auto start = std::chrono::steady_clock::now();
        // Events are processed rather than slept through, because the bar is shown from the main
        // loop. Visibility is read once more after the loop, so a bar that appears in the last
        // turn still counts.
        while (!window->infoBar.IsVisible() && net_test::ElapsedMs(start) < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return window->infoBar.IsVisible();
    }
    // A click on a button of the bar, as the user's: pressed and released on it.
    void Click(const LRectangle& rect) {
        window->hWindow->grab(); // lays the bar's elements out
        // The middle of the rectangle: left 100 and right 180 give x 140. The rectangle is passed
        // by reference and is filled in by the grab above, so it must refer to the bar's own
        // button.
        const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
        window->infoBar.EvLButtonDown(x, y);
        window->infoBar.EvLButtonUp(x, y);
        QCoreApplication::processEvents();
    }
    // Tests that expect nothing to open pass a short wait instead of the default minute.
    std::string Opened(int waitMs = kEventMs) { return m_browser->Opened(waitMs); }

    std::unique_ptr<net_test::IdleBrowser> m_browser;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

// One notice on one line, as percent-encoded fields joined by "&". The second button has an action
// and a label but no data. The newline at the end lets a test put further notices before or after
// it.
const char* const kTwoButtons =
    "id=spring&os=mac&body=%E6%98%A5%E3%81%AE%E6%96%B0%E6%A9%9F%E8%83%BD%E3%82%92%E3%81%94%E7%B4"
    "%B9%E4%BB%8B%E3%81%97%E3%81%BE%E3%81%99%E3%80%82&btn1act=webpage"
    "&btn1label=%E8%A9%B3%E3%81%97%E3%81%8F%E8%A6%8B%E3%82%8B"
    "&btn1data=https%3A%2F%2Fmaker.example%2Fspring&btn2act=later"
    "&btn2label=%E5%BE%8C%E3%81%A7\n";

TEST_F(PushNotificationClientTest, ANoticeShowsWithItsButtonsAndOpensOnlyItsWebPage) {
    // The first notice ended on 2020-01-01, so it has to be passed over and the second one shown.
    Serve(std::string("id=old&datemax=2020-01-01&body=x\n") + kTwoButtons);
    MainDialog& window = StartMain();
    ASSERT_TRUE(WaitForInfoBar());
    EXPECT_STREQ(window.infoBar.GetMessageText(), "春の新機能をご紹介します。");
    EXPECT_STREQ(window.infoBar.GetButton(0).text, "詳しく見る");
    EXPECT_EQ(window.infoBar.GetButton(0).command, CmButton1);
    EXPECT_STREQ(window.infoBar.GetButton(1).text, "後で");
    EXPECT_EQ(window.infoBar.GetButton(1).command, CmButton2);
    EXPECT_EQ(window.infoBar.GetCloseButton().command, CmClose);
    // Grabbed for review when a folder is named (run under xvfb-run).
    if (const char* folder = getenv("TALLION_SCREENSHOT_DIR"))
        window.hWindow->window()->grab().save(QString(folder) + "/notice_info_bar.png");

    Click(window.infoBar.GetButton(0).rect);
    EXPECT_FALSE(window.infoBar.IsVisible());
    // The bar hides at once, but the address reaches the browser in another process, so this waits
    // for it.
    EXPECT_NE(Opened().find("https://maker.example/spring"), std::string::npos);
    EXPECT_GT(LPushNotificationSettingsRecord::ViewedGet("spring"), 0) << "never shows again";
}

TEST_F(PushNotificationClientTest, ANoticeWaitsWhileTheWindowIsNotActive) {
    Serve(kTwoButtons);
    // The client that starts with the window is held in a long first wait, so it can't fetch
    // before the other window is active.
    LPushNotificationClient::SetWaits(300000, 20);
    StartMain();
    LPushNotificationClient& client = window->pushNotificationClient;
    client.StopThreadNow(); // started in its first wait; started again below

    QWidget other;
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    // The window system grants activation asynchronously; going on at once could leave the main
    // window active and let the notice show.
    const auto start = std::chrono::steady_clock::now();
    while (QApplication::activeWindow() != &other && net_test::ElapsedMs(start) < kEventMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(QApplication::activeWindow(), &other);

    LPushNotificationClient::SetWaits(0, 20);
    client.Init(*window);
    // The notice is fetched and offered again and again; nothing shows meanwhile.
    const std::string requests = Home().Path("site/requests.log");
    const auto initialised = std::chrono::steady_clock::now();
    // The server's log appearing proves that a request came in. Without this, the absence of a bar
    // below could just mean that nothing had been fetched yet.
    while (!std::filesystem::exists(requests) && net_test::ElapsedMs(initialised) < kEventMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(std::filesystem::exists(requests)) << "the notices fetched";
    // 400 ms leaves room for about twenty looks at 20 ms each.
    EXPECT_FALSE(WaitForInfoBar(400));
    EXPECT_TRUE(client.IsRunning()) << "it waits and looks again";
    EXPECT_EQ(LPushNotificationSettingsRecord::ViewedGet("spring"), 0);

    window->hWindow->window()->activateWindow();
    ASSERT_TRUE(WaitForInfoBar());
    EXPECT_STREQ(window->infoBar.GetMessageText(), "春の新機能をご紹介します。");
    const auto ended = std::chrono::steady_clock::now();
    // This loop sleeps without processing events, so the thread has to end without help from the
    // main loop.
    while (client.IsRunning() && net_test::ElapsedMs(ended) < kEventMs)
        usleep(10000);
    EXPECT_FALSE(client.IsRunning()) << "one notice per run";
}

// Calls the client directly, with no thread: Show hands over the notice, CmShow puts it in the bar
// and CmButton1 stands for the click. Each case states whether the notice then counts as viewed
// and whether it is dropped as the current one.
TEST_F(PushNotificationClientTest, ButtonsRefuseWhatIsNoWebPageOrMalformed) {
    const struct {
        const char* line;
        bool viewed;
        bool cleared = true;
    } cases[] = {
        // Addresses that are no web page open nothing.
        {"id=a&body=b&btn1act=webpage&btn1label=x&btn1data=file%3A%2F%2F%2Fetc%2Fpasswd", true},
        {"id=a&body=b&btn1act=webpage&btn1label=x&btn1data=javascript%3Aalert(1)", true},
        {"id=a&body=b&btn1act=webpage&btn1label=x&btn1data=%2Fusr%2Fbin%2Fxterm", true},
        // A companion that is not installed is never downloaded; the notice stays.
        {"id=a&body=b&btn1act=install&btn1label=x&btn1data=key%3DTallion%2520%E5%AE%B6%E8%A8%88"
         "%E7%B0%BF",
         false},
        // No body: the buttons do nothing.
        {"id=a&btn1act=webpage&btn1label=x&btn1data=https%3A%2F%2Fmaker.example%2F", false, false},
    };
    LPushNotificationClient client;
    MainDialog& window = StartMain();
    client.Init(window); // "Runs" is 2, so it waits in its first wait; stopped below
    client.StopThreadNow();
    for (const auto& c : cases) {
        // All cases share the id "a", so a viewed mark left by one would decide the result of the
        // next.
        LUserSettingDeleteSection("PushNotifications/a/");
        LPushNotificationData notice;
        notice.Parse(c.line, strlen(c.line));
        // A notice shows only in the active window (the launch job's window took it).
        window.hWindow->window()->activateWindow();
        Settle();
        client.Show(notice);
        ASSERT_TRUE(client.Command(CmShow, 0));
        ASSERT_TRUE(window.infoBar.IsVisible()) << c.line;
        asker.questions.clear();
        client.Command(CmButton1, 0);
        Settle();
        if (strstr(c.line, "install")) {
            // The name is encoded twice: "%2520" becomes "%20" with the notice's fields and a
            // space when the button's data is read. The list was cleared before the click, so the
            // one question belongs to this case.
            ASSERT_EQ(asker.questions.size(), 1u);
            EXPECT_EQ(asker.questions[0].text, "Tallion 家計簿がインストールされていません。");
        }
        EXPECT_EQ(LPushNotificationSettingsRecord::ViewedGet("a") > 0, c.viewed) << c.line;
        EXPECT_EQ(client.CurrentNotice().id[0] == 0, c.cleared) << c.line;
    }
    // One wait after the loop covers all the cases, since anything opened by any of them would
    // show here.
    EXPECT_EQ(Opened(300), "") << "refused before anything starts";
}

TEST_F(PushNotificationClientTest, NoFetchOnTheFirstRunsAndAStopEndsTheWaitAtOnce) {
    Serve(kTwoButtons);
    LUserSettingSetString("Settings", "Runs", "1");
    {
        // The block destroys this client before "Runs" is raised, so the one below starts afresh.
        LPushNotificationClient client;
        client.Init(StartMain());
        EXPECT_FALSE(client.IsRunning());
    }
    LUserSettingSetString("Settings", "Runs", "2");
    // A first wait of hours: the stop returning at all ended it.
    LPushNotificationClient::SetWaits(4 * 3600 * 1000, 60000);
    LPushNotificationClient client;
    client.Init(*window);
    client.StopThreadNow();
    // A log that was never created reads as an empty string too, so the check passes whether the
    // file is missing or empty.
    std::ifstream requests(Home().Path("site/requests.log"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(requests), {}), "") << "nothing fetched";
}

} // namespace

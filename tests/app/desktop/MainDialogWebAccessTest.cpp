// The main window's web access command and the routing notice: the questions, what each
// answer stores, and the browser opened on this computer's address.
#include "app/desktop/MainDialog.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LUserSettings.h"
#include "llib/web/LWebAccount.h"
#include "tests/app/desktop/MainDialogTestSupport.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace tallion_test {
namespace {

// Sends the web access command and the routing notice to a running main window, then checks the
// questions asked, the settings stored and the address handed to the browser. The fixture puts its
// own xdg-open first in PATH, and the address is read back from a log file. Each test sets the
// scripted answers before the command, since the questions are answered during it. Setting()
// returns "(none)" for a missing key, which tells a setting never written from one stored empty.
std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "(none)", value);
    return value;
}

class MainDialogWebAccessTest : public MainDialogTest {
protected:
    void SetUp() override {
        // Must come first, because the folder for xdg-open and the log are placed in the home used
        // by the base fixture.
        MainDialogTest::SetUp();
        const std::string bin = Home().Path("bin");
        std::filesystem::create_directories(bin);
        ASSERT_EQ(symlink(net_test::PeerScript("xdg_open.py").c_str(), (bin + "/xdg-open").c_str()),
                  0);
        m_browserLog = Home().Path("browser.log");
        // The fixture's folder stands before the system's, so a search for xdg-open finds the
        // script and no real browser opens.
        m_path = std::make_unique<ScopedVariable>("PATH", (bin + ":/usr/bin:/bin").c_str());
        m_log = std::make_unique<ScopedVariable>("TALLION_TEST_BROWSER_LOG", m_browserLog.c_str());
        m_idle = std::make_unique<ScopedVariable>("TALLION_TEST_BROWSER", "idle");
    }
    void TearDown() override {
        // The window goes first, while PATH still leads to the script. The base TearDown closes
        // again, which does nothing once window is null.
        Close();
        m_idle.reset();
        m_log.reset();
        m_path.reset();
        MainDialogTest::TearDown();
    }
    // The account is filled in completely and then saved. A failed ASSERT leaves only this helper,
    // not the test that called it, though the test is still marked as failed.
    void AddAccount() {
        LFileStoreListBase list = LWebAccountGetList();
        LWebAccount account;
        list.CreateNewRecordExclusive(account, "a@b.jp");
        account.SetString("DisplayName", "花子");
        ASSERT_TRUE(account.SetAccountPassword("secret1"));
        account.SetString("Enabled", "1");
        ASSERT_TRUE(list.Save(account));
    }
    bool Fired(int timer) const {
        const auto& fired = window->firedTimers;
        return std::find(fired.begin(), fired.end(), timer) != fired.end();
    }
    std::string BrowserLog() const { return ReadFileText(m_browserLog); }
    static std::string ReadFileText(const std::string& path) {
        // A log not yet written reads as empty text, so the tests can poll it before the browser
        // has started.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string m_browserLog;
    std::unique_ptr<ScopedVariable> m_path, m_log, m_idle;
};

// Already on with an account: no question, the browser opens the local address 1.5 s later,
// over HTTPS once internet access has made the server answer nothing else.
TEST_F(MainDialogWebAccessTest, EnabledWithAnAccountOpensTheBrowser) {
    LUserSettingSetString("WebServer", "Enabled", "1");
    AddAccount();
    Start();
    for (const auto& [tls, address] :
         {std::pair{"0", "http://127.0.0.1:1096/"}, std::pair{"1", "https://127.0.0.1:1096/"}}) {
        LUserSettingSetString("WebServer", "TLS", tls);
        // Cleared so that Fired() speaks of this round's command only; otherwise the second round
        // would see the timer of the first.
        window->firedTimers.clear();
        asker.questions.clear();
        window->Command(1413, 0);
        EXPECT_TRUE(asker.questions.empty());
        EXPECT_FALSE(Fired(kMainTimerOpenWebAddress));
        ASSERT_TRUE(RunUntil([&] { return Fired(kMainTimerOpenWebAddress); }, 4000));
        // The script runs as a process of its own and may write its line some time after the timer
        // fires, hence the second wait.
        EXPECT_TRUE(RunUntil([&] { return BrowserLog().find(address) != std::string::npos; }, 4000))
            << BrowserLog();
    }
}

// Off: "いいえ" changes nothing; "オンにする" opens the server to the network and, without an
// account, "作成" opens the web access page.
TEST_F(MainDialogWebAccessTest, QuestionsDecideWhatIsSwitchedOn) {
    Start();
    asker.questions.clear();
    // Choice 1 is the second button, "いいえ". Nothing may be written then, not even that the set-up
    // was done.
    asker.script = {1};
    window->Command(1413, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].caption, "Webアクセス");
    EXPECT_EQ(asker.questions[0].choices, (std::vector<std::string>{"オンにする", "いいえ"}));
    EXPECT_NE(Setting("WebServer", "Enabled"), "1");
    EXPECT_EQ(Setting("WebServer", "ListenAddress"), "(none)");
    EXPECT_EQ(Setting("WebAccess", "SetUp"), "(none)");

    asker.questions.clear();
    // One answer for each question: the first 0 switches web access on, the second agrees to
    // create an account.
    asker.script = {0, 0};
    window->Command(1413, 0);
    ASSERT_EQ(asker.questions.size(), 2u);
    EXPECT_EQ(asker.questions[1].text, "一つ以上のWebアカウントが必要です。今すぐ作成しますか？");
    EXPECT_EQ(asker.questions[1].choices, (std::vector<std::string>{"作成", "いいえ"}));
    EXPECT_EQ(Setting("WebServer", "Enabled"), "1");
    EXPECT_EQ(Setting("WebServer", "ListenAddress"), "0.0.0.0");
    EXPECT_EQ(Setting("WebAccess", "SetUp"), "1");
    // The list has grown since SetUp, so this also shows that the refused first round opened no
    // window.
    EXPECT_EQ(windows.shown, std::vector<std::string>{"Tallionの環境設定"});
    Settle(100);
    EXPECT_FALSE(Fired(kMainTimerOpenWebAddress));
}

// The routing run's stored error is shown once.
TEST_F(MainDialogWebAccessTest, RoutingNoticeShowsAStoredErrorOnce) {
    Start();
    asker.questions.clear();
    // With no error stored the notice passes without a question.
    window->EvEngineNotify(kServiceNotifyRoutingDone, nullptr, 0);
    EXPECT_TRUE(asker.questions.empty());
    LUserSettingSetString("Routing", "Error", "ルーターが見つかりませんでした。");
    asker.script = {1};
    // Two notices but one question: the first has to use up the stored error, or the second would
    // ask again.
    window->EvEngineNotify(kServiceNotifyRoutingDone, nullptr, 0);
    window->EvEngineNotify(kServiceNotifyRoutingDone, nullptr, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].text, "ルーターが見つかりませんでした。");
    EXPECT_EQ(asker.questions[0].choices, (std::vector<std::string>{"詳細情報", "続行する"}));
}

} // namespace
} // namespace tallion_test

// The page "在庫" against the inventory server stand-in on loopback: the warehouse list
// and every kind of answer to it, the port's checks, the access code sent
// percent-encoded, and the test-mode requests that OK runs before it saves.
#include "app/desktop/LLinkSyncDlg.h"
#include "tests/app/desktop/communication/CommunicationTestSupport.h"
#include "tests/llib/gen/LProgramTestSupport.h"
#include "tests/llib/net/MailTestPeers.h"
#include "tests/llib/net/NetTestPeers.h"

#include <sys/stat.h>

#include <string>

// The inventory server's stand-in in this clone (written by the build).
extern const char kAppNetPeers[];

namespace tallion_test {
namespace {

constexpr const char* kPageTitle = "在庫";
constexpr const char* kRequestFailed = "倉庫のリクエスト失敗";
constexpr const char* kNoWarehouses = "サーバーのプログラムは倉庫情報が入力されていないか";

class LinkSyncPageTest : public CommunicationTest {
protected:
    void SetUp() override {
        CommunicationTest::SetUp();
        m_root = Home().Path("inventory");
        mkdir(m_root.c_str(), 0700);
        m_server = std::make_unique<net_test::PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", std::string(kAppNetPeers) + "/inventory_server.py", "--root",
            m_root});
        ASSERT_TRUE(m_server->IsRunning());
    }
    void Configure(const std::string& json) const {
        net_test::WriteFile(m_root + "/config.json", json);
    }
    std::string Requests() const { return net_test::ReadFile(m_root + "/requests.txt"); }
    void TypeServer(UserSteps& page, const std::string& key = "key-1") {
        if (!page.Checked(kIdLinkSyncEnabled))
            page.Tick(kIdLinkSyncEnabled);
        page.Type(kIdLinkSyncAuthKey, key);
        page.Type(kIdLinkSyncAddress, "127.0.0.1");
        page.Type(kIdLinkSyncPort, std::to_string(m_server->Port()));
    }

    std::string m_root;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

// Each answer to the warehouse request: names fill the list in order; no warehouses, a
// refusal, no answer, an answer too long or not text each end in the failure alert.
TEST_F(LinkSyncPageTest, TheWarehouseListAndItsFailures) {
    const std::string longLine(100 * 1024, 'x');
    const char* kNoAnswer = "サーバーが接続要求への応答に失敗しました。";
    const struct {
        std::string config;
        std::vector<std::string> entries;
        const char* alert; // the failure alert's text, empty for none
        const char* button;
    } cases[] = {
        {R"({"locations": "A,B\n"})", {"A", "B"}, "", ""},
        {R"({"locations": "本店, \"倉庫,2\"\r\n"})", {"本店", "倉庫,2"}, "", ""},
        {R"({"locations": "Locations Not Supported\n"})", {}, kNoWarehouses, "OK"},
        {R"({"locations": "\n"})", {}, kNoWarehouses, "OK"},
        {R"({"locations": "Connection rejected by server\n"})",
         {},
         "Connection rejected by server",
         "パラメータを変更"},
        {R"({"locations": null})", {}, kNoAnswer, "パラメータを変更"},
        {"{\"locations\": \"" + longLine + "\\n\"}", {}, kNoAnswer, "パラメータを変更"},
        {R"({"locations": "A\udcff\n"})", {}, kNoAnswer, "パラメータを変更"},
    };
    for (const auto& c : cases) {
        Configure(c.config);
        Kit().Answer("倉庫一覧をリクエストするには", "リクエストを送信");
        if (*c.alert)
            Kit().Answer(c.alert, c.button);
        OnPage(kSettingsPageInventory, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            TypeServer(page);
            page.Press(kIdLinkSyncLocationRequest);
            EXPECT_EQ(page.Entries(kIdLinkSyncLocation), c.entries) << c.config.substr(0, 60);
            sheet.Press(kCmCancel);
        });
        if (*c.alert) {
            EXPECT_EQ(Kit().Questions().back().caption, kRequestFailed);
        }
        // The request saved the connection fields first.
        EXPECT_EQ(Option("Options", "ServerAddress"), "127.0.0.1");
    }
}

// The access code travels percent-encoded, a space as %20, in the query of an HTTP/1.0
// request.
TEST_F(LinkSyncPageTest, TheAccessCodeIsSentPercentEncoded) {
    Kit().Answer("倉庫一覧をリクエストするには", "リクエストを送信");
    OnPage(kSettingsPageInventory, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        TypeServer(page, "鍵 a/b&c");
        page.Press(kIdLinkSyncLocationRequest);
        sheet.Press(kCmCancel);
    });
    EXPECT_NE(Requests().find("GET /link-locreq?auth=%E9%8D%B5%20a%2Fb%26c HTTP/1.0"),
              std::string::npos)
        << Requests();
    EXPECT_EQ(Option("Options", "ClientAuthKey"), "鍵 a/b&c");
}

// A port of 0, 65536 or letters only is refused with the second message, an empty one
// with the first; a number followed by letters is taken as the number.
TEST_F(LinkSyncPageTest, PortsAreCheckedBeforeAnythingIsSent) {
    const std::string port = std::to_string(m_server->Port());
    const char* kInvalid =
        "主プログラムがWeb接続に使用している正しいポート番号を入力してください。";
    const struct {
        std::string typed;
        const char* bubble; // empty: taken
    } cases[] = {
        {"", "主プログラムがWeb接続に使用しているポート番号を入力してください。"},
        {"0", kInvalid},
        {"65536", kInvalid},
        {"abc", kInvalid},
        {port + "abc", ""},
    };
    for (const auto& c : cases) {
        if (!*c.bubble)
            Kit().Answer("倉庫一覧をリクエストするには", "リクエストを送信");
        OnPage(kSettingsPageInventory, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            TypeServer(page);
            page.Type(kIdLinkSyncPort, c.typed);
            if (*c.bubble) {
                sheet.Press(kCmOk);
                EXPECT_EQ(page.BubbleId(), kIdLinkSyncPort) << c.typed;
                EXPECT_EQ(page.BubbleText(), c.bubble) << c.typed;
            } else {
                page.Press(kIdLinkSyncLocationRequest);
                EXPECT_EQ(page.Entries(kIdLinkSyncLocation), (std::vector<std::string>{"A", "B"}));
            }
            sheet.Press(kCmCancel);
        });
    }
    EXPECT_EQ(Option("Options", "ServerPort"), port);
}

// OK tries the item update and the quantity change in test mode; a failure asks whether
// to change the settings (the default), save anyway (without a second test that would fail
// alike) or read the manual, which opens its page. Unticked, the connection fields are
// cleared.
TEST_F(LinkSyncPageTest, OKTestsBothRequestsFirst) {
    const std::string bin = Home().Path("bin");
    mkdir(bin.c_str(), 0700);
    WriteRecordingScript(bin + "/xdg-open");
    ScopedVariable path("PATH", (bin + ":" + getenv("PATH")).c_str());
    Configure(R"({"first_line": "Connection Accepted", "csv": ""})");
    EXPECT_TRUE(OnPage(kSettingsPageInventory, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        TypeServer(page);
        page.Tick(kIdLinkSyncWarnAboutQty);
        sheet.Press(kCmOk);
    }));
    EXPECT_NE(Requests().find("test=1"), std::string::npos);
    EXPECT_NE(Requests().find("/link-quantitychange"), std::string::npos);
    EXPECT_EQ(Option("Options", "ClientEnabled"), "1");
    EXPECT_EQ(Option("Options", "WarnAboutQty"), "1");

    Configure(R"({"first_line": "Connection rejected"})");
    const struct {
        const char* answer;
        bool saved;
    } answers[] = {{"設定を変更", false}, {"製品マニュアルを表示", false}, {"設定を保存", true}};
    for (const auto& a : answers) {
        const size_t asked = Kit().Questions().size();
        Kit().Answer("サーバーが接続を受け付けませんでした。", a.answer);
        const bool saved =
            OnPage(kSettingsPageInventory, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
                page.Tick(kIdLinkSyncWarnAboutQty, false);
                sheet.Press(kCmOk);
                if (sheet.IsOpen())
                    sheet.Press(kCmCancel);
            });
        EXPECT_EQ(saved, a.saved) << a.answer;
        // One question, whatever the answer.
        ASSERT_EQ(Kit().Questions().size(), asked + 1) << a.answer;
        const AskedQuestion& question = Kit().Questions().back();
        EXPECT_EQ(question.caption, "接続テスト失敗");
        EXPECT_EQ(question.choices,
                  (std::vector<std::string>{"設定を変更", "設定を保存", "製品マニュアルを表示"}));
        EXPECT_EQ(Option("Options", "WarnAboutQty"), a.saved ? "0" : "1") << a.answer;
    }
    // The manual is the help page of this connection, shipped with the program.
    const std::string opened = WaitForFile(bin + "/xdg-open.out");
    EXPECT_NE(opened.find("file://"), std::string::npos) << opened;
    EXPECT_NE(opened.find("/help/linksyncclient.html"), std::string::npos) << opened;

    EXPECT_TRUE(OnPage(kSettingsPageInventory, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
        page.Tick(kIdLinkSyncEnabled, false);
        EXPECT_EQ(page.Text(kIdLinkSyncAddress), "");
        EXPECT_FALSE(page.Enabled(kIdLinkSyncAddress));
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Option("Options", "ClientEnabled"), "0");
    EXPECT_EQ(Option("Options", "ServerAddress"), "");
    EXPECT_EQ(Option("Options", "ServerPort"), "0");
}

} // namespace
} // namespace tallion_test

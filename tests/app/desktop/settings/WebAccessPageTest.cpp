// The web access page and its account dialog, driven through the kit: network access as
// the operator's explicit choice, the addresses, the accounts (added, edited, enabled,
// removed) with passwords stored only as Argon2id strings and never shown.
#include "app/desktop/LWebAccountDlg.h"
#include "app/desktop/LWebAdvRouting.h"
#include "app/desktop/LWebRoutingPage.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LNetRouting.h"
#include "llib/net/LUPNP.h"
#include "llib/platform/LServiceAgent.h"
#include "llib/platform/LServiceControl.h"
#include "llib/platform/LServiceEngineProxy.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebTLS.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"
#include "tests/app/web/ServiceTestSupport.h"
#include "tests/llib/net/GatewayStandIns.h"

#include <QWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

// The web test service in this build (written by the build).
extern const char kWebTestService[];

namespace tallion_test {
namespace {

using namespace std::chrono_literals;

std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "(none)", value);
    return value;
}

std::string AccountField(const char* key, const char* field) {
    LWebAccount account;
    if (!LWebAccountOpen(key, account))
        return "(no account)";
    char value[kLFixedBufferSize];
    account.GetString(field, "(none)", value);
    return value;
}

class WebAccessPageTest : public SettingsTest {
protected:
    // The routing wizard searches briefly, where no gateway answers unless a test starts one.
    void SetUp() override {
        SettingsTest::SetUp();
        LUPNPSetSearchTiming({50, 1, kLUPNPActionTimeoutMs, 200});
        LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                              ("127.0.0.1:" + std::to_string(net_test::FreePort())).c_str());
    }
    void TearDown() override {
        LUPNPSetSearchTiming({});
        SettingsTest::TearDown();
    }
    // The sheet at 1280 x 800, as a user with a large window sees it.
    void GrabLarge(UserSteps& steps, const char* name) {
        steps.Window().SizeDialogPixels(1280, 800);
        Kit().AfterStep();
        Grab(steps, name);
    }
    void FillAccount(UserSteps& dialog, const std::string& name, const std::string& email,
                     const std::string& password, const std::string& again) {
        dialog.Type(kIdWebAccountName, name);
        if (dialog.Enabled(kIdWebAccountEmail))
            dialog.Type(kIdWebAccountEmail, email);
        dialog.Type(kIdWebAccountPassword, password);
        dialog.Type(kIdWebAccountPasswordAgain, again);
    }
    // Runs the account dialog for key with the steps; whether it saved.
    bool RunAccountDialog(const char* key, std::function<void(UserSteps&)> steps) {
        Kit().When("ユーザーアカウント", steps);
        return Kit().Run([&] { return LWebAccountDlgOpen(Kit().HostView(), key); });
    }
};

TEST_F(WebAccessPageTest, NetworkAccessIsTheOperatorsChoice) {
    OpenSheet(kSettingsPageWebAccess, [&](OptionsSheet& sheet, UserSteps& steps) {
        EXPECT_EQ(Title(steps), "Webアクセス");
        UserSteps page(Kit(), *sheet.pages[size_t(sheet.initialPage)]);
        // Off: the address the local network will reach, greyed (nothing listens).
        EXPECT_FALSE(page.Checked(kIdWebAccessLocal));
        const std::string network = page.Text(kIdWebAccessLocalLink);
        EXPECT_NE(network, "http://127.0.0.1:1096");
        EXPECT_FALSE(page.Enabled(kIdWebAccessLocalLink));
        EXPECT_FALSE(page.Enabled(kIdWebAccessAdvanced));
        GrabLarge(steps, "web_access_page_off");
        page.Tick(kIdWebAccessLocal);
        EXPECT_EQ(Setting("WebServer", "Enabled"), "1");
        EXPECT_EQ(Setting("WebServer", "ListenAddress"), "0.0.0.0");
        EXPECT_EQ(page.Text(kIdWebAccessLocalLink), network);
        EXPECT_TRUE(page.Enabled(kIdWebAccessLocalLink));
        EXPECT_EQ(page.Text(kIdWebAccessLocalLink).find("0.0.0.0"), std::string::npos)
            << page.Text(kIdWebAccessLocalLink);
        EXPECT_TRUE(page.Text(kIdWebAccessLocalLink).rfind(":1096") != std::string::npos);
        // Internet access only over TLS, after the question: declined, nothing stored.
        Kit().Answer("HTTPS", "キャンセル");
        page.Tick(kIdWebAccessPublic);
        EXPECT_FALSE(page.Checked(kIdWebAccessPublic));
        EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "(none)");
        EXPECT_EQ(Setting("WebServer", "TLS"), "(none)");
        char certificate[kLFixedBufferSize], key[kLFixedBufferSize];
        LWebTLSGetCertificatePaths(certificate, key);
        EXPECT_FALSE(std::filesystem::exists(certificate));
        // Accepted: the program's own certificate, TLS and internet access on.
        Kit().Answer("HTTPS", "有効にする");
        page.Tick(kIdWebAccessPublic);
        EXPECT_TRUE(page.Checked(kIdWebAccessPublic));
        EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "1");
        EXPECT_EQ(Setting("WebServer", "TLS"), "1");
        for (const char* file : {certificate, key})
            EXPECT_EQ(std::filesystem::status(file).permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
                << file;
        EXPECT_EQ(page.Text(kIdWebAccessLocalLink).rfind("https://", 0), 0u)
            << page.Text(kIdWebAccessLocalLink);
        // No address is given out before the wizard found one.
        EXPECT_EQ(page.Text(kIdWebAccessPublicLink),
                  "（まだありません：ウィザードを実行してください）");
        // Without a service the wizard does not finish, and says so.
        EXPECT_EQ(
            page.Text(kIdWebAccessStatus).rfind("ルーティングウィザードが完了しませんでした", 0),
            0u)
            << page.Text(kIdWebAccessStatus);
        // Off asks nothing; on again with TLS still off asks again.
        page.Tick(kIdWebAccessPublic, false);
        EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "0");
        EXPECT_EQ(Setting("WebServer", "TLS"), "0");
        EXPECT_EQ(page.Text(kIdWebAccessPublicLink), "");
        // A certificate that does not load leaves internet access off, with its message.
        std::ofstream(certificate, std::ios::trunc) << "-----BEGIN CERTIFICATE-----\nx\n";
        Kit().Answer("HTTPS", "有効にする");
        Kit().Answer("証明書を読み込めません", "OK");
        page.Tick(kIdWebAccessPublic);
        EXPECT_FALSE(page.Checked(kIdWebAccessPublic));
        EXPECT_EQ(Setting("WebServer", "TLS"), "0");
        std::filesystem::remove(certificate);
        std::filesystem::remove(key);
        // Network access off takes internet access with it.
        Kit().Answer("HTTPS", "有効にする");
        page.Tick(kIdWebAccessPublic);
        ASSERT_TRUE(page.Checked(kIdWebAccessPublic));
        page.Tick(kIdWebAccessLocal, false);
        EXPECT_FALSE(page.Checked(kIdWebAccessPublic));
        EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "0");
        EXPECT_EQ(Setting("WebServer", "TLS"), "0");
        // An older plain "PublicEnabled" goes with network access too.
        page.Tick(kIdWebAccessLocal);
        LUserSettingSetString("WebServer", "PublicEnabled", "1");
        page.Tick(kIdWebAccessLocal, false);
        EXPECT_EQ(Setting("WebServer", "PublicEnabled"), "0");
        EXPECT_EQ(Setting("WebServer", "Enabled"), "0");
        EXPECT_EQ(Setting("WebServer", "ListenAddress"), "(none)");
        EXPECT_EQ(page.Text(kIdWebAccessLocalLink), network);
        EXPECT_FALSE(page.Enabled(kIdWebAccessLocalLink));
        EXPECT_EQ(page.Text(kIdWebAccessStatus),
                  "インターネットからのアクセスはオフです。ルーターのポートは開かれていません。");
        // With internet access on: green only once the reachability test reached the port;
        // a mapping that nothing tested says so; a public address that is none is not shown.
        Kit().Answer("HTTPS", "有効にする");
        page.Tick(kIdWebAccessPublic);
        ASSERT_TRUE(page.Checked(kIdWebAccessPublic));
        struct Case {
            const char* tested;
            const char* reached;
            const char* mapped;
            const char* address;
            std::string status;
            std::string link;
        } cases[] = {
            {"1", "1", "", "203.0.113.9", "ネットワークは正しく設定されています",
             "https://203.0.113.9:1096"},
            {"1", "0", "1096", "0.0.0.0",
             "ルーターのポート1096を開きましたが、インターネットから接続できるかはテストしていま"
             "せん（接続テスト用のサーバーが設定されていません）。",
             "（まだありません：ウィザードを実行してください）"},
            {"0", "0", "", "192.168.0.5",
             "現在の構成はテストされていません。「Webルーティングとテスト用ウィザードを実行」ボタ"
             "ンをクリックし、テストを行ってください。",
             "（まだありません：ウィザードを実行してください）"},
        };
        for (const Case& c : cases) {
            LUserSettingDeleteItem("Routing", "Error");
            LUserSettingSetString("Routing", "Tested", c.tested);
            LUserSettingSetString("Routing", "Reached", c.reached);
            LUserSettingSetString("Routing", "MappedPort", c.mapped);
            LUserSettingSetString("Routing", "StaticIPAddress", c.address);
            dynamic_cast<LWebRoutingPage&>(page.Window()).UpdateUI();
            EXPECT_EQ(page.Text(kIdWebAccessStatus), c.status) << c.address;
            EXPECT_EQ(page.Text(kIdWebAccessPublicLink), c.link) << c.address;
            EXPECT_FALSE(page.Visible(kIdWebAccessHelpLink));
        }
        LUserSettingSetString("Routing", "Reached", "1");
        LUserSettingSetString("Routing", "StaticIPAddress", "203.0.113.9");
        dynamic_cast<LWebRoutingPage&>(page.Window()).UpdateUI();
        GrabLarge(steps, "web_access_page_tested");
        // A stored routing error shows in red.
        LUserSettingSetString("Routing", "Error", "ルーターが見つかりませんでした。");
        LUserSettingSetString("Routing", "ErrorKB", "12");
        dynamic_cast<LWebRoutingPage&>(page.Window()).UpdateUI();
        EXPECT_EQ(page.Text(kIdWebAccessStatus), "ルーターが見つかりませんでした。");
        EXPECT_TRUE(page.Visible(kIdWebAccessHelpLink));
        GrabLarge(steps, "web_access_page_error");
        page.Tick(kIdWebAccessLocal, false);
        steps.Press(kCmCancel);
    });
    // Port 80 leaves the port out.
    LUserSettingSetString("WebServer", "Port", "80");
    OpenSheet(kSettingsPageWebAccess, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps page(Kit(), *sheet.pages[size_t(sheet.initialPage)]);
        const std::string link = page.Text(kIdWebAccessLocalLink);
        EXPECT_EQ(link.find(':', strlen("http://")), std::string::npos) << link;
        steps.Press(kCmCancel);
    });
}

// The main window's part of a web settings change: it has the service restart its web server.
class RestartRelay : public LEngineNotifyHandler {
public:
    explicit RestartRelay(LServiceEngineProxy& proxy) : m_proxy(proxy) {}
    void EvEngineNotify(unsigned command, const void*, unsigned long) override {
        if (command == kServiceCommandWebSettingsChanged)
            m_proxy.Control(kServiceCommandRestartWeb, nullptr, 0);
    }

private:
    LServiceEngineProxy& m_proxy;
};

// With the service running (this machine behind a router at 192.168.1.20, the UPnP stand-in
// on loopback): ticking internet access has the service map the port once its HTTPS server
// listens, one request; the page then shows the address and says the reachability was not
// tested; unticking waits for the service to delete the mapping, one request, and the page
// says internet access is off, or, when the router refuses, that it may still forward the
// port, with the router's answer.
TEST_F(WebAccessPageTest, TheServiceMapsOnTickAndDeletesOnUntick) {
    const std::string port = std::to_string(net_test::FreePort());
    LUserSettingSetString("WebServer", "Port", port.c_str());
    LUserSettingSetString("Service", "Delay", "0");
    ScopedVariable address("TALLION_TEST_PRIVATE_ADDRESS", "192.168.1.20");
    LServiceAgent::SetUserManagerForTest(false);
    LServiceAgent::SetProgram(kWebTestService);
    MainEngineProxy proxy;
    RestartRelay relay(proxy);
    proxy.SetNotifyTarget(&relay);
    ASSERT_TRUE(LServiceStartSoon());
    ASSERT_TRUE(proxy.Start());
    const std::string kOff =
        "インターネットからのアクセスはオフです。ルーターのポートは開かれていません。";
    struct Case {
        std::vector<std::string> gateway;
        std::string untickedStatus;
        std::string mappedAfter;
        const char* screenshot;
        // What the gateway received (GatewayStandIns::Received): one add, and the delete where
        // it was made after asking whose the mapping is; a refused one is asked again when the
        // desktop has the web server restarted.
        const char* requests;
    } cases[] = {
        {{}, kOff, "(none)", nullptr, "SDTNX\\+\\?-"},
        {{"--delete-fault", "606"},
         "ルーターのポート" + port +
             "の転送を削除できませんでした（606 Action not authorized）。まだ転送されている可能"
             "性があります。削除は自動で再試行します。",
         port,
         "web_access_port_not_closed",
         "SDTNX\\+(\\?-)+"},
    };
    for (const Case& c : cases) {
        const std::string name = ::testing::PrintToString(c.gateway);
        net_test::GatewayStandIns gateway(Home().Root(), {c.gateway});
        ASSERT_TRUE(gateway.IsRunning());
        LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                              gateway.SearchTarget().c_str());
        OpenSheet(kSettingsPageWebAccess, [&](OptionsSheet& sheet, UserSteps& steps) {
            UserSteps page(Kit(), *sheet.pages[size_t(sheet.initialPage)]);
            EXPECT_EQ(page.Text(kIdWebAccessStatus), kOff) << name;
            // The question says what changes: a router port opens, the local link becomes
            // https.
            Kit().Answer("ルーターのポートが開かれ", "有効にする");
            page.Tick(kIdWebAccessPublic);
            ASSERT_FALSE(Kit().Questions().empty());
            EXPECT_NE(Kit().Questions().back().text.find("https:// に変わり"), std::string::npos);
            ASSERT_TRUE(page.Checked(kIdWebAccessPublic));
            EXPECT_TRUE(page.Checked(kIdWebAccessLocal));
            EXPECT_EQ(Setting("Routing", "MappedPort"), port) << name;
            EXPECT_EQ(Setting("WebServer", "AutoRouting"), "1") << name;
            EXPECT_EQ(gateway.Received('A'), "SDTNX+") << name;
            EXPECT_EQ(page.Text(kIdWebAccessPublicLink), "https://203.0.113.7:" + port);
            EXPECT_EQ(page.Text(kIdWebAccessLocalLink).rfind("https://", 0), 0u);
            EXPECT_EQ(page.Text(kIdWebAccessStatus),
                      "ルーターのポート" + port +
                          "を開きましたが、インターネットから接続できるかはテストしていません（接"
                          "続テスト用のサーバーが設定されていません）。");
            if (!c.screenshot)
                GrabLarge(steps, "web_access_internet_on");
            // Off: the page waits for the router's answer.
            page.Tick(kIdWebAccessPublic, false);
            EXPECT_EQ(Setting("Routing", "MappedPort"), c.mappedAfter) << name;
            EXPECT_EQ(page.Text(kIdWebAccessPublicLink), "");
            EXPECT_EQ(page.Text(kIdWebAccessStatus), c.untickedStatus) << name;
            // The local link offers what answers: the server stays on TLS while the router
            // may still forward to it.
            const char* scheme = c.mappedAfter == port ? "https://" : "http://";
            EXPECT_EQ(page.Text(kIdWebAccessLocalLink).rfind(scheme, 0), 0u)
                << name << ": " << page.Text(kIdWebAccessLocalLink);
            if (c.screenshot)
                GrabLarge(steps, c.screenshot);
            steps.Press(kCmCancel);
        });
        EXPECT_TRUE(std::regex_match(gateway.Received('A'), std::regex(c.requests)))
            << name << ": " << gateway.Received('A');
    }
    LServiceStopSoon();
    tallion_test::WaitUntil([] { return !LServiceIsRunning(); }, 15s);
    LServiceAgent::SetProgram(nullptr);
}

// The advanced routing dialog: port 21 asks first and staying keeps the dialog open; a
// change stores the ports and marks the configuration untested; Cancel stores nothing.
TEST_F(WebAccessPageTest, AdvancedRoutingStoresPortsAndResetsTested) {
    LUserSettingSetString("Routing", "Tested", "1");
    OpenSheet(kSettingsPageWebAccess, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps page(Kit(), *sheet.pages[size_t(sheet.initialPage)]);
        page.Tick(kIdWebAccessLocal);
        Kit().When("ルーティングの詳細オプション", [&](UserSteps& dialog) {
            EXPECT_EQ(dialog.Text(kIdAdvRoutingLocalPort), "1096");
            EXPECT_EQ(dialog.Entries(kIdAdvRoutingPublicMode).size(), 4u);
            EXPECT_EQ(dialog.Entries(kIdAdvRoutingLocalMode).size(), 5u);
            // Internet access is off: its part waits.
            EXPECT_FALSE(dialog.Enabled(kIdAdvRoutingPublicPort));
            Grab(dialog, "web_advanced_routing");
            dialog.Type(kIdAdvRoutingLocalPort, "21");
            Kit().Answer("予約済みポート番号", "キャンセル");
            dialog.Press(kCmOk);
            EXPECT_TRUE(dialog.IsOpen());
            EXPECT_EQ(Setting("WebServer", "Port"), "(none)");
            dialog.Type(kIdAdvRoutingLocalPort, "8080");
            dialog.Press(kCmOk);
        });
        page.Press(kIdWebAccessAdvanced);
        EXPECT_EQ(Setting("WebServer", "Port"), "8080");
        EXPECT_EQ(Setting("Routing", "Tested"), "0");
        EXPECT_NE(page.Text(kIdWebAccessLocalLink).find(":8080"), std::string::npos);
        // Cancel changes nothing.
        LUserSettingSetString("Routing", "Tested", "1");
        Kit().When("ルーティングの詳細オプション", [&](UserSteps& dialog) {
            dialog.Type(kIdAdvRoutingLocalPort, "9090");
            dialog.Press(kCmCancel);
        });
        page.Press(kIdWebAccessAdvanced);
        EXPECT_EQ(Setting("WebServer", "Port"), "8080");
        EXPECT_EQ(Setting("Routing", "Tested"), "1");
        page.Tick(kIdWebAccessLocal, false);
        steps.Press(kCmCancel);
    });
}

// With internet access on, the advanced dialog tests the public port and detects the
// public address through the reachability stand-in on loopback.
TEST_F(WebAccessPageTest, AdvancedRoutingTestsTheConnectionAndDetectsTheAddress) {
    net_test::PeerProcess pingMe({"/usr/bin/python3", net_test::PeerScript("pingme.py")});
    ASSERT_TRUE(pingMe.IsRunning());
    LUserSettingSetString(kLNetRoutingSection, kLNetRoutingServerKey,
                          ("127.0.0.1:" + std::to_string(pingMe.Port())).c_str());
    LWebletServerSetNetworkAccess(true);
    LUserSettingSetString("WebServer", "Enabled", "1");
    LUserSettingSetString("WebServer", "PublicEnabled", "1");
    LUserSettingSetString("WebServer", "TLS", "1");
    uint8_t own[4] = {};
    GetLocalHostIP(own);
    const bool detects = IsIPPrivate(own) || own[0] == 0;
    Kit().When("ルーティングの詳細オプション", [&](UserSteps& dialog) {
        ASSERT_TRUE(dialog.Enabled(kIdAdvRoutingTest));
        // The stand-in itself listens on its port; a free port does not answer.
        dialog.Type(kIdAdvRoutingPublicPort, std::to_string(pingMe.Port()));
        Kit().Answer("ポートの接続テストに成功しました", "続行する");
        dialog.Press(kIdAdvRoutingTest);
        dialog.Type(kIdAdvRoutingPublicPort, std::to_string(net_test::FreePort()));
        Kit().Answer("ポートの接続テストに失敗しました", "続行する");
        dialog.Press(kIdAdvRoutingTest);
        // A domain with an empty or an over-long label cannot be asked for: refused, said.
        dialog.Choose(kIdAdvRoutingPublicMode, "ドメイン名を使用する");
        for (const std::string& domain :
             {std::string("請求書..jp"), std::string(70, 'a') + ".jp"}) {
            dialog.Type(kIdAdvRoutingPublicAddress, domain);
            Kit().Answer("このドメイン名はインターネットで使える形にできません", "OK");
            dialog.Press(kCmOk);
            EXPECT_TRUE(dialog.IsOpen()) << domain;
            EXPECT_EQ(Setting("Routing", "DomainName"), "(none)") << domain;
        }
        dialog.Choose(kIdAdvRoutingPublicMode, "静的IP（指定）");
        if (detects) {
            EXPECT_EQ(dialog.Text(kIdAdvRoutingPublicAddress), "198.51.100.4");
        }
        dialog.Type(kIdAdvRoutingPublicAddress, "203.0.113.9");
        dialog.Type(kIdAdvRoutingPublicPort, "8443");
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return LWebRoutingOpenAdvancedRoutingDialog(Kit().HostView()); }));
    EXPECT_EQ(Setting("Routing", "PublicAddressMode"), "1");
    EXPECT_EQ(Setting("Routing", "StaticIPAddress"), "203.0.113.9");
    EXPECT_EQ(Setting("WebServer", "PublicPort"), "8443");
    EXPECT_EQ(Setting("Routing", "Tested"), "0");
}

// The Part's cases of the account dialog, one table; each refused case keeps the dialog
// open with its message at the control, empties both passwords and stores nothing.
TEST_F(WebAccessPageTest, AccountDialogRefusesAndStoresHashes) {
    MakeRecord("Misc", "Company", {{"Name", "山田商店"}});
    ASSERT_TRUE(RunAccountDialog("", [&](UserSteps& dialog) {
        EXPECT_TRUE(dialog.Checked(kIdWebAccountUser));
        EXPECT_TRUE(dialog.Checked(kIdWebAccountEnabled));
        struct Case {
            const char* name;
            const char* email;
            const char* password;
            const char* again;
            int control;
            const char* message;
        };
        const Case cases[] = {
            {"  ", "a@b.jp", "secret1", "secret1", kIdWebAccountName, "アカウント名を入力"},
            {"花子", "not an address", "secret1", "secret1", kIdWebAccountEmail,
             "正しい電子メール"},
            {"花子", "A@B.jp", "abcde   ", "abcde   ", kIdWebAccountPassword, "最低6文字"},
            {"花子", "A@B.jp", "secret1", "secret2", kIdWebAccountPasswordAgain, "一致する"},
        };
        for (const Case& c : cases) {
            FillAccount(dialog, c.name, c.email, c.password, c.again);
            dialog.Press(kCmOk);
            ASSERT_TRUE(dialog.IsOpen()) << c.message;
            EXPECT_EQ(dialog.BubbleId(), c.control) << c.message;
            EXPECT_NE(dialog.BubbleText().find(c.message), std::string::npos)
                << dialog.BubbleText();
            if (c.control >= kIdWebAccountPassword) {
                EXPECT_EQ(dialog.Text(kIdWebAccountPassword), "");
                EXPECT_EQ(dialog.Text(kIdWebAccountPasswordAgain), "");
            }
            EXPECT_EQ(AccountField("a@b.jp", "DisplayName"), "(no account)");
        }
        FillAccount(dialog, " 花子 ", "A@B.jp", " secret1 ", "secret1");
        Grab(dialog, "web_account_dialog");
        dialog.Press(kCmOk);
    }));
    // The key is lower-cased; the password only as its hash.
    EXPECT_EQ(AccountField("a@b.jp", "DisplayName"), "花子");
    EXPECT_EQ(AccountField("a@b.jp", "Password").rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(AccountField("a@b.jp", "Enabled"), "1");
    EXPECT_EQ(AccountField("a@b.jp", "Priviligies"), "2");
    EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "secret1"), kLWebLogonAccepted);
    const std::string hash = AccountField("a@b.jp", "Password");

    // An address that has an account is refused, whatever its letter case.
    RunAccountDialog("", [&](UserSteps& dialog) {
        FillAccount(dialog, "別人", "a@B.JP", "secret9", "secret9");
        dialog.Press(kCmOk);
        EXPECT_NE(dialog.BubbleText().find("別のアカウントで使われています"), std::string::npos);
        dialog.Press(kCmCancel);
    });
    // Editing: the password fields start empty and empty keeps the hash; the address is
    // fixed; an administrator has every business.
    ASSERT_TRUE(RunAccountDialog("a@b.jp", [&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kIdWebAccountPassword), "");
        EXPECT_EQ(dialog.Text(kIdWebAccountPasswordAgain), "");
        EXPECT_FALSE(dialog.Enabled(kIdWebAccountEmail));
        EXPECT_EQ(dialog.Text(kIdWebAccountName), "花子");
        dialog.Tick(kIdWebAccountAdministrator);
        EXPECT_FALSE(dialog.Enabled(kIdWebAccountBusinesses));
        dialog.Tick(kIdWebAccountUser);
        EXPECT_TRUE(dialog.Enabled(kIdWebAccountBusinesses));
        dialog.Press(kCmOk);
    }));
    EXPECT_EQ(AccountField("a@b.jp", "Password"), hash);
    EXPECT_EQ(AccountField("a@b.jp", "Profiles"), "\"山田商店\",");
}

// Three accounts enabled on OK; removing asks first.
TEST_F(WebAccessPageTest, AccountsListedEnabledAndRemoved) {
    for (const char* email : {"c@x.jp", "a@x.jp", "b@x.jp"}) {
        ASSERT_TRUE(RunAccountDialog("", [&](UserSteps& dialog) {
            FillAccount(dialog, std::string("利用者 ") + email, email, "secret1", "secret1");
            dialog.Tick(kIdWebAccountEnabled, false);
            dialog.Press(kCmOk);
        })) << email;
        // A new account's "Enabled" is written only when it differs from the missing 0.
        EXPECT_EQ(AccountField(email, "Enabled"), "(none)");
    }
    EXPECT_TRUE(OpenSheet(kSettingsPageWebAccess, [&](OptionsSheet& sheet, UserSteps& steps) {
        auto& window = *sheet.pages[size_t(sheet.initialPage)];
        UserSteps page(Kit(), window);
        ASSERT_EQ(page.Rows(kIdWebAccessUsers), 3);
        EXPECT_EQ(page.Cell(kIdWebAccessUsers, 0, 0), "a@x.jp");
        EXPECT_EQ(page.Cell(kIdWebAccessUsers, 2, 1), "利用者 c@x.jp");
        for (int row = 0; row < 3; ++row)
            window.LVSetCheck(kIdWebAccessUsers, row, true);
        GrabLarge(steps, "web_access_page");
        steps.Press(kCmOk);
    }));
    for (const char* email : {"a@x.jp", "b@x.jp", "c@x.jp"})
        EXPECT_EQ(AccountField(email, "Enabled"), "1") << email;

    OpenSheet(kSettingsPageWebAccess, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps page(Kit(), *sheet.pages[size_t(sheet.initialPage)]);
        page.SelectRows(kIdWebAccessUsers, {1});
        Kit().Answer("選択したユーザーを削除します", "いいえ");
        page.Press(kIdWebAccessUserRemove);
        EXPECT_EQ(page.Rows(kIdWebAccessUsers), 3);
        Kit().Answer("選択したユーザーを削除します", "削除");
        page.Press(kIdWebAccessUserRemove);
        EXPECT_EQ(page.Rows(kIdWebAccessUsers), 2);
        steps.Press(kCmCancel);
    });
    EXPECT_EQ(AccountField("b@x.jp", "Enabled"), "(no account)");
}

} // namespace
} // namespace tallion_test

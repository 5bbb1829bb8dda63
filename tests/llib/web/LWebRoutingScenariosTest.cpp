// The service's owner of the router's port mapping against one, two or three gateway
// stand-ins on loopback, switched as the web access page switches it: each scenario is a
// switch sequence over gateways with their behaviour, and gives every request each gateway
// received, the mappings each one holds afterwards and the status the page shows.
#include "llib/web/LWebRoutingRun.h"

#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LNetRouting.h"
#include "llib/net/LUPNP.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/GatewayStandIns.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Options = std::vector<std::string>;

constexpr const char* kThisComputer = "192.168.1.20";
constexpr const char* kPublicPort = "18080";
// The wait for one SOAP answer: short, so that an unanswered request costs little.
constexpr unsigned kActionTimeoutMs = 4000;

// This computer's address now: a new lease may change it.
const char* g_address = kThisComputer;

bool PrivateAddress(uint8_t address[4]) {
    return inet_pton(AF_INET, g_address, address) == 1;
}

// A mapping of ours in a gateway's table.
const std::string kOurs = std::string(kPublicPort) + " " + kThisComputer + "\n";

const std::string kOff =
    "インターネットからのアクセスはオフです。ルーターのポートは開かれていません。";
// Waits for the renewal: not deterministic in number, so compared up to the mark.
constexpr char kAndSoOn = '*';
const std::string kMappedNotChecked =
    "ルーターのポート18080を開きましたが、インターネットから接続できるかはテストしていません"
    "（接続テスト用のサーバーが設定されていません）。";

struct Scenario {
    const char* name;
    std::vector<Options> gateways;
    // Steps separated by blanks: "on" and "off" as the page switches internet access,
    // "restart" (the service starts again), "order=BA" (the gateways' answer order from
    // then on; none answers "order="), "reboot=A" (the gateway loses its mappings),
    // "unrecorded" (our mapping's port is recorded without its gateway), "echo-down" (a
    // reachability service is configured that does not answer), "retried"
    // (waits until the owner's own retries deleted the mapping), "domain=NAME" (the public
    // address is that domain name), "moved" (this computer's
    // address changes to 192.168.1.21), "again" (a request with nothing changed, as the
    // server's restart after a switch sends), "renewed" (waits until the owner's renewal
    // mapped the port again at gateway A), "reboot-port=A" (the gateway loses its mappings
    // and answers at another control port), "external=ADDRESS" (gateway A's external address
    // changes; waits until the owner's renewal stored it). A step ending in "!" is followed at once
    // by the next, without waiting for the owner's run.
    const char* steps;
    // Per gateway, in order: what it received (GatewayStandIns::Received; null: not
    // compared; up to a final "*" only) and what it holds afterwards.
    std::vector<const char*> received;
    std::vector<std::string> tables;
    // The status the page shows at the end.
    std::string shown;
};

class LWebRoutingScenariosTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        LUPNPSetSearchTiming({300, 5, kActionTimeoutMs, 800});
        LNetRoutingSetLocalAddresses({PrivateAddress, PrivateAddress});
    }
    void TearDown() override {
        LUPNPSetSearchTiming({});
        LNetRoutingSetLocalAddresses({GetLocalHostPrivateIP, GetLocalHostIP});
        TestWithTemporaryHome::TearDown();
    }

    // A fresh service's settings: web access on over the network, internet access off.
    static void FreshSettings() {
        g_address = kThisComputer;
        LUserSettingDeleteSection("WebServer");
        LUserSettingDeleteSection(kLNetRoutingSection);
        LUserSettingSetString("WebServer", "Enabled", "1");
        LUserSettingSetString("WebServer", "Port", "8080");
        LUserSettingSetString("WebServer", "PublicPort", kPublicPort);
    }

    void Run(const Scenario& s) {
        SCOPED_TRACE(s.name);
        FreshSettings();
        // Routers that offer the IP service only, so that each request is one letter.
        std::vector<Options> options = s.gateways;
        for (Options& one : options)
            one.insert(one.begin(), "--no-ppp");
        net_test::GatewayStandIns gateways(Home().Root(), options);
        ASSERT_TRUE(gateways.IsRunning());
        LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                              gateways.SearchTarget().c_str());
        auto owner = NewOwner(s);
        std::istringstream steps(s.steps);
        std::string step;
        while (steps >> step) {
            SCOPED_TRACE(step);
            // "!": the next step follows at once.
            const bool atOnce = step.back() == '!';
            if (atOnce)
                step.pop_back();
            if (step == "on" || step == "off") {
                // As the page does: on asks for the wizard.
                if (step == "on") {
                    LWebRoutingNewRunRequest();
                    LUserSettingSetString("WebServer", "AutoRouting", "0");
                }
                LUserSettingSetString("WebServer", "TLS", step == "on" ? "1" : "0");
                LUserSettingSetString("WebServer", "PublicEnabled", step == "on" ? "1" : "0");
                owner->Request();
            } else if (step == "restart") {
                owner.reset();
                owner = NewOwner(s);
                owner->Request();
            } else if (step.rfind("order=", 0) == 0) {
                gateways.SetOrder(std::string(step.begin() + 6, step.end()));
                continue;
            } else if (step.rfind("reboot=", 0) == 0) {
                gateways.Reboot(step[7]);
                continue;
            } else if (step == "unrecorded") {
                LUserSettingSetString(kLNetRoutingSection, "MappedPort", kPublicPort);
                continue;
            } else if (step == "echo-down") {
                m_echo = "127.0.0.1:" + std::to_string(net_test::FreePort());
                LUserSettingSetString(kLNetRoutingSection, kLNetRoutingServerKey, m_echo.c_str());
                continue;
            } else if (step == "retried") {
                EXPECT_TRUE(WaitForNoMapping());
            } else if (step.rfind("domain=", 0) == 0) {
                LUserSettingSetString(kLNetRoutingSection, "PublicAddressMode", "2");
                LUserSettingSetString(kLNetRoutingSection, "DomainName", step.c_str() + 7);
                continue;
            } else if (step == "moved") {
                g_address = "192.168.1.21";
                continue;
            } else if (step == "again") {
                owner->Request();
            } else if (step.rfind("reboot-port=", 0) == 0) {
                gateways.RebootAtAnotherPort(step[12]);
                continue;
            } else if (step.rfind("external=", 0) == 0) {
                const std::string address = step.substr(9);
                gateways.SetExternal('A', address);
                owner->SetRenewalDelay(200);
                owner->Request();
                EXPECT_TRUE(WaitUntilStored(address));
                owner->SetRenewalDelay(3600000);
            } else if (step == "renewed") {
                owner->SetRenewalDelay(200);
                owner->Request();
                EXPECT_TRUE(WaitUntilMapped(gateways));
                owner->SetRenewalDelay(3600000);
            }
            if (!atOnce) {
                ASSERT_TRUE(owner->WaitIdle(120000));
            }
        }
        ASSERT_TRUE(owner->WaitIdle(120000));
        for (size_t index = 0; index < s.gateways.size(); ++index) {
            const char name = static_cast<char>('A' + index);
            if (s.received[index]) {
                std::string expected = s.received[index], received = gateways.Received(name);
                if (!expected.empty() && expected.back() == kAndSoOn) {
                    expected.pop_back();
                    received = received.substr(0, expected.size());
                }
                EXPECT_EQ(received, expected) << "gateway " << name;
            }
            EXPECT_EQ(gateways.Table(name), s.tables[index]) << "gateway " << name;
        }
        std::string shown = s.shown;
        const size_t echo = shown.find("{echo}");
        if (echo != std::string::npos)
            shown.replace(echo, 6, m_echo);
        EXPECT_EQ(LWebRoutingGetStatus(LWebRoutingIsInternetAccessOn()).text, shown);
        owner.reset();
    }

    // The owner's retries end with the mapping gone; false when they did not within a minute.
    static bool WaitForNoMapping() {
        for (int waited = 0; waited < 600; ++waited) {
            if (LNetRoutingGetMappedPort() == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Gateway A holds a mapping again; false when it did not within half a minute.
    static bool WaitUntilMapped(const net_test::GatewayStandIns& gateways) {
        for (int waited = 0; waited < 300; ++waited) {
            if (!gateways.Table('A').empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The public address stored is this; false when it was not within half a minute.
    static bool WaitUntilStored(const std::string& address) {
        char stored[kLFixedBufferSize] = {};
        for (int waited = 0; waited < 300; ++waited) {
            LUserSettingGetString(kLNetRoutingSection, "StaticIPAddress", "", stored);
            if (address == stored)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    static std::unique_ptr<LWebRoutingOwner> NewOwner(const Scenario& s) {
        auto owner = std::make_unique<LWebRoutingOwner>(
            [] { return LWebRoutingServer::ListeningHTTPS; }, std::function<void()>());
        // The owner retries a failed delete by itself; only the scenarios that wait for it
        // see a retry.
        const bool retried = std::string(s.steps).find("retried") != std::string::npos;
        owner->SetRetryDelay(retried ? 300 : 3600000);
        owner->SetRenewalDelay(3600000);
        return owner;
    }

    std::string m_echo;
};

// S search, D description, T N X the connection's type, NAT and external address, + add,
// ? the mapping entry of the port (whose it is), - delete (see GatewayStandIns::Received).
TEST_F(LWebRoutingScenariosTest, SwitchSequencesOverGateways) {
    // The router may still forward the port: its answer is shown and the delete tried again.
    const auto notClosed = [](const char* answer) {
        return "ルーターのポート18080の転送を削除できませんでした（" + std::string(answer) +
               "）。まだ転送されている可能性があります。削除は自動で再試行します。";
    };
    const Scenario scenarios[] = {
        {"one gateway", {{}}, "on off", {"SDTNX+?-"}, {""}, kOff},
        {"two gateways, the first without a public address of its own",
         {{"--external", "10.0.0.2"}, {}},
         "on off",
         {"SDTNX", "SDTNX+?-"},
         {"", ""},
         kOff},
        {"two gateways, the first holding another device's mapping of the port",
         {{"--held", "18080=192.168.1.99"}, {}},
         "on off",
         {"SDTNX+", "SDTNX+?-"},
         {"18080 192.168.1.99\n", ""},
         kOff},
        {"two gateways answering in another order at the next start",
         {{}, {}},
         "order=AB on order=BA restart off",
         {"SDTNX+SDTNX+?-", "SDSD"},
         {"", ""},
         kOff},
        {"three gateways, a different one first each time",
         {{}, {}, {}},
         "order=ABC on off order=CAB on off",
         {"SDTNX+?-SD", "SDSD", "SDSDTNX+?-"},
         {"", "", ""},
         kOff},
        {"switched on again after a switch-off",
         {{}},
         "on off on",
         {"SDTNX+?-SDTNX+"},
         {kOurs},
         kMappedNotChecked},
        {"on, off, on at once", {{}}, "on! off! on", {nullptr}, {kOurs}, kMappedNotChecked},
        // The look-up's 714 does not settle it: the delete's answer does.
        {"the gateway restarted while on, mappings lost",
         {{}},
         "on reboot=A off",
         {"SDTNX+?-"},
         {""},
         kOff},
        {"the look-up answers 714 while the gateway still forwards",
         {{"--get-missing"}},
         "on off",
         {"SDTNX+?-"},
         {""},
         kOff},
        // Our mapping is known by what was recorded when it was made.
        {"this computer's address changed between mapping and switch-off",
         {{}},
         "on moved off",
         {"SDTNX+?-"},
         {""},
         kOff},
        {"this computer's address changed, then a restart while on",
         {{}},
         "on moved restart",
         {"SDTNX+?-SDTNX+"},
         {"18080 192.168.1.21\n"},
         kMappedNotChecked},
        {"a router that fills in the client itself",
         {{"--fill-client"}},
         "on off",
         {"SDTNX+?-"},
         {""},
         kOff},
        // The search hears gateways for its MX, and once more when all it heard failed.
        {"a second gateway answering the search late",
         {{"--external", "10.0.0.2"}, {"--search-late", "0.5"}},
         "on off",
         {"SDTNX", "SDTNX+?-"},
         {"", ""},
         kOff},
        {"a second gateway answering only the next search",
         {{"--external", "10.0.0.2"}, {"--search-ignore", "1"}},
         "on off",
         {"SDTNXSD", "SDTNX+?-"},
         {"", ""},
         kOff},
        // A router that lost its mappings while on gets the mapping again.
        {"the gateway restarted while on, mapped again by the renewal",
         {{}},
         "on reboot=A renewed",
         {"SDTNX+?SDTNX+*"},
         {kOurs},
         kMappedNotChecked},
        // Up again at another control port: the renewal finds it again by a search.
        {"the gateway restarted at another control port while on, mapped again",
         {{}},
         "on reboot-port=A renewed",
         {"SDTNX+SDTNX+*"},
         {kOurs},
         kMappedNotChecked},
        // The provider gave the router a new address: stored, as a start stores it.
        {"the router's external address changed while on",
         {{}},
         "on external=198.51.100.4",
         {"SDTNX+?XSDTNX+*"},
         {kOurs},
         "パブリックIPアドレスが前回の実行時とは異なります。ISPから静的IPを入手できない場合は、"
         "動的IPを使う必要があります。"},
        {"delete refused (606)",
         {{"--delete-fault", "606"}},
         "on off",
         {"SDTNX+?-"},
         {kOurs},
         notClosed("606 Action not authorized")},
        {"delete refused (501)",
         {{"--delete-fault"}},
         "on off",
         {"SDTNX+?-"},
         {kOurs},
         notClosed("501 Action Failed")},
        // The server's restart after the switch-off asks again: the refused delete waits for
        // its retry.
        {"delete refused, asked again at once",
         {{"--delete-fault", "606"}},
         "on off again",
         {"SDTNX+?-"},
         {kOurs},
         notClosed("606 Action not authorized")},
        {"delete refused once, then retried",
         {{"--delete-refusals", "1"}},
         "on off retried",
         {"SDTNX+?-?-"},
         {""},
         kOff},
        {"delete unanswered",
         {{"--delete-no-answer"}},
         "on off",
         {"SDTNX+?-"},
         {kOurs},
         notClosed("応答がありませんでした")},
        {"delete answered after the wait, then retried",
         {{"--delete-late", "7"}},
         "on off retried",
         {"SDTNX+?-?-"},
         {""},
         kOff},
        {"two gateways, delete refused where the mapping is",
         {{}, {"--delete-fault", "606"}},
         "order=BA on off",
         {"SD", "SDTNX+?-"},
         {"", kOurs},
         notClosed("606 Action not authorized")},
        {"a mapping recorded without its gateway, as an older version did",
         {{"--held", "18080=192.168.1.99"}, {"--held", "18080=192.168.1.20"}},
         "unrecorded off",
         {"SD?", "SD?-"},
         {"18080 192.168.1.99\n", ""},
         kOff},
        // The record holds the port: a look-up's 714 does not settle it, the delete's answer
        // does.
        {"an older version's mapping at a gateway whose look-up answers 714 while it forwards",
         {{"--held", "18080=192.168.1.20", "--get-missing"}},
         "unrecorded off",
         {"SD?-"},
         {""},
         kOff},
        {"an older version's mapping already gone", {{}}, "unrecorded off", {"SD?-"}, {""}, kOff},
        {"an older version's mapping at a gateway without the look-up",
         {{"--held", "18080=192.168.1.20", "--no-get"}},
         "unrecorded off",
         {"SD?"},
         {kOurs},
         "インターネットからのアクセスはオフです。ルーターのポート18080の転送は、このコンピューター"
         "のものかルーターが答えないため、削除していません。ルーターの設定で確認し、不要なら削除し"
         "てください。"},
        // What the page says when nothing could be mapped.
        {"no gateway answers",
         {{}},
         "order= on",
         {""},
         {""},
         "ルーターの構成が必要です。ルーターにログインし、パブリックポート18080から192.168.1.20"
         "ポート8080へTCP/IPポート転送を追加してください。"},
        {"the router's external address 0.0.0.0",
         {{"--external", "0.0.0.0"}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターにパブリックIPアドレスがありません（外部アドレス：0.0.0.0）。ルーターのインター"
         "ネット接続を確認してください。"},
        {"the router's external address empty",
         {{"--external", ""}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターにパブリックIPアドレスがありません（外部アドレス：なし）。ルーターのインターネッ"
         "ト接続を確認してください。"},
        {"the router's external address not an address",
         {{"--external", "gateway.example"}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターにパブリックIPアドレスがありません（外部アドレス：不明）。ルーターのインターネッ"
         "ト接続を確認してください。"},
        {"the router's external address private",
         {{"--external", "10.1.2.3"}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターにパブリックIPアドレスがありません（外部アドレス：10.1.2.3）。外側にもう1台ルー"
         "ターがあるため、そちらでもポート転送が必要です。"},
        {"the router's external address shared by the provider",
         {{"--external", "100.64.0.9"}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターにパブリックIPアドレスがありません（外部アドレス：100.64.0.9）。プロバイダーの"
         "共有アドレスで、インターネットからは接続できません。"},
        {"the port held by another device at the only gateway",
         {{"--held", "18080=192.168.1.99"}},
         "on",
         {"SDTNX+SD"},
         {"18080 192.168.1.99\n"},
         "ルーターのポート18080はほかの機器の転送に使われています（718 ConflictInMappingEntry）。"
         "別のパブリックポートを選んでください。"},
        {"the lease refused",
         {{"--add-fault", "725"}},
         "on",
         {"SDTNX+SD"},
         {""},
         "ルーターがポート転送の有効期間を受け付けません（725 OnlyPermanentLeasesSupported）。ル"
         "ーターで手動の転送を設定してください。"},
        {"AddPortMapping refused for its arguments (402)",
         {{"--add-fault", "402"}},
         "on",
         {"SDTNX+SD"},
         {""},
         "ルーターがポート転送の追加を拒否しました（402 Invalid Args）。ルーターにログインし、パブ"
         "リックポート18080から192.168.1.20ポート8080へTCP/IPポート転送を追加してください。"},
        {"an answer that is not SOAP",
         {{"--garbage"}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターのUPnPの応答を解釈できませんでした。ルーターにログインし、パブリックポート18080か"
         "ら192.168.1.20ポート8080へTCP/IPポート転送を追加してください。"},
        // What an input method leaves after the name is no part of it.
        {"a domain ending in a full-width space",
         {{}},
         "domain=請求書.jp\u3000 on",
         {"SDTNX+"},
         {kOurs},
         kMappedNotChecked},
        {"a domain with an empty label",
         {{}},
         "domain=請求書..jp on",
         {"SDTNX+"},
         {kOurs},
         "ドメイン名はインターネットで使える形にできないため、証明書にも接続先にも含まれていません"
         "。"
         "ルーティングの詳細オプションで、「.」で区切られた各部分が空でなく63バイト以内になるよう直"
         "してください。"},
        // A malformed envelope is no answer about the address.
        {"an external address element cut short",
         {{"--external-answer",
           "<s:Envelope><s:Body><u:GetExternalIPAddressResponse><NewExternalIPAddress "
           "203.0.113.7</NewExternalIPAddress></u:GetExternalIPAddressResponse></s:Body>"
           "</s:Envelope>"}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターのUPnPの応答を解釈できませんでした。ルーターにログインし、パブリックポート18080か"
         "ら192.168.1.20ポート8080へTCP/IPポート転送を追加してください。"},
        {"an answer ending inside the external address",
         {{"--external-answer",
           "<s:Envelope><s:Body><u:GetExternalIPAddressResponse><NewExternalIPAddress>203.0"}},
         "on",
         {"SDTNXSD"},
         {""},
         "ルーターのUPnPの応答を解釈できませんでした。ルーターにログインし、パブリックポート18080か"
         "ら192.168.1.20ポート8080へTCP/IPポート転送を追加してください。"},
        {"the reachability service configured but down",
         {{}},
         "echo-down on",
         {"SDTNX+"},
         {kOurs},
         "ルーターのポート18080を開きましたが、接続テスト用のサーバー（{echo}）が応答しないため、"
         "接続はテストしていません。"},
    };
    for (const Scenario& s : scenarios)
        Run(s);
}

} // namespace

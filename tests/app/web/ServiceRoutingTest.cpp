// The router's port mapping with the service running, against the UPnP gateway stand-in on
// loopback: the service alone maps, only once its HTTPS server listens and while internet
// access is on; switching off stops a run and deletes what it mapped; a mapping that a
// crash left goes at the next start whatever web access is. Each case asserts every
// request the gateway received, in order, and the mappings it holds afterwards.
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/ServiceTestSupport.h"

#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LNetRouting.h"
#include "llib/net/LUPNP.h"
#include "llib/web/LWebRoutingRun.h"
#include "llib/web/LWebTLS.h"
#include "tests/common/CommandOutput.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/GatewayStandIns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tallion_test;

using Requests = std::vector<std::string>;

std::string Setting(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "", value);
    return value;
}

const Requests kSearch = {"SEARCH", "DESCRIPTION"};
const Requests kAddress = {"GetConnectionTypeInfo", "GetNATRSIPStatus", "GetExternalIPAddress"};

Requests Join(std::initializer_list<Requests> parts) {
    Requests all;
    for (const Requests& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class ServiceRoutingTest : public TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_webPort = net_test::FreePort();
        m_publicPort = std::to_string(net_test::FreePort());
        LUserSettingSetString("Service", "Delay", "0");
        LUserSettingSetString("WebServer", "Enabled", "1");
        LUserSettingSetString("WebServer", "TLS", "1");
        LUserSettingSetString("WebServer", "Port", std::to_string(m_webPort).c_str());
        LUserSettingSetString("WebServer", "PublicPort", m_publicPort.c_str());
        // The renewal run through UPnP, so that nothing depends on this machine's addresses.
        LUserSettingSetString("WebServer", "AutoRouting", "1");
        LUserSettingSetString(kLNetRoutingSection, "UpdateuPNP", "1");
    }
    void TearDown() override {
        m_service.reset();
        m_gateway.reset();
        TestWithTemporaryHome::TearDown();
    }

    void StartGateway(const std::vector<std::string>& options) {
        std::vector<std::string> all = {"--no-ppp"};
        all.insert(all.end(), options.begin(), options.end());
        m_gateway = std::make_unique<net_test::GatewayStandIns>(
            Home().Root(), std::vector<std::vector<std::string>>{all});
        ASSERT_TRUE(m_gateway->IsRunning());
        LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                              m_gateway->SearchTarget().c_str());
    }
    void StartService() {
        m_service = std::make_unique<ServiceProcess>();
        ASSERT_TRUE(m_service->Spawn(Home().Root()));
        ASSERT_TRUE(m_service->WaitReady()) << m_service->Errors();
        ASSERT_TRUE(m_client.Connect());
    }
    // The service, and the end of the run of its start.
    bool StartServiceAndWait() {
        const long request = LWebRoutingNewRunRequest();
        StartService();
        return m_service && WaitUntil([&] { return LWebRoutingIsRunAnswered(request); }, 60s);
    }
    // What a desktop sends when it changed the web settings; true once the service's owner
    // answered it.
    bool SettingsChanged() {
        const long request = LWebRoutingNewRunRequest();
        return m_client.Request(kServiceKindControl, kServiceCommandWebSettingsChanged) &&
               WaitUntil([&] { return LWebRoutingIsRunAnswered(request); }, 60s);
    }
    void SwitchInternetAccess(bool on) {
        LUserSettingSetString("WebServer", "PublicEnabled", on ? "1" : "0");
    }

    // Every request the gateway received: the action, with the external port for a mapping.
    // A search sent again because a loaded machine answered it late counts once.
    Requests Received() const { return m_gateway->Requests('A'); }
    // The gateway's mappings.
    std::string Table() const { return m_gateway->Table('A'); }
    // Our mapping, as the gateway's table holds it.
    std::string Ours() const {
        char client[kLFixedBufferSize];
        LNetRoutingGetPrivateAddress(0, client);
        return m_publicPort + " " + client + "\n";
    }
    size_t Count(const std::string& what) const {
        const Requests all = Received();
        return size_t(std::count(all.begin(), all.end(), what));
    }
    std::string Add() const { return "AddPortMapping " + m_publicPort; }
    std::string Delete() const { return "DeletePortMapping " + m_publicPort; }
    // Our mapping deleted where it was made: the gateway is asked whose it is first.
    Requests Deleted() const { return {"GetSpecificPortMappingEntry " + m_publicPort, Delete()}; }

    int m_webPort = 0;
    std::string m_publicPort;
    std::unique_ptr<net_test::GatewayStandIns> m_gateway;
    std::unique_ptr<ServiceProcess> m_service;
    ServicePipeClient m_client;
};

// Internet access on at the start, each gateway behaviour: what the gateway was asked, what
// it holds and what is recorded; then internet access goes off.
TEST_F(ServiceRoutingTest, GatewayBehavioursAtStartAndSwitchOff) {
    struct Case {
        std::vector<std::string> options;
        bool mapped;
        Requests atStart; // after the search and the description
    };
    const std::string add = "AddPortMapping " + m_publicPort;
    const Case cases[] = {
        {{}, true, Join({kAddress, {add}})},
        {{"--delay", "0.3"}, true, Join({kAddress, {add}})},
        // Its WAN down, behind another NAT, or nonsense: nothing is mapped, and the search
        // listens once more for a gateway that answers late.
        {{"--external", "0.0.0.0"}, false, Join({kAddress, kSearch})},
        {{"--external", "192.168.0.1"}, false, Join({kAddress, kSearch})},
        {{"--external", "100.64.0.9"}, false, Join({kAddress, kSearch})},
        {{"--garbage"}, false, Join({kAddress, kSearch})},
        // 718: the port is someone else's, and their mapping is left alone.
        {{"--fault"}, false, Join({kAddress, {add}, kSearch})},
    };
    for (const Case& c : cases) {
        const std::string name = c.options.empty() ? "plain" : c.options[0];
        SwitchInternetAccess(true);
        StartGateway(c.options);
        ASSERT_TRUE(StartServiceAndWait()) << name;
        EXPECT_EQ(Received(), Join({kSearch, c.atStart})) << name;
        EXPECT_EQ(Table(), c.mapped ? Ours() : "") << name;
        EXPECT_EQ(LNetRoutingGetMappedPort(), c.mapped ? std::stoi(m_publicPort) : 0) << name;
        // Off: one delete of what is mapped, where it was made; nothing when nothing is.
        SwitchInternetAccess(false);
        ASSERT_TRUE(SettingsChanged()) << name;
        const Requests off = c.mapped ? Deleted() : Requests{};
        EXPECT_EQ(Received(), Join({kSearch, c.atStart, off})) << name;
        EXPECT_EQ(Table(), "") << name;
        EXPECT_EQ(LNetRoutingGetMappedPort(), 0) << name;
        m_client.Close();
        m_service.reset();
        m_gateway.reset();
        LUserSettingDeleteSection(kLNetRoutingSection);
        LUserSettingSetString(kLNetRoutingSection, "UpdateuPNP", "1");
    }
}

// The address the page gives out works at once: the program's own certificate is made again
// to name the external address the run stored, and the server accepts it as the host.
TEST_F(ServiceRoutingTest, TheStoredPublicAddressIsCertifiedAndAccepted) {
    SwitchInternetAccess(true);
    StartGateway({});
    ASSERT_TRUE(StartServiceAndWait());
    ASSERT_EQ(Setting(kLNetRoutingSection, "StaticIPAddress"), "203.0.113.7");
    char certificate[kLFixedBufferSize], key[kLFixedBufferSize];
    LWebTLSGetCertificatePaths(certificate, key);
    EXPECT_TRUE(
        WaitUntil([&] { return LWebTLSNamesNotCovered(certificate, "203.0.113.7").empty(); }, 60s));
    // Through loopback, as a browser on the internet asks for it.
    const std::string port = std::to_string(m_webPort);
    std::string answer;
    EXPECT_TRUE(WaitUntil(
        [&] {
            answer =
                CommandOutput("curl -sS -i --max-time 10 --cacert '" + std::string(certificate) +
                              "' --connect-to 203.0.113.7:" + port + ":127.0.0.1:" + port +
                              " https://203.0.113.7:" + port + "/ 2>&1");
            return answer.rfind("HTTP/1.1 ", 0) == 0;
        },
        60s))
        << answer;
    EXPECT_EQ(answer.find("421"), std::string::npos) << answer;
}

// Switched off while a run waits for the gateway: the run is stopped. Before the mapping
// was asked for, nothing is asked for any more; after it (the gateway made it but its
// answer never came), the mapping is deleted. Either way none is left.
TEST_F(ServiceRoutingTest, SwitchingOffStopsARunUnderWay) {
    struct Case {
        std::vector<std::string> options;
        const char* offAfter; // the request after which internet access goes off
        Requests expected;    // after the search and the description
    } cases[] = {
        {{"--delay", "2"}, "GetConnectionTypeInfo", {"GetConnectionTypeInfo"}},
        {{"--hang"},
         "AddPortMapping",
         Join({kAddress, {"AddPortMapping " + m_publicPort}, Deleted()})},
    };
    for (const Case& c : cases) {
        const std::string name = c.options[0];
        SwitchInternetAccess(true);
        StartGateway(c.options);
        StartService();
        ASSERT_TRUE(WaitUntil(
            [&] {
                const Requests all = Received();
                return !all.empty() && all.back().rfind(c.offAfter, 0) == 0;
            },
            60s))
            << name;
        SwitchInternetAccess(false);
        ASSERT_TRUE(SettingsChanged()) << name;
        // Nothing more comes later either.
        std::this_thread::sleep_for(2500ms);
        EXPECT_EQ(Received(), Join({kSearch, c.expected})) << name;
        EXPECT_EQ(Table(), "") << name;
        EXPECT_EQ(LNetRoutingGetMappedPort(), 0) << name;
        m_client.Close();
        m_service.reset();
        m_gateway.reset();
    }
}

// The service killed after AddPortMapping went out and before its answer came: the port and
// the gateway were recorded first, so the next start deletes the mapping there, with web
// access off too; the gateway that made it and no longer has it (714 to the delete) counts
// as deleted.
TEST_F(ServiceRoutingTest, AMappingACrashLeftGoesAtTheNextStart) {
    SwitchInternetAccess(true);
    StartGateway({"--hang"});
    StartService();
    ASSERT_TRUE(WaitUntil([&] { return Count(Add()) == 1; }, 60s));
    ASSERT_TRUE(m_service->Signal(SIGKILL));
    m_service->WaitExit(5s);
    m_client.Close();
    EXPECT_EQ(LNetRoutingGetMappedPort(), std::stoi(m_publicPort));
    EXPECT_EQ(Table(), Ours());
    LUserSettingSetString("WebServer", "Enabled", "0");
    m_gateway.reset();
    // The gateway restarted meanwhile at another port, its table empty: found again by its
    // device, it says it has no mapping of the port (714), and once the delete's answer
    // confirms it, the record goes.
    StartGateway({});
    ASSERT_TRUE(StartServiceAndWait());
    EXPECT_EQ(Received(), Join({kSearch, Deleted()}));
    EXPECT_EQ(LNetRoutingGetMappedPort(), 0);
    // The next start has nothing to ask.
    m_client.Close();
    m_service.reset();
    m_gateway->ClearLogs();
    ASSERT_TRUE(StartServiceAndWait());
    EXPECT_EQ(Received(), Requests{});
}

// A delete the router refuses leaves the mapping: with internet access off the server
// restarts on TLS all the same, so that the forward reaches no plain HTTP; once the next
// start deleted it, the server goes back to plain HTTP.
TEST_F(ServiceRoutingTest, TheServerStaysOnTLSWhileAMappingIsLeft) {
    SwitchInternetAccess(true);
    StartGateway({"--delete-refusals", "1"});
    ASSERT_TRUE(StartServiceAndWait());
    ASSERT_EQ(Table(), Ours());
    // Off as the page switches it: TLS with it.
    SwitchInternetAccess(false);
    LUserSettingSetString("WebServer", "TLS", "0");
    ASSERT_TRUE(SettingsChanged());
    ASSERT_TRUE(m_client.Request(kServiceKindControl, kServiceCommandRestartWeb));
    // The server's start after the restart, as logged; empty before it.
    const auto startAfterRestart = [&] {
        const std::string logs = ServiceDayLogs(Home().Path(".local/share/Tallion/Shared/Logs"));
        const size_t restart = logs.find("Web サーバーを再スタート");
        const size_t start =
            restart == std::string::npos ? restart : logs.find("Web サーバーを開始", restart);
        return start == std::string::npos ? std::string()
                                          : logs.substr(start, logs.find('\n', start) - start);
    };
    ASSERT_TRUE(WaitUntil([&] { return !startAfterRestart().empty(); }, 60s));
    EXPECT_EQ(startAfterRestart().rfind("Web サーバーを開始 (TLS)", 0), 0u) << startAfterRestart();
    const std::string url = "127.0.0.1:" + std::to_string(m_webPort) + "/";
    std::string answer;
    EXPECT_TRUE(WaitUntil(
        [&] {
            answer = CommandOutput("curl -sS -k -o /dev/null -w '%{http_code}' --max-time 5 "
                                   "https://" +
                                   url + " 2>&1");
            return answer == "200" || answer == "302";
        },
        60s))
        << answer;
    answer = CommandOutput("curl -sS -o /dev/null -w '%{http_code}' --max-time 5 http://" + url +
                           " 2>&1");
    EXPECT_EQ(answer.find("200"), std::string::npos) << answer;
    EXPECT_EQ(Table(), Ours());
    // Refused once: the restart's request does not send the delete again.
    EXPECT_EQ(Count(Delete()), 1u) << ::testing::PrintToString(Received());
    // The next start deletes it, and plain HTTP answers again.
    m_client.Close();
    m_service.reset();
    ASSERT_TRUE(StartServiceAndWait());
    const auto logs = [&] {
        return ServiceDayLogs(Home().Path(".local/share/Tallion/Shared/Logs"));
    };
    EXPECT_TRUE(WaitUntil(
        [&] {
            return logs().find("Web サーバーを開始 (セキュリティで保護されていない)") !=
                   std::string::npos;
        },
        60s))
        << logs();
    answer = CommandOutput("curl -sS -o /dev/null -w '%{http_code}' --max-time 5 http://" + url +
                           " 2>&1");
    EXPECT_TRUE(answer == "200" || answer == "302") << answer;
    EXPECT_EQ(Table(), "");
    EXPECT_EQ(LNetRoutingGetMappedPort(), 0);
    EXPECT_EQ(Count(Delete()), 2u) << ::testing::PrintToString(Received());
}

// Flipped five times within two seconds, each flip sent as a desktop sends it: the gateway
// ends with no mapping, every mapping made was deleted, and nothing is recorded.
TEST_F(ServiceRoutingTest, FlippedFiveTimesLeavesNothing) {
    SwitchInternetAccess(false);
    StartGateway({"--delay", "0.1"});
    ASSERT_TRUE(StartServiceAndWait());
    EXPECT_EQ(Received(), Requests{});
    bool on = false;
    for (int flip = 0; flip < 5; ++flip) {
        on = !on;
        SwitchInternetAccess(on);
        ASSERT_TRUE(m_client.Request(kServiceKindControl, kServiceCommandWebSettingsChanged));
        std::this_thread::sleep_for(350ms);
    }
    // Five flips from off end on: then once more off, answered.
    SwitchInternetAccess(false);
    ASSERT_TRUE(SettingsChanged());
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Table(), "");
    EXPECT_EQ(LNetRoutingGetMappedPort(), 0);
    // Each mapping asked for is deleted before the next is asked for.
    std::string mappings;
    for (const std::string& request : Received())
        if (request == Add() || request == Delete())
            mappings += request == Add() ? "+" : "-";
    for (size_t at = 0; at < mappings.size(); ++at)
        EXPECT_EQ(mappings[at], at % 2 ? '-' : '+') << ::testing::PrintToString(Received());
    EXPECT_EQ(mappings.size() % 2, 0u) << ::testing::PrintToString(Received());
    RecordProperty("received", ::testing::PrintToString(Received()));
}

// A server that cannot serve HTTPS gets no mapping, and a mapping it had goes; a key that is
// missing is told as missing.
TEST_F(ServiceRoutingTest, NoMappingWithoutAListeningHTTPSServer) {
    char certificate[kLFixedBufferSize], key[kLFixedBufferSize];
    LWebTLSGetCertificatePaths(certificate, key);
    struct Case {
        const char* name;
        const char* certificateText; // null: made by the program, then the key removed
        const char* logged;
    } cases[] = {
        {"not a certificate", "not a certificate\n", "Web サーバーの証明書を読み込めません"},
        {"key missing", nullptr, "Web サーバーの秘密鍵のファイルがありません"},
    };
    for (const Case& c : cases) {
        unlink(certificate);
        unlink(key);
        char error[kLFixedBufferSize];
        ASSERT_TRUE(LWebTLSEnsureCertificate(certificate, key, "", error, sizeof error)) << error;
        if (c.certificateText) {
            unlink(certificate);
            std::ofstream(certificate) << c.certificateText;
        } else {
            unlink(key);
        }
        SwitchInternetAccess(true);
        // A mapping recorded without its gateway (as an older version did): looked for.
        LUserSettingSetString(kLNetRoutingSection, "MappedPort", m_publicPort.c_str());
        std::string ours = Ours();
        ours.pop_back();
        ours[ours.find(' ')] = '=';
        StartGateway({"--held", ours});
        ASSERT_TRUE(StartServiceAndWait()) << c.name;
        // Only the deletion of the recorded mapping.
        EXPECT_EQ(Received(), Join({kSearch, Deleted()})) << c.name;
        EXPECT_EQ(LNetRoutingGetMappedPort(), 0) << c.name;
        EXPECT_NE(Setting(kLNetRoutingSection, "Error").find("HTTPS サーバーを開始できない"),
                  std::string::npos)
            << c.name;
        EXPECT_NE(ServiceDayLogs(Home().Path(".local/share/Tallion/Shared/Logs")).find(c.logged),
                  std::string::npos)
            << c.name;
        m_client.Close();
        m_service.reset();
        m_gateway.reset();
    }
}

} // namespace

#include "llib/net/LNetRouting.h"
#include "llib/net/LUPNP.h"

#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using net_test::PeerProcess;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kExternal = "203.0.113.7";
// This is the address the gateway is expected to be given as the internal client, and the one that
// shows up in error texts and descriptions.
constexpr const char* kPrivate = "192.168.1.20";

bool PrivateAddress(uint8_t address[4]) {
    inet_pton(AF_INET, kPrivate, address);
    return true;
}
bool NoPublicHostAddress(uint8_t address[4]) {
    // The host look-up succeeds here but yields a private address. That is how the tests model a
    // machine behind a router, rather than by a failing look-up.
    return PrivateAddress(address);
}
bool PublicHostAddress(uint8_t address[4]) {
    // It differs from the gateway's external address, so a stored result shows which of the two
    // sources it came from.
    inet_pton(AF_INET, "203.0.113.50", address);
    return true;
}

// Short search waits, a stand-in for this machine's interfaces, and a fresh settings
// store per test.
class GatewayTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        // The first two numbers are the wait per search in milliseconds and the count of repeated
        // searches: 100 and 2 bound a fruitless search at about 300 ms.
        LUPNPSetSearchTiming({100, 2, kLUPNPActionTimeoutMs, 300});
        LNetRoutingSetLocalAddresses({PrivateAddress, NoPublicHostAddress});
    }
    void TearDown() override {
        // Timing and address functions outlive the fixture object, so they go back to the real
        // ones here. The peers end before the base class takes down the home that holds the
        // gateway's log.
        LUPNPSetSearchTiming({});
        LNetRoutingSetLocalAddresses({GetLocalHostPrivateIP, GetLocalHostIP});
        m_gateway.reset();
        m_pingMe.reset();
        TestWithTemporaryHome::TearDown();
    }

    // The gateway stand-in with the given behaviour, searched at its unicast port.
    void StartGateway(const std::vector<std::string>& options) {
        m_log = Home().Path("gateway.log");
        std::vector<std::string> argv = {kPython,      net_test::PeerScript("upnp_gateway.py"),
                                         "--log",      m_log,
                                         "--external", kExternal};
        // Case options follow the defaults, so a second --external from a case replaces kExternal.
        argv.insert(argv.end(), options.begin(), options.end());
        m_gateway = std::make_unique<PeerProcess>(argv);
        ASSERT_TRUE(m_gateway->IsRunning());
        LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                              ("127.0.0.1:" + std::to_string(m_gateway->Port(0))).c_str());
    }
    void StartPingMe() {
        m_pingMe = std::make_unique<PeerProcess>(
            std::vector<std::string>{kPython, net_test::PeerScript("pingme.py")});
        ASSERT_TRUE(m_pingMe->IsRunning());
        // The address is kept in the routing section, so a test that deletes that section must do
        // so before calling this.
        LUserSettingSetString(kLNetRoutingSection, kLNetRoutingServerKey,
                              ("127.0.0.1:" + std::to_string(m_pingMe->Port())).c_str());
    }
    // Reads the file afresh at each call, so a test can compare the requests before and after a
    // step. A log that does not exist reads as empty text.
    std::string GatewayLog() const {
        std::ifstream file(m_log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::unique_ptr<PeerProcess> m_gateway;
    std::unique_ptr<PeerProcess> m_pingMe;
    std::string m_log;
};

// A UDP socket bound to the loopback address, as the caller provides it.
struct UDPSocket {
    // The port stays 0 in the address, so the system picks one and sockets of different tests do
    // not collide.
    UDPSocket() {
        descriptor = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~UDPSocket() { close(descriptor); }
    int descriptor;
};

using LUPNPTest = GatewayTest;

// Walks through the ways a gateway can answer. Refused is set just for the fault answer; a plain
// 500 status or silence fails without it. The external address stays filled when the failure comes
// at the mapping itself, and is empty when the search for a usable gateway ends earlier.
TEST_F(LUPNPTest, MapsThePortOrFailsOnEveryBadAnswer) {
    struct Case {
        std::vector<std::string> options;
        LProcessResult result;
        bool refused;
        const char* external;
        const char* mappedBy; // the service whose AddPortMapping was sent, or ""
    } cases[] = {
        {{}, kLProcessDone, false, kExternal, "WANIPConnection AddPortMapping"},
        {{"--lowercase"}, kLProcessDone, false, kExternal, "WANIPConnection AddPortMapping"},
        {{"--ip-unconfigured"}, kLProcessDone, false, kExternal, "WANPPPConnection AddPortMapping"},
        {{"--fault", "--no-ppp"}, kLProcessFailed, true, kExternal, "WANIPConnection AddPort"},
        {{"--status-500", "--no-ppp"}, kLProcessFailed, false, kExternal, "WANIPConnection Add"},
        {{"--no-answer", "--no-ppp"}, kLProcessFailed, false, kExternal, "WANIPConnection Add"},
        {{"--nat-disabled"}, kLProcessFailed, false, "", ""},
        {{"--no-control"}, kLProcessFailed, false, "", ""},
        {{"--no-location"}, kLProcessFailed, false, "", ""},
        {{"--ip-unconfigured", "--no-ppp"}, kLProcessFailed, false, "", ""},
        // No public address of its own: its WAN down, behind another NAT, or nonsense.
        {{"--external", "0.0.0.0"}, kLProcessFailed, false, "", ""},
        {{"--external", "10.1.2.3"}, kLProcessFailed, false, "", ""},
        {{"--external", "100.64.0.9"}, kLProcessFailed, false, "", ""},
        {{"--external", "gateway.example"}, kLProcessFailed, false, "", ""},
        {{"--garbage"}, kLProcessFailed, false, "", ""},
    };
    for (const Case& c : cases) {
        std::string name = "plain";
        for (const std::string& option : c.options)
            name += " " + option;
        StartGateway(c.options);
        UDPSocket udp;
        LProcessInterfaceVoid process;
        // Starting with x shows that a failing call empties the text itself, where the case
        // expects an empty address.
        char external[260] = "x";
        bool refused = false;
        EXPECT_EQ(ProcessUPNPMapPort(process, LIPSocketUDPRef(udp.descriptor), kPrivate, 8080,
                                     external, 18080, refused, false),
                  c.result)
            << name;
        EXPECT_EQ(refused, c.refused) << name;
        EXPECT_STREQ(external, c.external) << name;
        std::string log = GatewayLog();
        // A case without a usable gateway must not merely fail: no mapping request may have been
        // sent at all.
        if (*c.mappedBy)
            EXPECT_NE(log.find(c.mappedBy), std::string::npos) << name << "\n" << log;
        else
            EXPECT_EQ(log.find("AddPortMapping"), std::string::npos) << name << "\n" << log;
        if (c.result == kLProcessDone) {
            // Checks that the two ports are not swapped: 18080 is the public side and 8080 the
            // port on this computer.
            EXPECT_NE(log.find("<NewExternalPort>18080</NewExternalPort><NewProtocol>TCP"
                               "</NewProtocol><NewInternalPort>8080</NewInternalPort>"
                               "<NewInternalClient>192.168.1.20</NewInternalClient>"),
                      std::string::npos)
                << log;
        }
        m_gateway.reset();
        // The next case uses the same log path, so an old log could make its search for
        // AddPortMapping succeed or fail wrongly.
        unlink(m_log.c_str());
    }
}

TEST_F(LUPNPTest, NoGatewaySearchesAgainThenFails) {
    StartGateway({});
    int silentPort = net_test::FreePort();
    // Points the search away from the gateway just started to a port where nothing listens, so no
    // answer can come.
    LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                          ("127.0.0.1:" + std::to_string(silentPort)).c_str());
    UDPSocket udp;
    net_test::StopAfterProcess process;
    char external[260];
    bool refused = false;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ProcessUPNPMapPort(process, LIPSocketUDPRef(udp.descriptor), kPrivate, 1, external, 1,
                                 refused, true),
              kLProcessFailed);
    // Three waits of 100 ms: the first search and two more.
    EXPECT_GE(net_test::ElapsedMs(start), 290);
    // The same silent search with an immediate stop has to report stopped, so callers can tell it
    // from a gateway that is not there.
    net_test::StopAfterProcess stopped(0);
    EXPECT_EQ(ProcessUPNPMapPort(stopped, LIPSocketUDPRef(udp.descriptor), kPrivate, 1, external, 1,
                                 refused, true),
              kLProcessStopped);
}

} // namespace

namespace {

std::string Setting(const char* key) {
    char value[260];
    // The default is empty text, so a missing key and an empty value look the same to the tests.
    LUserSettingGetString(kLNetRoutingSection, key, "", value);
    return value;
}

using LNetRoutingTest = GatewayTest;

TEST_F(LNetRoutingTest, ReachabilityChecks) {
    char text[260];
    LProcessInterfaceVoid process;
    // None configured: the check passes without a text, the public address is unknown.
    EXPECT_EQ(ProcessNetPingMeCheck(process, 1, text), kLProcessDone);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ProcessNetPingMeGetPublicIP(process, text), kLProcessFailed);

    StartPingMe();
    int open = m_pingMe->Port(); // the stand-in's own port accepts connections
    EXPECT_EQ(ProcessNetPingMeCheck(process, open, text), kLProcessDone);
    EXPECT_EQ(std::string(text), "127.0.0.1:" + std::to_string(open));
    // Nothing listens on the free port, so the service answers that it cannot be reached. The text
    // still begins with the address that was tried.
    EXPECT_EQ(ProcessNetPingMeCheck(process, net_test::FreePort(), text), kLProcessFailed);
    EXPECT_EQ(std::string(text).rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(ProcessNetPingMeGetPublicIP(process, text), kLProcessDone);
    EXPECT_STREQ(text, "198.51.100.4");
}

// Runs the full wizard over the combinations of router, public machine and reachable service. The
// router and the machine itself are two sources of the public address; with neither, the
// reachability service supplies it.
TEST_F(LNetRoutingTest, WizardOutcomes) {
    struct Case {
        const char* name;
        std::vector<std::string> gateway; // empty: no gateway answers
        bool publicMachine;
        bool serviceListens;
        LProcessResult result;
        const char* helpNumber;
        const char* errorStart;
        const char* staticAddress;
        // It is 1 when a mapping was made, even if the port was then not reached, and 0 when the
        // router refused or was not needed.
        const char* updateUPnP;
    } cases[] = {
        {"mapped and reached", {"--no-ppp"}, false, true, kLProcessDone, "", "", kExternal, "1"},
        {"mapped, not reached",
         {"--no-ppp"},
         false,
         false,
         kLProcessFailed,
         "10221",
         "接続テストに失敗しました。ルーターのファイアウォールがTCP/IPポート18080",
         kExternal,
         "1"},
        {"router refuses",
         {"--add-fault", "606", "--no-ppp"},
         false,
         true,
         kLProcessFailed,
         "10046",
         "uPNPルーターが無効です。ルーターにログインし、パブリックポート18080から192.168.1."
         "20ポート",
         "198.51.100.4",
         "0"},
        {"no UPnP",
         {},
         false,
         true,
         kLProcessFailed,
         "10046",
         "ルーターの構成が必要です。ルーターにログインし、パブリックポート18080から192.168.1."
         "20ポート",
         "198.51.100.4",
         "0"},
        {"public machine", {}, true, true, kLProcessDone, "", "", "203.0.113.50", "0"},
        {"public machine, not reached",
         {},
         true,
         false,
         kLProcessFailed,
         "10221",
         "接続テストに失敗しました。ファイアウォールの設定がTCP/IPポート",
         "203.0.113.50",
         "0"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case stored. It has to come before StartPingMe, which writes
        // the service address into this same section.
        LUserSettingDeleteSection(kLNetRoutingSection);
        StartPingMe();
        if (!c.gateway.empty())
            StartGateway(c.gateway);
        else
            LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                                  ("127.0.0.1:" + std::to_string(net_test::FreePort())).c_str());
        // Only the host address varies between the cases; the private one stays the same for all
        // of them.
        LNetRoutingSetLocalAddresses(
            {PrivateAddress, c.publicMachine ? PublicHostAddress : NoPublicHostAddress});
        // The service port is the stand-in's own (listening) or a free one; the router's
        // forwarding is not real, so the public port is the same.
        int servicePort = c.serviceListens ? m_pingMe->Port() : net_test::FreePort();
        // A public machine has no router to translate ports, so the wizard must replace the
        // requested 1 with the service port. The comparison after the call checks that change.
        int publicPort = c.publicMachine ? 1 : servicePort;
        std::string expectedError = c.errorStart;
        // The texts in the table carry 18080 as a mark for the real port, known only at run time.
        // With a service port of 40123 the expected text ends in 40123 instead.
        size_t portMark = expectedError.find("18080");
        if (portMark != std::string::npos)
            expectedError.replace(portMark, 5, std::to_string(servicePort));
        LProcessInterfaceVoid process;
        EXPECT_EQ(LNetRoutingAutoConfigure(process, servicePort, publicPort), c.result) << c.name;
        EXPECT_EQ(publicPort, servicePort) << c.name;
        EXPECT_EQ(Setting("ErrorKB"), c.helpNumber) << c.name;
        // Only the beginning is compared, so the wording after the port or address is left open.
        EXPECT_EQ(Setting("Error").rfind(expectedError, 0), 0u)
            << c.name << ": " << Setting("Error");
        EXPECT_EQ(Setting("StaticIPAddress"), c.staticAddress) << c.name;
        EXPECT_EQ(Setting("UpdateuPNP"), c.updateUPnP) << c.name;
        EXPECT_EQ(Setting("Tested"), "1") << c.name;
        EXPECT_EQ(Setting("LocalAddressMode"), "0") << c.name;
        m_gateway.reset();
        // Both peers end with the case, so the next one cannot reach a gateway it did not start.
        m_pingMe.reset();
    }
}

// A configured address that no check confirmed (the reachability service does not answer)
// is no working mapping: the wizard maps the port.
TEST_F(LNetRoutingTest, AnUnconfirmedAddressIsMappedAgain) {
    LUserSettingSetString(kLNetRoutingSection, "StaticIPAddress", "203.0.113.99");
    // Nothing listens there, so the stored address can be neither confirmed nor refuted.
    LUserSettingSetString(kLNetRoutingSection, kLNetRoutingServerKey,
                          ("127.0.0.1:" + std::to_string(net_test::FreePort())).c_str());
    StartGateway({"--no-ppp"});
    LProcessInterfaceVoid process;
    int publicPort = 18080;
    EXPECT_EQ(LNetRoutingAutoConfigure(process, 8080, publicPort), kLProcessDone);
    EXPECT_NE(GatewayLog().find("WANIPConnection AddPortMapping"), std::string::npos);
    // The record holds the public port, not the local 8080.
    EXPECT_EQ(LNetRoutingGetMappedPort(), 18080);
    EXPECT_EQ(Setting("StaticIPAddress"), kExternal);
    // The wizard succeeds without a reachability check, and this key keeps the fact that the
    // service did not answer. The run still counts as tested.
    EXPECT_EQ(Setting(kLNetRoutingServerDownKey), "1");
    EXPECT_EQ(Setting("Tested"), "1");
}

// The recheck returns done even when it finds a changed address or a refusing router; what it
// found is told by the stored error, so the settings are what this test compares.
TEST_F(LNetRoutingTest, QuickRecheck) {
    LProcessInterfaceVoid process;
    // A fixed address or a domain: only the test mark.
    LUserSettingSetString(kLNetRoutingSection, "PublicAddressMode", "1");
    LUserSettingSetString(kLNetRoutingSection, "UpdateuPNP", "1");
    // No gateway has been started yet. With a fixed address the run must finish without one,
    // although UpdateuPNP is on.
    EXPECT_EQ(LNetRoutingRun(process, 8080, 8080), kLProcessDone);
    EXPECT_EQ(Setting("Tested"), "1");
    EXPECT_EQ(Setting("Error"), "");

    // The router's external address changed since the last run: 10220, then it is kept.
    LUserSettingSetString(kLNetRoutingSection, "PublicAddressMode", "0");
    // The stored address ends in .1 while the gateway reports .7. The first run stores the new one
    // and leaves error 10220; the second finds them equal and clears the error.
    LUserSettingSetString(kLNetRoutingSection, "StaticIPAddress", "203.0.113.1");
    StartGateway({"--no-ppp"});
    EXPECT_EQ(LNetRoutingRun(process, 8080, 8080), kLProcessDone);
    EXPECT_EQ(Setting("ErrorKB"), "10220");
    EXPECT_EQ(Setting("StaticIPAddress"), kExternal);
    EXPECT_EQ(LNetRoutingRun(process, 8080, 8080), kLProcessDone);
    EXPECT_EQ(Setting("Error"), "");
    m_gateway.reset();

    // The router now refuses: 10222.
    StartGateway({"--add-fault", "606", "--no-ppp"});
    EXPECT_EQ(LNetRoutingRun(process, 8080, 8080), kLProcessDone);
    EXPECT_EQ(Setting("ErrorKB"), "10222");
    EXPECT_EQ(Setting("Error"), "uPnpがルーター上で使用不可能になっています。");

    char text[260];
    int help = 0;
    EXPECT_TRUE(LNetRoutingErrorOnce(text, help));
    EXPECT_EQ(help, 10222);
    // The error is handed out once by this call, but it is not erased: LNetRoutingError still
    // returns it afterwards.
    EXPECT_FALSE(LNetRoutingErrorOnce(text, help));
    EXPECT_TRUE(LNetRoutingError(text, help));
}

// A mapping is recorded when made and deleted through the gateway; the record stays
// while no gateway removed it, and a mapping the gateway no longer has counts as gone.
TEST_F(LNetRoutingTest, MappedPortIsRecordedAndDeleted) {
    LProcessInterfaceVoid process;
    // With no mapping recorded there is nothing to undo, which counts as done even without a
    // gateway.
    EXPECT_EQ(LNetRoutingUnmapPort(process), kLProcessDone);
    StartGateway({"--no-ppp"});
    // This setting makes the quick run renew the mapping, so the port gets recorded without the
    // wizard.
    LUserSettingSetString(kLNetRoutingSection, "UpdateuPNP", "1");
    ASSERT_EQ(LNetRoutingRun(process, 8080, 18080), kLProcessDone);
    EXPECT_EQ(LNetRoutingGetMappedPort(), 18080);
    EXPECT_EQ(GatewayLog().find("DeletePortMapping"), std::string::npos);
    ASSERT_EQ(LNetRoutingUnmapPort(process), kLProcessDone);
    EXPECT_EQ(LNetRoutingGetMappedPort(), 0);
    EXPECT_EQ(Setting("MappedPort"), "");
    // Kept for the later comparison: an unmap without a record must leave the log exactly as it is
    // now.
    const std::string log = GatewayLog();
    EXPECT_NE(log.find("WANIPConnection DeletePortMapping <"), std::string::npos) << log;
    EXPECT_NE(log.find("<NewExternalPort>18080</NewExternalPort><NewProtocol>TCP</NewProtocol>"),
              std::string::npos)
        << log;
    // The first and the last match are at the same place, so exactly one delete request was sent.
    EXPECT_EQ(log.find("Connection DeletePortMapping"), log.rfind("Connection DeletePortMapping"))
        << log;
    // Nothing recorded: no request.
    EXPECT_EQ(LNetRoutingUnmapPort(process), kLProcessDone);
    EXPECT_EQ(GatewayLog(), log);
    m_gateway.reset();

    // A mapping recorded without its gateway (as an older version recorded it) is looked for
    // at the gateway and deleted only where it is this computer's.
    const std::string ours = std::string("18080=") + kPrivate;
    struct Case {
        std::vector<std::string> options;
        LProcessResult result;
        const char* left;  // the record afterwards
        const char* table; // the gateway's mappings afterwards
    } cases[] = {
        {{"--no-ppp"}, kLProcessDone, "", ""},
        {{"--held", ours, "--no-ppp"}, kLProcessDone, "", ""},
        {{"--held", "18080=192.168.1.99", "--no-ppp"}, kLProcessDone, "", "18080 192.168.1.99\n"},
        {{"--held", ours, "--delete-fault", "--no-ppp"},
         kLProcessFailed,
         "18080",
         "18080 192.168.1.20\n"},
        {{"--held", ours, "--delete-fault"}, kLProcessFailed, "18080", "18080 192.168.1.20\n"},
    };
    for (const Case& c : cases) {
        const std::string name = ::testing::PrintToString(c.options);
        // The port is written by hand on its own, so the code has to find out from the gateway
        // whose mapping it is.
        LUserSettingSetString(kLNetRoutingSection, "MappedPort", "18080");
        const std::string table = Home().Path("gateway.table");
        std::vector<std::string> options = {"--table", table};
        options.insert(options.end(), c.options.begin(), c.options.end());
        StartGateway(options);
        EXPECT_EQ(LNetRoutingUnmapPort(process), c.result) << name;
        EXPECT_EQ(Setting("MappedPort"), c.left) << name;
        std::ifstream file(table);
        // Compares the whole table, so a mapping removed or added by mistake shows. A file that is
        // missing reads as empty.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), c.table) << name;
        m_gateway.reset();
        unlink(m_log.c_str());
    }
    // A record that is not a port is dropped without a request.
    for (const char* bad : {"0", "65536", "abc"}) {
        LUserSettingSetString(kLNetRoutingSection, "MappedPort", bad);
        EXPECT_EQ(LNetRoutingGetMappedPort(), 0) << bad;
        EXPECT_EQ(LNetRoutingUnmapPort(process), kLProcessDone) << bad;
        EXPECT_EQ(Setting("MappedPort"), "") << bad;
    }
}

TEST_F(LNetRoutingTest, PrivateAddressDescriptions) {
    char zero[260], seven[260], one[260];
    LNetRoutingGetPrivateAddressDescription(0, zero);
    // 7 is no known mode and must give the same text as mode 0, the automatic one.
    LNetRoutingGetPrivateAddressDescription(7, seven);
    LNetRoutingGetPrivateAddressDescription(1, one);
    EXPECT_STREQ(zero, "自動 [192.168.1.20]");
    EXPECT_STREQ(seven, zero);
    EXPECT_STREQ(one, "スタティック（静的） IP [192.168.1.20]");
    LUserSettingSetString(kLNetRoutingSection, "DomainName", "shop.example");
    // With public address mode 2 the domain name stands for the public address, so mode 4 shows
    // shop.example instead of an IP.
    LUserSettingSetString(kLNetRoutingSection, "PublicAddressMode", "2");
    char four[260];
    LNetRoutingGetPrivateAddressDescription(4, four);
    EXPECT_STREQ(four, "パブリック IPを使用する [shop.example]");
}

} // namespace

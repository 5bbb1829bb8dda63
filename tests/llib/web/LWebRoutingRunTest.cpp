// The routing runs against the UPnP gateway stand-in on loopback: a port is mapped only
// while internet access and TLS are both on, and a recorded mapping is deleted when
// internet access is off, by the run and by the service's runner thread.
#include "llib/web/LWebRoutingRun.h"

#include "llib/gen/LSignalObject.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LNetRouting.h"
#include "llib/net/LUPNP.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

bool PrivateAddress(uint8_t address[4]) {
    inet_pton(AF_INET, "192.168.1.20", address);
    return true;
}

std::string Setting(const char* section, const char* key) {
    char value[260];
    LUserSettingGetString(section, key, "", value);
    return value;
}

class LWebRoutingRunTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        LUPNPSetSearchTiming({100, 2, kLUPNPActionTimeoutMs, 300});
        LNetRoutingSetLocalAddresses({PrivateAddress, PrivateAddress});
        m_log = Home().Path("gateway.log");
        m_gateway = std::make_unique<net_test::PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", net_test::PeerScript("upnp_gateway.py"),
                                     "--log", m_log, "--no-ppp"});
        ASSERT_TRUE(m_gateway->IsRunning());
        LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                              ("127.0.0.1:" + std::to_string(m_gateway->Port(0))).c_str());
        LUserSettingSetString("WebServer", "Enabled", "1");
        LUserSettingSetString("WebServer", "Port", "8080");
        LUserSettingSetString("WebServer", "PublicPort", "18080");
    }
    void TearDown() override {
        m_gateway.reset();
        LUPNPSetSearchTiming({});
        LNetRoutingSetLocalAddresses({GetLocalHostPrivateIP, GetLocalHostIP});
        TestWithTemporaryHome::TearDown();
    }
    std::string GatewayLog() const {
        std::ifstream file(m_log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::unique_ptr<net_test::PeerProcess> m_gateway;
    std::string m_log;
};

TEST_F(LWebRoutingRunTest, MapsOnlyOverTLSAndDeletesWhenInternetAccessGoesOff) {
    LProcessInterfaceVoid process;
    // Internet access without TLS, or TLS without internet access: the gateway hears
    // nothing.
    for (const auto& [publicEnabled, tls] : {std::pair{"1", "0"}, std::pair{"0", "1"}}) {
        LUserSettingSetString("WebServer", "PublicEnabled", publicEnabled);
        LUserSettingSetString("WebServer", "TLS", tls);
        EXPECT_FALSE(LWebRoutingIsInternetAccessOn());
        EXPECT_EQ(LWebRoutingAutoConfigure(process), 0);
        EXPECT_EQ(LWebRoutingRun(process), 0);
        EXPECT_EQ(GatewayLog(), "");
        EXPECT_EQ(Setting("WebServer", "AutoRouting"), "");
    }
    // Both on: the first run is the wizard, which maps the public port and records it.
    LUserSettingSetString("WebServer", "PublicEnabled", "1");
    LUserSettingSetString("WebServer", "TLS", "1");
    ASSERT_EQ(LWebRoutingRun(process), 0);
    EXPECT_EQ(Setting("WebServer", "AutoRouting"), "1");
    EXPECT_EQ(Setting("WebServer", "PublicPort"), "18080");
    EXPECT_EQ(LNetRoutingGetMappedPort(), 18080);
    EXPECT_NE(GatewayLog().find("<NewExternalPort>18080</NewExternalPort><NewProtocol>TCP"
                                "</NewProtocol><NewInternalPort>8080</NewInternalPort>"),
              std::string::npos)
        << GatewayLog();
    // A later start renews it.
    ASSERT_EQ(LWebRoutingRun(process), 0);
    const std::string log = GatewayLog();
    EXPECT_NE(log.find("AddPortMapping"), log.rfind("AddPortMapping")) << log;
    EXPECT_EQ(log.find("DeletePortMapping"), std::string::npos) << log;
    // Internet access off: the run deletes the mapping once and forgets it.
    LUserSettingSetString("WebServer", "TLS", "0");
    ASSERT_EQ(LWebRoutingRun(process), 0);
    EXPECT_NE(GatewayLog().find("WANIPConnection DeletePortMapping <"), std::string::npos)
        << GatewayLog();
    EXPECT_EQ(LNetRoutingGetMappedPort(), 0);
    const std::string afterDelete = GatewayLog();
    ASSERT_EQ(LWebRoutingRun(process), 0);
    EXPECT_EQ(GatewayLog(), afterDelete);
}

// The service's owner: a request with internet access off deletes a mapping that a crash
// left, then tells the desktops.
TEST_F(LWebRoutingRunTest, OwnerDeletesALeftMappingAndTellsTheDesktops) {
    // This computer's mapping, recorded without its gateway as an older version did.
    m_gateway = std::make_unique<net_test::PeerProcess>(
        std::vector<std::string>{"/usr/bin/python3", net_test::PeerScript("upnp_gateway.py"),
                                 "--log", m_log, "--no-ppp", "--held", "18080=192.168.1.20"});
    ASSERT_TRUE(m_gateway->IsRunning());
    LUserSettingSetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey,
                          ("127.0.0.1:" + std::to_string(m_gateway->Port(0))).c_str());
    LUserSettingSetString("Routing", "MappedPort", "18080");
    LSignalObject done;
    LWebRoutingOwner owner([] { return LWebRoutingServer::ListeningHTTPS; }, [&] { done.Set(); });
    owner.Request();
    ASSERT_TRUE(done.WaitSignal(60000));
    EXPECT_NE(GatewayLog().find("WANIPConnection DeletePortMapping <"), std::string::npos)
        << GatewayLog();
    EXPECT_EQ(GatewayLog().find("AddPortMapping"), std::string::npos) << GatewayLog();
    EXPECT_EQ(Setting("Routing", "MappedPort"), "");
}

// With internet access on, the owner maps only for a listening HTTPS server, once however
// often it is asked; a server that failed gets none and the page is told why.
TEST_F(LWebRoutingRunTest, OwnerMapsOnceForAListeningHTTPSServer) {
    LUserSettingSetString("WebServer", "PublicEnabled", "1");
    LUserSettingSetString("WebServer", "TLS", "1");
    LUserSettingSetString("WebServer", "AutoRouting", "1");
    LUserSettingSetString("Routing", "UpdateuPNP", "1");
    std::atomic<LWebRoutingServer> server{LWebRoutingServer::Starting};
    LWebRoutingOwner owner([&] { return server.load(); }, {});
    owner.Request();
    ASSERT_TRUE(owner.WaitIdle(60000));
    EXPECT_EQ(GatewayLog(), "");
    server = LWebRoutingServer::ListeningHTTPS;
    for (int i = 0; i < 3; ++i) {
        owner.Request();
        ASSERT_TRUE(owner.WaitIdle(60000));
    }
    std::string log = GatewayLog();
    EXPECT_NE(log.find("Connection AddPortMapping"), std::string::npos) << log;
    EXPECT_EQ(log.find("Connection AddPortMapping"), log.rfind("Connection AddPortMapping")) << log;
    EXPECT_EQ(LNetRoutingGetMappedPort(), 18080);
    // The server no longer starts: the mapping goes.
    server = LWebRoutingServer::Failed;
    owner.Request();
    ASSERT_TRUE(owner.WaitIdle(60000));
    log = GatewayLog();
    EXPECT_NE(log.find("DeletePortMapping"), std::string::npos) << log;
    EXPECT_EQ(LNetRoutingGetMappedPort(), 0);
    EXPECT_NE(Setting("Routing", "Error").find("HTTPS サーバーを開始できない"), std::string::npos);
}

} // namespace

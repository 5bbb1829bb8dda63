/*
 * Checks the addresses the program builds for the maker's sites, which addresses it agrees to
 * open, and how it reads and fetches the version file. Hosts come from user settings in the
 * kLMakerServicesSection section, so a test first looks at the result with no host and then sets
 * one. The fetching test runs a local HTTPS server: StartServer makes the site folder and stores
 * the host, WriteVersionFile puts the served file there, and Requests reads the paths the server
 * logged.
 */
#include "llib/platform/LMakerServices.h"
#include "llib/gen/LWebPage.h"
#include "llib/platform/LOnlineHelp.h"
#include "llib/platform/LVersionCheck.h"

#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class MakerServicesTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The maker's servers on the HTTPS stand-in, serving the files of Home()/site.
    void StartServer() {
        std::filesystem::create_directories(Home().Path("site/versions"));
        // Port 0 is passed in and the port really used is read back with Port(), so the host
        // setting can be written only once the server runs.
        m_server.reset(
            net_test::StartHTTPServer(net_test::TestCertificates().server, 0, Home().Path("site")));
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // a VersionHost.
        ASSERT_TRUE(m_server->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        LUserSettingSetString(kLMakerServicesSection, "VersionHost", host.c_str());
    }
    // Needs the folder that StartServer makes; without it the stream fails to open and nothing is
    // written. The file name must match the path the check asks for.
    void WriteVersionFile(const std::string& text) {
        std::ofstream(Home().Path("site/versions/tallion_mac_jp.txt"), std::ios::binary) << text;
    }
    // Gives an empty string when there is no log yet.
    std::string Requests() const {
        std::ifstream in(Home().Path("site/requests.log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::unique_ptr<net_test::PeerProcess> m_server;
};

TEST_F(MakerServicesTest, PageKeysChooseTheSite) {
    char address[kLFixedBufferSize];
    EXPECT_FALSE(LGetTEVWebPageURL(address, "+jp/index")) << "no site set";
    // The buffer starts uninitialised, so the empty string shows that a refused key still writes
    // the result.
    EXPECT_STREQ(address, "");
    LUserSettingSetString(kLMakerServicesSection, "FirstSite", "first.example");
    LUserSettingSetString(kLMakerServicesSection, "SecondSite", "second.example:8443");
    const struct {
        const char* key;
        const char* address;
    } cases[] = {
        {"+software/jp/rateit", "https://second.example:8443/software/jp/rateit.html"},
        {"jp/index", "https://second.example:8443/jp/index.html"},
        {"suggestions/jp/index", "https://first.example/suggestions/jp/index.html"},
    };
    // The + is dropped from the address, ".html" is added, and a port in the site setting is kept.
    for (const auto& c : cases) {
        EXPECT_TRUE(LGetTEVWebPageURL(address, c.key)) << c.key;
        EXPECT_STREQ(address, c.address);
    }
    // A host that could carry a path or credentials into the address is no host.
    LUserSettingSetString(kLMakerServicesSection, "FirstSite", "evil.example/x?");
    // SecondSite still holds a good host here, so the refusal shows that this key uses FirstSite.
    EXPECT_FALSE(LGetTEVWebPageURL(address, "page"));
    // This key goes to the good SecondSite, which leaves its length as the reason for the failure.
    EXPECT_FALSE(LGetTEVWebPageURL(address, ("+" + std::string(300, 'p')).c_str()))
        << "too long for the buffer";
}

TEST_F(MakerServicesTest, FeedbackAndOnlineHelpAddresses) {
    EXPECT_EQ(LHelpFeedbackAddress("x"), "") << "no site set";
    LUserSettingSetString(kLMakerServicesSection, "FirstSite", "first.example");
    const std::string form =
        "https://first.example/suggestions/jp/index.html?software=Tallion&version=10.24MAC&lang=ja";
    EXPECT_EQ(LHelpFeedbackAddress(""), form);
    // The é is two bytes in UTF-8 and so gives two escapes, while ~ stays as it is.
    EXPECT_EQ(LHelpFeedbackAddress("a b&é~"), form + "&suggestion=a%20b%26%C3%A9~");
    // The address ends on a whole escape, never inside one.
    for (size_t length : {100u, 101u, 102u, 200u}) {
        // "&suggestion=" has 12 characters and each & grows to 3. The form takes 89, so 259 - 89 -
        // 12 = 158 characters remain, room for 52 whole escapes. Even the shortest text here needs
        // 300, so the address is cut for all four lengths.
        const std::string address = LHelpFeedbackAddress(std::string(length, '&').c_str());
        EXPECT_LE(address.size(), 259u);
        EXPECT_EQ((address.size() - (form.size() + 12)) % 3, 0u) << length;
    }

    // The registered function outlives this test, so the last line takes it away again.
    LPlatformSetOnlineHelpPageFunction();
    char help[kLWebAddressSize];
    LHelpGetOnlineHelpPageURL(help, "invoices", false);
    EXPECT_STREQ(help, "") << "no help site";
    LUserSettingSetString(kLMakerServicesSection, "HelpSite", "help.example");
    // The address below reports runs=5, one more than the stored count.
    LUserSettingSetString("Settings", "Runs", "4");
    LHelpGetOnlineHelpPageURL(help, "invoices", true);
    EXPECT_STREQ(help, "https://help.example/help/jp/tallion/mac/invoices.html");
    // With false the page address gets the query about the program; with true it stays bare.
    LHelpGetOnlineHelpPageURL(help, "invoices", false);
    EXPECT_STREQ(help, "https://help.example/help/jp/tallion/mac/invoices.html?software=Tallion"
                       "&appname=Tallion&version=10.24MAC&appbits=64&base=invoice&domain="
                       "&buyoffer=invoice&pclass=plus&days=0&runs=5");
    LHelpSetOnlineHelpPageURLFunction(nullptr);
}

TEST_F(MakerServicesTest, OnlyWebAddressesFromTheNetworkOpen) {
    // The scheme is matched without regard to case.
    for (const char* address : {"https://a.example/x", "HTTP://a.example"})
        EXPECT_TRUE(LMakerIsWebAddress(address)) << address;
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
                                "https://", "http:///x", ""})
        EXPECT_FALSE(LMakerIsWebAddress(address)) << address;
}

TEST_F(MakerServicesTest, VersionFilesRead) {
    const struct {
        const char* text;
        bool ok;
        int hundredths;
        const char* info;
    } cases[] = {
        {"version=10.29&info=https://x.example/new&download=https://x.example/d.zip\n", true, 1029,
         "https://x.example/new"},
        {"version=10.3&info=i&download=d", true, 1030, "i"},
        {"version=11&info=i&download=d", true, 1100, "i"},
        {"version=10.249&info=i&download=d", true, 1024, "i"},
        {"version=10.30&info=i", false, 0, ""},            // no download
        {"info=i&version=10.30&download=d", false, 0, ""}, // keys out of order
        {"version=&info=i&download=d", false, 0, ""},
        {"version=abc&info=i&download=d", false, 0, ""},
        {"version=10.&info=i&download=d", false, 0, ""},
        {"version=99999999999&info=i&download=d", false, 0, ""},
    };
    // The version becomes hundredths: 10.3 gives 1030, since a single decimal counts tenths, and
    // 10.249 gives 1024, cut and not rounded. A point with no digit after it is refused, as is a
    // number too large for the int.
    for (const auto& c : cases) {
        // A new object for each case, so no value from the case before can pass for a result.
        LProcessCheckForVersionUpdates data;
        EXPECT_EQ(LVersionFileParse(c.text, data), c.ok) << c.text;
        EXPECT_EQ(data.versionHundredths, c.hundredths) << c.text;
        EXPECT_STREQ(data.info, c.info) << c.text;
    }
    LProcessCheckForVersionUpdates data;
    const std::string huge = "version=10.30&info=" + std::string(10000, 'i') + "&download=d";
    EXPECT_FALSE(LVersionFileParse(huge.c_str(), data)) << "an address is never cut";
}

TEST_F(MakerServicesTest, TheCheckFetchesOverHTTPS) {
    net_test::StopAfterProcess process;
    LProcessCheckForVersionUpdates data;
    EXPECT_EQ(Process(process, data), kLProcessFailed) << "no host set";

    StartServer();
    // The server runs but the version file does not exist yet, so the request is answered with an
    // error.
    EXPECT_EQ(Process(process, data), kLProcessFailed) << "404";
    WriteVersionFile("version=10.30&info=https://x.example/new&download=https://x.example/d");
    EXPECT_EQ(Process(process, data), kLProcessDone);
    EXPECT_EQ(data.versionHundredths, 1030);
    EXPECT_DOUBLE_EQ(data.version, 10.3);
    EXPECT_STREQ(data.download, "https://x.example/d");
    // Both requests reached the server, the one that found no file included.
    EXPECT_EQ(Requests(), "/versions/tallion_mac_jp.txt\n/versions/tallion_mac_jp.txt\n");

    // Stopping at once must answer kLProcessStopped, which callers can tell from a failure.
    net_test::StopAfterProcess stopped(0);
    EXPECT_EQ(Process(stopped, data), kLProcessStopped);

    // A server whose certificate the program does not trust is not asked.
    std::unique_ptr<net_test::PeerProcess> untrusted(
        net_test::StartHTTPServer(net_test::TestCertificates().unknownCA, 0, Home().Path("site")));
    const std::string host = "127.0.0.1:" + std::to_string(untrusted->Port());
    // This server serves the same folder with the good version file, so the certificate is what
    // makes the check fail.
    LUserSettingSetString(kLMakerServicesSection, "VersionHost", host.c_str());
    EXPECT_EQ(Process(process, data), kLProcessFailed);
}

} // namespace

/*
 * Checks how addresses and help page names become something the desktop opener may be given, and
 * which of them are refused. The fixture builds a small help folder in a temporary home, with one
 * page, one page in a subfolder and a link that leads out of the folder. Some tests inspect the
 * address the library writes into a buffer; others put a recording script first on PATH and read
 * back what it received. The hooks for online help and for unavailable help are shared process
 * state, so each must be put back to null after use.
 */
#include "llib/gen/LWebPage.h"

#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LProgramTestSupport.h"

#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::WriteFileBytes;

class LWebPageTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The folder name has a space so that escaping shows in file URLs: "help pages" must come out
    // as help%20pages. The file secret.html lies beside the help folder, reachable by "..", and
    // link.html reaches the same file from inside it.
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_help = Home().Path("help pages");
        mkdir(m_help.c_str(), 0700);
        mkdir((m_help + "/sub").c_str(), 0700);
        WriteFileBytes(m_help + "/index.html", "<html></html>");
        WriteFileBytes(m_help + "/sub/請求.html", "<html></html>");
        WriteFileBytes(Home().Path("secret.html"), "secret");
        symlink(Home().Path("secret.html").c_str(), (m_help + "/link.html").c_str());
    }
    // The hook outlives the fixture, so a later test would still get online addresses if it were
    // not cleared here, even after a failed assertion.
    void TearDown() override {
        LHelpSetOnlineHelpPageURLFunction(nullptr);
        TestWithTemporaryHome::TearDown();
    }

    // The buffer starts as "stale" so that a refusal has to clear it: the return value must be
    // true exactly when the text left in it is not empty.
    std::string OpenAddress(const std::string& address) const {
        char out[kLWebAddressSize] = "stale";
        bool accepted = LWebPageGetOpenAddress(out, sizeof out, address.c_str(), m_help.c_str());
        EXPECT_EQ(accepted, out[0] != 0) << address;
        return out;
    }

    // A stand-in for the desktop's opener, first on PATH, recording what it was given.
    std::string InstallOpener() {
        std::string folder = Home().Path("bin");
        mkdir(folder.c_str(), 0700);
        tallion_test::WriteRecordingScript(folder + "/xdg-open");
        // Held in a member because a local object would end with this function, before the test
        // has opened anything.
        m_pPath = std::make_unique<tallion_test::ScopedVariable>(
            "PATH", (folder + ":" + getenv("PATH")).c_str());
        return folder + "/xdg-open.out";
    }
    static std::string FirstLine(const std::string& text) {
        // With no newline, find gives npos and substr returns the whole text.
        return text.substr(0, text.find('\n'));
    }

    std::string m_help;
    std::unique_ptr<tallion_test::ScopedVariable> m_pPath;
};

TEST_F(LWebPageTest, OnlyWebAddressesAndHelpFilesAreOpened) {
    std::string helpURL = "file://" + Home().Path("help%20pages");
    struct Case {
        std::string address;
        std::string opened;
    } cases[] = {
        {"www.example.com/a b", "http://www.example.com/a%20b"},
        {"https://example.com/?q=1&r=%41#top", "https://example.com/?q=1&r=%41#top"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"example.jp/請求\"<x>", "http://example.jp/%E8%AB%8B%E6%B1%82%22%3Cx%3E"},
        {"javascript:alert(1)", "http://javascript:alert(1)"},
        {"ftp://example.com/file", ""},
        {"smb://host/share", ""},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"/bin/sh", ""},
        {"http://x/?file:///etc/passwd", ""},
        // Help files: by path or file URL, resolved, and only inside the help folder.
        {m_help + "/index.html", helpURL + "/index.html"},
        {"file://" + m_help + "/sub/請求.html", helpURL + "/sub/%E8%AB%8B%E6%B1%82.html"},
        {"file://" + m_help + "/sub/../index.html", helpURL + "/index.html"},
        {"file://" + m_help + "/../secret.html", ""},
        {"file://" + m_help + "/link.html", ""},
        {"file://" + m_help + "/missing.html", ""},
        {"file://" + m_help, ""},
        {"file://" + m_help + "/sub", ""},
        {"file://" + m_help + "-other/index.html", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenAddress(c.address), c.opened) << c.address;

    // An address that does not fit is refused, never cut into another one.
    EXPECT_EQ(OpenAddress("example.com/" + std::string(kLWebAddressSize, 'a')), "");
    // Each space takes three bytes as %20, so 3000 spaces need 9000; it is the escaped form that
    // has to fit.
    EXPECT_EQ(OpenAddress("example.com/" + std::string(3000, ' ')), "");
}

TEST_F(LWebPageTest, OpensThroughTheDesktopOpener) {
    std::string record = InstallOpener();
    ASSERT_FALSE(LOpenWebPage("file:///etc/passwd"));
    // The text $(id) must arrive literally, which shows that no shell expanded it on the way.
    ASSERT_TRUE(LOpenWebPage("www.example.com/$(id)"));
    // The opener may still be running when the call returns, so its record is waited for.
    std::string opened = tallion_test::WaitForFile(record);
    EXPECT_EQ(FirstLine(opened), "http://www.example.com/$(id)");
}

void OnlineAddress(char* out, const char* pageName, bool withoutUsage) {
    std::string address =
        std::string("https://help.example/") + pageName + (withoutUsage ? "" : "?usage=1");
    strcpy(out, address.c_str());
}

TEST_F(LWebPageTest, HelpPagesAreLocalFilesElseOnline) {
    auto pagePath = [&](const char* page) {
        char out[kLWebAddressSize] = "stale";
        // This function gives the path unescaped, so the space and 請求 stay as they are, unlike the
        // addresses checked above.
        LHelpGetHelpPageFilePath(out, page, m_help.c_str());
        return std::string(out);
    };
    EXPECT_EQ(pagePath("index"), "file://" + m_help + "/index.html");
    EXPECT_EQ(pagePath("sub/請求"), "file://" + m_help + "/sub/請求.html");
    EXPECT_EQ(pagePath("missing"), "");
    LHelpSetOnlineHelpPageURLFunction(OnlineAddress);
    EXPECT_EQ(pagePath("missing"), "https://help.example/missing?usage=1");
    // The file secret.html does exist one level up, yet it is not offered as a local page; the
    // name goes to the online function instead. The same happens for "sub", which is a folder and
    // has no sub.html.
    EXPECT_EQ(pagePath("../secret"), "https://help.example/../secret?usage=1");
    EXPECT_EQ(pagePath("sub"), "https://help.example/sub?usage=1");
    EXPECT_EQ(pagePath("index"), "file://" + m_help + "/index.html");

    // The program's own help folder has no such page: the online address is opened.
    std::string record = InstallOpener();
    EXPECT_TRUE(LOpenHelpPage(nullptr, "tallion-no-such-page"));
    EXPECT_EQ(FirstLine(tallion_test::WaitForFile(record)),
              "https://help.example/tallion-no-such-page?usage=1");
}

// Global because the lambda that fills it captures nothing.
std::vector<const void*> gUnavailableViews;

// Help with no address for its page says why over the asking view, instead of doing
// nothing; a page with an address is opened and nothing is said.
TEST_F(LWebPageTest, HelpWithoutAnAddressSaysWhy) {
    gUnavailableViews.clear();
    LHelpSetUnavailableFunction([](const void* view) { gUnavailableViews.push_back(view); });
    const int view = 0;
    EXPECT_FALSE(LOpenHelpPage(&view, "tallion-no-such-page"));
    // The pointer must arrive unchanged, so the address of a plain int is enough to stand for a
    // view.
    EXPECT_EQ(gUnavailableViews, std::vector<const void*>{&view});
    EXPECT_EQ(LUserSettingGet<int>("Software", "HelpOpens", 0), 0)
        << "nothing opened, nothing counted";
    LHelpSetOnlineHelpPageURLFunction(OnlineAddress);
    InstallOpener();
    EXPECT_TRUE(LOpenHelpPage(&view, "tallion-no-such-page"));
    // Still one entry, the one from the refused call: the successful open added none.
    EXPECT_EQ(gUnavailableViews.size(), 1u);
    // TearDown resets the online hook but not this one.
    LHelpSetUnavailableFunction(nullptr);
}

} // namespace

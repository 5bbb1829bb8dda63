/*
 * Runs the LDropBox sign-in and its later calls against a local store whose answers the tests
 * steer with SetFaults, with a script answering for the browser. A sign-in is judged from three
 * sides: the result code, the token left in the user settings, and the requests that reached the
 * store. A new client picks up what an earlier one saved, so the settings are the state that
 * clients share, and the order of steps inside a test matters. Request counts run from the last
 * ClearLog.
 */
#include "llib/net/LDropBox.h"

#include "llib/gen/LUserSettings.h"
#include "tests/llib/net/CloudTestStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using net_test::CloudStoreTest;
using net_test::RecordingProcess;
using tallion_test::ScopedVariable;

namespace {

// xdg-open on PATH is the browser stand-in.
class LDropBoxSignInTest : public CloudStoreTest {
protected:
    void SetUp() override {
        CloudStoreTest::SetUp();
        std::string bin = Home().Path("bin");
        mkdir(bin.c_str(), 0700);
        ASSERT_EQ(symlink(net_test::PeerScript("xdg_open.py").c_str(), (bin + "/xdg-open").c_str()),
                  0);
        m_browserLog = Home().Path("browser.log");
        // The private bin directory comes first, so a search for xdg-open meets the link before an
        // installed one. The system directories stay behind it for the other programs a test
        // needs.
        m_path = std::make_unique<ScopedVariable>("PATH", (bin + ":/usr/bin:/bin").c_str());
        m_log = std::make_unique<ScopedVariable>("TALLION_TEST_BROWSER_LOG", m_browserLog.c_str());
        // Some tests expect an empty stored token after a failed sign-in, which tells something
        // only if none was there at the start.
        LUserSettingDeleteItem(kLDropBoxSection, "Token");
    }
    void TearDown() override {
        // Released by hand, in reverse order of creation, because members would otherwise be
        // destroyed only after the base tear-down has run.
        m_log.reset();
        m_path.reset();
        CloudStoreTest::TearDown();
    }

    std::string m_browserLog;
    // Held by pointer because the values are known only in SetUp, after the fixture object has
    // been constructed.
    std::unique_ptr<ScopedVariable> m_path, m_log;
};

// Reads the settings and not the client, so a test can tell a saved token from one held in memory.
// The empty default makes a missing item compare equal to "".
std::string StoredToken() {
    char token[kLFixedBufferSize];
    LUserSettingGetPassword(kLDropBoxSection, "Token", "", token);
    return token;
}

TEST_F(LDropBoxSignInTest, CodeWithVerifierGivesTheToken) {
    // The round with the secret has to come first: the other one empties the setting, and nothing
    // puts it back.
    for (bool withSecret : {true, false}) {
        if (!withSecret) {
            ASSERT_TRUE(LUserSettingSetString(kLDropBoxSection, "ClientSecret", ""));
        }
        LDropBox client;
        RecordingProcess process(20000);
        ASSERT_EQ(client.AuthorizeApplication(process, 0), kLProcessDone) << process.error;
        EXPECT_STREQ(client.GetAccessToken(), "token-1");
        EXPECT_EQ(StoredToken(), "token-1");
        // The request log is not cleared between the two rounds, so back() is used to get the
        // newest request, the one this round made.
        auto tokens = Requests("/oauth2/token");
        ASSERT_FALSE(tokens.empty());
        const std::string& body = tokens.back().body;
        EXPECT_EQ(tokens.back().host, "api");
        // The client identifies itself in the form body, so no Authorization header may be sent.
        EXPECT_EQ(tokens.back().authorization, "");
        EXPECT_EQ(tokens.back().contentType, "application/x-www-form-urlencoded");
        // rfind with position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(body.rfind("code=code-", 0), 0u) << body;
        EXPECT_NE(body.find("&grant_type=authorization_code&client_id=k4vt8wqz0hyn3ds"),
                  std::string::npos);
        EXPECT_NE(body.find("&code_verifier="), std::string::npos);
        // Works in both directions: the secret must be in the body in the first round and must be
        // absent in the second, where the verifier alone backs the code.
        EXPECT_EQ(body.find("client_secret=m2gfj5rk8sa0ecb") != std::string::npos, withSecret);
        auto pages = Requests("/oauth2/authorize");
        ASSERT_FALSE(pages.empty());
        // The expected prefix ends at the encoded colon, so the port of the loopback address is
        // left open.
        EXPECT_EQ(pages.back().query.rfind("response_type=code&client_id=k4vt8wqz0hyn3ds&"
                                           "redirect_uri=http%3A%2F%2F127.0.0.1%3A",
                                           0),
                  0u)
            << pages.back().query;
        EXPECT_NE(pages.back().query.find("&code_challenge_method=S256&token_access_type=offline"
                                          "&state="),
                  std::string::npos);
        // Both rounds expect "token-1". A token left from the first would let the second pass the
        // stored-token check without having saved anything.
        LUserSettingDeleteItem(kLDropBoxSection, "Token");
    }
}

TEST_F(LDropBoxSignInTest, WrongStateIsRefused) {
    SetFaults(R"({"wrong_state": true})");
    LDropBox client;
    RecordingProcess process(20000);
    EXPECT_EQ(client.AuthorizeApplication(process, 0), kLProcessFailed);
    EXPECT_FALSE(process.error.empty());
    EXPECT_STREQ(client.GetAccessToken(), "");
    EXPECT_EQ(StoredToken(), "");
    // The returned state has to be compared before the code is exchanged, so the store must see no
    // token request at all.
    EXPECT_TRUE(Requests("/oauth2/token").empty());
}

TEST_F(LDropBoxSignInTest, StopsWhileWaiting) {
    ScopedVariable idle("TALLION_TEST_BROWSER", "idle");
    LDropBox client;
    // A limit of 500, against 20000 in the other tests, makes the stop arrive while the client is
    // still waiting for the browser.
    RecordingProcess process(500);
    // The idle browser never comes back, and the sign-in's own limit (minutes) would
    // fail it: stopped tells the stop ended the wait.
    EXPECT_EQ(client.AuthorizeApplication(process, 0), kLProcessStopped);
    EXPECT_EQ(StoredToken(), "");
}

std::string StoredRefreshToken() {
    char token[kLFixedBufferSize];
    LUserSettingGetPassword(kLDropBoxSection, "RefreshToken", "", token);
    return token;
}

// The sign-in keeps a refresh token (encrypted, as the access token). A call that the store
// answers 401 because the access token ran out renews it once and is made again; a token
// that cannot be renewed, or a renewal whose token is refused too, fails the call after
// one renewal at most.
TEST_F(LDropBoxSignInTest, AnExpiredTokenIsRenewedOnceAndTheCallRepeated) {
    {
        // This client ends with the block. The ones built below never sign in and depend on the
        // tokens it saved.
        LDropBox client;
        RecordingProcess process(20000);
        ASSERT_EQ(client.AuthorizeApplication(process, 0), kLProcessDone) << process.error;
    }
    EXPECT_EQ(StoredRefreshToken(), "refresh-1");
    // No file of the user's holds it in clear.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Home().Path(""))) {
        if (!entry.is_regular_file() || entry.path().string().find("/store/") != std::string::npos)
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream text;
        // The whole file goes into one string, and find runs past zero bytes, so binary settings
        // files are searched to their end too.
        text << file.rdbuf();
        EXPECT_EQ(text.str().find("refresh-1"), std::string::npos) << entry.path();
    }

    // The cases build on each other. The first starts with token-1 saved: refused, renewed to
    // token-2, call repeated and accepted, so 2 account calls and 1 renewal. The second starts
    // with that token-2: refused, renewed to token-3, refused again, so the same counts but a
    // failure. The renewed token stays saved even then.
    const struct {
        const char* expired;
        LProcessResult result;
        size_t accountCalls;
        size_t renewals;
        const char* token;
    } cases[] = {
        {R"({"expired": ["token-1"]})", kLProcessDone, 2, 1, "token-2"},
        {R"({"expired": ["token-2", "token-3"]})", kLProcessFailed, 2, 1, "token-3"},
    };
    for (const auto& c : cases) {
        SetFaults(c.expired);
        // The counts below are exact, so requests of the sign-in or of the previous case must not
        // be among them.
        ClearLog();
        LDropBox client;
        RecordingProcess process(20000);
        LCloudAuthResult state = kLCloudNotAuthorized;
        EXPECT_EQ(client.TestAuthorizationStatus(process, state, 0), c.result) << c.expired;
        EXPECT_EQ(state, c.result == kLProcessDone ? kLCloudAuthorized : kLCloudNotAuthorized);
        EXPECT_EQ(Requests("/2/users/get_current_account").size(), c.accountCalls) << c.expired;
        EXPECT_EQ(Requests("/oauth2/token").size(), c.renewals) << c.expired;
        EXPECT_EQ(StoredToken(), c.token);
        if (c.result != kLProcessDone) {
            EXPECT_NE(process.error.find("expired_access_token"), std::string::npos)
                << process.error;
        }
    }

    // A file call renews the same way; without a refresh token nothing is renewed.
    SetFaults(R"({"expired": ["token-3"]})");
    ClearLog();
    LDropBox client;
    RecordingProcess process(20000);
    // Starts as true so that the false expected below must have been written by the call.
    bool exists = true;
    char revision[kLFixedBufferSize];
    EXPECT_EQ(client.GetFileState(process, "/devices.dat", exists, revision), kLProcessDone)
        << process.error;
    EXPECT_FALSE(exists);
    EXPECT_EQ(Requests("/oauth2/token").size(), 1u);
    // The renewal just made left token-4 in the settings, so this is the token the next client
    // will present.
    SetFaults(R"({"expired": ["token-4"]})");
    LUserSettingDeleteItem(kLDropBoxSection, "RefreshToken");
    ClearLog();
    // Built after the refresh token was deleted, so it cannot still hold one in memory from
    // before.
    LDropBox without;
    EXPECT_EQ(without.GetFileState(process, "/devices.dat", exists, revision), kLProcessFailed);
    EXPECT_TRUE(Requests("/oauth2/token").empty());
}

} // namespace

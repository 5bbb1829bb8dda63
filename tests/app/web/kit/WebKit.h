#pragma once
// The web test kit: the real service (the program's own service with a few test pages
// added, see WebTestPages.h) in the test's temporary home on a free loopback port, the
// records it serves seeded through the record store, an HTTP client that keeps the
// session and its token, and a headless Chromium (Browser.h).
//
//   class MyPageTest : public web_kit::WebKitTest {};
//   TEST_F(MyPageTest, Shows) {
//       SeedAccount({"a@b.jp", "secret1"});
//       ASSERT_TRUE(StartService());
//       web_kit::WebClient client(Port());
//       ASSERT_TRUE(client.LogOn("a@b.jp", "secret1"));
//       EXPECT_EQ(client.Get("main").status, 200);
//   }

#include "tests/app/web/ServiceTestSupport.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/web/WebTestClient.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace web_kit {

using web_test::Response;

struct Account {
    std::string email;
    std::string password;
    std::string displayName = "テスト ユーザー";
    bool administrator = true;
    bool enabled = true;
    // 1 administrator, 2 user, 3 view only.
    int privileges = 1;
    // Company names of the businesses the account may use.
    std::string profiles{};
    // Store the password as it is (data of an older version) instead of its hash.
    bool plainPassword = false;
};

// Writes the account through the record store (its key lower-cased).
void SeedAccount(const Account& account);
// Opens the default business (seeding its option records) and names it.
void SeedBusiness(const std::string& companyName);
// The default business named "本社", its administrator "admin@example.jp" and a view-only
// "viewer@example.jp" of it, both with the password "secret-one".
void SeedHeadOffice();

// A field of a stored account ("" when missing).
std::string AccountField(const std::string& email, const std::string& field);

// URI-encodes a form value (as the browser's encodeURIComponent).
std::string Encode(const std::string& text);
// The hidden fields of a dialog page, as its form posts them: "name=value&..." (encoded).
std::string HiddenFields(const Response& page);
// The form a browser posts from a dialog page: its hidden fields, the change
// ("name=value&..."), every other text input as the page showed it, and the button.
std::string PageForm(const Response& page, const std::string& change, const std::string& button);

// An HTTP client of one browser: it keeps the cookies it is given and the page's token,
// and sends the token and this server's Origin with every POST.
class WebClient {
public:
    // source: the loopback address to connect from (log-on limits count per address).
    explicit WebClient(int port, std::string source = "127.0.0.1");

    Response Get(const std::string& target, const std::string& extraHeaders = "");
    // body: "name=value&..." (encoded); the token is added unless withToken is false, and
    // this server's Origin unless extraHeaders name another.
    Response Post(const std::string& target, const std::string& body, bool withToken = true,
                  const std::string& extraHeaders = "");
    // The bytes Post sends (for a client that times the answer and the close itself).
    std::string PostRequest(const std::string& target, const std::string& body,
                            bool withToken = true, const std::string& extraHeaders = "") const;
    // The log-on through the real dialog: GET "logon", then its OK.
    bool LogOn(const std::string& email, const std::string& password, bool remember = false);

    std::string Cookie(const std::string& name) const;
    void SetCookie(const std::string& name, const std::string& value) { m_cookies[name] = value; }
    void ForgetCookies() { m_cookies.clear(); }
    // The session's token from the last page that carried one.
    const std::string& Token() const { return m_token; }
    std::string Origin() const;
    // How long an answer may take (20 s unless set).
    void SetReadTimeoutMs(int ms) { m_readTimeoutMs = ms; }
    // Why the last log-on failed.
    const std::string& LastError() const { return m_lastError; }

private:
    Response Exchange(const std::string& request);
    std::string CookieHeader() const;

    int m_port;
    std::string m_source;
    std::map<std::string, std::string> m_cookies;
    std::string m_token;
    std::string m_lastError;
    int m_readTimeoutMs = 20000;
};

class Browser;

// A test in a temporary home with the service of the kit.
class WebKitTest : public tallion_test::TestWithTemporaryHome {
protected:
    // Stops the service and clears the fixed clock.
    void TearDown() override;

    // Writes the web server's settings (enabled, a free port, the rate-limit exemption
    // for loopback, no start delay) and starts the service; true once it answers.
    bool StartService();
    // Starts the service with the same settings but answers as soon as a connection to its
    // port succeeds, its work at start perhaps still under way (for what a client meets
    // then); false when none did within a minute.
    bool StartServiceUntilPortAnswers();
    // Stops it by SIGTERM; its exit status.
    int StopService();
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const;
    // Everything the service logged.
    std::string ServiceLog() const;
    std::string SharedFolder() const;
    const tallion_test::ServiceProcess& Service() const { return *m_pService; }
    // The program the services this test starts from now on run (the web test service of
    // this build when empty): a benchmark sets another build's to compare the two.
    void SetServiceProgram(std::string program) { m_serviceProgram = std::move(program); }
    // The clock of the services this test starts from now on: date at time (local).
    static void FixClock(const char* date, const char* time = "09:00:00");

    // The log-on dialog in the browser, filled in and sent (the caller waits for what follows).
    bool SubmitLogOn(Browser& browser, const std::string& email, const std::string& password);
    // The log-on dialog sent, then the main page; each step asserted (call it under
    // ASSERT_NO_FATAL_FAILURE).
    void LogOnInBrowser(Browser& browser, const std::string& email,
                        const std::string& password = "secret-one");
    // The browser's screenshot as name in the home, kept (see KeepShot).
    void Shot(Browser& browser, const std::string& name);
    // The home's file name copied to $TALLION_WEB_SCREENSHOTS when that is set.
    void KeepShot(const std::string& name) const;

private:
    // The service's settings with a free port, and the service spawned on them.
    bool SpawnService();

    std::unique_ptr<tallion_test::ServiceProcess> m_pService;
    std::string m_serviceProgram;
    int m_port = 0;
};

} // namespace web_kit

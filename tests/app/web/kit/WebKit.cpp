/*
 * Supplies web tests with seeded accounts and businesses, an HTTP client and a fixture that runs
 * the service as a child process in a temporary home. The seed functions write records straight
 * into the stores, without going through the service. WebClient carries cookies and the latest
 * CSRF token from one exchange to the next, so LogOn prepares the posts that follow. The fixture
 * picks the port in SpawnService, and Url and the readiness checks rely on it, so a start must
 * come before requests. A fixed clock has to be set before that start.
 */
#include "tests/app/web/kit/WebKit.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebSecrets.h"
#include "tests/app/web/kit/Browser.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

// The web test service in this build (written by the build).
extern const char kWebTestService[];

namespace web_kit {

namespace {

using namespace std::chrono_literals;

// The value of an attribute written as name='value' after marker in html.
std::string QuotedAfter(const std::string& html, const std::string& marker) {
    // The marker must end with the opening quote: "name=csrftoken value='" before ab12' gives
    // ab12. A missing marker or closing quote gives "".
    const size_t at = html.find(marker);
    if (at == std::string::npos)
        return "";
    const size_t start = at + marker.size();
    const size_t end = html.find('\'', start);
    return end == std::string::npos ? "" : html.substr(start, end - start);
}

// The stored hash of password: Argon2 is slow by design, and a case seeds most accounts
// with the same password, so each password is hashed once in a test program ("" when the
// hash fails).
const std::string& PasswordHash(const std::string& password) {
    // References to map entries stay valid when others are added, so the returned one can be kept
    // while more passwords are hashed. A failed hash is remembered as "" and not tried again.
    static std::map<std::string, std::string> hashes;
    auto found = hashes.find(password);
    if (found == hashes.end()) {
        char hash[kLWebPasswordHashSize];
        found =
            hashes.emplace(password, LWebPasswordHash(password.c_str(), hash) ? hash : "").first;
    }
    return found->second;
}

} // namespace

std::string Encode(const std::string& text) {
    // Leaves the same characters bare as JavaScript's encodeURIComponent; the rest go byte by
    // byte, so a space becomes %20, not +, and 本 becomes %E6%9C%AC.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep isalnum within its allowed range and c >> 4 within 0 to 15, the bounds
    // of kHex.
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' ||
            c == '\'' || c == '(' || c == ')') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string HiddenFields(const Response& page) {
    // Matches just this order of attributes and this quoting, so a change in how the pages write
    // hidden inputs makes fields drop out without an error.
    static const std::regex hidden("<input name='([^']*)' id='[^']*' type=hidden value='([^']*)'");
    std::string fields;
    for (std::sregex_iterator at(page.body.begin(), page.body.end(), hidden), end; at != end; ++at)
        fields += (fields.empty() ? "" : "&") + (*at)[1].str() + "=" + Encode((*at)[2].str());
    return fields;
}

// Builds the body a browser would post after the user edited some fields: hidden fields, the
// change, the untouched text inputs and the pressed button. The change must already be encoded, as
// it is added as it stands.
std::string PageForm(const Response& page, const std::string& change, const std::string& button) {
    static const std::regex input("<input id=([0-9]+) name=[0-9]+ type=text value='([^']*)'");
    std::string form = HiddenFields(page) + "&" + change;
    for (std::sregex_iterator at(page.body.begin(), page.body.end(), input), end; at != end; ++at) {
        const std::string name = (*at)[1].str() + "=";
        // A field counts as changed only when its name starts the text or follows an &. With the
        // change "1101=x", field 101 is therefore still taken from the page, while 1101 is not
        // sent twice.
        if (change.rfind(name, 0) != 0 && change.find("&" + name) == std::string::npos)
            form += "&" + name + Encode((*at)[2].str());
    }
    return form + "&submit=" + Encode(button);
}

void SeedAccount(const Account& account) {
    LFileStoreListBase list = LWebAccountGetList();
    LRecord record;
    list.OpenAlways(record, account.email.c_str());
    record.SetString("DisplayName", account.displayName.c_str());
    // One branch is a literal and the other a string, so the result is a temporary copy, which the
    // const reference keeps alive to the end of the function.
    const std::string& hash = account.plainPassword ? "" : PasswordHash(account.password);
    // An empty hash means that a plain password was asked for or that hashing failed; in both
    // cases the record gets the password text itself.
    record.SetString("Password", hash.empty() ? account.password.c_str() : hash.c_str());
    record.SetBool("Enabled", account.enabled);
    record.SetBool("Administrator", account.administrator);
    record.SetInt("Priviligies", account.privileges);
    record.SetString("Profiles", account.profiles.c_str());
    list.Save(record);
}

void SeedHeadOffice() {
    SeedBusiness("本社");
    SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    // This account is no administrator, and its Profiles text names the business seeded above, in
    // quotes with a comma after it.
    SeedAccount({"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
}

std::string AccountField(const std::string& email, const std::string& field) {
    LFileStoreListBase list = LWebAccountGetList();
    LRecord record;
    // An unknown account gives "", the same as an absent field, so a test that expects "" cannot
    // tell the two apart.
    if (!list.Open(record, email.c_str()))
        return "";
    char value[kLFixedBufferSize];
    record.GetString(field.c_str(), "", value);
    return value;
}

void SeedBusiness(const std::string& companyName) {
    LProfile profile;
    profile.Create();
    profile.Reload();
    LFileStoreListBase misc(profile.GetDataStore(), kLListMisc);
    misc.Update(kLCompanyOptionsRecord, [&](LRecord& record) {
        record.SetString("Name", companyName.c_str());
        return true;
    });
}

// ---- the client

WebClient::WebClient(int port, std::string source) : m_port(port), m_source(std::move(source)) {}

std::string WebClient::Origin() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

// Gives a whole header line with its line end, or nothing, so that Get and PostRequest can paste
// it in either way: "Cookie: a=1; b=2".
std::string WebClient::CookieHeader() const {
    std::string header;
    for (const auto& [name, value] : m_cookies)
        header += (header.empty() ? "" : "; ") + name + "=" + value;
    return header.empty() ? "" : "Cookie: " + header + "\r\n";
}

// Get and Post both pass through here, which keeps the cookies and the token up to date whichever
// was called.
Response WebClient::Exchange(const std::string& request) {
    web_test::RawClient client;
    Response response;
    // A failed connection or send gives back a default Response and leaves the cookies and token
    // as they were.
    if (!client.Connect(m_port, m_source.c_str()) || !client.Send(request))
        return response;
    response = client.Read(m_readTimeoutMs, true);
    for (const std::string& line : response.setCookies) {
        // For "sid=abc; Path=/" equals is 3 and end is 7, so the value is the 3 characters from
        // position 4, "abc". Without a semicolon the value runs to the end of the line.
        const size_t equals = line.find('=');
        const size_t end = line.find(';');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const std::string value =
            line.substr(equals + 1, end == std::string::npos ? end : end - equals - 1);
        // This is how a server deletes a cookie; keeping it with an empty value would still send
        // its name.
        if (line.find("Max-Age=0") != std::string::npos)
            m_cookies.erase(name);
        else
            m_cookies[name] = value;
    }
    // A page without the meta tag leaves the former token in place, so posts can go on after such
    // an answer.
    const std::string token = QuotedAfter(response.body, "<meta name=csrf-token content='");
    if (!token.empty())
        m_token = token;
    return response;
}

// The target comes without its leading slash. Each extra header must bring its own line end,
// because the blank line that closes the headers follows directly.
Response WebClient::Get(const std::string& target, const std::string& extraHeaders) {
    return Exchange("GET /" + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
                    "\r\nConnection: close\r\n" + CookieHeader() + extraHeaders + "\r\n");
}

Response WebClient::Post(const std::string& target, const std::string& body, bool withToken,
                         const std::string& extraHeaders) {
    return Exchange(PostRequest(target, body, withToken, extraHeaders));
}

// Only builds the text: it sends nothing and changes no state. The token is that of the last page
// which carried one.
std::string WebClient::PostRequest(const std::string& target, const std::string& body,
                                   bool withToken, const std::string& extraHeaders) const {
    std::string content = body;
    if (withToken && !m_token.empty())
        content += (content.empty() ? "" : "&") + std::string("csrftoken=") + m_token;
    // The length is taken after the token has been added. An Origin of the client's own is sent
    // unless the extra headers bring one, so a test can put a foreign origin in its place without
    // sending two.
    return "POST /" + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
           "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(content.size()) + "\r\n" +
           (extraHeaders.find("Origin:") == std::string::npos ? "Origin: " + Origin() + "\r\n"
                                                              : "") +
           CookieHeader() + extraHeaders + "\r\n" + content;
}

bool WebClient::LogOn(const std::string& email, const std::string& password, bool remember) {
    const Response form = Get("logon");
    // The log-on form carries its token in a hidden field, not in the meta tag that Exchange
    // reads. It goes into the body by hand, and so the post below is made with withToken false.
    const std::string formToken = QuotedAfter(form.body, "name=csrftoken value='");
    if (form.status != 200 || formToken.empty()) {
        m_lastError = "the log-on page: " +
                      (form.statusLine.empty() ? std::string("no answer") : form.statusLine) +
                      "\n" + form.body;
        return false;
    }
    std::string body = "101=" + Encode(email) + "&102=" + Encode(password) +
                       "&csrftoken=" + formToken + "&onok=main&submit=" + Encode("  ログイン  ");
    if (remember)
        body += "&103=on";
    const Response answer = Post("logon", body, false);
    // A status of 200 alone does not prove the log-on; the session cookie must be held as well.
    if (answer.status != 200 || Cookie("tallion_sess").empty()) {
        m_lastError = answer.statusLine + "\n" + answer.body;
        return false;
    }
    // The token from a page that needs only the session (the main page also asks for the
    // account's right to the business, which some tests refuse on purpose).
    const Response page = Get("changepassword");
    // Get has by now stored this page's token for later posts. The status line is kept on success
    // too, so a filled m_lastError does not by itself mean a failure.
    m_lastError = page.statusLine;
    return page.status == 200;
}

std::string WebClient::Cookie(const std::string& name) const {
    auto found = m_cookies.find(name);
    return found == m_cookies.end() ? "" : found->second;
}

// ---- the service

void WebKitTest::TearDown() {
    // The service works in the temporary home, so it is stopped before the base class's TearDown
    // runs.
    if (m_pService)
        StopService();
    // The environment belongs to the whole test program; left set, the fixed time would reach
    // services started by later cases.
    unsetenv("TALLION_TEST_NOW");
    TestWithTemporaryHome::TearDown();
}

// Call this before starting the service: a process already running does not see a change to this
// environment.
void WebKitTest::FixClock(const char* date, const char* time) {
    time_t now = 0;
    LDateTime::SetDateTime(now, date, time);
    // Read by the kit's service at its start (kit/WebTestServiceMain.cpp).
    setenv("TALLION_TEST_NOW", std::to_string(now).c_str(), 1);
}

bool WebKitTest::SubmitLogOn(Browser& browser, const std::string& email,
                             const std::string& password) {
    // A CSS id selector cannot begin with a bare digit, so the first one is written as its code:
    // \31 is "1" and the space ends the escape, making "#\31 01" the id 101. This returns after
    // the click without waiting for the next page, so refused log-ons can be tested too.
    return browser.Open(Url("logon")) && browser.Type("#\\31 01", email) &&
           browser.Type("#\\31 02", password) && browser.Click("#\\35 4546");
}

void WebKitTest::LogOnInBrowser(Browser& browser, const std::string& email,
                                const std::string& password) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on unless it
    // checks HasFatalFailure.
    ASSERT_TRUE(browser.Open(Url("logon")));
    ASSERT_TRUE(browser.Type("#\\31 01", email));
    ASSERT_TRUE(browser.Type("#\\31 02", password));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"));
}

void WebKitTest::Shot(Browser& browser, const std::string& name) {
    ASSERT_TRUE(browser.Screenshot(Home().Path(name)));
    KeepShot(name);
}

void WebKitTest::KeepShot(const std::string& name) const {
    // Without the variable nothing is copied. The folder it names must exist, since copy_file does
    // not create it and this overload throws on failure.
    if (const char* keep = getenv("TALLION_WEB_SCREENSHOTS"))
        std::filesystem::copy_file(Home().Path(name), std::string(keep) + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
}

bool WebKitTest::SpawnService() {
    LUserSettingSetString("Service", "Delay", "0");
    LUserSettingSetString("WebServer", "Enabled", "1");
    LUserSettingSetString("WebServer", "RateLimitExempt", "127.0.0.1");
    // Chosen anew on each call and stored in the settings before the spawn, so that a retry from
    // StartService does not insist on the port that failed.
    m_port = net_test::FreePort();
    LUserSettingSetString("WebServer", "Port", std::to_string(m_port).c_str());
    m_pService = std::make_unique<tallion_test::ServiceProcess>();
    // A test can name another program in m_serviceProgram; otherwise the one from the build runs.
    m_pService->SetProgram(m_serviceProgram.empty() ? kWebTestService : m_serviceProgram);
    return m_pService->Spawn(Home().Root());
}

bool WebKitTest::StartService() {
    // A port found free can be taken before the service binds it (another test's server, or
    // an outgoing connection's own port): then another port, twice at most. Another test's
    // service that took it answers there too, so the one answering must serve this home's
    // own file.
    const std::string check = "servicecheck.txt";
    std::filesystem::create_directories(SharedFolder() + "/Web");
    // The home's path is the content that tells this service from another. The temporary stream
    // closes at the end of the statement, so the file is complete before the service starts.
    std::ofstream(SharedFolder() + "/Web/" + check, std::ios::binary) << Home().Root();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The order matters: the process is spawned, reports ready, accepts a connection, and only
        // then is asked for the file. The first step that fails ends the attempt.
        if (SpawnService() && m_pService->WaitReady() &&
            tallion_test::WaitUntil(
                [&] {
                    web_test::RawClient client;
                    return client.Connect(m_port);
                },
                60s) &&
            WebClient(m_port).Get(check).body == Home().Root())
            return true;
        // Also clears up after a failed spawn, so that the next attempt begins with no process
        // held.
        StopService();
    }
    return false;
}

// Returns at the first accepted connection, without WaitReady, the file check or a retry, so the
// service may still be starting up. After a time-out the process stays held until StopService or
// TearDown.
bool WebKitTest::StartServiceUntilPortAnswers() {
    if (!SpawnService())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        web_test::RawClient client;
        if (client.Connect(m_port))
            return true;
        // A millisecond between tries: the first answer is met within one.
        usleep(1000);
    }
    return false;
}

int WebKitTest::StopService() {
    // With no service held this gives -1 and does nothing, so it can be called after a start that
    // failed.
    if (!m_pService)
        return -1;
    m_pService->Signal(SIGTERM);
    // Well past the service's own 10 s bound, which a loaded machine stretches.
    const int status = m_pService->WaitExit(30s);
    m_pService.reset();
    return status;
}

std::string WebKitTest::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

std::string WebKitTest::SharedFolder() const {
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(folder);
    return folder;
}

// Joins the files of the log folder in the order readdir gives, which is not sorted, so search the
// text for a line but do not rely on order across files. A missing folder gives "".
std::string WebKitTest::ServiceLog() const {
    const std::string folder = Home().Path(".local/share/Tallion/Shared/Logs");
    std::string text;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                text += tallion_test::ReadWholeFile(folder + "/" + entry->d_name);
        closedir(directory);
    }
    return text;
}

} // namespace web_kit

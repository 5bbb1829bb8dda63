#include "llib/gen/LUserSettings.h"
#include "llib/web/LNetIPRateLimit.h"
#include "llib/web/LWebletForm.h"
#include "llib/web/LWebletScripts.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/web/WebServerFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace web_test {
namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Internet access as the web access page switches it; the test's server stays as started.
void SwitchInternetAccess(bool on) {
    LUserSettingSetString("WebServer", "PublicEnabled", on ? "1" : "0");
    LUserSettingSetString("WebServer", "TLS", on ? "1" : "0");
}

// The answer's status line to a GET sent from the given loopback address.
std::string StatusFrom(const char* from, int port) {
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, from, &address.sin_addr);
    std::string answer;
    if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        address.sin_port = htons(static_cast<uint16_t>(port));
        const std::string request =
            "GET /a.css HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        char buffer[512];
        ssize_t got = 0;
        if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            send(descriptor, request.data(), request.size(), MSG_NOSIGNAL) > 0)
            while ((got = recv(descriptor, buffer, sizeof buffer, 0)) > 0)
                answer.append(buffer, static_cast<size_t>(got));
    }
    close(descriptor);
    return answer.substr(0, answer.find("\r\n"));
}

struct RequestCase {
    const char* name;
    std::string request;
    int status;
    // The server closes after the answer.
    bool closes;
};

void RunCases(int port, const std::vector<RequestCase>& cases) {
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client;
        ASSERT_TRUE(client.Connect(port));
        ASSERT_TRUE(client.Send(c.request));
        Response response = client.Read();
        EXPECT_EQ(response.status, c.status) << response.statusLine;
        if (response.status != 0) {
            EXPECT_EQ(response.Header("x-content-type-options"), "nosniff");
        }
        if (c.closes)
            EXPECT_TRUE(client.WaitClosed(kHangMs));
        else
            EXPECT_FALSE(client.WaitClosed(150));
    }
}

TEST_F(WebServerTest, MethodsAndTargets) {
    Start();
    WriteFile("index.html", "<p>hello</p>");
    const int runsBefore = Counters().echoRuns;
    RunCases(
        m_port,
        {
            {"GET of a file stays open", Get("/index.html"), 200, false},
            {"POST to a script",
             "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\na=1", 200, true},
            {"HEAD", "HEAD /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 501, true},
            {"lower-case get", "get /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 501, true},
            {"OPTIONS", "OPTIONS * HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 501, true},
            {"PROPFIND", "PROPFIND / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 501, true},
            {"unknown method", "BREW /pot HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 501, true},
            {"target without slash", Get("index.html"), 404, true},
            {"absolute target", Get("http://127.0.0.1/index.html"), 404, true},
            {"bad percent-encoding in the path", Get("/ind%zzex.html"), 400, true},
            {"percent at the end", Get("/index.html%2"), 400, true},
            {"bad percent-encoding in the query", Get("/echo?a=%g1"), 400, true},
            {"header line without colon", Get("/index.html", "Broken header\r\n"), 400, true},
            {"blank before the colon", Get("/index.html", "Accept : */*\r\n"), 400, true},
            {"missing file keeps the connection", Get("/missing.html"), 404, false},
        });
    EXPECT_EQ(Counters().echoRuns, runsBefore + 1);
}

TEST_F(WebServerTest, BotProbesAreGreyListed) {
    Start();
    const uint8_t peer[4] = {127, 0, 0, 7};
    for (const char* path : {"/wp-admin", "/index.PHP", "/.env", "/x/y.php"}) {
        SCOPED_TRACE(path);
        gNetIPRateLimitConnections.Clear();
        RawClient client;
        ASSERT_TRUE(client.Connect(m_port, "127.0.0.7"));
        ASSERT_TRUE(client.Send(Get(path)));
        EXPECT_EQ(client.Read().status, 404);
        EXPECT_TRUE(client.WaitClosed(kHangMs));
        uint32_t shortCount = 0, longCount = 0;
        gNetIPRateLimitConnections.GetCounts(peer, shortCount, longCount);
        EXPECT_GE(shortCount, 16u);
        EXPECT_GE(longCount, 64u);
    }
}

TEST_F(WebServerTest, HeaderNamesIgnoreCase) {
    Start();
    // Lower-case names: the body length is honoured (else the body would be read as the
    // next request), the phone is recognised and "close" closes.
    Response r = Exchange(m_port, "POST /echo HTTP/1.1\r\nhost: 127.0.0.1\r\ncontent-length: 7\r\n"
                                  "user-agent: Mozilla (iPhone)\r\n\r\na=1&b=2");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "path=echo;a=1;b=2;mobile=1;post=1;body=7;cookie=;session=0");
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    WriteFile("a.css", "body{}");
    ASSERT_TRUE(client.Send(Get("/a.css", "connection: Close\r\n")));
    EXPECT_EQ(client.Read().status, 200);
    EXPECT_TRUE(client.WaitClosed(kHangMs));
    // A name sent twice answers its later value; query before body.
    r = Exchange(m_port, "POST /echo?a=q HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: c=1; c=%41b\r\n"
                         "Content-Length: 3\r\n\r\na=b");
    EXPECT_EQ(r.body, "path=echo;a=q;b=;mobile=0;post=1;body=3;cookie=Ab;session=0");
    // Cookie values are cut to 259 bytes on a whole character, before and after decoding.
    std::string encoded, plain;
    for (int i = 0; i < 100; ++i) {
        encoded += "%E3%81%82";
        plain += "あ";
    }
    r = Exchange(m_port, Get("/echo", "Cookie: c=" + encoded + "\r\n"));
    EXPECT_NE(r.body.find("cookie=" + plain.substr(0, 28 * 3) + ";"), std::string::npos) << r.body;
    r = Exchange(m_port, Get("/echo", "Cookie: c=" + plain + "\r\n"));
    EXPECT_NE(r.body.find("cookie=" + plain.substr(0, 86 * 3) + ";"), std::string::npos) << r.body;
}

TEST_F(WebServerTest, KeepAliveByVersionMethodAndScript) {
    Start([](LWebletServerSettings& s) { s.limits.keepAliveMaxRequests = 3; });
    WriteFile("a.js", "var a;");
    RunCases(
        m_port,
        {
            {"HTTP/1.0 closes", "GET /a.js HTTP/1.0\r\n\r\n", 200, true},
            {"HTTP/1.1 stays", Get("/a.js"), 200, false},
            {"POST to a file closes", "POST /a.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, true},
            {"script closes by default", Get("/echo"), 200, true},
            {"script that keeps it", Get("/echo?keep=1"), 200, false},
            {"download of known length stays", Get("/download"), 200, false},
            {"download over HTTP/1.0 closes", "GET /download HTTP/1.0\r\n\r\n", 200, true},
        });
    // At most three requests on one connection; the third says so.
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(client.Send(Get("/a.js")));
        Response r = client.Read();
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.HasHeader("connection"), i == 2);
    }
    EXPECT_TRUE(client.WaitClosed(kHangMs));
    // Pipelined requests are answered in order.
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.Send(Get("/a.js") + Get("/echo?a=2")));
    EXPECT_EQ(client.Read().body, "var a;");
    EXPECT_EQ(client.Read().body, "path=echo;a=2;b=;mobile=0;post=0;body=0;cookie=;session=0");
}

// Work a script leaves for after its answer starts only once the client has seen the
// connection end, though the script asked to keep it: when it ends tells nothing of the work.
TEST_F(WebServerTest, WorkAfterTheAnswerWaitsForTheConnectionsEnd) {
    Start();
    Counters().releaseLater.Reset();
    Counters().laterEnded.Reset();
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.Send(Get("/later?keep=1")));
    EXPECT_EQ(client.Read().body, "later");
    EXPECT_TRUE(client.WaitClosed(kHangMs));
    EXPECT_FALSE(Counters().laterEnded.IsSignaled());
    Counters().releaseLater.Set();
    EXPECT_TRUE(Counters().laterEnded.WaitSignal(kHangMs));
}

// A page of unknown length keeps the connection in chunks; the last request the connection
// allows, or a client asking to close, gets it closed after the whole page.
TEST_F(WebServerTest, PagesOfUnknownLengthKeepTheConnection) {
    Start([](LWebletServerSettings& s) { s.limits.keepAliveMaxRequests = 3; });
    const std::string expected = [] {
        std::string text;
        for (int i = 0; i < 2048; ++i)
            text += std::string(99, 'x') + "\n";
        return text + std::string(70000, 'y');
    }();
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(client.Send(Get("/page")));
        Response r = client.Read(kHangMs, true);
        EXPECT_EQ(r.status, 200);
        // The last one still tells where it ends.
        EXPECT_EQ(r.Header("transfer-encoding"), "chunked");
        EXPECT_EQ(r.Header("connection"), i < 2 ? "" : "close");
        EXPECT_EQ(r.body.size(), expected.size());
        EXPECT_TRUE(r.body == expected);
    }
    EXPECT_TRUE(client.WaitClosed(kHangMs));
    client.Close();
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.Send(Get("/page", "Connection: close\r\n")));
    Response r = client.Read(kHangMs, true);
    EXPECT_EQ(r.Header("connection"), "close");
    EXPECT_TRUE(client.WaitClosed(kHangMs));
    EXPECT_TRUE(r.body == expected);
}

TEST_F(WebServerTest, ContentLengthLimits) {
    Start();
    const int before = Counters().echoRuns;
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    std::string body(3000000, 'x');
    body.replace(0, 4, "a=1&");
    ASSERT_TRUE(
        client.Send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3000000\r\n\r\n"));
    ASSERT_TRUE(client.Send(body));
    Response r = client.Read(kHangMs);
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find(";a=1;"), std::string::npos);
    EXPECT_NE(r.body.find(";body=3000000;"), std::string::npos);
    EXPECT_EQ(Counters().echoRuns, before + 1);

    RunCases(
        m_port,
        {
            {"one byte too long",
             "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3000001\r\n\r\n", 500,
             true},
            {"repeated",
             "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1\r\n"
             "Content-Length: 1\r\n\r\nx",
             400, true},
            {"not a number", "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1x\r\n\r\n",
             400, true},
            {"negative", "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -1\r\n\r\n",
             400, true},
            {"huge",
             "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
             "99999999999999999999999\r\n\r\n",
             400, true},
            {"chunked",
             "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: "
             "chunked\r\n\r\n0\r\n\r\n",
             501, true},
        });
    EXPECT_EQ(Counters().echoRuns, before + 1);
}

TEST_F(WebServerTest, HostAllowList) {
    Start();
    WriteFile("a.css", "x");
    const std::string port = std::to_string(m_port);
    RunCases(
        m_port,
        {
            {"loopback with port", Get("/a.css"), 200, false},
            {"localhost", "GET /a.css HTTP/1.1\r\nHost: LocalHost:" + port + "\r\n\r\n", 200,
             false},
            {"configured name", "GET /a.css HTTP/1.1\r\nHost: Tallion.Test\r\n\r\n", 200, false},
            {"fully qualified name", "GET /a.css HTTP/1.1\r\nHost: testhost.example.\r\n\r\n", 200,
             false},
            {"another site", "GET /a.css HTTP/1.1\r\nHost: evil.example\r\n\r\n", 421, true},
            {"rebinding with our port", "GET /a.css HTTP/1.1\r\nHost: evil.example:1096\r\n\r\n",
             421, true},
            {"bad port", "GET /a.css HTTP/1.1\r\nHost: localhost:x\r\n\r\n", 421, true},
            {"HTTP/1.1 without Host", "GET /a.css HTTP/1.1\r\n\r\n", 400, true},
            {"two Hosts", "GET /a.css HTTP/1.1\r\nHost: localhost\r\nHost: evil.example\r\n\r\n",
             400, true},
            {"HTTP/1.0 without Host", "GET /a.css HTTP/1.0\r\n\r\n", 200, true},
        });
    // The public address and domain the routing stores name the TLS server while internet
    // access is on (WebTLSTest); this plain one never, also in the moment after the switch
    // before the TLS server replaces it.
    LUserSettingSetString("Routing", "StaticIPAddress", "203.0.113.8");
    LUserSettingSetString("Routing", "DomainName", "Shop.Example.");
    const std::string address = "GET /a.css HTTP/1.1\r\nHost: 203.0.113.8:" + port + "\r\n\r\n";
    const std::string domain = "GET /a.css HTTP/1.1\r\nHost: shop.example\r\n\r\n";
    SwitchInternetAccess(true);
    RunCases(m_port, {
                         {"stored address", address, 421, true},
                         {"stored domain", domain, 421, true},
                         {"another site still", "GET /a.css HTTP/1.1\r\nHost: evil.example\r\n\r\n",
                          421, true},
                     });
    SwitchInternetAccess(false);
    RunCases(m_port, {
                         {"stored address, access off", address, 421, true},
                         {"stored domain, access off", domain, 421, true},
                         {"loopback still", Get("/a.css"), 200, false},
                     });
}

// Plain HTTP answers only this computer's own networks: a peer beyond them reached the
// server through a forward the router still holds. A second loopback address stands for
// such a peer.
TEST_F(WebServerTest, PlainHTTPRefusesPeersOutsideTheOwnNetworks) {
    Start([](LWebletServerSettings& s) { s.strOwnNetworks = "127.0.0.1/32"; });
    WriteFile("a.css", "x");
    EXPECT_EQ(StatusFrom("127.0.0.1", m_port), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusFrom("127.0.0.2", m_port), "HTTP/1.1 403 Forbidden");
    // The interfaces' own subnets: loopback's /8 holds the second address.
    Start();
    EXPECT_EQ(StatusFrom("127.0.0.2", m_port), "HTTP/1.1 200 OK");
}

// A Japanese domain is sent by browsers in its A-label form, in any case and with a final dot
// (the stored one under TLS: WebTLSTest).
TEST_F(WebServerTest, AnInternationalisedDomainAnswersInItsALabelForm) {
    Start(
        [](LWebletServerSettings& s) { s.strAllowedHosts = "ＳＨＯＰ．請求書。ｊｐ,請求書.JP."; });
    WriteFile("a.css", "x");
    RunCases(
        m_port,
        {
            {"configured", "GET /a.css HTTP/1.1\r\nHost: xn--rovq1j9s5a.jp\r\n\r\n", 200, false},
            {"capitals, final dot", "GET /a.css HTTP/1.1\r\nHost: XN--ROVQ1J9S5A.JP.\r\n\r\n", 200,
             false},
            {"allowed", "GET /a.css HTTP/1.1\r\nHost: shop.xn--rovq1j9s5a.jp\r\n\r\n", 200, false},
            {"another", "GET /a.css HTTP/1.1\r\nHost: xn--rovq1j9s5b.jp\r\n\r\n", 421, true},
        });
}

// A Host naming a port names this server only with the port it listens on, or the public
// port the router forwards to it while internet access is on; one without a port names the
// scheme's own, which only a forward to this port reaches.
TEST_F(WebServerTest, HostPortIsTheServers) {
    Start();
    WriteFile("a.css", "x");
    const std::string own = std::to_string(m_port);
    const std::string other = std::to_string(m_port == 65535 ? 1 : m_port + 1);
    const std::string forwarded = m_port == 8443 ? "8444" : "8443";
    const auto get = [](const std::string& host) {
        return "GET /a.css HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
    };
    const std::vector<RequestCase> cases = {
        {"own port", get("127.0.0.1:" + own), 200, false},
        {"own port, name with a final dot", get("localhost.:" + own), 200, false},
        {"no port", get("localhost"), 200, false},
        {"an empty port", get("localhost:"), 200, false},
        {"another port", get("127.0.0.1:" + other), 421, true},
        {"port 0", get("127.0.0.1:0"), 421, true},
        {"past the last port", get("127.0.0.1:99999"), 421, true},
        {"six digits", get("127.0.0.1:0" + own + "0"), 421, true},
        {"a sign", get("127.0.0.1:+" + own), 421, true},
        {"two ports", get("127.0.0.1:" + own + ":" + own), 421, true},
        {"IPv6 literal with our port", get("[::1]:" + own), 421, true},
        {"IPv6 literal", get("[::1]"), 421, true},
        {"IPv6 literal cut", get("[::1:" + own), 421, true},
        {"public port, internet access off", get("127.0.0.1:" + forwarded), 421, true},
    };
    RunCases(m_port, cases);
    // While internet access is on, the public port too; never another one.
    LUserSettingSetString("WebServer", "PublicPort", forwarded.c_str());
    LUserSettingSetString("WebServer", "PublicEnabled", "1");
    RunCases(m_port, {
                         {"public port", get("127.0.0.1:" + forwarded), 200, false},
                         {"own port still", get("127.0.0.1:" + own), 200, false},
                         {"another port still", get("127.0.0.1:" + other), 421, true},
                     });
    LUserSettingSetString("WebServer", "PublicEnabled", "0");
    RunCases(m_port, {{"public port once off", get("127.0.0.1:" + forwarded), 421, true}});
}

TEST_F(WebServerTest, CapsOnLinesHeadersAndTime) {
    const auto caps = [](LWebletServerSettings& s) {
        s.limits.maxLineBytes = 1024;
        s.limits.maxHeaderLines = 8;
    };
    // The times as shipped first: a connection that stays open is seen to stay open.
    Start(caps);
    WriteFile("a.css", "x");
    // Host and seven more, then Host and eight more.
    std::string headers;
    for (int i = 0; i < 7; ++i)
        headers += "X-" + std::to_string(i) + ": y\r\n";
    RunCases(m_port, {
                         {"long request line", Get("/" + std::string(1100, 'a')), 414, true},
                         {"long header line",
                          Get("/a.css", "X: " + std::string(1100, 'a') + "\r\n"), 431, true},
                         {"eight headers", Get("/a.css", headers), 200, false},
                         {"nine headers", Get("/a.css", headers + "X-8: y\r\n"), 431, true},
                         {"line of exactly the limit",
                          Get("/a.css", "X: " + std::string(1021, 'a') + "\r\n"), 200, false},
                     });
    // An unfinished head, an unfinished body and an idle connection are closed by the
    // server, unanswered, once their time is up and not before.
    m_server.StopServer();
    Start([&caps](LWebletServerSettings& s) {
        caps(s);
        s.limits.headTimeoutMs = 400;
        s.limits.bodyTimeoutMs = 400;
        s.limits.keepAliveIdleMs = 300;
    });
    struct Timed {
        const char* name;
        std::string bytes;
        bool answerFirst;
        long long limitMs;
    };
    for (const Timed& t : std::vector<Timed>{
             {"head", "GET /a.css HTTP/1.1\r\nHost: 127.0.0.1\r\n", false, 400},
             {"body", "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n\r\nab",
              false, 400},
             {"idle", Get("/a.css"), true, 300}}) {
        SCOPED_TRACE(t.name);
        // Started before the server's count can start.
        const auto start = Clock::now();
        RawClient client;
        ASSERT_TRUE(client.Connect(m_port));
        ASSERT_TRUE(client.Send(t.bytes));
        if (t.answerFirst) {
            EXPECT_EQ(client.Read(kHangMs).status, 200);
        }
        EXPECT_TRUE(client.WaitClosed(kHangMs));
        EXPECT_EQ(client.Unread(), "");
        // Less one for the server's whole milliseconds.
        EXPECT_GE(MsSince(start), t.limitMs - 1);
    }
}

// A client that sends its head one byte every 50 ms, for minutes: each piece is in time,
// the head as a whole is not.
class Dripper {
public:
    explicit Dripper(RawClient& client)
        : m_client(client), m_thread([this] {
              const std::string request =
                  Get("/a.css", "X-Padding: " + std::string(4000, 'p') + "\r\n");
              for (char c : request) {
                  if (!m_client.Send(std::string(1, c)))
                      return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
              sentAll = true;
          }) {}
    // A shut socket ends the sending.
    ~Dripper() {
        shutdown(m_client.Descriptor(), SHUT_RDWR);
        m_thread.join();
    }
    std::atomic<bool> sentAll{false};

private:
    RawClient& m_client;
    std::thread m_thread;
};

TEST_F(WebServerTest, SlowDripClientIsClosedWhileOthersAreServed) {
    WriteFile("a.css", "x");
    {
        // With a head time of an hour, others are answered while the drip is still open and
        // unanswered: its connection does not hold them up.
        Start([](LWebletServerSettings& s) { s.limits.headTimeoutMs = 3600000; });
        RawClient drip;
        ASSERT_TRUE(drip.Connect(m_port));
        Dripper dripper(drip);
        for (int i = 0; i < 5; ++i) {
            RawClient other;
            ASSERT_TRUE(other.Connect(m_port));
            ASSERT_TRUE(other.Send(Get("/a.css")));
            EXPECT_EQ(other.Read(kHangMs).status, 200);
            pollfd entry = {drip.Descriptor(), POLLIN, 0};
            EXPECT_EQ(poll(&entry, 1, 0), 0) << "the drip is open and unanswered";
        }
    }
    // With a head time of 600 ms, the drip is closed unanswered once it is up, long before
    // its head is whole.
    m_server.StopServer();
    Start([](LWebletServerSettings& s) { s.limits.headTimeoutMs = 600; });
    const auto start = Clock::now();
    RawClient drip;
    ASSERT_TRUE(drip.Connect(m_port));
    Dripper dripper(drip);
    EXPECT_TRUE(drip.WaitClosed(kHangMs));
    EXPECT_FALSE(dripper.sentAll);
    EXPECT_EQ(drip.Unread(), "");
    EXPECT_GE(MsSince(start), 600 - 1);
}

TEST_F(WebServerTest, ConnectionsAtOnceInAllAndPerAddress) {
    Start([](LWebletServerSettings& s) {
        s.limits.maxConnections = 4;
        s.limits.maxConnectionsPerAddress = 2;
        s.strRateLimitExempt = "127.0.0.9";
    });
    WriteFile("a.css", "x");
    // Two idle connections from one address; the third is refused with 503.
    RawClient a, b, c;
    ASSERT_TRUE(a.Connect(m_port, "127.0.0.8"));
    ASSERT_TRUE(b.Connect(m_port, "127.0.0.8"));
    ASSERT_TRUE(WaitUntil([&] { return m_server.GetConnectionCount() >= 2; })) << "two connections";
    ASSERT_TRUE(c.Connect(m_port, "127.0.0.8"));
    EXPECT_EQ(c.Read().status, 503);
    EXPECT_TRUE(c.WaitClosed(kHangMs));
    // The exempt address is not held to two, but to four in all.
    RawClient d, e, f;
    ASSERT_TRUE(d.Connect(m_port, "127.0.0.9"));
    ASSERT_TRUE(e.Connect(m_port, "127.0.0.9"));
    ASSERT_TRUE(WaitUntil([&] { return m_server.GetConnectionCount() >= 4; }))
        << "four connections";
    EXPECT_EQ(m_server.GetConnectionCount(), 4u);
    ASSERT_TRUE(f.Connect(m_port, "127.0.0.9"));
    EXPECT_EQ(f.Read().status, 503);
    // A closed connection frees its place.
    a.Close();
    ASSERT_TRUE(WaitUntil([&] { return m_server.GetConnectionCount() <= 3; })) << "a place freed";
    EXPECT_EQ(Exchange(m_port, Get("/a.css"), "127.0.0.8").status, 200);
}

TEST_F(WebServerTest, ConnectionFloodIsClosedUnanswered) {
    Start([](LWebletServerSettings& s) { s.strRateLimitExempt = "127.0.0.11"; });
    WriteFile("a.css", "x");
    for (int i = 1; i <= 75; ++i) {
        RawClient client;
        ASSERT_TRUE(client.Connect(m_port, "127.0.0.10"));
        client.Close();
    }
    RawClient refused;
    ASSERT_TRUE(refused.Connect(m_port, "127.0.0.10"));
    refused.Send(Get("/a.css"));
    Response r = refused.Read(2000);
    EXPECT_EQ(r.status, 0);
    // The exempt address goes on.
    for (int i = 1; i <= 100; ++i) {
        RawClient client;
        ASSERT_TRUE(client.Connect(m_port, "127.0.0.11"));
    }
    EXPECT_EQ(Exchange(m_port, Get("/a.css"), "127.0.0.11").status, 200);
}

TEST_F(WebServerTest, ScriptTableAnswersOncePerPathAndRefusesGetForChanges) {
    Start();
    const size_t count = LWebletGetScriptCount();
    // A second registration of every path adds nothing (a restart of the web server).
    InstallTestScripts();
    EXPECT_FALSE(LWebletInstallScript(
        "echo", [](LWebletForm&) {}, true));
    EXPECT_FALSE(LWebletInstallScript(
        "logon", [](LWebletForm&) {}, true, kLWebletScriptLibrary));
    EXPECT_EQ(LWebletGetScriptCount(), count);
    for (int restart = 0; restart < 3; ++restart) {
        m_server.StopServer();
        Start();
    }
    EXPECT_EQ(LWebletGetScriptCount(), count);
    EXPECT_EQ(Exchange(m_port, Get("/logon")).body, "application");
    const int changes = Counters().changeRuns;
    RunCases(m_port, {
                         {"GET of a state change", Get("/change"), 405, true},
                         {"POST of a state change",
                          "POST /change HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 200, true},
                         {"a script path as a folder", Get("/echo/x"), 404, false},
                         {"a script in a folder", Get("/dir/echo"), 200, true},
                         {"a script path with NUL", Get("/echo%00"), 404, true},
                     });
    EXPECT_EQ(Counters().changeRuns, changes + 1);
    Response r = Exchange(m_port, Get("/change"));
    EXPECT_EQ(r.Header("allow"), "POST");
}

TEST_F(WebServerTest, PrintsBeyondTheOutputBuffer) {
    Start();
    Response r = Exchange(m_port, Get("/big"));
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.body.size(), 2048u * 100 + 70000);
    EXPECT_EQ(r.body.substr(0, 100), std::string(99, 'x') + "\n");
    EXPECT_EQ(r.body.substr(r.body.size() - 10), std::string(10, 'y'));
}

TEST_F(WebServerTest, DownloadNameIsOneCleanHeaderLine) {
    Start();
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.Send(Get("/download")));
    Response r = client.Read();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "%PDF-1.4 test");
    EXPECT_FALSE(r.HasHeader("set-cookie"));
    EXPECT_EQ(r.Header("content-disposition"),
              "attachment; filename=\"請求書Set-Cookie: x=12.pdf\"; "
              "filename*=UTF-8''%E8%AB%8B%E6%B1%82%E6%9B%B8Set-Cookie%3A%20x%3D12.pdf");
    EXPECT_EQ(r.Header("x-content-type-options"), "nosniff");
}

class NotifyingServer : public LWebletServer {
public:
    ~NotifyingServer() override { StopServer(); }
    std::atomic<int> listening{0};

protected:
    void Listening() override { ++listening; }
};

TEST_F(WebServerTest, BindConflictListeningAndUpdate) {
    Start();
    NotifyingServer second;
    LWebletServerSettings settings;
    settings.port = static_cast<uint16_t>(m_port);
    // The port is taken: reported, and tried again later while the first keeps it.
    ASSERT_TRUE(second.UpdateServerUnsecure(settings, true));
    EXPECT_TRUE(WaitUntil([&] { return second.HasBindConflict(); })) << "the conflict";
    EXPECT_FALSE(second.IsListening());
    EXPECT_EQ(second.listening, 0);
    // Another port: listening, and the derived server hears of it.
    settings.port = 0;
    ASSERT_TRUE(second.UpdateServerUnsecure(settings, true));
    EXPECT_TRUE(second.WaitListening(kHangMs));
    EXPECT_FALSE(second.HasBindConflict());
    EXPECT_EQ(second.listening, 1);
    // Switched off: stopped.
    EXPECT_FALSE(second.UpdateServerUnsecure(settings, false));
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(Exchange(m_port, Get("/missing.css")).status, 404);
}

class CountingSessions : public LWebletSessionSteps {
public:
    bool LoadSession(LWebletForm& form, const char* id) override {
        ++loads;
        if (strcmp(id, "good") != 0)
            return false;
        form.pSession = reinterpret_cast<LWebletSessionDataFileBased*>(this);
        return true;
    }
    void FlushSession(LWebletForm& form) override {
        ++flushes;
        form.pSession = nullptr;
    }
    std::atomic<int> loads{0};
    std::atomic<int> flushes{0};
};

TEST_F(WebServerTest, SessionLookupsAreLimitedPerAddress) {
    CountingSessions sessions;
    LWebletSetSessionSteps(&sessions);
    Start();
    const uint8_t peer[4] = {127, 0, 0, 12};
    // A valid session white-lists the address.
    Response r = Exchange(m_port, Get("/echo", "Cookie: tallion_sess=good\r\n"), "127.0.0.12");
    EXPECT_NE(r.body.find("session=1"), std::string::npos);
    // The session is written back after the answer went out.
    EXPECT_TRUE(WaitUntil([&] { return sessions.flushes > 0; })) << "the write-back";
    EXPECT_EQ(sessions.flushes, 1);
    EXPECT_TRUE(gNetIPRateLimitSessions.IsWhiteListed(peer));
    EXPECT_TRUE(gNetIPRateLimitConnections.IsWhiteListed(peer));
    // 36 failed look-ups from another address: the next is not tried and answers late.
    const uint8_t other[4] = {127, 0, 0, 13};
    for (int i = 0; i < 36; ++i)
        gNetIPRateLimitSessions.IncrementCount(other);
    const int loads = sessions.loads;
    auto start = Clock::now();
    r = Exchange(m_port, Get("/echo", "Cookie: tallion_sess=good\r\n"), "127.0.0.13");
    EXPECT_GE(MsSince(start), 500);
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("session=0"), std::string::npos);
    EXPECT_EQ(sessions.loads, loads);
    LWebletSetSessionSteps(nullptr);
}

TEST_F(WebServerTest, StopIsBounded) {
    // Idle connections would stay for hours: only the stop closes them.
    Start([](LWebletServerSettings& s) {
        s.limits.stopTimeoutMs = 300;
        s.limits.keepAliveIdleMs = 3600000;
    });
    WriteFile("a.css", "x");
    // Idle keep-alive connections end at once on a stop.
    RawClient idle;
    ASSERT_TRUE(idle.Connect(m_port));
    ASSERT_TRUE(idle.Send(Get("/a.css")));
    EXPECT_EQ(idle.Read().status, 200);
    RawClient blocked;
    ASSERT_TRUE(blocked.Connect(m_port));
    // (Other tests of the same run may have run the script before.)
    const int blockingRuns = Counters().blockingRuns;
    ASSERT_TRUE(blocked.Send(Get("/blocking")));
    ASSERT_TRUE(WaitUntil([&] { return Counters().blockingRuns != blockingRuns; }))
        << "the blocking script";
    // The stop gives up on the script, which waits for its release.
    EXPECT_FALSE(m_server.StopServer());
    EXPECT_TRUE(idle.WaitClosed(kHangMs));
    EXPECT_EQ(idle.Unread(), "");
    // The script that did not look ends on its own later; nothing more is sent once the
    // stop was asked for.
    Counters().releaseBlocking.Set();
    EXPECT_TRUE(Counters().blockingEnded.WaitSignal(kHangMs)) << "the blocking script's end";
    EXPECT_TRUE(blocked.WaitClosed(kHangMs));
    Counters().releaseBlocking.Reset();
}

TEST_F(WebServerTest, ListensOnTheConfiguredAddressOnly) {
    Start();
    WriteFile("a.css", "x");
    // Bound to 127.0.0.1: another loopback address of this computer is not served.
    EXPECT_EQ(Exchange(m_port, Get("/a.css")).status, 200);
    {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
        EXPECT_NE(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
    }
    m_server.StopServer();
    Start([](LWebletServerSettings& s) { strcpy(s.szListenAddress, "0.0.0.0"); });
    {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
        EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(s);
    }
    // Anything but a dotted address is refused before a thread starts.
    m_server.StopServer();
    LWebletServerSettings bad;
    strcpy(bad.szListenAddress, "localhost");
    EXPECT_FALSE(m_server.StartServer(bad));
}

TEST_F(WebServerTest, SettingsFromTheUserSettings) {
    LWebletServerSettings settings;
    settings.ReadUserSettings();
    EXPECT_STREQ(settings.szListenAddress, "127.0.0.1");
    EXPECT_TRUE(std::string(settings.szWebFolder).ends_with("/Web"));
    EXPECT_TRUE(std::string(settings.szResourcesWebFolder).ends_with("/web"));
    EXPECT_STREQ(settings.strRateLimitExempt.c_str(), "");
    EXPECT_FALSE(settings.bTLS);
    EXPECT_TRUE(std::string(settings.szCertificateFile).ends_with("/Tallion/web-tls.crt"));
    EXPECT_TRUE(std::string(settings.szKeyFile).ends_with("/Tallion/web-tls.key"));
    LUserSettingSetString("WebServer", "TLS", "1");
    LUserSettingSetString("WebServer", "ListenAddress", "0.0.0.0");
    LUserSettingSetString("WebServer", "AllowedHosts", "shop.example, office");
    LUserSettingSetString("WebServer", "RateLimitExempt", "127.0.0.1");
    LUserSettingSetString("Routing", "StaticIPAddress", "203.0.113.5");
    LUserSettingSetString("Routing", "DomainName", "tallion.example.jp");
    settings.ReadUserSettings();
    EXPECT_STREQ(settings.szListenAddress, "0.0.0.0");
    // The public address and domain only while internet access is on.
    EXPECT_STREQ(settings.strAllowedHosts.c_str(), "shop.example, office");
    EXPECT_STREQ(settings.strRateLimitExempt.c_str(), "127.0.0.1");
    EXPECT_TRUE(settings.bTLS);
    EXPECT_EQ(settings.port, LWebletServerSettings::kDefaultPort);
    LUserSettingSetString("WebServer", "PublicEnabled", "1");
    settings.ReadUserSettings();
    EXPECT_STREQ(settings.strAllowedHosts.c_str(),
                 "shop.example, office,203.0.113.5,tallion.example.jp");
    // Off, and a mapping still recorded: TLS all the same, until it is gone.
    SwitchInternetAccess(false);
    LUserSettingSetString("Routing", "MappedPort", "18080");
    settings.ReadUserSettings();
    EXPECT_TRUE(settings.bTLS);
    LUserSettingDeleteItem("Routing", "MappedPort");
    settings.ReadUserSettings();
    EXPECT_FALSE(settings.bTLS);
}

TEST_F(WebServerTest, ExpectContinueGetsLeaveAtOnce) {
    Start();
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.Send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n"
                            "Expect: 100-continue\r\n\r\n"));
    // The body is sent only once the interim answer came.
    Response interim = client.Read(kHangMs);
    EXPECT_EQ(interim.status, 100);
    ASSERT_TRUE(client.Send("a=5"));
    EXPECT_EQ(client.Read().body, "path=echo;a=5;b=;mobile=0;post=1;body=3;cookie=;session=0");
}

// Set in the child that runs in a network namespace of its own.
constexpr const char* kNamespaceChild = "TALLION_TEST_WEB_NETNS";

// This computer's address changes while the server runs (a new lease): the new address
// answers at once and the old one no more. The server runs in a child in a network namespace
// of its own, where the test may change the addresses.
TEST_F(WebServerTest, LocalNamesFollowTheAddressesWhileTheServerRuns) {
    if (tallion_test::CommandOutput("unshare -rn true 2>&1; echo $?") != "0\n")
        GTEST_SKIP() << "needs unprivileged network namespaces";
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.push_back(*e);
    variables.push_back(std::string(kNamespaceChild) + "=1");
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string unshare = "/usr/bin/unshare", flags = "-rn";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=WebServerInANamespace.*";
    char* argv[] = {unshare.data(), flags.data(), self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, unshare.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
}

class WebServerInANamespace : public WebServerTest {
protected:
    void SetUp() override {
        if (!getenv(kNamespaceChild))
            GTEST_SKIP() << "run by LocalNamesFollowTheAddressesWhileTheServerRuns";
        WebServerTest::SetUp();
    }
};

TEST_F(WebServerInANamespace, AddressesChangeWhileTheServerRuns) {
    ASSERT_EQ(system("ip link set lo up"), 0);
    Start();
    WriteFile("a.css", "x");
    const std::string port = std::to_string(m_port);
    const auto status = [&](const char* host) {
        return Exchange(m_port, "GET /a.css HTTP/1.1\r\nHost: " + std::string(host) + ":" + port +
                                    "\r\n\r\n")
            .status;
    };
    EXPECT_EQ(status("10.9.8.7"), 421);
    // The new lease.
    ASSERT_EQ(system("ip addr add 10.9.8.7/24 dev lo"), 0);
    EXPECT_EQ(status("10.9.8.7"), 200);
    ASSERT_EQ(system("ip addr add 10.9.9.8/24 dev lo && ip addr del 10.9.8.7/24 dev lo"), 0);
    EXPECT_EQ(status("10.9.9.8"), 200);
    EXPECT_EQ(status("10.9.8.7"), 421);
}

} // namespace
} // namespace web_test

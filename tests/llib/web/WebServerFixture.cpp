/*
 * Runs a real web server in the test process and gives it small scripts whose effects a test can
 * check. Scripts run for the server's requests and report through the shared Counters() object:
 * they raise run counts, wait on release signals and set ended signals, while the test reads the
 * counts and sets the signals from its side. SetUp prepares the folders and clears the rate
 * counts, Start brings the server up and fills m_port, and TearDown stops it before the temporary
 * home goes.
 */
#include "tests/llib/web/WebServerFixture.h"

#include "llib/net/LIPAddress.h"
#include "llib/web/LNetIPRateLimit.h"
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletScripts.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace web_test {

namespace {

// Writes a complete answer holding text.
void Answer(LWebletForm& form, const std::string& text, bool keepAlive = false) {
    // The length is counted from text but the body is printed up to the first NUL, so text must
    // hold none.
    wfprintf(form,
             "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nContent-Type: text/plain\r\n"
             "X-Content-Type-Options: nosniff\r\n%s\r\n%s",
             text.size(), keepAlive ? "" : "Connection: close\r\n", text.c_str());
    // The flag has to agree with the header just printed: "Connection: close" is left out exactly
    // when the connection may stay.
    form.bKeepAlive = keepAlive;
}

void EchoScript(LWebletForm& form) {
    // Counted before the answer goes out, so a client that has read the answer also sees the
    // raised count.
    ++Counters().echoRuns;
    std::string text = std::string("path=") + form.szScriptPath + ";a=" + form.GetParm("a") +
                       ";b=" + form.GetParm("b") + ";mobile=" + (form.bMobile ? "1" : "0") +
                       ";post=" + (form.bPost ? "1" : "0") +
                       ";body=" + std::to_string(form.strBody.GetLength()) +
                       ";cookie=" + form.GetCookie("c") + ";session=" + (form.pSession ? "1" : "0");
    Answer(form, text, form.GetParm("keep")[0] == '1');
}

void ChangeScript(LWebletForm& form) {
    ++Counters().changeRuns;
    Answer(form, "changed");
}

void LogonLibrary(LWebletForm& form) {
    ++Counters().logonLibraryRuns;
    Answer(form, "library");
}

void LogonApplication(LWebletForm& form) {
    ++Counters().logonApplicationRuns;
    Answer(form, "application");
}

// 200 KiB through many small prints and one large one: more than the output buffer.
void BigScript(LWebletForm& form) {
    const size_t lines = 2048;
    const std::string line(99, 'x');
    const std::string large(70000, 'y');
    // The length must match what follows: 2048 lines of 99 characters and a newline are 204800
    // bytes, and with the 70000 of the large print 274800.
    wfprintf(form, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
             lines * 100 + large.size());
    for (size_t i = 0; i < lines; ++i)
        wfprintf(form, "%s\n", line.c_str());
    wfprintf(form, "%s", large.c_str());
}

// The same bytes as a page of unknown length: chunked while the connection may stay.
void PageScript(LWebletForm& form) {
    // No length is given here, so the 274800 bytes below have to be delimited by chunks or by the
    // close.
    WLWriteAnswerHead(form, "200 OK", "text/plain");
    const std::string line(99, 'x');
    for (size_t i = 0; i < 2048; ++i)
        wfprintf(form, "%s\n", line.c_str());
    const std::string large(70000, 'y');
    form.Write(large.data(), large.size());
}

// Ignores stop requests until released: a script that does not look.
void BlockingScript(LWebletForm& form) {
    ++Counters().blockingRuns;
    // The result is not looked at: after the time-out the script answers "late" just as after a
    // release, so a forgotten release cannot block it for good.
    Counters().releaseBlocking.WaitSignal(10000);
    Answer(form, "late");
    Counters().blockingEnded.Set();
}

// Answers, keeping the connection when asked ("keep=1"), and leaves work for after the
// answer that holds the connection's thread until the test releases it.
void LaterScript(LWebletForm& form) {
    Answer(form, "later", form.GetParm("keep")[0] == '1');
    form.AfterAnswer([] {
        // Twice kHangMs, so that this wait outlasts a test's own wait of kHangMs and does not end
        // by itself while the test is still looking.
        Counters().releaseLater.WaitSignal(2 * kHangMs);
        Counters().laterEnded.Set();
    });
}

// A download whose name comes from a key holding CR LF, a quote and a backslash.
void DownloadScript(LWebletForm& form) {
    static const char kData[] = "%PDF-1.4 test";
    // sizeof counts the closing NUL, so one is taken off and 13 bytes are served.
    LWebletServeBuffer(form, kData, sizeof kData - 1, "application/pdf",
                       "請求書\r\nSet-Cookie: x=\"1\\2\".pdf", false);
}

void FullPathScript(LWebletForm& form) {
    // fullPath is a plain string without a lock, so a test sets it before sending the request.
    LWebletServeFile(form, nullptr, Counters().fullPath.c_str());
}

} // namespace

bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
    // done is asked before the clock, so a condition that comes true during the last sleep still
    // counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

ScriptCounters& Counters() {
    // Built on first use and shared by all tests of the process. Nothing here resets it, so a test
    // compares counts with those it read at its start.
    static ScriptCounters counters;
    return counters;
}

void InstallTestScripts() {
    static std::once_flag once;
    std::call_once(once, [] {
        LWebletInstallScript("echo", EchoScript, true);
        LWebletInstallScript("dir/echo", EchoScript, true);
        LWebletInstallScript("change", ChangeScript, true, kLWebletScriptChangesState);
        LWebletInstallScript("big", BigScript, false);
        LWebletInstallScript("page", PageScript, false);
        LWebletInstallScript("blocking", BlockingScript, false);
        LWebletInstallScript("later", LaterScript, false);
        LWebletInstallScript("download", DownloadScript, false);
        LWebletInstallScript("fullpath", FullPathScript, false);
        // Both entries are named "logon" and differ in the library flag; their separate counters
        // tell a test which one ran.
        LWebletInstallScript("logon", LogonLibrary, true, kLWebletScriptLibrary);
        LWebletInstallScript("logon", LogonApplication, true);
    });
}

void WebServerTest::SetUp() {
    // The base goes first because Home() is used below.
    TestWithTemporaryHome::SetUp();
    InstallTestScripts();
    LIPSetLocalFQDN("testhost.example");
    // The rate counts outlive a single test, so connections made by earlier tests would otherwise
    // count against this one.
    gNetIPRateLimitConnections.Clear();
    gNetIPRateLimitSessions.Clear();
    m_dataWeb = Home().Path("data-web");
    m_shippedWeb = Home().Path("shipped-web");
    std::filesystem::create_directories(m_dataWeb);
    std::filesystem::create_directories(m_shippedWeb);
}

void WebServerTest::TearDown() {
    // The server reads from folders inside the temporary home, so it stops before the base class
    // tears that down.
    m_server.StopServer();
    TestWithTemporaryHome::TearDown();
}

void WebServerTest::Start(const std::function<void(LWebletServerSettings&)>& change) {
    LWebletServerSettings settings;
    // Port 0 lets the system choose a free port, which is why the real one is asked for only after
    // WaitListening.
    settings.port = 0;
    snprintf(settings.szWebFolder, sizeof settings.szWebFolder, "%s", m_dataWeb.c_str());
    snprintf(settings.szResourcesWebFolder, sizeof settings.szResourcesWebFolder, "%s",
             m_shippedWeb.c_str());
    settings.strAllowedHosts = "tallion.test";
    if (change)
        change(settings);
    // A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_TRUE(m_server.StartServer(settings));
    ASSERT_TRUE(m_server.WaitListening(kHangMs));
    m_port = m_server.GetListeningPort();
    ASSERT_NE(m_port, 0);
}

void WebServerTest::WriteFile(const std::string& relative, const std::string& content,
                              bool shipped) {
    std::filesystem::path path = (shipped ? m_shippedWeb : m_dataWeb) + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << content;
}

} // namespace web_test

/*
 * Tests how static files are answered and how request data reaches the log, first by calling the
 * weblet functions directly and then over HTTP. The direct tests run tables of inputs through the
 * validator, range, MIME type, path, file name and log escaping functions. StaticFileTest starts a
 * server, fills its web folders and sends real requests, so the same rules are seen again as
 * status, headers and body. LogLines hooks into the global log for as long as it lives; the last
 * two tests use it to check that a request leaves one warning and no raw control characters.
 */
#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/web/LNetIPRateLimit.h"
#include "llib/web/LWebAccountPages.h"
#include "llib/web/LWebletLog.h"
#include "llib/web/LWebletScripts.h"
#include "tests/llib/web/WebServerFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace web_test {
namespace {

TEST(WebletValidators, ETagAndLastModified) {
    struct Case {
        time_t modified;
        uint64_t size;
        const char* eTag;
        const char* lastModified;
    };
    // All four tags fit one pattern: the time modulo 10,000,000 in hex, then the size in hex.
    // 1700012345 leaves 12345, which is 3039, and 1234 is 4d2, giving 30394d2; 1700000000 leaves
    // 0, giving 04d2.
    for (const Case& c : std::vector<Case>{
             {1700012345, 1234, "30394d2", "Wed, 15 Nov 2023 01:39:05 GMT"},
             {1700000000, 1234, "04d2", "Tue, 14 Nov 2023 22:13:20 GMT"},
             // The real year, also outside 2000-2099.
             {946684799, 0, "66007f0", "Fri, 31 Dec 1999 23:59:59 GMT"},
             {4102444800, 16, "254e0010", "Fri, 01 Jan 2100 00:00:00 GMT"},
         }) {
        char lastModified[40], eTag[32];
        // Empty validators stand for a request without either header: the file counts as modified,
        // and both output strings are still filled for the answer's headers.
        EXPECT_TRUE(LWebletIsFileModified(c.modified, c.size, "", "", lastModified, eTag));
        EXPECT_STREQ(eTag, c.eTag);
        EXPECT_STREQ(lastModified, c.lastModified);
    }
    // False means the client's copy is still good. The first call finds the tag as the second
    // entry of a list, after a weak one; in the second, an unmatched tag makes the equal date
    // count for nothing.
    char lastModified[40], eTag[32];
    // The ETag wins over a differing date; the date alone compares ignoring case.
    EXPECT_FALSE(LWebletIsFileModified(1700012345, 1234, "W/\"x\", \"30394d2\"",
                                       "Mon, 01 Jan 2001 00:00:00 GMT", lastModified, eTag));
    EXPECT_TRUE(LWebletIsFileModified(1700012345, 1234, "\"other\"",
                                      "Wed, 15 Nov 2023 01:39:05 GMT", lastModified, eTag));
    EXPECT_FALSE(LWebletIsFileModified(1700012345, 1234, "", "WED, 15 NOV 2023 01:39:05 gmt",
                                       lastModified, eTag));
}

TEST(WebletValidators, Ranges) {
    struct Case {
        const char* range;
        uint64_t size;
        int status;
        uint64_t start;
        uint64_t count;
    };
    // 206 serves a part, 416 refuses a range that selects no byte, and 200 ignores a header that
    // can't be read, including a number too big for 64 bits. An end past the file is clipped:
    // 100-999 of 300 bytes gives 300 - 100 = 200. A suffix longer than the file gives all of it,
    // still as 206, and of several ranges just the first is served.
    for (const Case& c : std::vector<Case>{
             {"bytes=-500", 300, 206, 0, 300},
             {"bytes=-100", 300, 206, 200, 100},
             {"bytes=200-100", 300, 416, 0, 0},
             {"bytes=300-", 300, 416, 0, 0},
             {"bytes=0-", 0, 416, 0, 0},
             {"bytes=-5", 0, 416, 0, 0},
             {"bytes=-0", 300, 416, 0, 0},
             {"bytes=100-999", 300, 206, 100, 200},
             {"bytes=5-5", 300, 206, 5, 1},
             {"bytes=0-9, 20-29", 300, 206, 0, 10},
             {"bytes=", 300, 200, 0, 300},
             {"bytes=abc", 300, 200, 0, 300},
             {"bytes=99999999999999999999999-", 300, 200, 0, 300},
             {"none", 300, 200, 0, 300},
         }) {
        SCOPED_TRACE(c.range);
        // No row expects 99, so an output the function leaves unset shows up as a failure.
        uint64_t start = 99, count = 99;
        EXPECT_EQ(LWebletParseRange(c.range, c.size, start, count), c.status);
        // After a 416 there is nothing to send, so start and count are left unchecked.
        if (c.status != 416) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(count, c.count);
        }
    }
}

TEST(WebletValidators, MIMETypes) {
    struct Case {
        const char* path;
        const char* type;
        int maxAge;
        bool inlineFlag;
    };
    // The last extension decides, whatever its case, and a dot in a folder name is no extension:
    // dir.css/file gets the same fallback as noext, a download that is not cached.
    for (const Case& c : std::vector<Case>{
             {"report.pdf", "application/pdf", 0, false},
             {"img/logo.PNG", "image/png", 14400, true},
             {"a.JS", "text/javascript", 3600, true},
             {"page.html", "text/html", 3600, true},
             {"a.tar.gz", "application/octet-stream", 0, false},
             {"noext", "application/octet-stream", 0, false},
             {"dir.css/file", "application/octet-stream", 0, false},
         }) {
        int maxAge = -1;
        // Starts as the opposite of the expected flag, so that the check passes only if the
        // function really sets it.
        bool inlineFlag = !c.inlineFlag;
        EXPECT_STREQ(LWebletGetMIMEType(c.path, maxAge, inlineFlag), c.type) << c.path;
        EXPECT_EQ(maxAge, c.maxAge) << c.path;
        EXPECT_EQ(inlineFlag, c.inlineFlag) << c.path;
    }
}

TEST(WebletValidators, ServablePathsAndNames) {
    // Two dots are refused only as a whole path part, so a..b is a normal name.
    for (const char* good : {"a.css", "img/logo.png", "日本語.html", "a..b"})
        EXPECT_TRUE(LWebletIsServablePath(good)) << good;
    // An empty part, a part starting with a dot, a backslash or a control character is enough to
    // refuse the whole path, wherever it stands.
    for (const char* bad : {"", "/a", "a/", "a//b", ".", "..", "../a", "a/../b", ".hidden",
                            "img/.git/x", "a\\b", "a\rb", "a\x7f"})
        EXPECT_FALSE(LWebletIsServablePath(bad)) << bad;

    char name[kLFixedBufferSize];
    // The folder, the line break and the quotes go, as they could end the quoted file name or
    // start a header of their own; the semicolon is harmless inside quotes and stays. A backslash
    // separates folders just as a slash does.
    LWebletDispositionName("docs/x\r\nSet-Cookie: a=\"b\";.pdf", name);
    EXPECT_STREQ(name, "xSet-Cookie: a=b;.pdf");
    LWebletDispositionName("a\\b\\c.pdf", name);
    EXPECT_STREQ(name, "c.pdf");
    // 100 characters make 300 bytes, more than the buffer takes. The cut has to fall between
    // characters, hence a multiple of three.
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "請";
    LWebletDispositionName(longName.c_str(), name);
    EXPECT_EQ(strlen(name), 258u); // 86 whole characters of three bytes
}

TEST(WebletLog, RequestDataIsEscapedAndCut) {
    char out[kLWebletLogRequestSize];
    LWebletLogEscape(out, sizeof out, "/a\r\nERROR forged\x01\x7f");
    EXPECT_STREQ(out, "/a\\x0D\\x0AERROR forged\\x01\\x7F");
    // An escape takes four characters, so this text would need 198 + 4 = 202. As that doesn't fit,
    // the escape is dropped whole, although the next check shows that 199 characters do fit.
    std::string text(198, 'a');
    text += "\n";
    LWebletLogEscape(out, sizeof out, text.c_str());
    EXPECT_EQ(std::string(out), std::string(198, 'a')); // never half an escape
    text = std::string(199, 'a') + "日";
    LWebletLogEscape(out, sizeof out, text.c_str());
    EXPECT_EQ(std::string(out), std::string(199, 'a')); // never half a character
    // Bytes that are no part of valid UTF-8 are escaped one by one; whole characters stay.
    const struct {
        const char* text;
        const char* logged;
    } kBytes[] = {
        {"/\xFF\xFE", "/\\xFF\\xFE"},
        {"/%c0%ae=\xC0\xAE", "/%c0%ae=\\xC0\\xAE"},   // overlong "."
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},          // overlong "/"
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\x80日\xE6\x97", "\\x80日\\xE6\\x97"},      // a lone continuation, a cut end
        {"\xF8\x88\x80\x80\x80", "\\xF8\\x88\\x80\\x80\\x80"},
        {"é😀", "é😀"},
    };
    for (const auto& c : kBytes) {
        LWebletLogEscape(out, sizeof out, c.text);
        EXPECT_STREQ(out, c.logged);
        // Whatever bytes came in, the logged text has to be valid UTF-8 itself.
        EXPECT_TRUE(LIsValidUTF8(out, strlen(out))) << c.logged;
    }
}

// Sets access and modification time to a whole second. It returns void because ASSERT_EQ needs
// that, so a failure here is recorded but does not stop the caller.
void SetTime(const std::string& path, time_t modified) {
    timespec times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Gives each test a running server and the same set of files: plain ones, a hidden one, links, and
// files under the shipped root, which WriteFile's last argument selects.
class StaticFileTest : public WebServerTest {
protected:
    void SetUp() override {
        WebServerTest::SetUp();
        Start();
        WriteFile("app.js", std::string(300, 'j'));
        // Must follow the write, which would set the time to now. Time and size fix the tag the
        // tests expect: 12345 is 3039 and 300 is 12c, so 303912c.
        SetTime(m_dataWeb + "/app.js", 1700012345);
        // Not real gzip data: two bytes that can't be mistaken for the 300 of app.js show which
        // file was sent.
        WriteFile("app.js.gz", "GZ");
        WriteFile("empty.css", "");
        WriteFile("report.pdf", "%PDF");
        WriteFile("folder/inner.css", "inner");
        WriteFile(".hidden", "secret");
        WriteFile("shipped.css", "shipped", true);
        WriteFile("both.css", "data");
        WriteFile("both.css", "shipped", true);
        // One link leads out of the root, the others to a file and a folder inside it. None may be
        // served, wherever it points.
        symlink("/etc/passwd", (m_dataWeb + "/passwd.css").c_str());
        symlink((m_dataWeb + "/folder/inner.css").c_str(), (m_dataWeb + "/inner-link.css").c_str());
        symlink((m_dataWeb + "/folder").c_str(), (m_dataWeb + "/linked").c_str());
    }
};

TEST_F(StaticFileTest, ValidatorsAndNotModified) {
    Response r = Exchange(m_port, Get("/app.js"));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.Header("etag"), "\"303912c\"");
    EXPECT_EQ(r.Header("last-modified"), "Wed, 15 Nov 2023 01:39:05 GMT");
    EXPECT_EQ(r.Header("cache-control"), "max-age=3600");
    EXPECT_EQ(r.Header("content-type"), "text/javascript");
    EXPECT_EQ(r.Header("accept-ranges"), "bytes");
    EXPECT_EQ(r.body, std::string(300, 'j'));
    // The matching tag settles it, so the unreadable date beside it does no harm.
    r = Exchange(m_port, Get("/app.js", "If-None-Match: \"303912c\"\r\nIf-Modified-Since: x\r\n"));
    EXPECT_EQ(r.status, 304);
    EXPECT_TRUE(r.body.empty());
    r = Exchange(m_port, Get("/app.js", "If-Modified-Since: Wed, 15 Nov 2023 01:39:05 GMT\r\n"));
    EXPECT_EQ(r.status, 304);
}

TEST_F(StaticFileTest, RangesOverHTTP) {
    struct Case {
        const char* file;
        const char* range;
        int status;
        const char* contentRange;
        size_t bodySize;
    };
    for (const Case& c : std::vector<Case>{
             {"/app.js", "bytes=-500", 206, "bytes 0-299/300", 300},
             {"/app.js", "bytes=10-19", 206, "bytes 10-19/300", 10},
             {"/app.js", "bytes=250-999", 206, "bytes 250-299/300", 50},
             {"/app.js", "bytes=200-100", 416, "bytes */300", 0},
             {"/app.js", "bytes=300-", 416, "bytes */300", 0},
             {"/empty.css", "bytes=0-", 416, "bytes */0", 0},
         }) {
        SCOPED_TRACE(std::string(c.file) + " " + c.range);
        RawClient client;
        ASSERT_TRUE(client.Connect(m_port));
        // Gzip is offered on purpose: a range counts bytes of the plain file, so app.js.gz must
        // not be used here.
        ASSERT_TRUE(client.Send(
            Get(c.file, std::string("Range: ") + c.range + "\r\nAccept-Encoding: gzip\r\n")));
        Response r = client.Read();
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.Header("content-range"), c.contentRange);
        EXPECT_EQ(r.body.size(), c.bodySize);
        EXPECT_FALSE(r.HasHeader("content-encoding"));
        // The connection goes on after a range answer.
        ASSERT_TRUE(client.Send(Get("/empty.css")));
        EXPECT_EQ(client.Read().status, 200);
    }
}

TEST_F(StaticFileTest, CompressedTwinDispositionAndRoots) {
    Response r = Exchange(m_port, Get("/app.js", "Accept-Encoding: deflate, gzip\r\n"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Header("content-encoding"), "gzip");
    EXPECT_EQ(r.body, "GZ");
    // The tag is that of app.js, not of the two bytes sent: the validators and the content type
    // come from the plain file.
    EXPECT_EQ(r.Header("etag"), "\"303912c\"");
    EXPECT_EQ(r.Header("content-type"), "text/javascript");

    r = Exchange(m_port, Get("/report.pdf"));
    EXPECT_EQ(r.Header("content-type"), "application/pdf");
    EXPECT_EQ(r.Header("content-disposition"),
              "attachment; filename=\"report.pdf\"; filename*=UTF-8''report.pdf");
    EXPECT_EQ(r.Header("cache-control"), "max-age=0");

    // The shipped root is used when the data folder lacks the file; when both have it, the data
    // folder wins.
    EXPECT_EQ(Exchange(m_port, Get("/shipped.css")).body, "shipped");
    EXPECT_EQ(Exchange(m_port, Get("/both.css")).body, "data");
    EXPECT_EQ(Exchange(m_port, Get("/folder/inner.css")).body, "inner");
    EXPECT_EQ(Exchange(m_port, Get("/folder/%69nner.css")).body, "inner");
}

TEST_F(StaticFileTest, LibraryDownloadsNameTheirFileInFull) {
    // The path set here is the file that /fullpath answers with, so it has to be set before each
    // request.
    Counters().fullPath = m_dataWeb + "/report.pdf";
    Response r = Exchange(m_port, Get("/fullpath"));
    EXPECT_EQ(r.body, "%PDF");
    EXPECT_EQ(r.Header("content-disposition"),
              "attachment; filename=\"report.pdf\"; filename*=UTF-8''report.pdf");
    // Even so, a link or a folder is not served.
    Counters().fullPath = m_dataWeb + "/passwd.css";
    EXPECT_EQ(Exchange(m_port, Get("/fullpath")).status, 404);
    Counters().fullPath = m_dataWeb + "/folder";
    EXPECT_EQ(Exchange(m_port, Get("/fullpath")).status, 404);
}

TEST_F(StaticFileTest, NothingOutsideTheRootsOrHidden) {
    // Some targets would lead to an existing file if resolved, such as /folder/%2E%2E/app.js. They
    // are refused all the same: dots are not resolved, and percent escapes are decoded before the
    // path is judged.
    for (const char* target :
         {"/../../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/folder/%2E%2E/app.js",
          "/folder/..%2fapp.js", "/app.js%00.css", "/passwd.css", "/inner-link.css",
          "/linked/inner.css", "/folder", "/folder/", "/.hidden", "/%2ehidden", "//app.js",
          "/folder%5cinner.css", "/a%0d%0ab.css", "/", "/app.js.gz/x"}) {
        SCOPED_TRACE(target);
        Response r = Exchange(m_port, Get(target));
        EXPECT_EQ(r.status, 404);
        EXPECT_EQ(r.body.find("root:"), std::string::npos);
        EXPECT_EQ(r.body.find("secret"), std::string::npos);
    }
}

// Keeps the log lines passed on, with their levels.
class LogLines : public LLogServiceForward {
public:
    LogLines() { gLLog.SetServiceForward(this); }
    ~LogLines() override { gLLog.SetServiceForward(nullptr); }
    void Log(const char*, const char* text, int level) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.emplace_back(text, level);
    }
    // Returns a copy made under the lock, so a test can walk the lines while other threads still
    // log.
    std::vector<std::pair<std::string, int>> Lines() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, int>> m_lines;
};

// An address past the log-on limit is told in a warning: a remote request never causes an
// error line, which would be mailed.
TEST(LogOnLimit, TheLimitLineIsAWarning) {
    LogLines log;
    LWebletForm form;
    const uint8_t address[4] = {10, 95, 6, 1};
    memcpy(form.ipAddress, address, sizeof address);
    // Refused log-ons count against the address.
    bool limited = false;
    // The loop stops at the first refusal, so the limit is met once and exactly one line is
    // expected below. The bound of 50 keeps the test from running forever if no limit comes.
    for (int i = 0; i < 50 && !limited; ++i) {
        limited = LWebletLoginIPRateLimitTest(form);
        gNetIPRateLimitLogins.IncrementCount(form.ipAddress);
    }
    ASSERT_TRUE(limited);
    std::vector<std::pair<std::string, int>> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].first.find("10.95.6.1"), std::string::npos) << lines[0].first;
    EXPECT_EQ(lines[0].second, kLLogWarning);
}

TEST_F(StaticFileTest, RequestDataInTheLogIsOneEscapedWarning) {
    // Created after SetUp has started the server, so lines from the start are not counted.
    LogLines log;
    const struct {
        std::string request;
        int status;
        const char* logged;
    } kCases[] = {
        {Get("/a%0d%0aERROR%20forged.css"), 404, "/a\\x0D\\x0AERROR forged.css"},
        {Get("/missing%0d%0a.css"), 404, "missing\\x0D\\x0A.css"},
        {"GET /x HTTP/1.1\r\nHost: evil\x01.example\r\n\r\n", 421, "evil\\x01.example"},
        // Bytes that are no UTF-8, decoded or sent raw.
        {Get("/%FF%FE.css"), 404, "found: \\xFF\\xFE.css"},
        {Get("/%c0%ae%c0%ae/x.css"), 404, "found: \\xC0\\xAE\\xC0\\xAE/x.css"},
        {"GET /\xFF\xC0\xAE.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 404, "\\xFF"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Exchange(m_port, c.request).status, c.status) << c.logged;
    std::vector<std::pair<std::string, int>> lines = log.Lines();
    // Requests go out one after another and each leaves one line, so line i belongs to case i. The
    // assertion also keeps the loop from indexing past kCases.
    ASSERT_EQ(lines.size(), std::size(kCases));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i].first;
        EXPECT_NE(line.find(kCases[i].logged), std::string::npos) << line;
        EXPECT_TRUE(LIsValidUTF8(line.data(), line.size())) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // A request never causes an error line (which would be mailed).
        EXPECT_EQ(lines[i].second, kLLogWarning);
    }
}

} // namespace
} // namespace web_test

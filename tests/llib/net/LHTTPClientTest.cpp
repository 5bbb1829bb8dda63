#include "llib/net/LHTTPClient.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using net_test::PeerProcess;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The stand-in's body of n bytes.
std::string Pattern(size_t n) {
    std::string text(n, 0);
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(i & 0xFF);
    return text;
}

TEST(LHTTPURLTest, SplitHostAndParent) {
    struct Split {
        const char* url;
        const char* host;
        const char* path;
    } splits[] = {
        {"http://example.com:8080", "example.com:8080", ""},
        {"https://h/d/f?q=1", "h", "/d/f?q=1"},
        {"h/x", "h", "/x"},
        {"a//b//c/d", "c", "/d"},
    };
    for (const Split& s : splits) {
        char host[260], path[1024];
        ProcessHTTPSplitHost(s.url, host, path, sizeof path);
        EXPECT_STREQ(host, s.host) << s.url;
        EXPECT_STREQ(path, s.path) << s.url;
    }
    struct Parent {
        const char* url;
        bool ok;
        const char* parent;
    } parents[] = {
        {"http://h/a/b", true, "http://h/a"},
        {"http://h/a/b/", true, "http://h/a"},
        {"http://h", true, ""},
        {"http://", false, ""},
        {"plain", true, ""},
    };
    for (const Parent& p : parents) {
        char out[260];
        EXPECT_EQ(LHTTPGetURLParent(out, p.url), p.ok) << p.url;
        EXPECT_STREQ(out, p.parent) << p.url;
    }
    EXPECT_EQ(LHTTPGetReturnCode("HTTP/1.1 404 Not Found"), 404);
    EXPECT_EQ(LHTTPGetReturnCode("garbage"), 0);
}

TEST(LHTTPURLTest, RedirectsResolveAsRFC3986Says) {
    struct Case {
        const char* location;
        const char* resolved;
    } cases[] = {
        {"new.bin", "http://h:81/d/new.bin"},
        {"/x", "http://h:81/x"},
        {"../x", "http://h:81/x"},
        {"./x/../y?z=1", "http://h:81/d/y?z=1"},
        {"../../../x", "http://h:81/x"},
        {"//other/p", "http://other/p"},
        {"https://else/q", "https://else/q"},
        {"?k=v", "http://h:81/d/f.bin?k=v"},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> out;
        ASSERT_EQ(LHTTPResolveRedirection(out, "http://h:81/d/f.bin?old=1", c.location),
                  kLProcessDone)
            << c.location;
        EXPECT_STREQ(out.c_str(), c.resolved) << c.location;
    }
    LStringLongTemplate<char> out;
    EXPECT_EQ(LHTTPResolveRedirection(out, "http://h", "x"), kLProcessDone);
    EXPECT_STREQ(out.c_str(), "http://h/x");
    EXPECT_EQ(LHTTPResolveRedirection(out, "no scheme", "x"), kLProcessFailed);
}

// One HTTPS stand-in and one plain one for the whole suite.
class LHTTPClientTest : public tallion_test::TestWithTemporaryHome {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(net_test::TestCertificates().ok);
        s_plain = net_test::StartHTTPServer();
        s_secure = net_test::StartHTTPServer(net_test::TestCertificates().server, s_plain->Port());
        ASSERT_TRUE(s_plain->IsRunning() && s_secure->IsRunning());
    }
    static void TearDownTestSuite() {
        delete s_secure;
        delete s_plain;
        s_secure = s_plain = nullptr;
    }

    static std::string Plain(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(s_plain->Port()) + path;
    }
    static std::string Secure(const std::string& path) {
        return "https://localhost:" + std::to_string(s_secure->Port()) + path;
    }

    static PeerProcess* s_plain;
    static PeerProcess* s_secure;
};

PeerProcess* LHTTPClientTest::s_plain = nullptr;
PeerProcess* LHTTPClientTest::s_secure = nullptr;

TEST_F(LHTTPClientTest, GetIntoABuffer) {
    LProcessInterfaceVoid process;
    char buffer[64];
    ASSERT_EQ(ProcessHTTPGet(process, Plain("/file/10").c_str(), buffer, sizeof buffer, 5000),
              kLProcessDone);
    EXPECT_EQ(std::string(buffer).rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
    // A longer answer is cut to the buffer and terminated.
    ASSERT_EQ(ProcessHTTPSGet(process, Secure("/file/5000").c_str(), buffer, sizeof buffer, 5000),
              kLProcessDone);
    EXPECT_EQ(strlen(buffer), sizeof buffer - 1);
    EXPECT_EQ(ProcessHTTPGet(process, "http://127.0.0.1:1/x", buffer, sizeof buffer, 1000),
              kLProcessFailed);
    EXPECT_STREQ(buffer, "");
}

TEST_F(LHTTPClientTest, DownloadsReplaceTheFileOnlyWhenComplete) {
    std::string target = Home().Path("target.bin");
    struct Case {
        std::string url;
        LProcessResult result;
        std::string content; // what the target holds afterwards
        uint64_t limit = kLHTTPNoSizeLimit;
    } cases[] = {
        {Secure("/file/100000"), kLProcessDone, Pattern(100000)},
        {Plain("/file/3"), kLProcessDone, Pattern(3)},
        {Secure("/empty"), kLProcessDone, ""},
        {Secure("/nolength"), kLProcessDone, "until the close"},
        {Secure("/early"), kLProcessFailed, "old"},
        {Secure("/missing"), kLProcessFailed, "old"},
        {Secure("/badlength"), kLProcessFailed, "old"},
        {Secure("/overflow"), kLProcessFailed, "old"},
        {Secure("/longheader"), kLProcessFailed, "old"},
        {Secure("/badstatus"), kLProcessFailed, "old"},
        {Secure("/d/f.bin"), kLProcessDone, "/d/new.bin"},
        {Plain("/d/up.bin"), kLProcessDone, "/x.bin"},
        {Secure("/absolute"), kLProcessDone, Pattern(10)},
        {Secure("/twice"), kLProcessFailed, "old"},
        {Secure("/to-plain"), kLProcessFailed, "old"},
        {Plain("/absolute"), kLProcessDone, Pattern(10)},
        // A limit refuses a longer body by its declared length, or as it comes without one,
        // also behind a redirect.
        {Secure("/file/100000"), kLProcessDone, Pattern(100000), 100000},
        {Secure("/file/100000"), kLProcessFailed, "old", 99999},
        {Plain("/file/3"), kLProcessFailed, "old", 2},
        {Secure("/nolength"), kLProcessFailed, "old", 14},
        {Secure("/d/f.bin"), kLProcessFailed, "old", 9},
    };
    for (const Case& c : cases) {
        WriteFile(target, "old");
        LProcessInterfaceVoid process;
        LProcessResult result =
            c.url.rfind("https", 0) == 0
                ? ProcessHTTPSDownloadFile(process, c.url.c_str(), target.c_str(), true, c.limit)
                : ProcessHTTPDownloadFile(process, c.url.c_str(), target.c_str(), true, c.limit);
        EXPECT_EQ(result, c.result) << c.url << " limit " << c.limit;
        EXPECT_TRUE(ReadFile(target) == c.content) << c.url << " limit " << c.limit;
    }
    // Nothing else is left beside the target.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Home().Root()))
        entries += entry.path().filename().string().rfind("target.bin", 0) == 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(LHTTPClientTest, StoppedDownloadKeepsTheOldFile) {
    std::string target = Home().Path("kept.bin");
    WriteFile(target, "old");
    net_test::StopAfterProcess stopping(300);
    // The stand-in holds the rest of the body back for longer than the client waits for
    // it, so only the stop ends the download.
    EXPECT_EQ(ProcessHTTPSDownloadFile(stopping, Secure("/slow").c_str(), target.c_str(), true),
              kLProcessStopped);
    EXPECT_EQ(ReadFile(target), "old");
}

TEST_F(LHTTPClientTest, HTTPSRequestWithItsBody) {
    LProcessInterfaceVoid process;
    int status = 0;
    LVector<unsigned char> body;
    ASSERT_EQ(ProcessHTTPSRequest(process, "POST", Secure("/echo").c_str(),
                                  "Content-Type: text/plain", "hello", 5, status, body, 5000, 5000),
              kLProcessDone);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(body.GetArray()), body.GetSize()),
              "POST 5 hello");
    EXPECT_EQ(ProcessHTTPSRequest(process, "GET", Secure("/early").c_str(), "", nullptr, 0, status,
                                  body, 5000, 5000),
              kLProcessFailed);
}

TEST_F(LHTTPClientTest, FormPostOfAnEmptyFile) {
    std::string file = Home().Path("empty.txt");
    WriteFile(file, "");
    LProcessInterfaceVoid process;
    int status = 0;
    ASSERT_EQ(ProcessHTTPPostFileAsFormData(process, Plain("/form").c_str(), file.c_str(),
                                            "empty.txt", "text/plain", status, 5000),
              kLProcessDone);
    EXPECT_EQ(status, 201);
    EXPECT_EQ(ProcessHTTPPostFileAsFormData(process, Plain("/form").c_str(),
                                            Home().Path("missing").c_str(), "m", "text/plain",
                                            status, 5000),
              kLProcessFailed);
}

TEST_F(LHTTPClientTest, FormPostSendsTheWholeFile) {
    std::string file = Home().Path("report.bin");
    WriteFile(file, Pattern(10000));
    LProcessInterfaceVoid process;
    int status = 0;
    // The stand-in answers 201 only when the declared length matches what came.
    ASSERT_EQ(ProcessHTTPPostFileAsFormData(process, Plain("/form").c_str(), file.c_str(),
                                            "report.bin", "application/octet-stream", status, 5000),
              kLProcessDone);
    EXPECT_EQ(status, 201);
}

TEST_F(LHTTPClientTest, BearerGet) {
    LProcessInterfaceVoid process;
    LStringLongTemplate<char> text;
    int status = 0;
    char tag[260] = "";
    EXPECT_EQ(LOAuthHTTPGetData(process, Secure("/conflict").c_str(), "", "Authorization: Bearer t",
                                nullptr, &text, &status, false, tag),
              kLProcessFailed);
    EXPECT_EQ(status, 409);
    EXPECT_STREQ(text.c_str(), "{\"error_summary\": \"path/conflict/\"}");
    EXPECT_EQ(LOAuthHTTPGetData(process, Secure("/etag").c_str(), "", "", nullptr, &text, &status,
                                false, tag),
              kLProcessDone);
    EXPECT_STREQ(text.c_str(), "tagged");
    EXPECT_STREQ(tag, "\"abc123\"");

    std::string target = Home().Path("bearer.bin");
    WriteFile(target, "old");
    EXPECT_EQ(LOAuthHTTPGetData(process, Secure("/file/20000").c_str(), "", "", target.c_str(),
                                nullptr, &status, false, nullptr),
              kLProcessDone);
    EXPECT_TRUE(ReadFile(target) == Pattern(20000));
    WriteFile(target, "old");
    EXPECT_EQ(LOAuthHTTPGetData(process, Secure("/early").c_str(), "", "", target.c_str(), nullptr,
                                &status, false, nullptr),
              kLProcessFailed);
    EXPECT_EQ(ReadFile(target), "old");
    // A redirect is downloaded on a new connection.
    EXPECT_EQ(LOAuthHTTPGetData(process, Secure("/absolute").c_str(), "", "", target.c_str(),
                                nullptr, &status, true, nullptr),
              kLProcessDone);
    EXPECT_TRUE(ReadFile(target) == Pattern(10));
}

TEST_F(LHTTPClientTest, BearerPutAndPost) {
    LProcessInterfaceVoid process;
    LStringLongTemplate<char> text;
    struct Case {
        const char* path;
        LProcessResult result;
        const char* text;
    } cases[] = {
        {"/chunked", kLProcessDone, "hello, world"},
        {"/badchunk", kLProcessFailed, ""},
        {"/hugechunk", kLProcessFailed, ""},
        {"/echo", kLProcessDone, "PUT 4 body"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LOAuthHTTPPutPostData(process, "PUT", Secure(c.path).c_str(), "",
                                        "Authorization: Bearer t", nullptr, "body", &text,
                                        "application/json", 5000),
                  c.result)
            << c.path;
        EXPECT_STREQ(text.c_str(), c.text) << c.path;
    }
    std::string file = Home().Path("upload.bin");
    WriteFile(file, std::string(70000, 'u'));
    EXPECT_EQ(LOAuthHTTPPutPostData(process, "POST", Secure("/echo").c_str(), "", "", file.c_str(),
                                    nullptr, &text, "application/octet-stream", 5000),
              kLProcessDone);
    EXPECT_EQ(std::string(text.c_str()).substr(0, 11), "POST 70000 ");
    EXPECT_EQ(text.GetLength(), 11u + 70000u);
}

} // namespace

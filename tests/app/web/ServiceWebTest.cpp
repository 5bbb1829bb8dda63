// The service with its web server on: a file placed in "Web" is served on 127.0.0.1
// only, a client's restart command restarts the server, and the stop command ends all.
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/ServiceTestSupport.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using namespace tallion_test;

// What an awaited event may take at most: only a guard against a hang.
constexpr auto kEventTime = 60s;

// One GET over a fresh connection; the whole answer, or "" when nobody listens.
std::string Get(uint16_t port, const std::string& path) {
    int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A refused connection leaves the answer empty, so callers can repeat Get until the server
    // listens.
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // "Connection: close" has the server end the stream after its answer, and that end is what
        // stops the read loop below.
        std::string request =
            "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise
        // SIGPIPE would end the test process.
        send(descriptor, request.data(), request.size(), MSG_NOSIGNAL);
        // The five seconds apply to each recv, not to the whole answer. When they run out, recv
        // returns -1 and Get returns what has arrived so far.
        timeval timeout{5, 0};
        setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char bytes[4096];
        for (ssize_t got; (got = recv(descriptor, bytes, sizeof bytes, 0)) > 0;)
            answer.append(bytes, size_t(got));
    }
    close(descriptor);
    return answer;
}

// The local addresses listening on the port, as /proc/net/tcp writes them.
std::vector<std::string> ListeningAddresses(uint16_t port) {
    std::vector<std::string> result;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    char wanted[8];
    // The table writes ports as four upper-case hexadecimal digits: 8080 becomes "1F90", which
    // fits the buffer with its terminator.
    snprintf(wanted, sizeof wanted, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is a listening socket, so connections that merely use the port are left out. A
        // local field "0100007F:1F90" is split at the colon: the port is compared and "0100007F"
        // is kept.
        if (state == "0A" && local.substr(local.find(':') + 1) == wanted)
            result.push_back(local.substr(0, local.find(':')));
    }
    return result;
}

class ServiceWebTest : public TestWithTemporaryHome {
protected:
    // Reads the files anew on each call, so it can be polled while the service is still writing.
    std::string ServiceLog() const {
        return ServiceDayLogs(Home().Path(".local/share/Tallion/Shared/Logs"));
    }
};

TEST_F(ServiceWebTest, ServesTheWebFolderOnLoopbackAndRestartsOnCommand) {
    const uint16_t port = static_cast<uint16_t>(net_test::FreePort());
    // The settings are stored before Spawn, so they are in place when the service process starts.
    ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Enabled", "1"));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Port", std::to_string(port).c_str()));
    char web[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder("Web", web);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // service starts.
    std::ofstream(std::string(web) + "/hello.txt") << "こんにちは";
    ServiceProcess service;
    ASSERT_TRUE(service.Spawn(Home().Root()));
    ASSERT_TRUE(service.WaitReady()) << service.Errors();
    std::string answer;
    // WaitReady covers only the marker and the pipe, so the web server may need longer and is
    // polled separately.
    ASSERT_TRUE(WaitUntil([&] { return !(answer = Get(port, "/hello.txt")).empty(); }, kEventTime))
        << "an answer from the web server";
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    // The body comes last in the answer, so its final 15 bytes (five characters of three UTF-8
    // bytes) are compared.
    EXPECT_EQ(answer.substr(answer.size() - strlen("こんにちは")), "こんにちは");
    EXPECT_EQ(ListeningAddresses(port), std::vector<std::string>{"0100007F"});
    // A desktop's restart command.
    ServicePipeClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Request(kServiceKindControl, kServiceCommandRestartWeb));
    // The log line is awaited before the next GET, since the old server could still answer a
    // request sent right after the command.
    ASSERT_TRUE(WaitUntil(
        [&] { return ServiceLog().find("Web サーバーを再スタート") != std::string::npos; },
        kEventTime))
        << "the restart logged";
    // Between the stop and the new start nobody listens, so an empty answer is simply tried again.
    ASSERT_TRUE(WaitUntil([&] { return !(answer = Get(port, "/hello.txt")).empty(); }, kEventTime))
        << "an answer from the web server";
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    std::string log = ServiceLog();
    size_t stopped = log.find("Web サーバーを停止 (セキュリティで保護されていない)");
    size_t restarted = log.find("Web サーバーを再スタート");
    // Searched from the restart line on, so that the line of the first start does not count.
    size_t started = log.find("Web サーバーを開始 (セキュリティで保護されていない)", restarted);
    EXPECT_NE(stopped, std::string::npos) << log;
    EXPECT_LT(stopped, restarted);
    EXPECT_NE(started, std::string::npos) << log;
    // The pipe tool's version and stop.
    int status = -1;
    EXPECT_EQ(RunPipeTool({"version"}, status), "10.24JP\n");
    EXPECT_EQ(RunPipeTool({"stop"}, status), "1\n");
    // Waiting for the exit first means that the log, the pipe path and the port are checked after
    // the service has ended.
    EXPECT_EQ(service.WaitExit(kEventTime), 0) << service.Errors();
    // Nothing held the end up until a bound of the stop ran out.
    EXPECT_EQ(ServiceLog().find("時間内に終了しませんでした"), std::string::npos) << ServiceLog();
    EXPECT_EQ(ServiceLog().find("終了しないスレッドがあります"), std::string::npos);
    struct stat gone {};
    // lstat does not follow links, so even a dangling link left at the pipe's path would fail this
    // check.
    EXPECT_NE(lstat(ServicePipePath().c_str(), &gone), 0);
    EXPECT_TRUE(ListeningAddresses(port).empty());
}

// The log names what stops: a TLS server as TLS, when restarted and when the service ends.
TEST_F(ServiceWebTest, TheLogNamesTheTLSServerItStops) {
    const uint16_t port = static_cast<uint16_t>(net_test::FreePort());
    ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Enabled", "1"));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "TLS", "1"));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Port", std::to_string(port).c_str()));
    ServiceProcess service;
    ASSERT_TRUE(service.Spawn(Home().Root()));
    ASSERT_TRUE(service.WaitReady()) << service.Errors();
    // Get speaks plain HTTP, so the socket table shows whether the TLS server is up.
    ASSERT_TRUE(WaitUntil([&] { return !ListeningAddresses(port).empty(); }, kEventTime))
        << "the TLS server listening";
    ServicePipeClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Request(kServiceKindControl, kServiceCommandRestartWeb));
    ASSERT_TRUE(WaitUntil(
        [&] { return ServiceLog().find("Web サーバーを再スタート") != std::string::npos; },
        kEventTime))
        << "the restart logged";
    client.Close();
    ASSERT_TRUE(service.Signal(SIGTERM));
    // Zero shows that the service handled SIGTERM and ended by itself; dying from the signal would
    // give 143 (128 + 15).
    EXPECT_EQ(service.WaitExit(kEventTime), 0) << service.Errors();
    const std::string log = ServiceLog();
    size_t stops = 0;
    for (size_t at = log.find("Web サーバーを停止 (TLS)"); at != std::string::npos;
         at = log.find("Web サーバーを停止 (TLS)", at + 1))
        ++stops;
    // One stop belongs to the restart and one to the end of the service. The log is read after the
    // exit so that the second is included.
    EXPECT_EQ(stops, 2u) << log;
    EXPECT_EQ(log.find("Web サーバーを停止 (セキュリティで保護されていない)"), std::string::npos)
        << log;
}

} // namespace

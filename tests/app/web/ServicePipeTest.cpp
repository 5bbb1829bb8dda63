// The service pipe against the real service process: requests of every kind, bad and
// oversized messages, half messages, refused commands and broadcasts.
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/ServiceTestSupport.h"

#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using namespace tallion_test;

constexpr uint16_t kBadMagic = 0x4321;

class ServicePipeTest : public TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
    }

    void StartService() {
        ASSERT_TRUE(m_service.Spawn(Home().Root()));
        ASSERT_TRUE(m_service.WaitReady()) << m_service.Errors();
    }

    // No answer came and the service closed the connection.
    static void ExpectClosedWithoutAnswer(ServicePipeClient& client, const char* name) {
        PipeMessage answer;
        EXPECT_FALSE(client.Receive(answer, 30000))
            << name << " answered " << answer.header.command;
        EXPECT_TRUE(client.ClosedByPeer(1000)) << name << " was not closed";
    }

    // The service's day logs.
    std::string ServiceLog() const {
        return ServiceDayLogs(Home().Path(".local/share/Tallion/Shared/Logs"));
    }

    // Whether any notification reaches the client within the time.
    static bool NotifiedWithin(ServicePipeClient& client, int timeoutMs, PipeMessage& message) {
        return client.Receive(message, timeoutMs) && message.header.kind == kServiceKindNotify;
    }

    ServiceProcess m_service;
};

TEST_F(ServicePipeTest, AnswersEachKindOfRequest) {
    StartService();
    const std::string big(9000, 'x');
    const std::string largest(kServiceMessageMaxPayload, 'y');
    const struct {
        const char* name;
        uint16_t kind;
        uint32_t command;
        const std::string& payload;
        uint32_t result;
        std::string answer;
    } cases[] = {
        {"alive", kServiceKindControlWithResult, kServiceCommandAlive, {}, 1, ""},
        {"version",
         kServiceKindControlWithReturnData,
         kServiceCommandGetVersion,
         {},
         1,
         std::string("10.24JP", 8)},
        {"version asked for yes/no",
         kServiceKindControlWithResult,
         kServiceCommandGetVersion,
         {},
         0,
         ""},
        {"unknown data request", kServiceKindControlWithReturnData, 42, {}, 0, ""},
        {"start asked of the service",
         kServiceKindControlWithResult,
         kServiceCommandStartSoon,
         {},
         0,
         ""},
        {"9,000-byte payload", kServiceKindControlWithResult, kServiceCommandAlive, big, 1, ""},
        {"64 KiB payload", kServiceKindControlWithReturnData, kServiceCommandGetVersion, largest, 1,
         std::string("10.24JP", 8)},
    };
    ServicePipeClient client;
    ASSERT_TRUE(client.Connect());
    for (const auto& each : cases) {
        PipeMessage answer;
        ASSERT_TRUE(client.Ask(each.kind, each.command, answer, 5000, each.payload)) << each.name;
        EXPECT_EQ(answer.header.magic, kServiceMessageMagic) << each.name;
        EXPECT_EQ(answer.header.kind, kServiceKindReply) << each.name;
        EXPECT_EQ(answer.header.command, each.result) << each.name;
        EXPECT_EQ(answer.header.sequence, client.LastSequence()) << each.name;
        EXPECT_EQ(answer.header.length, each.answer.size()) << each.name;
        EXPECT_EQ(answer.Text(), each.answer) << each.name;
    }
    // The no-payload bit: 7 is a value, no bytes follow, and the next request is read
    // from the very next byte.
    ASSERT_TRUE(client.SendHeader(kServiceMessageMagic,
                                  kServiceKindControlWithResult | kServiceKindNoPayload,
                                  kServiceCommandAlive, 7, 77));
    PipeMessage answer;
    ASSERT_TRUE(client.Receive(answer, 5000));
    EXPECT_EQ(answer.header.command, 1u);
    EXPECT_EQ(answer.header.sequence, 77u);
    ASSERT_TRUE(client.Ask(kServiceKindControlWithReturnData, kServiceCommandGetVersion, answer));
    EXPECT_EQ(answer.Text(), std::string("10.24JP", 8));
}

TEST_F(ServicePipeTest, BadMessagesEndTheirConnectionOnly) {
    StartService();
    const struct {
        const char* name;
        uint16_t magic;
        uint32_t length;
    } cases[] = {
        {"bad magic", kBadMagic, 0},
        {"65 KiB payload", kServiceMessageMagic, 65 * 1024 + 1},
        {"huge length", kServiceMessageMagic, 0xFFFFFFF0u},
    };
    for (const auto& each : cases) {
        ServicePipeClient client;
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(client.SendHeader(each.magic, kServiceKindControlWithResult,
                                      kServiceCommandAlive, each.length, 1));
        ExpectClosedWithoutAnswer(client, each.name);
    }
    // The service itself goes on.
    ServicePipeClient client;
    PipeMessage answer;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Ask(kServiceKindControlWithResult, kServiceCommandAlive, answer));
    EXPECT_EQ(answer.header.command, 1u);
    // Each was refused at its header, none waited for a payload that was never coming.
    EXPECT_EQ(ServiceLog().find("時間内に届かない"), std::string::npos) << ServiceLog();
}

// A client that stops half-way holds up nobody: the message is read on its own thread.
TEST_F(ServicePipeTest, HalfMessageDoesNotDelayAnotherClient) {
    StartService();
    ServicePipeClient half;
    ASSERT_TRUE(half.Connect());
    ASSERT_TRUE(half.SendHeader(kServiceMessageMagic, kServiceKindControlWithResult,
                                kServiceCommandAlive, 100, 1));
    ASSERT_TRUE(half.SendRaw("0123456789", 10));
    ServicePipeClient other;
    ASSERT_TRUE(other.Connect());
    PipeMessage answer;
    ASSERT_TRUE(
        other.Ask(kServiceKindControlWithReturnData, kServiceCommandGetVersion, answer, 30000));
    EXPECT_EQ(answer.Text(), std::string("10.24JP", 8));
    // Answered while the half message still waits for its rest: the answer did not wait
    // for the half message's time-out, which closes its connection.
    EXPECT_FALSE(half.ClosedByPeer(1));
    // The half message never gets an answer.
    EXPECT_FALSE(half.Receive(answer, 300));
}

// Only the web commands act; anything else is dropped, and a web-settings change reaches
// every desktop, the sender included.
TEST_F(ServicePipeTest, ClientCommandsActOnlyForTheWebServer) {
    StartService();
    ServicePipeClient sender;
    ServicePipeClient listener;
    ASSERT_TRUE(sender.Connect());
    ASSERT_TRUE(listener.Connect());
    PipeMessage message;
    ASSERT_TRUE(sender.Ask(kServiceKindControlWithResult, kServiceCommandAlive, message));
    ASSERT_TRUE(listener.Ask(kServiceKindControlWithResult, kServiceCommandAlive, message));
    for (uint32_t refused : {42u, kServiceNotifyRoutingDone, 5045u, kServiceCommandStopSoon})
        ASSERT_TRUE(sender.Request(kServiceKindControl, refused, "abc"));
    EXPECT_FALSE(NotifiedWithin(listener, 300, message)) << message.header.command;
    EXPECT_FALSE(NotifiedWithin(sender, 50, message)) << message.header.command;
    ASSERT_TRUE(sender.Request(kServiceKindControl, kServiceCommandWebSettingsChanged, "abc"));
    for (ServicePipeClient* client : {&listener, &sender}) {
        ASSERT_TRUE(NotifiedWithin(*client, 5000, message));
        EXPECT_EQ(message.header.command, kServiceCommandWebSettingsChanged);
        EXPECT_EQ(message.Text(), "abc");
        EXPECT_EQ(message.header.sequence, 3u);
    }
    // The refused stop command did not stop the service.
    ASSERT_TRUE(sender.Ask(kServiceKindControlWithResult, kServiceCommandAlive, message));
    EXPECT_EQ(message.header.command, 1u);
}

TEST_F(ServicePipeTest, StopCommandEndsTheServiceAndRemovesTheSocket) {
    StartService();
    struct stat status {};
    ASSERT_EQ(lstat(ServicePipePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    int tool = -1;
    EXPECT_EQ(RunPipeTool({"stop"}, tool), "1\n");
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(m_service.WaitExit(30s), 0);
    EXPECT_NE(lstat(ServicePipePath().c_str(), &status), 0);
}

// The service runs as another user; this process (root) connects to it.
TEST_F(ServicePipeTest, AnotherUsersClientIsClosedUnread) {
    constexpr const char* kUser = "tallion-test-peer";
    if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0 ||
        access("/usr/sbin/useradd", X_OK) != 0)
        GTEST_SKIP() << "needs root, setpriv and useradd";
    if (!getpwnam(kUser)) {
        int status = system("/usr/sbin/useradd --system --no-create-home tallion-test-peer");
        ASSERT_EQ(status, 0);
    }
    passwd* peer = getpwnam(kUser);
    ASSERT_NE(peer, nullptr);
    const std::string root = Home().Path("peer");
    for (const char* folder : {"", "/.local", "/.local/share", "/.config", "/.cache", "/tmp"}) {
        ASSERT_EQ(mkdir((root + folder).c_str(), 0700), 0);
        ASSERT_EQ(chown((root + folder).c_str(), peer->pw_uid, peer->pw_gid), 0);
    }
    ASSERT_EQ(chmod(Home().Root().c_str(), 0711), 0);
    std::vector<std::string> environment;
    for (const std::string& entry : ServiceEnvironment())
        if (entry.rfind("HOME=", 0) && entry.rfind("XDG_", 0) && entry.rfind("TMPDIR=", 0))
            environment.push_back(entry);
    for (const std::string& entry :
         {"HOME=" + root, "XDG_DATA_HOME=" + root + "/.local/share",
          "XDG_CONFIG_HOME=" + root + "/.config", "XDG_CACHE_HOME=" + root + "/.cache",
          "TMPDIR=" + root + "/tmp"})
        environment.push_back(entry);
    const std::string uid = std::to_string(peer->pw_uid);
    const std::string gid = std::to_string(peer->pw_gid);
    ASSERT_TRUE(m_service.Spawn(
        root + "/tmp", {},
        {"/usr/bin/setpriv", "--reuid=" + uid, "--regid=" + gid, "--clear-groups"}, environment));
    ASSERT_TRUE(m_service.WaitMarker()) << m_service.Errors();
    const std::string socket = root + "/.local/share/Tallion/Shared/.spipe.raridura";
    ASSERT_TRUE(WaitUntil(
        [&] {
            struct stat status {};
            return lstat(socket.c_str(), &status) == 0;
        },
        10s));
    // The service runs as that user.
    std::string procStatus = ReadWholeFile("/proc/" + std::to_string(m_service.Pid()) + "/status");
    EXPECT_NE(procStatus.find("Uid:\t" + uid + "\t"), std::string::npos) << procStatus;
    ServicePipeClient client;
    ASSERT_TRUE(client.Connect(socket));
    // The service may close the connection before the request is even sent.
    client.Request(kServiceKindControlWithResult, kServiceCommandStopSoon);
    ExpectClosedWithoutAnswer(client, "another user");
    // Still running: the stop came from a stranger.
    EXPECT_EQ(m_service.WaitExit(300ms), -1);
    m_service.Signal(SIGTERM);
    EXPECT_EQ(m_service.WaitExit(30s), 0);
}

} // namespace

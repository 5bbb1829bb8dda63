// The service process itself: its start marker and delay, one service per user, and its
// end on SIGTERM, all without a display.
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/ServiceTestSupport.h"

#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LUserSettings.h"
#include "llib/unix/LPipeLock.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using namespace tallion_test;

constexpr const char* kEngineStartLine = "サーバーエンジンを起動しています...";
// What an awaited event may take at most: only a guard against a hang.
constexpr auto kEventTime = 60s;

class ServiceProcessTest : public TestWithTemporaryHome {
protected:
    // The service's day log.
    std::string ServiceLog(std::string folder = "") const {
        if (folder.empty())
            folder = Home().Path(".local/share/Tallion/Shared/Logs");
        return ServiceDayLogs(folder);
    }

    // The time from the marker until the engine's start line is in the service's log.
    ServiceClock::duration EngineStartDelay(const char* delay) {
        EXPECT_TRUE(LUserSettingSetString("Service", "Delay", delay));
        const size_t seen = CountStartLines();
        ServiceProcess service;
        EXPECT_TRUE(service.Spawn(Home().Root()));
        EXPECT_TRUE(service.WaitMarker());
        EXPECT_TRUE(WaitUntil([&] { return CountStartLines() > seen; }, kEventTime))
            << "the engine's start line, delay " << delay;
        return ServiceClock::now() - service.MarkerTime();
    }

    size_t CountStartLines() const {
        std::string log = ServiceLog();
        size_t count = 0;
        for (size_t at = log.find(kEngineStartLine); at != std::string::npos;
             at = log.find(kEngineStartLine, at + 1))
            ++count;
        return count;
    }
};

// No delay starts the engine sooner than one of 2.5 s does, whatever the machine's pace.
TEST_F(ServiceProcessTest, EngineStartsAfterTheConfiguredDelay) {
    const ServiceClock::duration none = EngineStartDelay("0");
    const ServiceClock::duration delayed = EngineStartDelay("2500");
    EXPECT_GE(delayed, 2400ms);
    EXPECT_LT(none, delayed);
}

TEST_F(ServiceProcessTest, SigtermEndsTheServiceWithinTheBound) {
    ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
    ServiceProcess service;
    ASSERT_TRUE(service.Spawn(Home().Root()));
    ASSERT_TRUE(service.WaitReady()) << service.Errors();
    EXPECT_EQ(service.Output(), "<STOP_PIPE_BLOCKING>");
    EXPECT_EQ(LPipeLock::GetHolder(kLServicePipeName), service.Pid());
    // A connected desktop does not hold the end up: its connection ends at the stop, not
    // left behind when the stop's bound runs out.
    ServicePipeClient client;
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(service.Signal(SIGTERM));
    EXPECT_EQ(service.WaitExit(kEventTime), 0) << service.Errors();
    EXPECT_EQ(ServiceLog().find("時間内に終了しませんでした"), std::string::npos) << ServiceLog();
    EXPECT_EQ(ServiceLog().find("終了しないスレッドがあります"), std::string::npos);
    struct stat status {};
    EXPECT_NE(lstat(ServicePipePath().c_str(), &status), 0);
    EXPECT_EQ(LPipeLock::GetHolder(kLServicePipeName), 0);
    EXPECT_TRUE(client.ClosedByPeer(1000));
}

// A SIGTERM during the start delay ends the service at once: long before the delay (of
// hours here) would have run out, and without starting the engine.
TEST_F(ServiceProcessTest, SigtermDuringTheDelayEndsAtOnce) {
    ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "14400000"));
    ServiceProcess service;
    ASSERT_TRUE(service.Spawn(Home().Root()));
    ASSERT_TRUE(service.WaitMarker());
    ASSERT_TRUE(service.Signal(SIGTERM));
    EXPECT_EQ(service.WaitExit(kEventTime), 0);
    EXPECT_EQ(CountStartLines(), 0u);
}

TEST_F(ServiceProcessTest, SecondServiceLeavesTheFirstInCharge) {
    ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
    ServiceProcess first;
    ASSERT_TRUE(first.Spawn(Home().Root()));
    ASSERT_TRUE(first.WaitReady());
    struct stat before {};
    ASSERT_EQ(lstat(ServicePipePath().c_str(), &before), 0);
    ServicePipeClient connected;
    ASSERT_TRUE(connected.Connect());
    ServiceProcess second;
    ASSERT_TRUE(second.Spawn(Home().Root()));
    EXPECT_EQ(second.WaitExit(kEventTime), 0) << "the second service ending by itself";
    EXPECT_EQ(second.Output(), "");
    struct stat after {};
    ASSERT_EQ(lstat(ServicePipePath().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    PipeMessage answer;
    ASSERT_TRUE(connected.Ask(kServiceKindControlWithResult, kServiceCommandAlive, answer));
    EXPECT_EQ(answer.header.command, 1u);
    EXPECT_EQ(LPipeLock::GetHolder(kLServicePipeName), first.Pid());
}

// A socket path longer than a socket address holds (a deep home folder) is bound all the
// same, at its own path, and the service answers on it.
TEST_F(ServiceProcessTest, SocketPathLongerThanAnAddressIsServed) {
    const std::string data = Home().Path(std::string(120, 'd'));
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ScopedVariable variable("XDG_DATA_HOME", data.c_str());
    ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
    const std::string path = data + "/Tallion/Shared/.spipe.raridura";
    ServiceProcess service;
    ASSERT_TRUE(service.Spawn(Home().Root()));
    EXPECT_TRUE(service.WaitReady(std::chrono::seconds(60), path)) << "no answer on the pipe";
    struct stat status {};
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    ASSERT_TRUE(service.Signal(SIGTERM));
    EXPECT_EQ(service.WaitExit(kEventTime), 0);
}

TEST_F(ServiceProcessTest, HelperModesStartNoEngine) {
    for (const char* action : {"-install", "-uninstall", "-other"}) {
        ServiceProcess helper;
        ASSERT_TRUE(helper.Spawn(Home().Root(), {action}));
        EXPECT_EQ(helper.WaitExit(kEventTime), 0) << action;
        EXPECT_EQ(helper.Output(), "") << action;
        struct stat status {};
        EXPECT_NE(lstat(ServicePipePath().c_str(), &status), 0) << action;
    }
}

} // namespace

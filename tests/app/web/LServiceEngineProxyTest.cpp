// The desktop's proxy against the real service process, and against a stand-in service
// where the real one cannot misbehave (late answers, oversized messages).
#include "llib/platform/LServiceEngineProxy.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LStatusWindow.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LServiceControl.h"
#include "llib/web/LServiceRunLoop.h"
#include "tests/app/web/ServicePipeClient.h"
#include "tests/app/web/ServiceTestSupport.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tallion_test;

// What an awaited event may take at most: only a guard against a hang.
constexpr auto kEventTime = 60s;
// The same limit as kEventTime, for calls that take milliseconds as an int: 60 s is 60000. Change
// the two together.
constexpr int kEventMs = 60000;

// Built from pointer and length, so a zero byte inside the answer is kept and counts in
// comparisons.
std::string Bytes(const LSizedArray<unsigned char>& data) {
    return std::string(reinterpret_cast<const char*>(data.GetArray()), data.GetSize());
}

class LServiceEngineProxyTest : public TestWithTemporaryHome {
protected:
    // The setting is stored before a test body can spawn a service, so a service started by
    // StartService runs with it already in place.
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        ASSERT_TRUE(LUserSettingSetString("Service", "Delay", "0"));
    }
    void TearDown() override {
        // The timeouts are static and would outlive the test that set them. Resetting them here
        // also covers a test that left early on a failed ASSERT.
        LServiceEngineProxy::SetTimeoutsForTest(0, 0);
        TestWithTemporaryHome::TearDown();
    }

    // Spawns the service on the test's temporary home and returns once it reports ready, so a
    // proxy started afterwards has something to connect to. On failure the service's error output
    // is printed.
    void StartService(ServiceProcess& service) {
        ASSERT_TRUE(service.Spawn(Home().Root()));
        ASSERT_TRUE(service.WaitReady()) << service.Errors();
    }
};

TEST_F(LServiceEngineProxyTest, StoppedServiceAnswersNothingAtOnce) {
    MainEngineProxy proxy;
    // Construction alone registers the proxy as the instance; Start has not run yet.
    EXPECT_EQ(LServiceEngineProxy::pInstance.load(), &proxy);
    EXPECT_FALSE(proxy.Start());
    // Answers waited for for hours: the calls returning at all waited for none.
    constexpr unsigned kHoursMs = 4 * 3600 * 1000;
    // 4 * 3600 * 1000 is 14400000 ms. A call that did wait for its answer would visibly hang the
    // test instead of passing a little late.
    LServiceEngineProxy::SetTimeoutsForTest(kHoursMs, kHoursMs);
    EXPECT_EQ(proxy.ControlWithResult(kServiceCommandAlive, nullptr, 0), 0);
    LSizedArray<unsigned char> data;
    EXPECT_EQ(proxy.ControlWithReturnData(kServiceCommandGetVersion, nullptr, 0, data), 0);
    EXPECT_EQ(data.GetSize(), 0u);
}

// The service-control functions' handle makes a connected proxy exist while it lives and
// leaves the main window's proxy as it is.
TEST_F(LServiceEngineProxyTest, HandleConnectsATemporaryProxyWhileItLives) {
    ServiceProcess service;
    StartService(service);
    // With no proxy registered, the one found inside the block below can come only from the
    // handle. The second block covers the opposite case, where a proxy already exists.
    ASSERT_EQ(LServiceEngineProxy::pInstance.load(), nullptr);
    LServiceEngineProxy* temporary = nullptr;
    {
        LServiceEngineProxyHandle handle;
        temporary = LServiceEngineProxy::pInstance.load();
        ASSERT_NE(temporary, nullptr);
        EXPECT_TRUE(temporary->IsConnected());
        EXPECT_EQ(temporary->ControlWithResult(kServiceCommandAlive, nullptr, 0), 1);
    }
    EXPECT_FALSE(temporary->IsConnected());
    {
        MainEngineProxy proxy;
        ASSERT_TRUE(proxy.Start());
        {
            LServiceEngineProxyHandle handle;
            EXPECT_EQ(LServiceEngineProxy::pInstance.load(), &proxy);
        }
        // The end of the handle must not disconnect a proxy that it did not create.
        EXPECT_TRUE(proxy.IsConnected());
    }
}

// Switching web access on starts the proxy; without a service, and without a service
// program to start (only the program's own entry names one), that fails with its log line.
TEST_F(LServiceEngineProxyTest, ServiceStartAndStopFromTheDesktop) {
    MainEngineProxy proxy;
    proxy.ServiceStart();
    EXPECT_FALSE(proxy.IsConnected());
    std::string logs = Home().Path(".local/share/Tallion/Shared/Logs");
    std::string text;
    // The log's file name is not assumed: the files of the directory are joined into one text.
    // Names starting with a dot are skipped, which also leaves out "." and "..". If the directory
    // is missing, text stays empty and the check below fails.
    if (DIR* directory = opendir(logs.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.')
                text += ReadWholeFile(logs + "/" + entry->d_name);
        closedir(directory);
    }
    EXPECT_NE(text.find("バックグラウンド　サービスが開始できません!"), std::string::npos) << text;
    ServiceProcess service;
    StartService(service);
    // The same proxy object is used again, so a failed ServiceStart must leave it able to connect
    // later.
    proxy.ServiceStart();
    EXPECT_TRUE(proxy.IsConnected());
    EXPECT_EQ(proxy.ControlWithResult(kServiceCommandAlive, nullptr, 0), 1);
    proxy.ServiceStop();
    EXPECT_FALSE(proxy.IsConnected());
    EXPECT_EQ(proxy.ControlWithResult(kServiceCommandAlive, nullptr, 0), 0);
}

TEST_F(LServiceEngineProxyTest, EightThreadsEachGetTheirOwnAnswer) {
    ServiceProcess service;
    StartService(service);
    MainEngineProxy proxy;
    ASSERT_TRUE(proxy.Start());
    LSizedArray<unsigned char> version;
    ASSERT_EQ(proxy.ControlWithReturnData(kServiceCommandGetVersion, nullptr, 0, version), 1);
    // The length 8 takes in the terminating zero: seven characters and one zero byte are what the
    // service sends.
    EXPECT_EQ(Bytes(version), std::string("10.24JP", 8));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // Eight threads of 40 rounds share one proxy, 320 rounds in all, so requests overlap on a
    // single connection.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                // Neighbouring threads send different commands in the same round: at i = 0, thread
                // 0 asks Alive and thread 1 asks for the version. Alive must give 1 and StartSoon
                // 0, so an answer handed to the wrong caller tends to show up as a wrong value.
                if ((i + t) % 2) {
                    LSizedArray<unsigned char> data;
                    if (proxy.ControlWithReturnData(kServiceCommandGetVersion, nullptr, 0, data) !=
                            1 ||
                        Bytes(data) != std::string("10.24JP", 8))
                        ++wrong;
                } else if (proxy.ControlWithResult(kServiceCommandAlive, nullptr, 0) != 1 ||
                           proxy.ControlWithResult(kServiceCommandStartSoon, nullptr, 0) != 0) {
                    ++wrong;
                }
            }
        });
    // The threads use proxy and wrong by reference, so they must end before the count is read and
    // the proxy is destroyed.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(LServiceEngineProxyTest, RestartedServiceIsFoundAgain) {
    // Declared outside the block so that one proxy lives through both services; Start is called on
    // it just once.
    MainEngineProxy proxy;
    {
        ServiceProcess first;
        StartService(first);
        ASSERT_TRUE(proxy.Start());
        ASSERT_EQ(proxy.ControlWithResult(kServiceCommandAlive, nullptr, 0), 1);
        // SIGKILL cannot be handled, so the service has no chance to say goodbye and the proxy
        // must notice the loss from the connection itself.
        ASSERT_TRUE(first.Signal(SIGKILL));
        // A death by signal is reported as 128 plus its number, here 128 + 9 = 137.
        EXPECT_EQ(first.WaitExit(kEventTime), 128 + SIGKILL);
    }
    EXPECT_TRUE(WaitUntil([&] { return !proxy.IsConnected(); }, kEventTime)) << "the drop seen";
    EXPECT_EQ(proxy.ControlWithResult(kServiceCommandAlive, nullptr, 0), 0);
    ServiceProcess second;
    StartService(second);
    EXPECT_TRUE(WaitUntil([&] { return proxy.IsConnected(); }, kEventTime)) << "a reconnection";
    EXPECT_EQ(proxy.ControlWithResult(kServiceCommandAlive, nullptr, 0), 1);
}

// The service control reaches the service through the proxy; the service's broadcast comes
// back to the proxy's target on the main thread.
TEST_F(LServiceEngineProxyTest, NotificationsReachTheTargetOnTheMainThread) {
    ServiceProcess service;
    StartService(service);
    auto loop = std::make_shared<LServiceRunLoop>();
    // Installed before the proxy exists, so that its notifications are delivered through this
    // loop. The previous loop is put back at the end for later tests.
    auto previous = LMainLoopInstall(loop);
    struct Target : LEngineNotifyHandler {
        void EvEngineNotify(unsigned command, const void* data, unsigned long length) override {
            // Other notifications may arrive too; they must neither overwrite the text nor end the
            // loop.
            if (command != kServiceCommandWebSettingsChanged)
                return;
            text.assign(static_cast<const char*>(data), length);
            onMainThread = LMainLoopIsMainThread();
            // Set comes last: it ends the loop, after which the test reads text and onMainThread.
            done.Set();
        }
        std::string text;
        bool onMainThread = false;
        LSignalObject done;
    } target;
    {
        MainEngineProxy proxy;
        proxy.SetNotifyTarget(&target);
        ASSERT_TRUE(proxy.Start());
        LServiceControl<MainEngine>(kServiceCommandWebSettingsChanged, "abc", 3);
        loop->Watch(target.done.GetReadDescriptor());
        std::atomic<bool> timedOut{false};
        // Run has no time limit of its own. If the broadcast does not come within 60 s, this
        // thread sets the signal itself, so Run returns and the test fails through timedOut
        // instead of hanging.
        std::thread guard([&] {
            if (!target.done.WaitSignal(kEventMs)) {
                timedOut = true;
                target.done.Set();
            }
        });
        // The handler's false ends Run as soon as the watched descriptor fires.
        loop->Run([](int) { return false; });
        guard.join();
        EXPECT_FALSE(timedOut);
        proxy.SetNotifyTarget(nullptr);
    }
    LMainLoopInstall(previous);
    EXPECT_EQ(target.text, "abc");
    EXPECT_TRUE(target.onMainThread);
}

// A line the service logs is shown in the desktop's status window.
TEST_F(LServiceEngineProxyTest, ServiceLogLinesReachTheStatusWindow) {
    ServiceProcess service;
    StartService(service);
    // The drawing hooks do nothing; the text is kept by the base class and read back with GetText,
    // so no real window is needed.
    struct Window : LStatusWindow {
        void QueueTextColor(unsigned short, unsigned short, unsigned short) override {}
        void PostQueueNotify() override {}
        void SetTextViewColor(double, double, double, double) override {}
        std::string Text() {
            LStringLongTemplate<char> text;
            GetText(text);
            return text.c_str();
        }
    } window;
    gLLog.AttachStatusWindow(&window);
    {
        MainEngineProxy proxy;
        ASSERT_TRUE(proxy.Start());
        // A refused command is logged by the service.
        proxy.Control(42, nullptr, 0);
        EXPECT_TRUE(
            WaitUntil([&] { return window.Text().find("(42)") != std::string::npos; }, kEventTime))
            << "the service's log line";
    }
    // gLLog is global and window is local, so it is detached before window goes out of scope.
    gLLog.AttachStatusWindow(nullptr);
    EXPECT_NE(window.Text().find("受け付けないコマンド"), std::string::npos) << window.Text();
}

// A stand-in service answers late, then sends more than a message may hold.
TEST_F(LServiceEngineProxyTest, LateAnswersAndOversizedMessagesAreDropped) {
    LServiceEngineProxy::SetTimeoutsForTest(200, 200);
    const std::string path = ServicePipePath();
    int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the copy below also takes the terminating zero.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening starts before the proxy does, so its connection is queued even if the peer thread
    // has not yet reached accept.
    ASSERT_EQ(listen(listening, 5), 0);
    std::atomic<int> accepted{0};
    // The first answer comes only once its caller has given up, and before the next request.
    std::promise<void> gaveUp, lateSent;
    std::thread peer([&] {
        int connection = accept(listening, nullptr, nullptr);
        ++accepted;
        ServiceMessageHeader first{}, second{};
        ServiceMessagePayload payload;
        ServiceMessageWaitReadable(connection, -1, kEventMs);
        ServiceMessageReceive(connection, first, payload, -1);
        gaveUp.get_future().wait();
        // The late answer carries the first request's sequence number and is otherwise a valid
        // reply of result 1 and 4 bytes. Its sequence is what tells it from the answer to the
        // second request.
        ServiceMessageHeader late{kServiceMessageMagic, kServiceKindReply, 1, 4, first.sequence};
        ServiceMessageSend(connection, late, "late", 4, 1000);
        lateSent.set_value();
        ServiceMessageWaitReadable(connection, -1, kEventMs);
        ServiceMessageReceive(connection, second, payload, -1);
        ServiceMessageHeader next{kServiceMessageMagic, kServiceKindReply, 1, 4, second.sequence};
        ServiceMessageSend(connection, next, "next", 4, 1000);
        ServiceMessageHeader huge{kServiceMessageMagic, kServiceKindNotify, 7,
                                  uint32_t(kServiceMessageMaxPayload + 1), 0};
        // Just the header is sent, announcing one byte more than the maximum. The proxy has to
        // refuse it on the announced length, as no payload follows.
        ServiceMessageSend(connection, huge, nullptr, 0, 1000);
        // Returns once the proxy has connected a second time, which is the reconnection the test
        // waits for.
        int again = accept(listening, nullptr, nullptr);
        ++accepted;
        close(again);
        close(connection);
    });
    MainEngineProxy proxy;
    ASSERT_TRUE(proxy.Start());
    LSizedArray<unsigned char> data;
    EXPECT_EQ(proxy.ControlWithReturnData(kServiceCommandGetVersion, nullptr, 0, data), 0);
    gaveUp.set_value();
    // The late answer is on its way before the second request is made. A proxy that took the next
    // reply to arrive, without comparing sequences, would return "late" below.
    lateSent.get_future().wait();
    // The next answer comes at once; the minute only guards against a hang.
    LServiceEngineProxy::SetTimeoutsForTest(kEventMs, kEventMs);
    EXPECT_EQ(proxy.ControlWithReturnData(kServiceCommandGetVersion, nullptr, 0, data), 1);
    EXPECT_EQ(Bytes(data), "next");
    // The oversized message ends the connection; the proxy connects again by itself.
    EXPECT_TRUE(WaitUntil([&] { return accepted == 2; }, kEventTime)) << "a reconnection";
    // The proxy reconnects by itself, so it is disconnected before the peer is joined and the
    // socket closed.
    proxy.Disconnect();
    peer.join();
    close(listening);
    // Closing a bound Unix socket leaves its file behind, and a later bind to the same path would
    // fail.
    unlink(path.c_str());
}

} // namespace

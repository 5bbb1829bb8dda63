// The main window's side of the background service: its proxy connects at start-up and
// closes at shutdown, and the web timers and notifications send the service its commands.
// A stand-in service on the pipe records what arrives.
#include "MainDialogTestSupport.h"

#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tallion_test {
namespace {

using namespace std::chrono_literals;

// Accepts one desktop and records the kind and command of every request until it closes.
class StandInService {
public:
    // The socket is already listening when the constructor returns, so a window started afterwards
    // can connect at once, even before the thread reaches accept.
    StandInService() {
        char path[kLFixedBufferSize];
        EXPECT_TRUE(LNamedPipeRef::MakeFilePath(path, kLServicePipeName));
        m_path = path;
        m_listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies the terminator as well; the path together with it has to fit into sun_path.
        memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
        EXPECT_EQ(bind(m_listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(m_listening, 5), 0);
        // Started last, when all members are built and the socket is ready, since Serve uses both.
        m_thread = std::thread([this] { Serve(); });
    }
    // The shutdown wakes an accept that no desktop ever answered, so the join can return. The
    // descriptor is closed only after the join, while no thread can still be using its number.
    ~StandInService() {
        shutdown(m_listening, SHUT_RDWR);
        m_thread.join();
        close(m_listening);
        unlink(m_path.c_str());
    }

    // Returns a copy made under the lock, so a test can examine it while the thread goes on
    // adding.
    std::vector<std::pair<unsigned, unsigned>> Requests() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_requests;
    }
    // Polls for up to 500 * 10 ms, about five seconds. More requests than asked for also count as
    // success.
    bool WaitRequests(size_t count) {
        for (int i = 0; i < 500 && Requests().size() < count; ++i)
            std::this_thread::sleep_for(10ms);
        return Requests().size() >= count;
    }
    bool WaitClosed() {
        for (int i = 0; i < 500 && !m_bClosed; ++i)
            std::this_thread::sleep_for(10ms);
        return m_bClosed;
    }
    // Written by the service thread and read by the test without the lock, hence atomic.
    std::atomic<bool> m_bAccepted{false};

private:
    void Serve() {
        // Accepts once only; a second desktop would stay in the listen queue.
        int connection = accept(m_listening, nullptr, nullptr);
        if (connection < 0)
            return;
        m_bAccepted = true;
        ServiceMessageHeader header{};
        ServiceMessagePayload payload;
        // Any result other than Ok from either call ends the loop, and that is what counts as
        // closed. Both calls run outside the lock, so Requests is never held up by a wait for
        // data.
        while (ServiceMessageWaitReadable(connection, -1, 10000) == ServiceReceiveResult::Ok &&
               ServiceMessageReceive(connection, header, payload, -1) == ServiceReceiveResult::Ok) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_requests.emplace_back(header.kind, header.command);
        }
        m_bClosed = true;
        close(connection);
    }

    std::string m_path;
    int m_listening = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::pair<unsigned, unsigned>> m_requests;
    std::atomic<bool> m_bClosed{false};
};

class MainDialogServiceTest : public MainDialogTest {};

TEST_F(MainDialogServiceTest, WebTimersAndNotificationsCommandTheService) {
    // Set before the start, and checked again at the end to show that the restarts leave the
    // setting alone.
    LUserSettingSetString("WebServer", "Enabled", "1");
    // Has to exist before Start, as the window's proxy connects during start-up.
    StandInService service;
    Start();
    ASSERT_TRUE(service.m_bAccepted);
    // The three calls should send, in this order, restart, restart and changed: a notification
    // that the web settings changed is answered with a restart, not passed on as it came.
    window->EvEngineNotify(kServiceCommandWebSettingsChanged, nullptr, 0);
    window->EvTimer(kMainTimerWebServerRestart);
    window->EvTimer(kMainTimerWebServerState);
    using Request = std::pair<unsigned, unsigned>;
    const Request restart{kServiceKindControl, kServiceCommandRestartWeb};
    const Request changed{kServiceKindControl, kServiceCommandWebSettingsChanged};
    ASSERT_TRUE(service.WaitRequests(3));
    auto requests = service.Requests();
    // The start-up's own timer 2 may have sent its change before the three above: then
    // the third of ours may still be on its way.
    if (requests.front() == changed && service.WaitRequests(4))
        requests = service.Requests();
    // A request from the start-up stands in front of ours: changed, restart, restart, changed
    // becomes the expected three once the first is erased.
    if (requests.size() == 4)
        requests.erase(requests.begin());
    EXPECT_EQ(requests, (std::vector<Request>{restart, restart, changed}));
    char enabled[kLFixedBufferSize];
    LUserSettingGetString("WebServer", "Enabled", "", enabled);
    EXPECT_STREQ(enabled, "1");
    // Shutdown closes the connection.
    Close();
    EXPECT_TRUE(service.WaitClosed());
}

TEST_F(MainDialogServiceTest, HandedOverTestAndVersionCommandsAnswerThemselves) {
    Start();
    const struct {
        std::vector<std::string> arguments;
        int result;
        std::string reply;
    } cases[] = {
        {{}, -2, "コマンドが指定されていません。"},
        {{"-testapi"}, -1, "APIテスト失敗（データ無し）。"},
        {{"-testapi", "abc"}, 0, "APIテスト完了[abc]。"},
        {{"-version"}, 0, "10.24"},
        {{"-bogus"}, -1, "不明なコマンド： -bogus"},
    };
    for (const auto& each : cases) {
        // The table is const while the call takes char pointers, so the strings are copied. The
        // pointers collected below stay valid because the copy isn't changed before the call.
        std::vector<std::string> arguments = each.arguments;
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        // Starts out filled with zeros, and the comparison below reads up to the first one.
        std::vector<char> reply(kLTEVAPIReplySize);
        EXPECT_EQ(window->ExecuteCommand(int(argv.size()), argv.data(), reply.data()), each.result);
        EXPECT_EQ(std::string(reply.data()), each.reply);
    }
}

} // namespace
} // namespace tallion_test

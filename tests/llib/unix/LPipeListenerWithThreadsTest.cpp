// The pipe listener's header-then-payload read: whole messages reach the main thread, a
// payload over the maximum or one that stops half-way does not.
#include "llib/unix/LPipeListenerWithThreads.h"

#include "llib/gen/LMainLoop.h"
#include "llib/gen/LServiceMessage.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Posted calls wait in a queue that the test runs.
class QueueLoop : public LMainLoopService {
public:
    bool IsMainThread() const override { return pthread_equal(pthread_self(), m_main); }
    void Post(LMainLoopCall call) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_calls.push_back(std::move(call));
    }
    void TimerStart(uint64_t, unsigned, LMainLoopCall) override {}
    void TimerStop(uint64_t) override {}
    // Runs what was posted until the condition holds or the time is up.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::deque<LMainLoopCall> calls;
            {
                std::lock_guard<std::mutex> guard(m_mutex);
                calls.swap(m_calls);
            }
            for (auto& call : calls)
                call();
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }

private:
    pthread_t m_main = pthread_self();
    std::mutex m_mutex;
    std::deque<LMainLoopCall> m_calls;
};

class LPipeListenerWithThreadsTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LPipeListenerWithThreadsTest, HeaderAndPayloadArriveWholeOrNotAtAll) {
    auto loop = std::make_shared<QueueLoop>();
    auto previous = LMainLoopInstall(loop);
    std::vector<std::string> delivered;
    const size_t kMax = 64;
    {
        LPipeListenerWithThreads listener(
            sizeof(ServiceMessageHeader), 300, 8,
            [&](std::vector<char>& block) {
                delivered.emplace_back(block.begin() + sizeof(ServiceMessageHeader), block.end());
            },
            [](const std::vector<char>& header) {
                ServiceMessageHeader fields;
                memcpy(&fields, header.data(), sizeof fields);
                return size_t(fields.length);
            },
            kMax);
        const std::string path = Home().Path("pipe");
        ASSERT_TRUE(listener.SetSocketPath(path.c_str()));
        listener.Start(20);
        auto send = [&](uint32_t length, const std::string& bytes) {
            int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            memcpy(address.sun_path, path.c_str(), path.size() + 1);
            for (int i = 0; i < 6000 && connect(descriptor, reinterpret_cast<sockaddr*>(&address),
                                               sizeof address) != 0;
                 ++i)
                std::this_thread::sleep_for(10ms);
            ServiceMessageHeader header{kServiceMessageMagic, 1, 0, length, 0};
            EXPECT_TRUE(ServiceMessageSend(descriptor, header, bytes.data(), bytes.size(), 1000));
            return descriptor;
        };
        // Over the maximum, cut short, then whole: only the whole one arrives.
        close(send(kMax + 1, std::string(kMax + 1, 'x')));
        int half = send(10, "abc");
        close(send(5, "hello"));
        EXPECT_TRUE(loop->RunUntil([&] { return !delivered.empty(); }, 60000ms))
            << "no message delivered";
        // The half message's time-out passes without a delivery.
        loop->RunUntil([] { return false; }, 500ms);
        close(half);
        EXPECT_EQ(delivered, std::vector<std::string>{"hello"});
        listener.StopAll();
    }
    LMainLoopInstall(previous);
}

} // namespace

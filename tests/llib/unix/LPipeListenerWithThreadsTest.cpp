// The pipe listener's header-then-payload read: whole messages reach the main thread, a
// payload over the maximum or one that stops half-way does not; a named pipe in a deep
// home folder works as any other.
#include "llib/unix/LPipeListenerWithThreads.h"

#include "llib/gen/LMainLoop.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LServiceMessage.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// A listener that hands each message's payload to delivered, on the loop's thread.
class PayloadListener : public LPipeListenerWithThreads {
public:
    PayloadListener(std::vector<std::string>& delivered, size_t maximum)
        : LPipeListenerWithThreads(
              sizeof(ServiceMessageHeader), 300, 8,
              [&delivered](std::vector<char>& block) {
                  delivered.emplace_back(block.begin() + sizeof(ServiceMessageHeader),
                                         block.end());
              },
              [](const std::vector<char>& header) {
                  ServiceMessageHeader fields;
                  memcpy(&fields, header.data(), sizeof fields);
                  return size_t(fields.length);
              },
              maximum) {}
};

bool SendMessage(int descriptor, const std::string& bytes, uint32_t length) {
    ServiceMessageHeader header{kServiceMessageMagic, 1, 0, length, 0};
    return ServiceMessageSend(descriptor, header, bytes.data(), bytes.size(), 1000);
}

TEST_F(LPipeListenerWithThreadsTest, HeaderAndPayloadArriveWholeOrNotAtAll) {
    auto loop = std::make_shared<QueueLoop>();
    auto previous = LMainLoopInstall(loop);
    std::vector<std::string> delivered;
    const size_t kMax = 64;
    {
        PayloadListener listener(delivered, kMax);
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
            EXPECT_TRUE(SendMessage(descriptor, bytes, length));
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

// A home folder deeper than a socket address holds: the named pipe is bound and reached
// all the same, and its file lies where its name says.
TEST_F(LPipeListenerWithThreadsTest, ANamedPipeInAFolderDeeperThanASocketAddressCarriesMessages) {
    auto loop = std::make_shared<QueueLoop>();
    auto previous = LMainLoopInstall(loop);
    const std::string caches = Home().Path(std::string(120, 'c'));
    ASSERT_EQ(mkdir(caches.c_str(), 0700), 0);
    tallion_test::ScopedVariable variable("XDG_CACHE_HOME", caches.c_str());
    std::vector<std::string> delivered;
    {
        PayloadListener listener(delivered, 64);
        ASSERT_TRUE(listener.SetPipeName("deep"));
        EXPECT_EQ(std::string(listener.GetSocketPath()), caches + "/Tallion/.spipe.deep");
        listener.Start(20);
        LNamedPipeRef pipe;
        for (int i = 0; i < 6000 && pipe.GetDescriptor() < 0; ++i) {
            LNamedPipeRef::_Open(pipe, "deep");
            if (pipe.GetDescriptor() < 0)
                std::this_thread::sleep_for(10ms);
        }
        ASSERT_GE(pipe.GetDescriptor(), 0);
        EXPECT_TRUE(SendMessage(pipe.GetDescriptor(), "hello", 5));
        EXPECT_TRUE(loop->RunUntil([&] { return !delivered.empty(); }, 60000ms));
        close(pipe.GetDescriptor());
        EXPECT_EQ(delivered, std::vector<std::string>{"hello"});
        listener.StopAll();
        struct stat status {};
        EXPECT_EQ(lstat(listener.GetSocketPath(), &status), -1) << "the socket file stays";
    }
    LMainLoopInstall(previous);
}

} // namespace

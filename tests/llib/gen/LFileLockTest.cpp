#include "llib/gen/LFileLock.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <thread>

namespace {

using tallion_test::LockHeldByChild;
using tallion_test::MillisecondsSince;
using Clock = std::chrono::steady_clock;

class LFileLockTest : public tallion_test::TestWithTemporaryHome {
protected:
    std::string m_path;
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_path = Home().Path("shared.dat");
        tallion_test::WriteFileBytes(m_path, "keep");
    }
};

TEST_F(LFileLockTest, GivesUpAtTheTimeOutWhenAnotherProcessHoldsTheLock) {
    LockHeldByChild holder(m_path, LOCK_EX);
    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));

    // The whole time-out, and not much more: a busy machine wakes the waiter late, but by
    // far less (on two loaded cores the old schedule of five tries took up to 6 s).
    auto start = Clock::now();
    EXPECT_FALSE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 5000));
    long long elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 5000);
    EXPECT_LT(elapsed, 5000 + 2512);

    // Time-out 0: one attempt and a 1 ms sleep. A loaded machine may stop the test for
    // longer at any moment, so the quickest of a few counts.
    long long quickest = LLONG_MAX;
    for (int attempt = 0; attempt < 5; ++attempt) {
        start = Clock::now();
        EXPECT_FALSE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 0));
        quickest = std::min(quickest, MillisecondsSince(start));
    }
    EXPECT_LT(quickest, 100);
}

TEST_F(LFileLockTest, TakesAFreeLockAtOnceAndAReleasedOneWhenItIsLetGo) {
    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));
    {
        LockHeldByChild reader(m_path, LOCK_SH);
        // At the first attempt, not after a wait: the quickest of a few.
        long long quickest = LLONG_MAX;
        for (int attempt = 0; attempt < 5; ++attempt) {
            auto start = Clock::now();
            EXPECT_TRUE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 5000));
            quickest = std::min(quickest, MillisecondsSince(start));
            flock(file.Get(), LOCK_UN);
        }
        EXPECT_LT(quickest, 100);
    }

    // Released 300 ms after the child took it: the waiter has it then, not at a later try.
    // The clock starts before the child, which a busy machine may run well ahead of us.
    auto start = Clock::now();
    LockHeldByChild holder(m_path, LOCK_EX, 300);
    EXPECT_TRUE(flocktimed(file.Get(), LOCK_EX | LOCK_NB, 5000));
    long long elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 300);
    EXPECT_LT(elapsed, 1100);
}

// The signal that ends a wait reaches a thread that blocks every signal, and none comes
// after the wait to interrupt what the thread does next.
TEST_F(LFileLockTest, AWaitEndsInAThreadThatBlocksSignalsAndLeavesNoSignalBehind) {
    LockHeldByChild holder(m_path, LOCK_EX);
    std::thread waiter([&] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        sigset_t before, after;
        pthread_sigmask(SIG_SETMASK, nullptr, &before);
        LFileDescriptor file(open(m_path.c_str(), O_RDONLY));
        for (unsigned waitMs : {1u, 20u, 100u}) {
            auto start = Clock::now();
            EXPECT_FALSE(LFileLockWait(file.Get(), LOCK_SH | LOCK_NB, waitMs));
            EXPECT_GE(MillisecondsSince(start), waitMs);
        }
        pthread_sigmask(SIG_SETMASK, nullptr, &after);
        for (int signal = 1; signal <= SIGRTMAX; ++signal)
            EXPECT_EQ(sigismember(&before, signal), sigismember(&after, signal)) << signal;
    });
    waiter.join();

    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));
    EXPECT_FALSE(LFileLockWait(file.Get(), LOCK_SH | LOCK_NB, 10));
    // A timer left behind would cut this sleep short.
    timespec pause{0, 50 * 1000 * 1000};
    EXPECT_EQ(nanosleep(&pause, nullptr), 0);
}

TEST_F(LFileLockTest, ThreadsOfOneProcessExcludeEachOther) {
    std::atomic<bool> ready{false}, held{false}, release{false};
    std::thread writer([&] {
        LFileDescriptor file(LFileOpenForWriting(m_path.c_str(), 1000));
        held = file.IsOpen();
        ready = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(held);

    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));
    EXPECT_FALSE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 100));
    release = true;
    writer.join();
    EXPECT_TRUE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 100));
}

TEST_F(LFileLockTest, AWriterNeverEmptiesAFileThatAnotherProcessHolds) {
    {
        LockHeldByChild reader(m_path, LOCK_SH);
        EXPECT_EQ(LFileOpenForWriting(m_path.c_str(), 100), -1);
        EXPECT_EQ(tallion_test::ReadFileBytes(m_path), "keep");

        bool locked = false;
        LFileDescriptor second(LFileOpenForReading(m_path.c_str(), 100, &locked));
        EXPECT_TRUE(second.IsOpen());
        EXPECT_TRUE(locked);
    }
    {
        LockHeldByChild writer(m_path, LOCK_EX);
        bool locked = true;
        LFileDescriptor reader(LFileOpenForReading(m_path.c_str(), 100, &locked));
        EXPECT_TRUE(reader.IsOpen());
        EXPECT_FALSE(locked);
    }
    LFileDescriptor file(LFileOpenForWriting(m_path.c_str(), 100));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(tallion_test::ReadFileBytes(m_path), "");

    EXPECT_EQ(LFileOpenForWriting(Home().Path("missing/x").c_str(), 100), -1);
    EXPECT_EQ(LFileOpenForReading(Home().Path("missing").c_str(), 100), -1);
    EXPECT_FALSE(flocktimed(-1, LOCK_EX | LOCK_NB, 5000));
}

} // namespace

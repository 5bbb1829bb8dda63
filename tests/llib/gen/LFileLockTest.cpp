#include "llib/gen/LFileLock.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <atomic>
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
    // The child holds the lock until we let it go: the waiter gives up on its own.
    LockHeldByChild holder(m_path, LOCK_EX);
    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));

    auto start = Clock::now();
    EXPECT_FALSE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 5000));
    EXPECT_GE(MillisecondsSince(start), 5000);
    // Given up because the lock was taken, not for some other failure.
    EXPECT_FALSE(tallion_test::LockIsFree(m_path, LOCK_SH)) << "the child still holds it";

    // Time-out 0: one attempt, which fails while the child holds the lock.
    for (int attempt = 0; attempt < 5; ++attempt)
        EXPECT_FALSE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 0));
}

TEST_F(LFileLockTest, TakesAFreeLockAtOnceAndAReleasedOneWhenItIsLetGo) {
    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));
    {
        // The reader never lets go while we try: a shared lock is had beside it, and with
        // time-out 0 at the first attempt.
        LockHeldByChild reader(m_path, LOCK_SH);
        for (unsigned timeoutMs : {0u, 5000u}) {
            EXPECT_TRUE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, timeoutMs)) << timeoutMs;
            flock(file.Get(), LOCK_UN);
        }
    }
    EXPECT_TRUE(flocktimed(file.Get(), LOCK_EX | LOCK_NB, 0)) << "a lock nobody holds";
    flock(file.Get(), LOCK_UN);

    // The child marks its release just before it lets go, 300 ms after it took the lock:
    // the waiter has the lock only after that. The clock starts before the child, which a
    // busy machine may run well ahead of us.
    const std::string released = Home().Path("released");
    auto start = Clock::now();
    LockHeldByChild holder(m_path, LOCK_EX, 300, released);
    EXPECT_TRUE(flocktimed(file.Get(), LOCK_EX | LOCK_NB, 60000)) << "the child let go";
    EXPECT_EQ(access(released.c_str(), F_OK), 0) << "had before the child let go";
    EXPECT_GE(MillisecondsSince(start), 300);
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

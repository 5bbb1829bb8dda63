#include "llib/gen/LFileLock.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <algorithm>
#include <atomic>
#include <climits>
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

TEST_F(LFileLockTest, GivesUpAfterTheScheduleWhenAnotherProcessHoldsTheLock) {
    LockHeldByChild holder(m_path, LOCK_EX);
    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));

    // 157 + 314 + 628 + 1256 + 2512 ms of sleep between five attempts. A sixth attempt
    // would sleep 5024 ms more first; a busy machine wakes each sleep late, but by far less
    // (on two loaded cores the five took up to 6 s).
    auto start = Clock::now();
    EXPECT_FALSE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 5000));
    long long elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 4867);
    EXPECT_LT(elapsed, 4867 + 2512);

    // Time-out 0: one attempt and a 1 ms sleep, never the schedule's first 157 ms. A loaded
    // machine may stop the test for longer at any moment, so the quickest of a few counts.
    long long quickest = LLONG_MAX;
    for (int attempt = 0; attempt < 5; ++attempt) {
        start = Clock::now();
        EXPECT_FALSE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 0));
        quickest = std::min(quickest, MillisecondsSince(start));
    }
    EXPECT_LT(quickest, 100);
}

TEST_F(LFileLockTest, TakesAFreeLockAtOnceAndAReleasedOneAtTheNextAttempt) {
    LFileDescriptor file(open(m_path.c_str(), O_RDONLY));
    {
        LockHeldByChild reader(m_path, LOCK_SH);
        // At the first attempt, not after a sleep of the schedule: the quickest of a few.
        long long quickest = LLONG_MAX;
        for (int attempt = 0; attempt < 5; ++attempt) {
            auto start = Clock::now();
            EXPECT_TRUE(flocktimed(file.Get(), LOCK_SH | LOCK_NB, 5000));
            quickest = std::min(quickest, MillisecondsSince(start));
            flock(file.Get(), LOCK_UN);
        }
        EXPECT_LT(quickest, 100);
    }

    // Released after 300 ms: the attempt after 157 + 314 ms finds it free.
    LockHeldByChild holder(m_path, LOCK_EX, 300);
    auto start = Clock::now();
    EXPECT_TRUE(flocktimed(file.Get(), LOCK_EX | LOCK_NB, 5000));
    long long elapsed = MillisecondsSince(start);
    EXPECT_GE(elapsed, 300);
    EXPECT_LT(elapsed, 1100);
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

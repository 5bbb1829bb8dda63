/*
 * Starts heap-allocated threads on an owner's list and checks that they are deleted however they
 * end: by themselves, through the owner's stop calls or Destruct, or by the owner's destructor.
 * CountedThread raises the Census counters in its constructor and body and lowers alive and
 * running again as it ends, and the tests compare those counters with the owner's GetCount. The
 * Census is declared before the owner, so the counters outlive threads that the owner's destructor
 * still has to stop.
 */
#include "llib/gen/LDetachedThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;

// Counts objects alive and bodies running; a body either ends by itself after a few
// milliseconds or waits until it is stopped.
struct Census {
    std::atomic<int> alive{0};
    std::atomic<int> running{0};
    // Only rises, so it still tells how many bodies ran once alive and running are back at 0.
    std::atomic<int> ran{0};

    // For threads that end by themselves, without StopThreadsNow.
    bool WaitUntilAllDeleted() {
        // 500 sleeps of 10 ms give up after about 5 s, so a thread that is never deleted fails the
        // test instead of hanging it.
        for (int i = 0; i < 500 && alive > 0; ++i)
            std::this_thread::sleep_for(milliseconds(10));
        return alive == 0;
    }
};

class CountedThread : public LDetachedThread {
public:
    CountedThread(Census& census, int runMs) : m_census(census), m_runMs(runMs) {
        ++m_census.alive;
    }
    ~CountedThread() override {
        // Must come first, while the derived object is whole: the body uses m_census and m_runMs,
        // which are gone by the time the base destructor runs.
        StopThreadNow();
        --m_census.alive;
    }

protected:
    void ThreadFunction() override {
        ++m_census.running;
        ++m_census.ran;
        if (m_runMs < 0)
            ProcessWaitUntilStopped();
        else
            ProcessWait(static_cast<unsigned>(m_runMs));
        --m_census.running;
    }

private:
    Census& m_census;
    int m_runMs;
};

constexpr int kWaitForStop = -1;

void StartThreads(LDetachedThreadsOwner& owner, Census& census, int count, int runMs) {
    for (int i = 0; i < count; ++i) {
        // Spreads the run times: with runMs 2 the threads wait 0, 1, 2, 0, 1, 2 ms and so on.
        auto* thread = new CountedThread(census, runMs < 0 ? kWaitForStop : i % (runMs + 1));
        // The pointer is not used after the start, because a thread with a 0 ms wait may already
        // have deleted itself.
        ASSERT_EQ(thread->StartDetached(owner, kLThreadPriorityNormal), 0);
    }
}

TEST(LDetachedThread, ShortThreadsDeleteThemselves) {
    Census census;
    LDetachedThreadsOwner owner;
    StartThreads(owner, census, 200, 2);
    EXPECT_TRUE(census.WaitUntilAllDeleted());
    EXPECT_EQ(census.ran, 200);
    EXPECT_EQ(owner.GetCount(), 0u);
}

TEST(LDetachedThread, StopThreadsNowRacesTheirNaturalEnd) {
    Census census;
    LDetachedThreadsOwner owner;
    for (int round = 0; round < 30; ++round) {
        StartThreads(owner, census, 20, 3);
        StartThreads(owner, census, 5, kWaitForStop);
        // Odd rounds sleep 1 or 3 ms and even rounds stop at once, so the stop meets the 0 to 3 ms
        // threads at different points of their runs.
        if (round % 2)
            std::this_thread::sleep_for(milliseconds(round % 4));
        owner.StopThreadsNow();
        // Listed threads were waited for and deleted, and so were those that had
        // taken themselves off the list and were deleting themselves.
        EXPECT_EQ(census.running, 0);
        EXPECT_EQ(census.alive, 0);
        EXPECT_EQ(owner.GetCount(), 0u);
    }
    // A stop that comes right after the start must not skip a body: all 25 of each round count,
    // 750 in total.
    EXPECT_EQ(census.ran, 30 * 25);
}

TEST(LDetachedThread, StopThreadsSoonEndsThemWithoutWaiting) {
    Census census;
    LDetachedThreadsOwner owner;
    StartThreads(owner, census, 50, kWaitForStop);
    EXPECT_EQ(owner.GetCount(), 50u);
    owner.StopThreadsSoon();
    EXPECT_TRUE(census.WaitUntilAllDeleted());
    EXPECT_EQ(owner.GetCount(), 0u);
}

TEST(LDetachedThread, OwnerStopsItsThreadsWhenDestroyed) {
    Census census;
    {
        LDetachedThreadsOwner owner;
        StartThreads(owner, census, 20, kWaitForStop);
    }
    EXPECT_EQ(census.running, 0);
    EXPECT_EQ(census.alive, 0);
}

TEST(LDetachedThread, DestructDeletesOnlyListedThreads) {
    Census census;
    LDetachedThreadsOwner owner;

    auto* unlisted = new CountedThread(census, kWaitForStop);
    // This thread was never started with the owner, so Destruct leaves it alone and the test still
    // has to delete it.
    owner.Destruct(unlisted);
    EXPECT_EQ(census.alive, 1);
    delete unlisted;

    auto* listed = new CountedThread(census, kWaitForStop);
    ASSERT_EQ(listed->StartDetached(owner, kLThreadPriorityNormal), 0);
    owner.Destruct(listed);
    EXPECT_EQ(census.alive, 0);
    EXPECT_EQ(census.running, 0);
    EXPECT_EQ(owner.GetCount(), 0u);
}

TEST(LDetachedThread, StartsAtTheHeadOfTheListWithItsPriority) {
    Census census;
    LDetachedThreadsOwner owner;
    std::atomic<int> priority{0};
    class PriorityThread : public LDetachedThread {
    public:
        explicit PriorityThread(std::atomic<int>& priority) : m_priority(priority) {}
        ~PriorityThread() override { StopThreadNow(); }

    protected:
        void ThreadFunction() override {
            // Read inside the running thread. The test polls until the value is no longer 0, which
            // stands for not stored yet.
            m_priority = GetPriority(pthread_self());
            ProcessWaitUntilStopped();
        }

    private:
        std::atomic<int>& m_priority;
    };
    auto* first = new PriorityThread(priority);
    ASSERT_EQ(first->StartDetached(owner, kLThreadPriorityService), 0);
    auto* second = new CountedThread(census, kWaitForStop);
    ASSERT_EQ(second->StartDetached(owner, kLThreadPriorityNormal), 0);
    // Both threads wait for a stop, so neither can have deleted itself before its pointer is used
    // here.
    EXPECT_EQ(second->pNext, first);
    EXPECT_EQ(owner.GetCount(), 2u);

    for (int i = 0; i < 500 && priority == 0; ++i)
        std::this_thread::sleep_for(milliseconds(1));
    EXPECT_EQ(priority, kLThreadPriorityService);
    owner.StopThreadsNow();
    EXPECT_EQ(census.alive, 0);
}

} // namespace

#include "llib/gen/LThread.h"
#include "llib/gen/LDetachedThread.h"
#include "llib/gen/LLockObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// A body that reports what it saw and then waits until it is stopped.
class WaitingThread : public LThread {
public:
    ~WaitingThread() override { StopThreadNow(); }

    std::atomic<int> bodies{0};
    std::atomic<pid_t> bodyThreadId{0};
    std::atomic<int> bodyPriority{0};
    std::atomic<int> waitAnswer{-1};

protected:
    void ThreadFunction() override {
        ++bodies;
        bodyThreadId = gettid();
        bodyPriority = GetPriority(pthread_self());
        waitAnswer = ProcessWaitUntilStopped();
    }
};

TEST(LThread, RunsOnceUntilStoppedAndCanRunAgain) {
    WaitingThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), -1);

    thread.Start(kLThreadPriorityWindow);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.GetStartedSignal().IsSignaled());
    EXPECT_FALSE(thread.GetFinishedSignal().IsSignaled());

    // A second start while it runs returns, though the body waits until it is stopped,
    // and changes nothing.
    thread.Start(kLThreadPriorityNormal);
    EXPECT_FALSE(thread.GetFinishedSignal().WaitSignal(50));
    EXPECT_EQ(thread.bodies, 1);
    EXPECT_NE(thread.GetThreadId(), gettid());
    EXPECT_EQ(thread.GetThreadId(), thread.bodyThreadId);
    EXPECT_EQ(thread.bodyPriority, kLThreadPriorityWindow);
    EXPECT_EQ(LThread::GetPriority(pthread_self()), kLThreadPriorityNormal);

    thread.StopThreadNow();
    EXPECT_EQ(thread.waitAnswer, kLProcessStopped);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), -1);
    EXPECT_TRUE(thread.GetFinishedSignal().IsSignaled());

    // A finished thread starts afresh: the signals are reset.
    thread.Start(kLThreadPriorityService);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.IsToStop());
    EXPECT_FALSE(thread.GetFinishedSignal().IsSignaled());
    thread.StopThreadNow();
    EXPECT_EQ(thread.bodies, 2);
    EXPECT_EQ(thread.bodyPriority, kLThreadPriorityService);
}

class QuickOrWaitingThread : public LThread {
public:
    ~QuickOrWaitingThread() override { StopThreadNow(); }
    std::atomic<bool> waitForStop{false};

protected:
    void ThreadFunction() override {
        if (waitForStop)
            ProcessWaitUntilStopped();
    }
};

// A restart right after a body returned must not take the end of that run for the end
// of the new one.
TEST(LThread, RestartRightAfterTheEndKeepsTheNewRunsFinishedSignalClear) {
    QuickOrWaitingThread thread;
    for (int round = 0; round < 200; ++round) {
        thread.waitForStop = false;
        thread.Start(kLThreadPriorityNormal);
        // A tight spin restarts as soon as the body has cleared the running flag.
        for (long spins = 0; thread.IsRunning() && spins < 100000000; ++spins) {
        }
        ASSERT_FALSE(thread.IsRunning());

        thread.waitForStop = true;
        thread.Start(kLThreadPriorityNormal);
        EXPECT_FALSE(thread.GetFinishedSignal().WaitSignal(2));
        thread.StopThreadNow();
    }
}

// Answers the priority its body sees each time it is asked.
class PriorityProbe : public LThread {
public:
    ~PriorityProbe() override { StopThreadNow(); }

    int Ask() {
        m_ask.Set();
        m_answered.WaitSignal(kLWaitForever);
        m_answered.Reset();
        return m_seen;
    }

protected:
    void ThreadFunction() override {
        while (ProcessWaitSignalForever(m_ask) == kLProcessDone) {
            m_ask.Reset();
            m_seen = GetPriority(pthread_self());
            m_answered.Set();
        }
    }

private:
    LSignalObject m_ask, m_answered;
    std::atomic<int> m_seen{0};
};

TEST(LThread, SetPriorityIsKeptForTheRunningBody) {
    PriorityProbe probe;
    probe.Start(kLThreadPriorityWindow);
    EXPECT_EQ(probe.Ask(), kLThreadPriorityWindow);
    probe.SetPriority(kLThreadPriorityTimeConstraint);
    EXPECT_EQ(probe.Ask(), kLThreadPriorityTimeConstraint);
}

// Waits run on the object itself, from any thread.
class IdleThread : public LThread {
protected:
    void ThreadFunction() override {}
};

TEST(LThread, ProcessWaitAnswersStopAtOnceOrAfterTheTime) {
    IdleThread thread;
    auto start = Clock::now();
    EXPECT_EQ(thread.ProcessWait(1000), kLProcessDone);
    EXPECT_GE(Since(start), milliseconds(1000));

    // An endless wait that returns at all was ended by the stop.
    thread.StopThreadSoon();
    EXPECT_EQ(thread.ProcessWait(kLWaitForever), kLProcessStopped);
    EXPECT_TRUE(thread.IsToStop());
}

TEST(LThread, ProcessWaitSignalPrefersStop) {
    struct Case {
        bool stop;
        bool signal;
        LProcessResult expected;
    };
    const Case cases[] = {
        {false, false, kLProcessFailed},
        {false, true, kLProcessDone},
        {true, false, kLProcessStopped},
        {true, true, kLProcessStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stop << " signal " << c.signal);
        IdleThread thread;
        LSignalObject signal;
        if (c.stop)
            thread.StopThreadSoon();
        if (c.signal)
            signal.Set();
        EXPECT_EQ(thread.ProcessWaitSignal(signal, 20), c.expected);

        LSignalObjectGroup group;
        LSignalObject other;
        group.Add(other);
        group.Add(signal);
        EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 20), c.expected);
        EXPECT_EQ(group.GetCount(), 3u);
        EXPECT_EQ(group.IsReady(1), c.signal);
    }
}

TEST(LThread, ProcessWaitSignalWakesWhenStopArrivesLater) {
    IdleThread thread;
    LSignalObject never;
    // Timed from before the stopper starts, so that a busy machine cannot shorten it.
    auto start = Clock::now();
    std::thread stopper([&] {
        std::this_thread::sleep_for(milliseconds(50));
        thread.StopThreadSoon();
    });
    EXPECT_EQ(thread.ProcessWaitSignalForever(never), kLProcessStopped);
    EXPECT_GE(Since(start), milliseconds(40));
    stopper.join();
}

TEST(LThread, FullGroupDoesNotMistakeItsLastSignalForStop) {
    IdleThread thread;
    LSignalObject quiet, last;
    LSignalObjectGroup group;
    while (group.GetCount() < LSignalObjectGroup::kMaxEntries - 1)
        group.Add(quiet);
    group.Add(last);
    last.Set();
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 20), kLProcessDone);
    EXPECT_EQ(group.GetCount(), LSignalObjectGroup::kMaxEntries);
    thread.StopThreadSoon();
    EXPECT_EQ(thread.ProcessWaitSignalObjectGroup(group, 20), kLProcessStopped);
}

// Its destructor would wait without end for a body to finish: returning is the check.
TEST(LThread, DestroyingANeverStartedThreadDoesNotBlock) {
    { IdleThread thread; }
}

// The body keeps running a while after the stop request.
class SlowToStopThread : public LThread {
public:
    ~SlowToStopThread() override { StopThreadNow(); }
    std::atomic<bool> ended{false};
    LSignalObject proceed;

protected:
    void ThreadFunction() override {
        ProcessWaitUntilStopped();
        proceed.WaitSignal(kLWaitForever);
        ended = true;
    }
};

TEST(LThread, StopThreadSoonDoesNotWaitAndStopThreadNowDoes) {
    SlowToStopThread thread;
    thread.Start(kLThreadPriorityNormal);
    thread.StopThreadSoon();
    EXPECT_FALSE(thread.GetFinishedSignal().WaitSignal(50));
    EXPECT_TRUE(thread.IsRunning());

    std::thread releaser([&] {
        std::this_thread::sleep_for(milliseconds(50));
        thread.proceed.Set();
    });
    thread.StopThreadNow();
    EXPECT_TRUE(thread.ended);
    releaser.join();
}

TEST(LThread, StopWithinWaitsNoLongerThanItsBound) {
    IdleThread neverStarted;
    EXPECT_TRUE(neverStarted.StopWithin(0));

    SlowToStopThread thread;
    thread.Start(kLThreadPriorityNormal);
    EXPECT_FALSE(thread.StopWithin(50));
    EXPECT_FALSE(thread.ended);
    thread.proceed.Set();
    EXPECT_TRUE(thread.StopWithin(10000));
    EXPECT_TRUE(thread.ended);
}

TEST(LThread, DestructorWaitsForTheBody) {
    std::atomic<bool> ended{false};
    class Body : public LThread {
    public:
        explicit Body(std::atomic<bool>& ended) : m_ended(ended) {}
        ~Body() override { StopThreadNow(); }

    protected:
        void ThreadFunction() override {
            ProcessWaitUntilStopped();
            std::this_thread::sleep_for(milliseconds(30));
            m_ended = true;
        }

    private:
        std::atomic<bool>& m_ended;
    };
    {
        Body thread(ended);
        thread.Start(kLThreadPriorityNormal);
    }
    EXPECT_TRUE(ended);
}

// Start's wait for the started signal ends early (as a stop request would end it); the
// thread exists all the same, so stopping must still wait for it.
class EarlyReturningStart : public LThread {
public:
    ~EarlyReturningStart() override { StopThreadNow(); }
    LProcessResult ProcessWaitSignalForever(const LSignalObjectRef&) override {
        return kLProcessStopped;
    }
    std::atomic<bool> ended{false};

protected:
    void ThreadFunction() override {
        std::this_thread::sleep_for(milliseconds(20));
        ended = true;
    }
};

TEST(LThread, StoppingWaitsForAThreadThatHasNotYetReportedItsStart) {
    for (int round = 0; round < 20; ++round) {
        EarlyReturningStart thread;
        thread.Start(kLThreadPriorityNormal);
        thread.StopThreadNow();
        EXPECT_TRUE(thread.ended);
    }
}

TEST(LLockObject, IsRecursiveAndExcludesOtherThreads) {
    LLockObject& lock = gmtxLogErrorRateLimited;
    std::atomic<bool> otherHasIt{false};
    std::thread other;
    lock.Lock();
    {
        LLockObjectGuard again(lock);
        other = std::thread([&] {
            LLockObjectGuard guard(lock);
            otherHasIt = true;
        });
        std::this_thread::sleep_for(milliseconds(50));
        EXPECT_FALSE(otherHasIt);
        lock.Unlock();
        std::this_thread::sleep_for(milliseconds(50));
        EXPECT_FALSE(otherHasIt);
    }
    other.join();
    EXPECT_TRUE(otherHasIt);
}

} // namespace

namespace {

std::mutex g_endedLock;
std::set<pid_t> g_endedThreads;

void NoteThreadEnded() {
    std::lock_guard<std::mutex> guard(g_endedLock);
    g_endedThreads.insert(gettid());
}

bool HasEnded(pid_t thread) {
    std::lock_guard<std::mutex> guard(g_endedLock);
    return g_endedThreads.count(thread) > 0;
}

} // namespace

// A handler that finds no room stops the program at once instead of being left out unseen.
TEST(LThreadDeathTest, AHandlerWithoutRoomStopsTheProgram) {
    static std::atomic<int> calls[5];
    EXPECT_DEATH(
        {
            LThreadAddEndHandler([] { ++calls[0]; });
            LThreadAddEndHandler([] { ++calls[1]; });
            LThreadAddEndHandler([] { ++calls[2]; });
            LThreadAddEndHandler([] { ++calls[3]; });
            LThreadAddEndHandler([] { ++calls[4]; });
        },
        "no room for another handler");
}

// The handlers run on the thread itself, before anyone sees it finished: a process that
// leaves right after stopping its threads leaves no per-thread state behind.
TEST(LThread, EndHandlersRunOnTheThreadBeforeItIsSeenFinished) {
    LThreadAddEndHandler(NoteThreadEnded);
    LThreadAddEndHandler(NoteThreadEnded);

    WaitingThread owned;
    owned.Start(kLThreadPriorityNormal);
    while (owned.bodyThreadId == 0)
        std::this_thread::yield();
    const pid_t ownedId = owned.bodyThreadId;
    EXPECT_FALSE(HasEnded(ownedId));
    owned.StopThreadNow();
    EXPECT_TRUE(HasEnded(ownedId));

    class Connection : public LDetachedThread {
    public:
        ~Connection() override { StopThreadNow(); }
        std::atomic<pid_t> bodyThreadId{0};

    protected:
        void ThreadFunction() override {
            bodyThreadId = gettid();
            ProcessWaitUntilStopped();
        }
    };
    LDetachedThreadsOwner owner;
    auto* connection = new Connection;
    ASSERT_EQ(connection->StartDetached(owner, kLThreadPriorityNormal), 0);
    while (connection->bodyThreadId == 0)
        std::this_thread::yield();
    const pid_t connectionId = connection->bodyThreadId;
    owner.StopThreadsNow();
    EXPECT_TRUE(HasEnded(connectionId));
    EXPECT_NE(ownedId, connectionId);
}

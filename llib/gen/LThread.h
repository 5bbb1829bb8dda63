#pragma once
// A background thread that is itself a process interface. Its body (ThreadFunction)
// polls IsToStop between steps and does all its waiting through the ProcessWait
// operations, which answer 1 as soon as the stop signal is set. Three self-pipe signals
// tell that a stop was requested, that the body started and that it finished.
//
// Whoever ends a thread sets its stop signal and waits for the finished signal, but only
// when the thread ever started, so that a thread object that never ran is destroyed at
// once. A derived class whose body uses the derived object stops the thread in its own
// destructor (StopThreadNow): ~LThread runs after the derived part is gone.

#include "llib/gen/LLockObject.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LSignalObject.h"

#include <atomic>
#include <pthread.h>
#include <sys/types.h>

// The priorities callers ask for. Linux gives ordinary threads no priorities, so they
// are only kept and answered (GetPriority).
inline constexpr int kLThreadPriorityService = 4;
inline constexpr int kLThreadPriorityWindow = 8;
inline constexpr int kLThreadPriorityNormal = 20;
inline constexpr int kLThreadPriorityTimeConstraint = 91;

// A library's per-thread state (a crypto library's error queue) is freed by its own
// thread-exit handler, which runs only after the thread's owner has seen it finished; a
// process that leaves then may end before that handler ran. A handler added here runs on
// every LThread as its body ends, before the finished signal. Add them at start, at most
// four, before threads run.
void LThreadAddEndHandler(void (*handler)());

class LThread : public LProcessInterface {
public:
    LThread();
    // The name is not kept.
    explicit LThread(const char* name);
    ~LThread() override;
    LThread(const LThread&) = delete;
    LThread& operator=(const LThread&) = delete;

    // Starts the body unless it runs; returns once it has started or a stop was
    // requested meanwhile.
    void Start(int priority);
    // Sets the stop signal and does not wait.
    void StopThreadSoon();
    // Sets the stop signal and, when the thread ever started, waits without limit until
    // it has finished. Not to be called from the thread's own body.
    void StopThreadNow();
    // Sets the stop signal and waits up to timeoutMs for the body to finish; true when it
    // has (or never started), and the object may then be destroyed.
    bool StopWithin(unsigned timeoutMs);
    bool IsRunning();

    bool IsToStop() override;
    LProcessResult ProcessWait(unsigned timeoutMs) override;
    LProcessResult ProcessWaitSignal(const LSignalObjectRef& signal, unsigned timeoutMs) override;
    // Appends the stop signal to the group when it has room; the group keeps the entry.
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                unsigned timeoutMs) override;

    // Keeps the priority of a running thread.
    void SetPriority(int priority);
    // The priority of the LThread body running on the given thread when that is the
    // calling thread; kLThreadPriorityNormal for any other thread.
    static int GetPriority(pthread_t thread);

    LSignalObjectRef GetFinishedSignal() const { return m_finished.GetRef(); }
    LSignalObjectRef GetStartedSignal() const { return m_started.GetRef(); }
    // The kernel id of the running thread; -1 when none runs.
    pid_t GetThreadId() const { return m_threadId.load(); }

protected:
    virtual void ThreadFunction() = 0;

    // Runs the body on the new thread; the finished signal is left to the caller.
    void ThreadCallback();
    // Resets the signals, marks the thread running and creates it on entry(this); the
    // caller holds m_lock. Answers 0, or the error of the creation: then it is not
    // running.
    int CreateThread(int priority, void* (*entry)(void*));

    std::atomic<pid_t> m_threadId{-1};
    int m_priority = kLThreadPriorityNormal;
    bool m_running = false;
    LSignalObject m_stop;
    LSignalObject m_finished;
    LSignalObject m_started;
    // Guards m_priority, m_running and the clearing of m_threadId.
    LLockObject m_lock;

private:
    static void* _ThreadCallback(void* thread);
    bool HasEverStarted();
};

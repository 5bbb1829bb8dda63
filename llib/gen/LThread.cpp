#include "llib/gen/LThread.h"

#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LSignalStack.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

// The LThread whose body runs on the calling thread, for GetPriority.
thread_local LThread* t_pCurrentThread = nullptr;

constexpr int kMaxEndHandlers = 4;
std::atomic<void (*)()> g_endHandlers[kMaxEndHandlers];

void RunEndHandlers() {
    for (auto& handler : g_endHandlers)
        if (void (*run)() = handler.load(std::memory_order_acquire))
            run();
}

bool IsReadable(const pollfd& entry) {
    return entry.revents & (POLLIN | POLLHUP);
}

} // namespace

void LThreadAddEndHandler(void (*handler)()) {
    for (auto& slot : g_endHandlers) {
        void (*expected)() = nullptr;
        if (slot.compare_exchange_strong(expected, handler, std::memory_order_acq_rel) ||
            expected == handler)
            return;
    }
    // A handler left out would leave its thread state behind unseen: a fault of the caller.
    fprintf(stderr, "LThreadAddEndHandler: no room for another handler\n");
    abort();
}

LThread::LThread() = default;

LThread::LThread(const char*) {}

LThread::~LThread() {
    StopThreadNow();
}

void LThread::Start(int priority) {
    {
        LLockObjectGuard guard(m_lock);
        if (m_running)
            return;
        // A previous run clears the running flag just before it sets its finished
        // signal; that late signal must not end the new run's waits.
        if (m_started.IsSignaled())
            m_finished.WaitSignal(kLWaitForever);

        if (CreateThread(priority, _ThreadCallback) != 0)
            return;
        ProcessWaitSignalForever(m_started);
    }
    SetPriority(priority);
}

int LThread::CreateThread(int priority, void* (*entry)(void*)) {
    m_stop.Reset();
    m_finished.Reset();
    m_started.Reset();
    m_running = true;
    m_priority = priority;

    pthread_t thread;
    const int error = pthread_create(&thread, nullptr, entry, this);
    if (error != 0)
        m_running = false;
    return error;
}

void LThread::StopThreadSoon() {
    m_stop.Set();
}

void LThread::StopThreadNow() {
    StopThreadSoon();
    if (HasEverStarted())
        m_finished.WaitSignal(kLWaitForever);
}

bool LThread::StopWithin(unsigned timeoutMs) {
    StopThreadSoon();
    return !HasEverStarted() || m_finished.WaitSignal(timeoutMs);
}

// A thread that Start created but that has not yet set its started signal (a stop
// ended Start's wait) counts as started: it will run and set its finished signal.
bool LThread::HasEverStarted() {
    return m_started.IsSignaled() || IsRunning();
}

bool LThread::IsRunning() {
    LLockObjectGuard guard(m_lock);
    return m_running;
}

bool LThread::IsToStop() {
    return m_stop.IsSignaled();
}

LProcessResult LThread::ProcessWait(unsigned timeoutMs) {
    return m_stop.WaitSignal(timeoutMs) ? kLProcessStopped : kLProcessDone;
}

LProcessResult LThread::ProcessWaitSignal(const LSignalObjectRef& signal, unsigned timeoutMs) {
    pollfd entries[2] = {{m_stop.GetReadDescriptor(), POLLIN, 0},
                         {signal.GetReadDescriptor(), POLLIN, 0}};
    int ready;
    do
        ready = poll(entries, 2, LSignalObjectPollTimeout(timeoutMs));
    while (ready < 0 && errno == EINTR);

    if (ready > 0 && IsReadable(entries[0]))
        return kLProcessStopped;
    if (ready > 0 && IsReadable(entries[1]))
        return kLProcessDone;
    return kLProcessFailed;
}

LProcessResult LThread::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                     unsigned timeoutMs) {
    const bool stopAdded = group.Add(m_stop);
    if (!LSignalObjectGroupPoll(group, timeoutMs))
        return kLProcessFailed;
    // A full group could not take the stop signal: its last entry is another signal.
    const bool stopped = stopAdded ? group.IsReady(group.GetCount() - 1) : IsToStop();
    return stopped ? kLProcessStopped : kLProcessDone;
}

void LThread::SetPriority(int priority) {
    LLockObjectGuard guard(m_lock);
    if (m_running)
        m_priority = priority;
}

int LThread::GetPriority(pthread_t thread) {
    if (!t_pCurrentThread || !pthread_equal(thread, pthread_self()))
        return kLThreadPriorityNormal;
    LLockObjectGuard guard(t_pCurrentThread->m_lock);
    return t_pCurrentThread->m_priority;
}

void LThread::ThreadCallback() {
    m_threadId = gettid();
    t_pCurrentThread = this;
    // Its entry names the thread in a crash report, the stack lets the report be written.
    LDebugThreadDataStartThread(nullptr);
    {
        LSignalStack signalStack;
        m_started.Set();
        ThreadFunction();
    }
    RunEndHandlers();
    LDebugThreadDataEndThread();
    t_pCurrentThread = nullptr;
    LLockObjectGuard guard(m_lock);
    pthread_detach(pthread_self());
    m_running = false;
    m_threadId = -1;
}

void* LThread::_ThreadCallback(void* thread) {
    LThread* self = static_cast<LThread*>(thread);
    self->ThreadCallback();
    // The last touch: once finished is set, the owner may destroy the object.
    self->m_finished.Set();
    return nullptr;
}

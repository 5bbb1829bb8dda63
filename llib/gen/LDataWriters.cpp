/*
 * Coordinates single writes with whole-folder copies through two counters under one mutex. A hold
 * waits until no pause is counted, while a pause counts itself first and then waits for other
 * threads' writes to end. Thread-local counts let a thread write inside its own write or pause.
 */
#include "llib/gen/LDataWriters.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr std::chrono::milliseconds kPauseCheckInterval{50};

std::mutex g_mutex;
std::condition_variable g_changed;
int g_writes = 0;
int g_pauses = 0;

// Writes this thread is in, and pauses it holds.
thread_local int t_holdDepth = 0;
thread_local int t_pausing = 0;

} // namespace

bool LDataWriteHold::Begin(LProcessInterface* process) {
    if (m_bHeld)
        return true;
    // Waiting here could deadlock: the pause waits for this thread's outer write, which could not
    // end.
    if (t_holdDepth > 0 || t_pausing > 0) {
        std::lock_guard lock(g_mutex);
        ++t_holdDepth;
        ++g_writes;
        m_bHeld = true;
        return true;
    }
    std::unique_lock lock(g_mutex);
    while (!g_changed.wait_for(lock, kPauseCheckInterval, [] { return g_pauses == 0; })) {
        if (!process)
            continue;
        lock.unlock();
        const bool stop = process->IsToStop();
        lock.lock();
        if (stop)
            return false;
    }
    ++t_holdDepth;
    ++g_writes;
    m_bHeld = true;
    return true;
}

LDataWriteHold::~LDataWriteHold() {
    if (!m_bHeld)
        return;
    // The depth is thread-local, so a hold must end on the thread that began it.
    --t_holdDepth;
    std::lock_guard lock(g_mutex);
    --g_writes;
    g_changed.notify_all();
}

LProcessResult LDataWritersPause::Begin(LProcessInterface& process) {
    std::unique_lock lock(g_mutex);
    // Counted before the wait, so new writers cannot keep prolonging it.
    ++g_pauses;
    ++t_pausing;
    m_bPausing = true;
    // The writes of this thread itself cannot end while it waits.
    const int own = t_holdDepth;
    while (!g_changed.wait_for(lock, kPauseCheckInterval, [own] { return g_writes == own; })) {
        // IsToStop() may run events that write, and their holds lock this non-recursive mutex.
        lock.unlock();
        const bool stop = process.IsToStop();
        lock.lock();
        if (stop) {
            // End() takes the mutex itself.
            lock.unlock();
            End();
            return kLProcessStopped;
        }
    }
    return kLProcessDone;
}

LDataWritersPause::~LDataWritersPause() {
    End();
}

void LDataWritersPause::End() {
    if (!m_bPausing)
        return;
    m_bPausing = false;
    std::lock_guard lock(g_mutex);
    --g_pauses;
    --t_pausing;
    g_changed.notify_all();
}

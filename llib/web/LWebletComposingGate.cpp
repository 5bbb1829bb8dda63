#include "llib/web/LWebletComposingGate.h"

#include "llib/gen/LProcessInterface.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace {

constexpr uint32_t kWaiting = 0;
constexpr uint32_t kGranted = 1;
constexpr uint32_t kClosed = 2;
// A waiter looks at its process's stop request this often (the server's own stop closes
// the gate and wakes it at once).
constexpr long kStopLookNs = 100'000'000;
// Slots for every two cores the process may run on. With one a core, about a core stays
// idle under load (a slot handed on is idle until its waiter runs, and a holder may queue
// behind the sends and reads of the connections outside the gate on its core); with two a
// core, holders share cores and the slowest hundredth of pages take twice as long;
// three for two keeps every core busy.
constexpr size_t kSlotsPerTwoCores = 3;

uint32_t* FutexWord(std::atomic<uint32_t>& state) {
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return reinterpret_cast<uint32_t*>(&state);
}

void FutexWait(std::atomic<uint32_t>& state, uint32_t expected) {
    const timespec slice = {0, kStopLookNs};
    syscall(SYS_futex, FutexWord(state), FUTEX_WAIT_PRIVATE, expected, &slice, nullptr, 0);
}

// The kernel only hashes the address: a waiter that has already gone on costs nothing.
void FutexWake(std::atomic<uint32_t>& state) {
    syscall(SYS_futex, FutexWord(state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// The coarse clock is read without a system call; its ticks of a few milliseconds are
// fine for counting cores about once a second.
long long CoarseMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1'000'000;
}

} // namespace

LWebletComposingGate::LWebletComposingGate(size_t slots, long recountMs)
    : m_bSlotsFromCores(slots == 0), m_recountMs(recountMs),
      m_slots(slots ? slots : SlotsFromCores()) {
    m_countedSlots = m_slots;
    if (m_bSlotsFromCores)
        m_nextCountMs = CoarseMs() + m_recountMs;
}

size_t LWebletComposingGate::CountedSlots() {
    const long long now = CoarseMs();
    long long next = m_nextCountMs.load(std::memory_order_relaxed);
    // One caller counts; the others go on with the last count meanwhile.
    if (now >= next &&
        m_nextCountMs.compare_exchange_strong(next, now + m_recountMs, std::memory_order_relaxed))
        m_countedSlots.store(SlotsFromCores(), std::memory_order_relaxed);
    return m_countedSlots.load(std::memory_order_relaxed);
}

size_t LWebletComposingGate::SlotsFromCores() {
    return (kSlotsPerTwoCores * AllowedCores() + 1) / 2;
}

size_t LWebletComposingGate::AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<size_t>(count) : 1;
}

bool LWebletComposingGate::Enter(Waiter& waiter, LProcessInterface& process) {
    const size_t fromCores = m_bSlotsFromCores ? CountedSlots() : 0;
    {
        std::lock_guard<std::mutex> guard(m_mtx);
        if (m_bClosed)
            return false;
        if (m_bSlotsFromCores && fromCores != m_slots) {
            m_slots = fromCores;
            GrantFreeSlots();
        }
        if (!m_pFirst && m_holders < m_slots) {
            ++m_holders;
            return true;
        }
        waiter.state.store(kWaiting, std::memory_order_relaxed);
        waiter.pNext = nullptr;
        (m_pLast ? m_pLast->pNext : m_pFirst) = &waiter;
        m_pLast = &waiter;
    }
    for (;;) {
        const uint32_t state = waiter.state.load(std::memory_order_acquire);
        if (state == kGranted)
            return true;
        if (state == kClosed)
            return false;
        if (process.IsToStop()) {
            bool granted = false;
            {
                std::lock_guard<std::mutex> guard(m_mtx);
                granted = !Unqueue(waiter) && waiter.state.load() == kGranted;
            }
            // Handed the slot just now: it goes on to the next.
            if (granted)
                Leave();
            return false;
        }
        FutexWait(waiter.state, kWaiting);
    }
}

void LWebletComposingGate::Leave() {
    Waiter* next = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_mtx);
        next = m_pFirst;
        if (next && m_holders <= m_slots) {
            // Straight to the oldest waiter: the slot stays held.
            m_pFirst = next->pNext;
            if (!m_pFirst)
                m_pLast = nullptr;
            next->state.store(kGranted, std::memory_order_release);
        } else {
            next = nullptr;
            --m_holders;
        }
    }
    if (next)
        FutexWake(next->state);
}

void LWebletComposingGate::Close() {
    std::lock_guard<std::mutex> guard(m_mtx);
    m_bClosed = true;
    while (Waiter* waiter = m_pFirst) {
        m_pFirst = waiter->pNext;
        waiter->state.store(kClosed, std::memory_order_release);
        FutexWake(waiter->state);
    }
    m_pLast = nullptr;
}

size_t LWebletComposingGate::GetSlots() const {
    std::lock_guard<std::mutex> guard(m_mtx);
    return m_slots;
}

size_t LWebletComposingGate::GetHolders() const {
    std::lock_guard<std::mutex> guard(m_mtx);
    return m_holders;
}

size_t LWebletComposingGate::GetWaiting() const {
    std::lock_guard<std::mutex> guard(m_mtx);
    size_t count = 0;
    for (const Waiter* w = m_pFirst; w; w = w->pNext)
        ++count;
    return count;
}

void LWebletComposingGate::GrantFreeSlots() {
    while (m_pFirst && m_holders < m_slots) {
        Waiter* waiter = m_pFirst;
        m_pFirst = waiter->pNext;
        if (!m_pFirst)
            m_pLast = nullptr;
        ++m_holders;
        waiter->state.store(kGranted, std::memory_order_release);
        FutexWake(waiter->state);
    }
}

bool LWebletComposingGate::Unqueue(Waiter& waiter) {
    Waiter* previous = nullptr;
    for (Waiter* w = m_pFirst; w; previous = w, w = w->pNext) {
        if (w != &waiter)
            continue;
        (previous ? previous->pNext : m_pFirst) = w->pNext;
        if (m_pLast == w)
            m_pLast = previous;
        return true;
    }
    return false;
}

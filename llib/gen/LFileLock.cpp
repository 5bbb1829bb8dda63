/*
 * Puts a time limit on flock and opens files under such locks. LFileLockWait tries once without
 * blocking, then makes a blocking call that the timer signal of an LFileLockDeadline interrupts;
 * when no timer can be made, it polls with growing naps instead. The open functions go through
 * flocktimed, which first scales the time-out by a divisor shared by the whole process.
 */
#include "llib/gen/LFileLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kSharedFileMode = 0666;
// The longest sleep between tries of a wait that has no timer.
constexpr unsigned kLongestNapMs = 32;
// After the deadline the timer fires again this often, until the wait ends.
constexpr long kRepeatNs = 1000000;

// Sleeps the whole time even when signals interrupt the sleep.
void SleepMilliseconds(uint64_t ms) {
    timespec wanted{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    timespec remaining{};
    while (nanosleep(&wanted, &remaining) != 0 && errno == EINTR)
        wanted = remaining;
}

std::atomic<unsigned> gWaitDivisor{1};

// Empty, yet needed: the signal's default action would end the process, and an ignored signal
// would not interrupt the blocked call.
void InterruptWait(int) {}

// The signal that ends a lock wait, its handler set once: without SA_RESTART, so that the
// blocked call returns instead of starting again.
int WaitSignal() {
    static const int number = [] {
        const int signal = SIGRTMIN + 4;
        struct sigaction action {};
        action.sa_handler = InterruptWait;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        return signal;
    }();
    return number;
}

timespec MonotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

} // namespace

LFileLockDeadline::LFileLockDeadline(unsigned waitMs) {
    m_deadline = MonotonicNow();
    m_deadline.tv_sec += static_cast<time_t>(waitMs / 1000);
    m_deadline.tv_nsec += static_cast<long>(waitMs % 1000) * 1000000;
    // Carries into the seconds, as timer_settime refuses nanoseconds of 1000000000 or more: 5.7 s
    // plus 600 ms gives 5 s and 1300000000 ns, stored as 6 s and 300000000 ns.
    if (m_deadline.tv_nsec >= 1000000000) {
        ++m_deadline.tv_sec;
        m_deadline.tv_nsec -= 1000000000;
    }
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = WaitSignal();
    // The signal goes to the constructing thread, so the deadline must be created on the thread
    // that will block.
    event._sigev_un._tid = gettid();
    if (timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0)
        return;
    itimerspec when{};
    when.it_value = m_deadline;
    when.it_interval.tv_nsec = kRepeatNs;
    if (timer_settime(m_timer, TIMER_ABSTIME, &when, nullptr) != 0) {
        timer_delete(m_timer);
        return;
    }
    // A thread that blocks the signal would never be woken.
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, event.sigev_signo);
    pthread_sigmask(SIG_UNBLOCK, &wake, &m_mask);
    m_bArmed = true;
}

LFileLockDeadline::~LFileLockDeadline() {
    // Unarmed means that the signal mask was not changed and no timer is left to delete.
    if (!m_bArmed)
        return;
    // A signal the timer sent before it went is taken while the signal is still unblocked.
    timer_delete(m_timer);
    pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
}

// Any handled signal can cause EINTR, so waiters ask here whether their time is really over.
bool LFileLockDeadline::Passed() const {
    const timespec now = MonotonicNow();
    return now.tv_sec > m_deadline.tv_sec ||
           (now.tv_sec == m_deadline.tv_sec && now.tv_nsec >= m_deadline.tv_nsec);
}

void LFileLockDeadline::Nap() {
    SleepMilliseconds(m_napMs);
    // Successive naps last 1, 2, 4, 8, 16 and then 32 ms.
    m_napMs = std::min(m_napMs * 2, kLongestNapMs);
}

void LFileLockSetWaitDivisor(unsigned divisor) {
    gWaitDivisor = divisor == 0 ? 1 : divisor;
}

unsigned LFileLockWaitMs(unsigned timeoutMs) {
    unsigned divisor = gWaitDivisor;
    // With divisor 10, 5000 becomes 500 and 5 becomes 1 rather than 0, because 0 means a single
    // try without waiting.
    return divisor == 1 || timeoutMs == 0 ? timeoutMs : std::max(1u, timeoutMs / divisor);
}

bool flocktimed(int descriptor, int operation, unsigned timeoutMs) {
    return LFileLockWait(descriptor, operation, LFileLockWaitMs(timeoutMs));
}

bool LFileLockWait(int descriptor, int operation, unsigned waitMs) {
    if (flock(descriptor, operation) == 0)
        return true;
    if (errno != EWOULDBLOCK || !(operation & LOCK_NB))
        return false;
    if (waitMs == 0) {
        // The short sleep keeps a caller that retries in a loop from spinning.
        SleepMilliseconds(1);
        return false;
    }
    // LOCK_EX | LOCK_NB becomes plain LOCK_EX, which sleeps in the kernel until its turn or a
    // signal.
    const int blocking = operation & ~LOCK_NB;
    LFileLockDeadline deadline(waitMs);
    for (;;) {
        if (!deadline.IsArmed()) {
            deadline.Nap();
            if (flock(descriptor, operation) == 0)
                return true;
            if (errno != EWOULDBLOCK || deadline.Passed())
                return false;
        } else if (flock(descriptor, blocking) == 0) {
            return true;
        } else if (errno != EINTR || deadline.Passed()) {
            return false;
        }
    }
}

int LFileOpenForReading(const char* path, unsigned timeoutMs, bool* pLocked) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC, kSharedFileMode);
    // When the open fails, no lock is tried and pLocked receives false.
    bool locked = descriptor >= 0 && flocktimed(descriptor, LOCK_SH | LOCK_NB, timeoutMs);
    if (pLocked)
        *pLocked = locked;
    return descriptor;
}

int LFileOpenForWriting(const char* path, unsigned timeoutMs) {
    // O_TRUNC is left out because it would empty the file before the lock is held, under another
    // holder's hands.
    int descriptor = open(path, O_RDWR | O_CREAT | O_CLOEXEC, kSharedFileMode);
    if (descriptor < 0)
        return -1;
    if (!flocktimed(descriptor, LOCK_EX | LOCK_NB, timeoutMs) || ftruncate(descriptor, 0) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

void LFileDescriptor::Close() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    // Makes a second Close, such as the destructor's after an explicit one, do nothing.
    m_descriptor = -1;
}

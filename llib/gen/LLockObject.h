#pragma once
// A recursive mutex and a guard that holds one for a scope. The mutex is initialised
// statically, so a process-wide lock works in code that runs before main and needs no
// start-up order.

#include <pthread.h>

class LLockObject {
public:
    constexpr LLockObject() : m_mutex(PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP) {}
    ~LLockObject() { pthread_mutex_destroy(&m_mutex); }
    LLockObject(const LLockObject&) = delete;
    LLockObject& operator=(const LLockObject&) = delete;

    void Lock() { pthread_mutex_lock(&m_mutex); }
    void Unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

class LLockObjectGuard {
public:
    explicit LLockObjectGuard(LLockObject& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LLockObjectGuard() { m_lock.Unlock(); }
    LLockObjectGuard(const LLockObjectGuard&) = delete;
    LLockObjectGuard& operator=(const LLockObjectGuard&) = delete;

private:
    LLockObject& m_lock;
};

// A mutex for sections of a few hundred instructions that many threads pass at once: a
// waiter spins a little before it sleeps, since a sleep and its wake-up cost far more than
// the section. Usable with std::lock_guard.
class LShortHeldMutex {
public:
    constexpr LShortHeldMutex() : m_mutex(PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP) {}
    ~LShortHeldMutex() { pthread_mutex_destroy(&m_mutex); }
    LShortHeldMutex(const LShortHeldMutex&) = delete;
    LShortHeldMutex& operator=(const LShortHeldMutex&) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    void unlock() { pthread_mutex_unlock(&m_mutex); }

private:
    pthread_mutex_t m_mutex;
};

// Guards the process-wide list of rate-limited log messages.
extern LLockObject gmtxLogErrorRateLimited;

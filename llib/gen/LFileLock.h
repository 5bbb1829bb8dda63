#pragma once
// Timed advisory locks on whole files, and the one way a file shared between threads or
// processes is opened. Locks are flock locks: they belong to the open file description,
// so two opens of one file exclude each other even inside one process, and a lock ends
// when its descriptor is closed.

#include <csignal>
#include <ctime>
#include <sys/file.h>

// The time-out most readers and writers of shared files use.
inline constexpr unsigned kLFileLockTimeoutMs = 5000;

// Tries flock(descriptor, operation) and, while the lock is held elsewhere, waits in the
// kernel for its turn until the time-out has passed (LFileLockDeadline), so that a waiter
// gets the lock as soon as its holder lets it go. Callers pass LOCK_SH | LOCK_NB or
// LOCK_EX | LOCK_NB; without LOCK_NB the one try waits as flock does. Answers whether the
// lock is held; any failure other than a busy lock answers false at once.
bool flocktimed(int descriptor, int operation, unsigned timeoutMs);

// Tests: every lock time-out lasts its length divided by divisor (at least 1 ms) until
// this is called again with 1, so that waiting for a held lock takes milliseconds.
void LFileLockSetWaitDivisor(unsigned divisor);
// The time a lock waits for a time-out of timeoutMs: the time-out, or the test's share.
unsigned LFileLockWaitMs(unsigned timeoutMs);
// As flocktimed, waiting waitMs as it stands (already given by LFileLockWaitMs).
bool LFileLockWait(int descriptor, int operation, unsigned waitMs);

// Bounds a blocking lock call (flock, F_OFD_SETLKW) of this thread: once waitMs have
// passed, a signal to this thread alone interrupts the call (EINTR), and again every
// millisecond until the deadline goes, so that a call begun just after the first still
// ends. The signal wakes nothing else: it is sent only while the thread waits here.
//
//   LFileLockDeadline deadline(waitMs);
//   while (flock(descriptor, LOCK_EX) != 0)
//       if (errno != EINTR || deadline.Passed())
//           return false;
class LFileLockDeadline {
public:
    explicit LFileLockDeadline(unsigned waitMs);
    ~LFileLockDeadline();
    LFileLockDeadline(const LFileLockDeadline&) = delete;
    LFileLockDeadline& operator=(const LFileLockDeadline&) = delete;

    bool Passed() const;
    // False when no timer could be made: the caller then polls, sleeping Nap between tries.
    bool IsArmed() const { return m_bArmed; }
    // A short sleep that grows with each call, for a caller whose deadline is not armed.
    void Nap();

private:
    timespec m_deadline{};
    unsigned m_napMs = 1;
    timer_t m_timer{};
    bool m_bArmed = false;
    // This thread's signal mask before the wait.
    sigset_t m_mask{};
};

// Opens path read-only and close-on-exec and waits up to timeoutMs for a shared lock.
// Answers the descriptor, or -1 when the file cannot be opened. The reader goes on
// without the lock when it cannot be had; pLocked, when given, tells which happened.
int LFileOpenForReading(const char* path, unsigned timeoutMs, bool* pLocked = nullptr);

// Opens or creates path read-write (mode 0666) and close-on-exec, waits up to timeoutMs
// for an exclusive lock and only then empties the file. Answers -1, with the file left
// as it was, when it cannot be opened or the lock cannot be had: a writer never writes
// a file that another one holds.
int LFileOpenForWriting(const char* path, unsigned timeoutMs);

// Owns one descriptor and closes it (releasing its lock) when it goes.
class LFileDescriptor {
public:
    explicit LFileDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~LFileDescriptor() { Close(); }
    LFileDescriptor(const LFileDescriptor&) = delete;
    LFileDescriptor& operator=(const LFileDescriptor&) = delete;

    int Get() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }
    void Close();

private:
    int m_descriptor;
};

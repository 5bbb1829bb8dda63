#include "llib/gen/LFileLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSharedFileMode = 0666;

// Sleeps the whole time even when signals interrupt the sleep.
void SleepMilliseconds(uint64_t ms) {
    timespec wanted{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    timespec remaining{};
    while (nanosleep(&wanted, &remaining) != 0 && errno == EINTR)
        wanted = remaining;
}

std::atomic<unsigned> gWaitDivisor{1};

} // namespace

void LFileLockSetWaitDivisor(unsigned divisor) {
    gWaitDivisor = divisor == 0 ? 1 : divisor;
}

unsigned LFileLockWaitMs(unsigned timeoutMs) {
    unsigned divisor = gWaitDivisor;
    return divisor == 1 || timeoutMs == 0 ? timeoutMs : std::max(1u, timeoutMs / divisor);
}

bool flocktimed(int descriptor, int operation, unsigned timeoutMs) {
    return LFileLockWait(descriptor, operation, LFileLockWaitMs(timeoutMs));
}

bool LFileLockWait(int descriptor, int operation, unsigned waitMs) {
    // 64 bits, so that doubling a step near the largest time-out cannot wrap around.
    uint64_t step = waitMs / 32 + 1;
    for (;;) {
        if (flock(descriptor, operation) == 0)
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        SleepMilliseconds(step);
        step *= 2;
        if (step >= waitMs)
            return false;
    }
}

int LFileOpenForReading(const char* path, unsigned timeoutMs, bool* pLocked) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC, kSharedFileMode);
    bool locked = descriptor >= 0 && flocktimed(descriptor, LOCK_SH | LOCK_NB, timeoutMs);
    if (pLocked)
        *pLocked = locked;
    return descriptor;
}

int LFileOpenForWriting(const char* path, unsigned timeoutMs) {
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
    m_descriptor = -1;
}

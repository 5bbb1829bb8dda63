/*
 * Marks a pipe name as taken through an flock on a lock file, and lets other processes ask about
 * it. TryLock keeps the file open, because closing it gives the lock up, and WritePid works only
 * after TryLock has succeeded. GetHolder and IsHeld open the file on their own and probe it with a
 * shared lock, without waiting and without creating it.
 */
#include "llib/unix/LPipeLock.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LString.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int OpenLockFile(const char* pipeName, int flags) {
    char path[kLFixedBufferSize];
    if (!LPipeLock::MakeLockPath(path, pipeName))
        return -1;
    // Closed on exec, since a started program that inherited the descriptor would keep the lock
    // held after this process is gone.
    return open(path, flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

LPipeLock::~LPipeLock() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

bool LPipeLock::MakeLockPath(char* out, const char* pipeName) {
    char socketPath[kLFixedBufferSize];
    if (!LNamedPipeRef::MakeFilePath(socketPath, pipeName))
        return false;
    LStringShortTemplate<char> path(LStringPrintFormatTemplate<char>("%s.lock"), socketPath);
    if (strlen(path.c_str()) >= kLFixedBufferSize)
        return false;
    utf8strlcpy(out, path.c_str(), kLFixedBufferSize);
    return true;
}

bool LPipeLock::TryLock(const char* pipeName) {
    if (m_bHeld)
        return true;
    // A failed attempt leaves the file open, so a later call tries the lock again on the same
    // descriptor.
    if (m_descriptor < 0) {
        m_descriptor = OpenLockFile(pipeName, O_RDWR | O_CREAT);
        if (m_descriptor < 0)
            return false;
    }
    m_bHeld = flock(m_descriptor, LOCK_EX | LOCK_NB) == 0;
    return m_bHeld;
}

bool LPipeLock::WritePid() {
    if (!m_bHeld)
        return false;
    char text[32];
    int length = snprintf(text, sizeof text, "%d\n", static_cast<int>(getpid()));
    // Emptied first, so that a shorter id leaves no old digits: 678 written over 12345 would leave
    // a 5 on a second line.
    return ftruncate(m_descriptor, 0) == 0 &&
           pwrite(m_descriptor, text, static_cast<size_t>(length), 0) == length;
}

pid_t LPipeLock::GetHolder(const char* pipeName) {
    int descriptor = OpenLockFile(pipeName, O_RDONLY);
    if (descriptor < 0)
        return 0;
    pid_t holder = 0;
    // A shared lock that can be had means that nobody holds the exclusive one.
    if (flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        char text[32] = {};
        ssize_t got = pread(descriptor, text, sizeof text - 1, 0);
        if (got > 0) {
            char* end = nullptr;
            long value = strtol(text, &end, 10);
            if (end != text && value > 0)
                holder = static_cast<pid_t>(value);
        }
    }
    // Also gives back the shared lock if it was had, which would make another process's TryLock
    // fail.
    close(descriptor);
    return holder;
}

bool LPipeLock::IsHeld(const char* pipeName) {
    int descriptor = OpenLockFile(pipeName, O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool held = flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return held;
}

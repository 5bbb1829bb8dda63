#pragma once
// Who owns a named pipe: an exclusive flock on the file "<socket>.lock" beside the pipe's
// socket, taken before the socket is bound and held for the owner's life. The desktop
// instance and the background service each hold one, so that one of each runs per user;
// the service writes its process id into its lock so that others can tell whether it
// runs and which process it is.

#include <sys/types.h>

class LPipeLock {
public:
    LPipeLock() = default;
    // Releases the lock (closing the file); the file stays.
    ~LPipeLock();
    LPipeLock(const LPipeLock&) = delete;
    LPipeLock& operator=(const LPipeLock&) = delete;

    // The lock file of a pipe name; false when the path does not fit.
    static bool MakeLockPath(char* out, const char* pipeName);

    // Opens (creating, 0600, never through a link) the pipe's lock file and tries to take
    // its lock without waiting. False when another process holds it or the file cannot
    // be opened (HasLockFile tells which).
    bool TryLock(const char* pipeName);
    bool HasLockFile() const { return m_descriptor >= 0; }
    // Replaces the file's content with this process's id; only while holding the lock.
    bool WritePid();

    // The id written by the process that holds the pipe's lock; 0 when nobody holds it
    // or it holds no id.
    static pid_t GetHolder(const char* pipeName);
    // Whether any process holds the pipe's lock, whatever its file holds.
    static bool IsHeld(const char* pipeName);

private:
    int m_descriptor = -1;
    bool m_bHeld = false;
};

#pragma once
// A read-modify-write of one whole file that threads and processes share. The writer
// holds an exclusive flock on the file itself while it reads the content and writes the
// new one; the new content goes to a hidden temporary file in the same folder, which is
// renamed over the old file. Readers therefore never see a torn file and need no lock.
// Because every write puts a new file at the path, a writer that gets the lock checks that
// the path still names the file it locked, and starts again when it does not.

#include "llib/gen/LFileLock.h"
#include "llib/gen/LString.h"

#include <cstddef>
#include <sys/types.h>

class LFileUpdateLock {
public:
    enum Outcome { kLocked, kMissing, kFailed };

    LFileUpdateLock() = default;
    ~LFileUpdateLock() { Unlock(); }
    LFileUpdateLock(const LFileUpdateLock&) = delete;
    LFileUpdateLock& operator=(const LFileUpdateLock&) = delete;

    // Opens path (creating it empty with mode when it is missing) and waits up to
    // timeoutMs in all for the lock. False when the file cannot be opened or the lock
    // cannot be had in time: then nothing may be written.
    bool Lock(const char* path, mode_t mode, unsigned timeoutMs);
    // The same for a file that must already exist: kMissing when there is none at path,
    // which is then left alone.
    Outcome LockExisting(const char* path, mode_t mode, unsigned timeoutMs);
    // The locked file, to read its current content from.
    int GetDescriptor() const { return m_descriptor; }
    // Replaces the file with data: a new file (the mode given to Lock, less the process's
    // creation mask) written whole and synchronised, then renamed over the path. The lock
    // stays held. False, with the old file left as it was, on any failure.
    bool Replace(const void* data, size_t length);
    // Releases the lock; the destructor does the same.
    void Unlock();

private:
    Outcome LockPath(const char* path, mode_t mode, unsigned timeoutMs, bool create);

    int m_descriptor = -1;
    char m_szPath[kLFixedBufferSize] = {};
    mode_t m_mode = 0;
};

// A new hidden file in folder holding data, written whole and synchronised; its path goes
// to temporaryPath. For content that is moved in place afterwards.
bool LFileWriteTemporary(const char* folder, const void* data, size_t length, mode_t mode,
                         char* temporaryPath);
// Renames from to to only when nothing is at to; false with errno EEXIST when something is.
bool LFileMoveExclusive(const char* from, const char* to);

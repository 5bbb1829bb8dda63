#pragma once
// The file operations under every record file. A record file is never written in place:
// new content goes to a temporary file in the same folder that is renamed over the old
// one while the writer holds the old file's exclusive lock, so a reader sees the old or
// the new content, never a torn or empty file, whatever moment a writer dies. A writer
// that waited for the lock checks that the path still names the file it locked, since
// the file it waited for may have been replaced meanwhile.

#include "llib/gen/LString.h"

// How long a reader or writer waits for a record file's lock.
inline constexpr unsigned kLRecordLockTimeoutMs = 10000;

// An exclusive lock on the file a path names now.
class LRecordFileLock {
public:
    enum Result { kLocked, kMissing, kFailed };

    LRecordFileLock() = default;
    ~LRecordFileLock() { Release(); }
    LRecordFileLock(const LRecordFileLock&) = delete;
    LRecordFileLock& operator=(const LRecordFileLock&) = delete;

    // kMissing when no file has that path; kFailed when the lock could not be had in time.
    Result Lock(const char* path, unsigned timeoutMs = kLRecordLockTimeoutMs);
    void Release();
    int GetDescriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};

// The whole content of an open file, from its start.
bool LRecordFileReadAll(int descriptor, LStringLongTemplate<char>& content);
// Reads a record file under a shared lock; false when it is missing, unreadable or stays
// locked beyond the time-out.
bool LRecordFileLoad(const char* path, LStringLongTemplate<char>& content);
// Writes content to a new temporary file in folder, flushed to disk; fills tempPath.
bool LRecordFileWriteTemporary(const char* folder, const LStringLongTemplate<char>& content,
                               char* tempPath);
// Puts the temporary file in place of path (the caller holds path's lock).
bool LRecordFileReplace(const char* tempPath, const char* path);
// Puts the temporary file at path only when nothing is there; false with errno EEXIST
// when something is.
bool LRecordFileCreateExclusive(const char* tempPath, const char* path);
// Moves a file to a name that nothing has; false with errno EEXIST when something has.
bool LRecordFileRenameExclusive(const char* fromPath, const char* toPath);

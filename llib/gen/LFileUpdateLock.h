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
#include <string>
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
    // creation mask) written whole and synchronised, then renamed over the path, and the
    // folder synchronised. The lock stays held. False, with the old file left as it was, on any
    // failure.
    bool Replace(const void* data, size_t length);
    // Releases the lock; the destructor does the same. The descriptor of a file that Replace
    // took away is closed by LFileCloseLater.
    void Unlock();

private:
    Outcome LockPath(const char* path, mode_t mode, unsigned timeoutMs, bool create);

    int m_descriptor = -1;
    bool m_bReplaced = false;
    std::string m_path;
    mode_t m_mode = 0;
};

// A new hidden file in a folder, written whole and moved in place afterwards. Its writer
// holds a lock on it from just after its creation until it is moved or dropped, so that
// one nobody holds was left by a writer that died (LFileRemoveStaleTemporaries). The
// first write into a folder in a process, and one an hour after that, first removes the
// stale ones there.
class LTemporaryFile {
public:
    LTemporaryFile() = default;
    // Drops the file unless it was moved.
    ~LTemporaryFile() { Drop(); }
    LTemporaryFile(const LTemporaryFile&) = delete;
    LTemporaryFile& operator=(const LTemporaryFile&) = delete;

    // Creates the file in folder with mode (less the process's creation mask), writes
    // data and flushes it to the disk.
    bool Write(const char* folder, const void* data, size_t length, mode_t mode);
    // Renames the file over target, then flushes the folder, so that after a power cut
    // target holds the old or the new content, never an empty file.
    bool MoveOver(const char* target);
    // The same only when nothing is at target; false with errno EEXIST when something is.
    bool MoveExclusive(const char* target);
    // Moves the file to target (only when nothing is there, if exclusive) and hands over its
    // descriptor with the lock still held, for files whose lock means "in use"; -1 when the
    // move failed.
    int MoveKeepingLock(const char* target, bool exclusive);
    // Removes the file (when it was not moved) and lets it go.
    void Drop();
    const char* GetPath() const { return m_szPath; }

private:
    bool Rename(const char* target, bool exclusive) const;
    bool Moved(bool renamed);

    int m_descriptor = -1;
    char m_szPath[kLFixedBufferSize] = {};
};

// A new hidden file in folder, named as LTemporaryFile names its files and locked as
// they are, open for writing with mode (less the process's creation mask), for a writer
// that renames it into place itself. Its name goes to path; -1 when it cannot be made.
int LFileCreateLockedTemporary(char* path, const char* folder, mode_t mode);

// Removes the temporary files of folder that no writer holds any more and that are older
// than a minute (a writer locks its file just after creating it); answers how many.
int LFileRemoveStaleTemporaries(const char* folder);
// Files written below folder are not flushed one by one to the disk: work that a crash
// discards anyway (a staged import), which its owner flushes whole before it relies on it.
// Unmark when the folder goes.
void LFileMarkUnsyncedTree(const char* folder);
void LFileUnmarkUnsyncedTree(const char* folder);

// Flushes the folder's entries to the disk (an empty name is the current folder); false when
// it cannot be opened or flushed.
bool LFileFlushFolder(const char* folder);

// While one lives on a thread, the folder flushes that the thread's writes make after each
// rename wait for Flush or for the outermost batch's end: one flush per folder touched
// instead of one per file, for a unit of work that writes several records. Each file's own
// content is still flushed before it is renamed in place, so after a power cut every record
// holds its old or its new content, never a torn one; only renames made since the last
// flush may be missing. A step that must be on the disk before what follows it (an
// operation's intent) calls Flush. Batches nest.
class LFileSyncBatch {
public:
    LFileSyncBatch();
    ~LFileSyncBatch();
    LFileSyncBatch(const LFileSyncBatch&) = delete;
    LFileSyncBatch& operator=(const LFileSyncBatch&) = delete;

    // Flushes the folders this thread's batch has written in so far.
    static void Flush();
};

// Closes a descriptor of a file that no name leads to any more, on a helper thread. Its last
// close releases the file's blocks, which a file system that discards freed blocks at once
// (ext4 without a journal, mounted with "discard") does while the caller waits for the disk;
// a rewrite of many records then overlaps that wait with its next writes. A lock the
// descriptor holds lasts until then: it locks a file that nobody can open any more. Closed at
// once in a forked child, or when many are waiting already (256, or a quarter of the process's
// limit of open files when that is lower).
void LFileCloseLater(int descriptor);
// Waits until every descriptor handed to LFileCloseLater by now is closed: the end of a batch
// of writes, so that their cost is the batch's own.
void LFileWaitForLaterCloses();

// Renames from to to only when nothing is at to; false with errno EEXIST when something
// is. The folder of to is flushed after the rename.
bool LFileMoveExclusive(const char* from, const char* to);

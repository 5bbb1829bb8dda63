/*
 * Reads, writes and locks record files that are replaced by renaming and not rewritten in place.
 * New content goes to a temporary file first, and a rename then puts it under the record's name,
 * so a reader finds either the old file or the new one whole. Because of this a lock can end up on
 * a file that no longer has the name, which Lock checks for.
 */
#include "llib/gen/LRecordFile.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file replaced while we waited for its lock makes us start again; more than this
// many replacements in a row means something is wrong.
constexpr int kMaxLockRetries = 1000;

// Inode numbers are unique only within one device, so both have to match.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// write may accept only part of the data: of 10000 bytes it may take 4096, and the loop goes on
// with the remaining 5904.
bool WriteAll(int descriptor, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(descriptor, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

LRecordFileLock::Result LRecordFileLock::Lock(const char* path, unsigned timeoutMs) {
    // A lock held before is given up even if the new one then fails.
    Release();
    for (int attempt = 0; attempt < kMaxLockRetries; ++attempt) {
        int descriptor = open(path, O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return errno == ENOENT ? kMissing : kFailed;
        if (!flocktimed(descriptor, LOCK_EX | LOCK_NB, timeoutMs)) {
            close(descriptor);
            return kFailed;
        }
        struct stat locked, named;
        // While we wait, the holder may rename a new file onto path. We then get the lock of the
        // old inode, which protects nothing, so the name is looked up again and both must be the
        // same file.
        if (fstat(descriptor, &locked) == 0 && stat(path, &named) == 0 && SameFile(locked, named)) {
            m_descriptor = descriptor;
            return kLocked;
        }
        bool gone = errno == ENOENT;
        close(descriptor);
        if (gone)
            return kMissing;
    }
    return kFailed;
}

void LRecordFileLock::Release() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

bool LRecordFileReadAll(int descriptor, LStringLongTemplate<char>& content) {
    content.Empty();
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        return false;
    // Record files are replaced whole, never changed in place, so the size holds.
    size_t expected = static_cast<size_t>(info.st_size);
    // The extra byte is for the closing NUL.
    content.GrowToSize(expected + 1);
    for (off_t offset = 0;;) {
        // Without room pread would be asked for 0 bytes, and its answer 0 would pass for the end
        // of the file. An empty file with a capacity of 1 grows to 2 here.
        if (content.GetLength() + 1 >= content.GetCapacity())
            content.GrowToSize(content.GetCapacity() * 2);
        size_t room = content.GetCapacity() - content.GetLength() - 1;
        ssize_t n = pread(descriptor, content.GetData() + content.GetLength(), room, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // A failed read leaves no partial content behind.
            content.Empty();
            return false;
        }
        if (n == 0)
            return true;
        offset += n;
        content.SetLength(content.GetLength() + static_cast<size_t>(n));
        if (content.GetLength() >= expected)
            return true;
    }
}

bool LRecordFileLoad(const char* path, LStringLongTemplate<char>& content) {
    bool locked = false;
    LFileDescriptor file(LFileOpenForReading(path, kLRecordLockTimeoutMs, &locked));
    // A file that was opened but could not be locked counts as not loaded.
    if (!file.IsOpen() || !locked)
        return false;
    return LRecordFileReadAll(file.Get(), content);
}

bool LRecordFileWriteTemporary(const char* folder, const LStringLongTemplate<char>& content,
                               char* tempPath) {
    // A leading dot keeps the file out of every listing of records.
    if (!LFile::MakeFilePathWhole(tempPath, folder, ".tmpXXXXXX", ""))
        return false;
    // mkostemp creates the file and writes its real name into tempPath, which the caller passes on
    // to the rename.
    int descriptor = mkostemp(tempPath, O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // The data must reach the disk before the rename; otherwise a crash could leave the record's
    // name on a file without its content.
    bool written =
        WriteAll(descriptor, content.c_str(), content.GetLength()) && fdatasync(descriptor) == 0;
    // close can report a late write error, so its result counts too.
    if (close(descriptor) != 0)
        written = false;
    if (!written)
        unlink(tempPath);
    return written;
}

// rename swaps the file in one step and works only within one file system. If it fails, the
// temporary file remains for the caller to deal with.
bool LRecordFileReplace(const char* tempPath, const char* path) {
    return rename(tempPath, path) == 0;
}

// RENAME_NOREPLACE makes the call fail when path exists. Test and rename are one step, so of two
// writers creating the same record only one succeeds.
bool LRecordFileCreateExclusive(const char* tempPath, const char* path) {
    return renameat2(AT_FDCWD, tempPath, AT_FDCWD, path, RENAME_NOREPLACE) == 0;
}

// An existing file at toPath makes this fail and leaves both files as they were.
bool LRecordFileRenameExclusive(const char* fromPath, const char* toPath) {
    return renameat2(AT_FDCWD, fromPath, AT_FDCWD, toPath, RENAME_NOREPLACE) == 0;
}

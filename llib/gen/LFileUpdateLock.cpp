#include "llib/gen/LFileUpdateLock.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWriteFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kTemporaryNameAttempts = 100;
constexpr size_t kTemporarySuffixLength = 6;
const char kSuffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

uint64_t MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// True when path names the file open at descriptor.
bool PathNamesDescriptor(const char* path, int descriptor) {
    struct stat atPath, open;
    return stat(path, &atPath) == 0 && fstat(descriptor, &open) == 0 &&
           atPath.st_dev == open.st_dev && atPath.st_ino == open.st_ino;
}

// A hidden random name in folder; false when it would not fit.
bool MakeTemporaryPath(char* out, const char* folder) {
    unsigned char random[kTemporarySuffixLength];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return false;
    char hidden[kTemporarySuffixLength + 3] = ".~";
    for (size_t i = 0; i < kTemporarySuffixLength; ++i)
        hidden[i + 2] = kSuffixAlphabet[random[i] % (sizeof kSuffixAlphabet - 1)];
    hidden[kTemporarySuffixLength + 2] = 0;
    return LFile::MakeFilePathWhole(out, folder[0] ? folder : ".", hidden, "");
}

int CreateTemporaryFile(char* path, const char* folder, mode_t mode) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        if (!MakeTemporaryPath(path, folder))
            return -1;
        int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

} // namespace

bool LFileUpdateLock::Lock(const char* path, mode_t mode, unsigned timeoutMs) {
    return LockPath(path, mode, timeoutMs, true) == kLocked;
}

LFileUpdateLock::Outcome LFileUpdateLock::LockExisting(const char* path, mode_t mode,
                                                       unsigned timeoutMs) {
    return LockPath(path, mode, timeoutMs, false);
}

LFileUpdateLock::Outcome LFileUpdateLock::LockPath(const char* path, mode_t mode,
                                                   unsigned timeoutMs, bool create) {
    Unlock();
    if (utf8strlcpy(m_szPath, path, sizeof m_szPath) >= sizeof m_szPath)
        return kFailed;
    m_mode = mode;
    uint64_t deadline = MonotonicMilliseconds() + LFileLockWaitMs(timeoutMs);
    for (;;) {
        m_descriptor = open(path, O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), mode);
        if (m_descriptor < 0)
            return !create && errno == ENOENT ? kMissing : kFailed;
        uint64_t now = MonotonicMilliseconds();
        if (now >= deadline || !LFileLockWait(m_descriptor, LOCK_EX | LOCK_NB,
                                              static_cast<unsigned>(deadline - now))) {
            Unlock();
            return kFailed;
        }
        // The holder before us may have renamed a new file over the one we waited for.
        if (PathNamesDescriptor(path, m_descriptor))
            return kLocked;
        Unlock();
    }
}

void LFileUpdateLock::Unlock() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

bool LFileUpdateLock::Replace(const void* data, size_t length) {
    if (m_descriptor < 0)
        return false;
    char folder[kLFixedBufferSize], temporary[kLFixedBufferSize];
    LFile::_GetFolderFromPath(folder, m_szPath);
    if (!LFileWriteTemporary(folder, data, length, m_mode, temporary))
        return false;
    if (rename(temporary, m_szPath) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}

bool LFileWriteTemporary(const char* folder, const void* data, size_t length, mode_t mode,
                         char* temporaryPath) {
    int descriptor = CreateTemporaryFile(temporaryPath, folder, mode);
    if (descriptor < 0)
        return false;
    bool written = LWriteFileRef(descriptor).WriteBytes(data, length) && fsync(descriptor) == 0;
    if (close(descriptor) != 0)
        written = false;
    if (!written)
        unlink(temporaryPath);
    return written;
}

bool LFileMoveExclusive(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}

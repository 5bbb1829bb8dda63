#include "llib/gen/LFileUpdateLock.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileUserWait.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWriteFailureWatch.h"
#include "llib/gen/LWriteFile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kTemporaryNameAttempts = 100;
// A writer locks its temporary file just after creating it; one younger than this may
// still be in that gap.
constexpr time_t kStaleTemporaryAgeSeconds = 60;
constexpr time_t kSweepIntervalSeconds = 3600;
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

// A temporary file is ".~" and kTemporarySuffixLength bytes of the alphabet.
bool IsTemporaryName(const char* name) {
    if (name[0] != '.' || name[1] != '~' || strlen(name) != kTemporarySuffixLength + 2)
        return false;
    for (const char* c = name + 2; *c; ++c)
        if (!memchr(kSuffixAlphabet, *c, sizeof kSuffixAlphabet - 1))
            return false;
    return true;
}

std::mutex& UnsyncedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& UnsyncedTrees() {
    static std::vector<std::string> trees;
    return trees;
}

// Whether path lies in a tree marked unsynced.
bool IsUnsynced(const char* path) {
    std::lock_guard<std::mutex> lock(UnsyncedMutex());
    for (const std::string& tree : UnsyncedTrees())
        if (strncmp(path, tree.c_str(), tree.size()) == 0 &&
            (path[tree.size()] == '/' || path[tree.size()] == 0))
            return true;
    return false;
}

// The open LFileSyncBatch of this thread: how deeply nested, and the folders it still has
// to flush.
struct SyncBatch {
    int depth = 0;
    std::vector<std::string> folders;
};
thread_local SyncBatch tSyncBatch;

// Flushes the folder's entries, so that a rename in it survives a power cut; inside a batch,
// when the batch flushes. Best effort: the rename is done whatever this answers.
void SyncFolder(const char* folder) {
    if (IsUnsynced(folder))
        return;
    SyncBatch& batch = tSyncBatch;
    if (batch.depth == 0) {
        LFileFlushFolder(folder);
        return;
    }
    for (const std::string& pending : batch.folders)
        if (pending == folder)
            return;
    batch.folders.emplace_back(folder);
}

void SyncFolderOf(const char* path) {
    char folder[kLFixedBufferSize];
    LFile::_GetFolderFromPath(folder, path);
    SyncFolder(folder);
}

// When each folder written by this process was last swept; a folder is swept at its
// first write and again once kSweepIntervalSeconds have passed. Made on first use, so
// that writers that run before main (static data of other files) find it.
struct SweptFolders {
    std::mutex mutex;
    std::unordered_map<std::string, time_t> lastSwept;
};

SweptFolders& GetSweptFolders() {
    static SweptFolders folders;
    return folders;
}

void SweepOnceInAWhile(const char* folder) {
    time_t now = time(nullptr);
    {
        SweptFolders& swept = GetSweptFolders();
        std::lock_guard<std::mutex> guard(swept.mutex);
        auto [entry, isNew] = swept.lastSwept.try_emplace(folder, now);
        if (!isNew && now - entry->second < kSweepIntervalSeconds)
            return;
        entry->second = now;
    }
    LFileRemoveStaleTemporaries(folder);
}

// The helper thread of LFileCloseLater. Made on first use and never destroyed, so that closes
// handed over while the program ends find it; what it still holds then the end closes.
class LaterCloses {
public:
    static LaterCloses& Get() {
        static LaterCloses* closes = new LaterCloses;
        return *closes;
    }

    void Close(int descriptor) {
        // A forked child has no helper thread, and its copy of the mutex may be held.
        if (getpid() != m_owner) {
            close(descriptor);
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_waiting.size() >= MostWaiting()) {
            lock.unlock();
            close(descriptor);
            return;
        }
        if (!m_bStarted) {
            try {
                std::thread(&LaterCloses::Run, this).detach();
            } catch (const std::system_error&) {
                lock.unlock();
                close(descriptor);
                return;
            }
            m_bStarted = true;
        }
        m_waiting.push_back(descriptor);
        // The helper waits only on an empty queue.
        if (m_waiting.size() == 1)
            m_wake.notify_one();
    }

    void WaitForAll() {
        if (getpid() != m_owner)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_waiting.empty() && !m_iClosing; });
    }

private:
    static constexpr size_t kMostWaiting = 256;

    // The descriptors waiting hold files open: at most a quarter of what the process may have
    // open, so that a long run of writes never runs out of descriptors for its own files.
    static size_t MostWaiting() {
        rlimit limit;
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return kMostWaiting;
        return std::min<size_t>(kMostWaiting, limit.rlim_cur / 4);
    }

    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_waiting.empty(); });
            const int descriptor = m_waiting.front();
            m_waiting.pop_front();
            ++m_iClosing;
            lock.unlock();
            close(descriptor);
            lock.lock();
            --m_iClosing;
            if (m_waiting.empty() && !m_iClosing)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<int> m_waiting;
    int m_iClosing = 0;
    bool m_bStarted = false;
    const pid_t m_owner = getpid();
};

} // namespace

bool LFileFlushFolder(const char* folder) {
    const int descriptor = open(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = fsync(descriptor) == 0;
    close(descriptor);
    return flushed;
}

LFileSyncBatch::LFileSyncBatch() {
    ++tSyncBatch.depth;
}

LFileSyncBatch::~LFileSyncBatch() {
    if (--tSyncBatch.depth == 0)
        Flush();
}

void LFileSyncBatch::Flush() {
    std::vector<std::string> folders;
    folders.swap(tSyncBatch.folders);
    for (const std::string& folder : folders)
        LFileFlushFolder(folder.c_str());
}

void LFileCloseLater(int descriptor) {
    if (descriptor >= 0)
        LaterCloses::Get().Close(descriptor);
}

void LFileWaitForLaterCloses() {
    LaterCloses::Get().WaitForAll();
}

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
    m_path = path;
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
            LFileNoteWaitRanOut();
            return kFailed;
        }
        // The holder before us may have renamed a new file over the one we waited for.
        if (PathNamesDescriptor(path, m_descriptor))
            return kLocked;
        Unlock();
    }
}

void LFileUpdateLock::Unlock() {
    if (m_descriptor >= 0 && m_bReplaced)
        LFileCloseLater(m_descriptor);
    else if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    m_bReplaced = false;
}

bool LFileUpdateLock::Replace(const void* data, size_t length) {
    if (m_descriptor < 0)
        return false;
    char folder[kLFixedBufferSize];
    LFile::_GetFolderFromPath(folder, m_path.c_str());
    LTemporaryFile temporary;
    if (!temporary.Write(folder, data, length, m_mode) || !temporary.MoveOver(m_path.c_str()))
        return false;
    m_bReplaced = true;
    return true;
}

bool LTemporaryFile::Write(const char* folder, const void* data, size_t length, mode_t mode) {
    Drop();
    SweepOnceInAWhile(folder);
    m_descriptor = CreateTemporaryFile(m_szPath, folder, mode);
    if (m_descriptor < 0) {
        LWriteFailureReport();
        m_szPath[0] = 0;
        return false;
    }
    bool written = flock(m_descriptor, LOCK_EX | LOCK_NB) == 0 &&
                   LWriteFileRef(m_descriptor).WriteBytes(data, length) &&
                   (IsUnsynced(folder) || fsync(m_descriptor) == 0);
    if (!written) {
        LWriteFailureReport();
        Drop();
    }
    return written;
}

bool LTemporaryFile::Moved(bool renamed) {
    if (!renamed)
        return false;
    // The lock ends with the descriptor: the file is in place, nobody may take it for stale.
    close(m_descriptor);
    m_descriptor = -1;
    SyncFolderOf(m_szPath);
    m_szPath[0] = 0;
    return true;
}

bool LTemporaryFile::Rename(const char* target, bool exclusive) const {
    if (m_descriptor < 0)
        return false;
    const bool renamed =
        exclusive ? renameat2(AT_FDCWD, m_szPath, AT_FDCWD, target, RENAME_NOREPLACE) == 0
                  : rename(m_szPath, target) == 0;
    // A taken name is an answer, not a failure.
    if (!renamed && errno != EEXIST)
        LWriteFailureReport();
    return renamed;
}

bool LTemporaryFile::MoveOver(const char* target) {
    return Moved(Rename(target, false));
}

bool LTemporaryFile::MoveExclusive(const char* target) {
    return Moved(Rename(target, true));
}

int LTemporaryFile::MoveKeepingLock(const char* target, bool exclusive) {
    if (!Rename(target, exclusive))
        return -1;
    int descriptor = m_descriptor;
    m_descriptor = -1;
    SyncFolderOf(m_szPath);
    m_szPath[0] = 0;
    return descriptor;
}

void LTemporaryFile::Drop() {
    if (m_descriptor < 0)
        return;
    int error = errno;
    unlink(m_szPath);
    close(m_descriptor);
    m_descriptor = -1;
    m_szPath[0] = 0;
    errno = error;
}

int LFileCreateLockedTemporary(char* path, const char* folder, mode_t mode) {
    SweepOnceInAWhile(folder);
    int descriptor = CreateTemporaryFile(path, folder, mode);
    if (descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        unlink(path);
        close(descriptor);
        descriptor = -1;
    }
    if (descriptor < 0)
        path[0] = 0;
    return descriptor;
}

int LFileRemoveStaleTemporaries(const char* folder) {
    DIR* listing = opendir(folder[0] ? folder : ".");
    if (!listing)
        return 0;
    int removed = 0;
    time_t now = time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        char path[kLFixedBufferSize];
        if (!IsTemporaryName(entry->d_name) ||
            !LFile::MakeFilePathWhole(path, folder[0] ? folder : ".", entry->d_name, ""))
            continue;
        int descriptor = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0)
            continue;
        struct stat status;
        // A writer that still holds its file keeps it; so does one that just made it, and
        // one that has moved it in place meanwhile (the name then names another file).
        // Only an old file is locked here, so that a writer in that gap never finds its own
        // file locked.
        if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            now - status.st_mtime >= kStaleTemporaryAgeSeconds &&
            flock(descriptor, LOCK_EX | LOCK_NB) == 0 && PathNamesDescriptor(path, descriptor) &&
            unlink(path) == 0)
            ++removed;
        close(descriptor);
    }
    closedir(listing);
    return removed;
}

bool LFileMoveExclusive(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0)
        return false;
    SyncFolderOf(to);
    return true;
}

void LFileMarkUnsyncedTree(const char* folder) {
    std::lock_guard<std::mutex> lock(UnsyncedMutex());
    UnsyncedTrees().push_back(folder);
}

void LFileUnmarkUnsyncedTree(const char* folder) {
    std::lock_guard<std::mutex> lock(UnsyncedMutex());
    std::vector<std::string>& trees = UnsyncedTrees();
    for (auto it = trees.begin(); it != trees.end(); ++it)
        if (*it == folder) {
            trees.erase(it);
            return;
        }
}

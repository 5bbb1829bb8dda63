/*
 * Turns a path and a key into a timed record lock on one byte of a lock file. Lock first searches
 * the thread's own list of holds and only raises a count when it finds the key; otherwise it opens
 * the file, waits for the byte and adds an entry, which Unlock counts down. The outermost object
 * alone owns the descriptor, and closing that releases the lock, so nested objects must let go
 * before it.
 */
#include "llib/gen/LFileKeyLock.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileUserWait.h"
#include "llib/gen/LLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLockFileMode = 0666;
// Offsets stay clear of the sign bit and of the sum of offset and length.
constexpr uint64_t kKeyMask = (uint64_t{1} << 62) - 1;

// The keys this thread holds, so that a nested hold does not wait for itself.
struct HeldKey {
    std::string path;
    uint64_t key;
    int count;
};
// Needs no mutex, being per thread, but a hold must therefore be released on the thread that took
// it.
thread_local std::vector<HeldKey> t_held;

// Paths are compared as text, so a nested hold is recognised only when it spells the lock file the
// same way.
HeldKey* FindHeld(const char* path, uint64_t key) {
    for (HeldKey& held : t_held)
        if (held.key == key && held.path == path)
            return &held;
    return nullptr;
}

// One lock call on the key's byte: F_OFD_SETLK tries, F_OFD_SETLKW waits.
int LockKey(int descriptor, uint64_t key, LFileKeyLock::Mode mode, int command) {
    // The zeroed l_pid matters: open-file-description locks are refused when it is not 0.
    struct flock range {};
    range.l_type = mode == LFileKeyLock::kExclusive ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(key);
    range.l_len = 1;
    return fcntl(descriptor, command, &range);
}

bool IsBusy(int error) {
    return error == EAGAIN || error == EACCES || error == EINTR;
}

// Waits in the kernel for the key's turn until waitMs have passed.
bool WaitForKey(int descriptor, uint64_t key, LFileKeyLock::Mode mode, unsigned waitMs) {
    if (LockKey(descriptor, key, mode, F_OFD_SETLK) == 0)
        return true;
    if (!IsBusy(errno) || waitMs == 0)
        return false;
    LFileLockDeadline deadline(waitMs);
    for (;;) {
        // Without a timer nothing would interrupt F_OFD_SETLKW, so this branch only tries and
        // naps.
        if (!deadline.IsArmed()) {
            deadline.Nap();
            if (LockKey(descriptor, key, mode, F_OFD_SETLK) == 0)
                return true;
            if (!IsBusy(errno) || deadline.Passed())
                return false;
        } else if (LockKey(descriptor, key, mode, F_OFD_SETLKW) == 0) {
            return true;
        } else if (errno != EINTR || deadline.Passed()) {
            return false;
        }
    }
}

} // namespace

uint64_t LFileKeyLock::KeyOf(const char* text, const char* text2) {
    // FNV-1a over both texts with a separator that neither holds.
    uint64_t hash = 14695981039346656037ull;
    auto mixByte = [&](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (const char* s = text; *s; ++s)
        mixByte(static_cast<unsigned char>(*s));
    // Makes ("ab", "c") and ("a", "bc") feed different bytes to the hash.
    mixByte(0);
    for (const char* s = text2; *s; ++s)
        mixByte(static_cast<unsigned char>(*s));
    const uint64_t key = hash & kKeyMask;
    return key == 0 ? 1 : key;
}

bool LFileKeyLock::Lock(const char* path, uint64_t key, Mode mode, unsigned timeoutMs) {
    // Must come first: Unlock finds the old hold by the path and key that are overwritten below.
    Unlock();
    if (utf8strlcpy(m_szPath, path, sizeof m_szPath) >= sizeof m_szPath)
        return false;
    m_key = key & kKeyMask;
    if (HeldKey* held = FindHeld(m_szPath, m_key)) {
        ++held->count;
        // The descriptor stays -1 here, so this object's Unlock lowers the count and closes
        // nothing.
        m_bHeld = true;
        return true;
    }
    m_descriptor = open(m_szPath, O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
    if (m_descriptor < 0) {
        LOGERRORF("ロックファイルを開けませんでした: %s", m_szPath);
        return false;
    }
    if (!WaitForKey(m_descriptor, m_key, mode, LFileLockWaitMs(timeoutMs))) {
        LFileNoteWaitRanOut();
        close(m_descriptor);
        m_descriptor = -1;
        return false;
    }
    t_held.push_back({m_szPath, m_key, 1});
    m_bHeld = true;
    return true;
}

void LFileKeyLock::Unlock() {
    if (!m_bHeld)
        return;
    if (HeldKey* held = FindHeld(m_szPath, m_key); held && --held->count == 0)
        t_held.erase(t_held.begin() + (held - t_held.data()));
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    m_bHeld = false;
}

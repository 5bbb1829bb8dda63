#include "llib/gen/LFileKeyLock.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LLog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLockFileMode = 0666;
// Waits between tries start short, since most holds last milliseconds, and stay short
// enough that a waiter follows its turn closely.
constexpr std::chrono::milliseconds kFirstWait{1};
constexpr std::chrono::milliseconds kLongestWait{32};
// Offsets stay clear of the sign bit and of the sum of offset and length.
constexpr uint64_t kKeyMask = (uint64_t{1} << 62) - 1;

// The keys this thread holds, so that a nested hold does not wait for itself.
struct HeldKey {
    std::string path;
    uint64_t key;
    int count;
};
thread_local std::vector<HeldKey> t_held;

HeldKey* FindHeld(const char* path, uint64_t key) {
    for (HeldKey& held : t_held)
        if (held.key == key && held.path == path)
            return &held;
    return nullptr;
}

bool TryLock(int descriptor, uint64_t key, LFileKeyLock::Mode mode, bool& busy) {
    struct flock range {};
    range.l_type = mode == LFileKeyLock::kExclusive ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(key);
    range.l_len = 1;
    if (fcntl(descriptor, F_OFD_SETLK, &range) == 0)
        return true;
    busy = errno == EAGAIN || errno == EACCES || errno == EINTR;
    return false;
}

} // namespace

uint64_t LFileKeyLock::KeyOf(const char* text, const char* text2) {
    // FNV-1a over both texts with a separator that neither holds.
    uint64_t hash = 14695981039346656037ull;
    auto mixByte = [&](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (const char* s = text; *s; ++s)
        mixByte(static_cast<unsigned char>(*s));
    mixByte(0);
    for (const char* s = text2; *s; ++s)
        mixByte(static_cast<unsigned char>(*s));
    const uint64_t key = hash & kKeyMask;
    return key == 0 ? 1 : key;
}

bool LFileKeyLock::Lock(const char* path, uint64_t key, Mode mode, unsigned timeoutMs) {
    Unlock();
    if (utf8strlcpy(m_szPath, path, sizeof m_szPath) >= sizeof m_szPath)
        return false;
    m_key = key & kKeyMask;
    if (HeldKey* held = FindHeld(m_szPath, m_key)) {
        ++held->count;
        m_bHeld = true;
        return true;
    }
    m_descriptor = open(m_szPath, O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
    if (m_descriptor < 0) {
        LOGERRORF("ロックファイルを開けませんでした: %s", m_szPath);
        return false;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(LFileLockWaitMs(timeoutMs));
    auto wait = kFirstWait;
    for (;;) {
        bool busy = false;
        if (TryLock(m_descriptor, m_key, mode, busy))
            break;
        if (!busy || std::chrono::steady_clock::now() >= deadline) {
            close(m_descriptor);
            m_descriptor = -1;
            return false;
        }
        std::this_thread::sleep_for(wait);
        wait = std::min(wait * 2, kLongestWait);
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

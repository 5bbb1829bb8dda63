#pragma once
// The store's lock object of one cloud folder, held by this device while it reconciles
// that folder. Another device's fresh lock is waited for with pauses and never deleted
// (a lock goes stale after kLCloudLockStaleSeconds, and only then may it be replaced);
// a held lock is rewritten now and then so that it never looks stale while the pass
// runs; it is released only while it still names this holder.

#include "llib/net/LCloud.h"

#include <chrono>
#include <string>

inline constexpr unsigned kLFileStoreSyncLockPauseMs = 1000;
inline constexpr unsigned kLFileStoreSyncLockWaitLimitMs = 300000;

class LFileStoreSyncFolderLock {
public:
    LFileStoreSyncFolderLock(LCloud& store, LProcessInterface& process);
    ~LFileStoreSyncFolderLock() { Release(); }
    LFileStoreSyncFolderLock(const LFileStoreSyncFolderLock&) = delete;
    LFileStoreSyncFolderLock& operator=(const LFileStoreSyncFolderLock&) = delete;

    // Holds the lock of folder (releasing another one held before): 0 held, 1 stopped,
    // 2 not had within the wait limit. Refreshes the lock when it is already held.
    LProcessResult Hold(const std::string& folder);
    void Release();
    bool IsHeld() const { return m_held; }
    const std::string& GetOwner() const { return m_owner; }

    void SetWaitLimitMs(unsigned ms) { m_waitLimitMs = ms; }

private:
    bool IsStillOurs(const char* lockPath, char* revision);
    LProcessResult Refresh();

    LCloud& m_store;
    LProcessInterface& m_process;
    std::string m_owner;
    std::string m_folder;
    bool m_held = false;
    unsigned m_waitLimitMs = kLFileStoreSyncLockWaitLimitMs;
    std::chrono::steady_clock::time_point m_written;
};

#pragma once
// Locks on keys that several threads and processes share, all kept in one lock file: a key
// is one byte of the file, locked with an open-file-description record lock, so that any
// number of keys need no file each and two opens of the file exclude each other even inside
// one process. A lock ends when its holder lets it go or its process ends.
//
// A thread that holds a key already (in either mode) is not made to wait for it again:
// the nested hold passes at once and counts, so that an operation may call another that
// locks the same key. Holds of one key on one thread end in the reverse order of their start.

#include "llib/gen/LString.h"

#include <cstdint>

class LFileKeyLock {
public:
    enum Mode { kShared, kExclusive };

    LFileKeyLock() = default;
    ~LFileKeyLock() { Unlock(); }
    LFileKeyLock(const LFileKeyLock&) = delete;
    LFileKeyLock& operator=(const LFileKeyLock&) = delete;

    // Waits up to timeoutMs (LFileLockWaitMs of it) for key in the lock file at path, which
    // is made when missing. False when the file cannot be opened or the lock cannot be had
    // in time: the caller then must not go on as its holder.
    bool Lock(const char* path, uint64_t key, Mode mode, unsigned timeoutMs);
    bool IsHeld() const { return m_bHeld; }
    void Unlock();

    // The key of a text (a record's list and key): a hash that stays below the largest
    // offset a lock may name, and never 0, which callers may keep for a lock of their own.
    static uint64_t KeyOf(const char* text, const char* text2 = "");

private:
    int m_descriptor = -1;
    bool m_bHeld = false;
    uint64_t m_key = 0;
    char m_szPath[kLFixedBufferSize] = {};
};

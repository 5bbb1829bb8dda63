#pragma once
// The alternate signal stack of a thread, so that a crash handler still runs when the
// thread crashed by overflowing its own stack. The main thread takes one when the crash
// catcher is installed; every LThread takes one for the time its body runs.

#include <cstddef>

inline constexpr size_t kLSignalStackSize = 64 * 1024;

class LSignalStack {
public:
    // Maps a stack and makes it the calling thread's; a failure leaves the thread as it was.
    LSignalStack();
    // Gives the thread back the stack it had before and unmaps this one.
    ~LSignalStack();
    LSignalStack(const LSignalStack&) = delete;
    LSignalStack& operator=(const LSignalStack&) = delete;

private:
    void* m_pStack = nullptr;
    bool m_bInstalled = false;
    void* m_pPrevious = nullptr;
    size_t m_previousSize = 0;
    int m_previousFlags = 0;
};

// The main thread's stack, kept to the end of the process.
void LSignalStackInstallForMainThread();

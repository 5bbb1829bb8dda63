#pragma once
// The thread-name table that diagnostics (the hang detector, crash reports) read: up to
// 64 threads, each with its kernel thread id, a flag byte, a short name and the last dialog
// it showed. Entries are claimed under loDebugThreads; a thread changes its own name and
// dialog without the lock. The crash catcher reads the table from a signal handler, so
// its fields are plain bytes that a reader may see half-written but never overruns.
// Also the debug-object hooks, which do nothing in this build.

#include "llib/gen/LLockObject.h"

#include <atomic>
#include <cstddef>

inline constexpr size_t kLDebugThreadsMax = 64;
// Four bytes of name (whole UTF-8 characters) and the NUL.
inline constexpr size_t kLDebugThreadNameSize = 5;
inline constexpr int kLDebugThreadPortFree = -1;
inline constexpr int kLDebugThreadPortFilling = -2;
// 31 bytes of dialog name and the port's last three digits, and the NUL.
inline constexpr size_t kLDebugThreadDialogSize = 32;

struct LDebugThreadData {
    // The kernel thread id (gettid); kLDebugThreadPortFree or kLDebugThreadPortFilling.
    std::atomic<int> port{kLDebugThreadPortFree};
    // Read by the hang detector.
    std::atomic<unsigned char> flags{0};
    char name[kLDebugThreadNameSize] = {};
    char lastDialog[kLDebugThreadDialogSize] = {};
};

extern LDebugThreadData gDebugThreadData[kLDebugThreadsMax];
// Entries in use at the front of the table.
extern std::atomic<int> gnDebugThreads;
extern LLockObject loDebugThreads;

// Registers the calling thread under the name (cut to 4 bytes) or, for a null name, its
// thread id modulo 10,000 as four digits. Nothing is registered when all 64 entries are
// in use.
void LDebugThreadDataStartThread(const char* name);
// Frees the calling thread's entry for another thread.
void LDebugThreadDataEndThread();
// Renames the calling thread's entry, when it has one, and names the thread for
// debuggers (the kernel is asked only when that name changes).
void LDebugThreadSetName(const char* name);

// Records the name of the dialog the calling thread last opened, for crash reports: the
// name followed by the thread id's units, tens and hundreds digits, cut at 31 bytes (a
// whole character). A thread without entry records nothing.
void LDebugThreadSetLastDialog(const char* name);
// The calling thread's entry, or null.
LDebugThreadData* LDebugThreadFindCallingThread();

class LDebugObject {
public:
    LDebugObject() = default;
    ~LDebugObject() = default;
    void DebugTestObjectExists() const {}
};

inline void LDebugObjectTestObjectExists(const LDebugObject*) {}

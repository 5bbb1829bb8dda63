/*
 * Keeps a fixed table of threads for diagnostics, each entry tied to its thread by the kernel id
 * in port. A thread claims an entry, fills it and later finds it again by scanning for its own id.
 * Claiming and freeing take the lock, but lookups scan without it.
 */
#include "llib/gen/LDebugThreads.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"

#include <cstring>
#include <pthread.h>
#include <unistd.h>

LDebugThreadData gDebugThreadData[kLDebugThreadsMax];
std::atomic<int> gnDebugThreads{0};
// Constant initialisation makes the lock usable by code that runs before main, whatever the order
// of other static objects.
constinit LLockObject loDebugThreads;

namespace {

// Linux thread names hold 15 bytes and the NUL.
constexpr size_t kOSThreadNameSize = 16;
constexpr int kThreadIdNameModulus = 10000;

// The first free entry, else a new one at the end; marked as being filled.
LDebugThreadData* ClaimEntry() {
    // Without the lock two starting threads could take the same free entry.
    LLockObjectGuard guard(loDebugThreads);
    const int count = gnDebugThreads.load();
    for (int i = 0; i < count; ++i) {
        if (gDebugThreadData[i].port.load() == kLDebugThreadPortFree) {
            gDebugThreadData[i].port = kLDebugThreadPortFilling;
            return &gDebugThreadData[i];
        }
    }
    if (count == static_cast<int>(kLDebugThreadsMax))
        return nullptr;
    // Marked before the count grows, so the entry is already taken when scans first reach it.
    gDebugThreadData[count].port = kLDebugThreadPortFilling;
    gnDebugThreads = count + 1;
    return &gDebugThreadData[count];
}

// The name this thread last gave the kernel: naming it again the same costs a system call
// for nothing (a connection thread names itself for every request).
thread_local char tOSThreadName[kOSThreadNameSize] = {};
thread_local bool tOSThreadNamed = false;

void SetOSThreadName(const char* name) {
    char osName[kOSThreadNameSize];
    // Cut before the comparison, so names that differ only beyond the cut count as unchanged.
    LCharsetsCopyCut(osName, sizeof osName, name, strlen(name));
    if (tOSThreadNamed && strcmp(osName, tOSThreadName) == 0)
        return;
    // The main thread's name is the process's name.
    if (gettid() == getpid())
        return;
    // Remembered only on success, so a refused name is tried again next time.
    if (pthread_setname_np(pthread_self(), osName) == 0) {
        memcpy(tOSThreadName, osName, sizeof osName);
        tOSThreadNamed = true;
    }
}

} // namespace

LDebugThreadData* LDebugThreadFindCallingThread() {
    const int self = gettid();
    const int count = gnDebugThreads.load();
    for (int i = 0; i < count; ++i) {
        if (gDebugThreadData[i].port.load() == self)
            return &gDebugThreadData[i];
    }
    return nullptr;
}

void LDebugThreadDataStartThread(const char* name) {
    LDebugThreadData* entry = ClaimEntry();
    if (!entry)
        return;

    const int self = gettid();
    if (name) {
        LCharsetsCopyCut(entry->name, kLDebugThreadNameSize, name, strlen(name));
        SetOSThreadName(name);
    } else {
        // Thread id 70012 becomes "0012", which fills the four bytes before the NUL.
        tplsnprintf(entry->name, kLDebugThreadNameSize, "%.4d", self % kThreadIdNameModulus);
    }
    entry->flags = 0;
    entry->lastDialog[0] = 0;
    // Stored last: until then the entry matches no thread id, so a lookup cannot return it half
    // filled.
    entry->port = self;
}

void LDebugThreadDataEndThread() {
    LLockObjectGuard guard(loDebugThreads);
    // Only port is reset; the next owner overwrites the old name, flags and dialog.
    if (LDebugThreadData* entry = LDebugThreadFindCallingThread())
        entry->port = kLDebugThreadPortFree;
}

void LDebugThreadSetName(const char* name) {
    if (LDebugThreadData* entry = LDebugThreadFindCallingThread())
        LCharsetsCopyCut(entry->name, kLDebugThreadNameSize, name, strlen(name));
    // Runs for threads without an entry too.
    SetOSThreadName(name);
}

void LDebugThreadSetLastDialog(const char* name) {
    LDebugThreadData* entry = LDebugThreadFindCallingThread();
    if (!entry)
        return;
    const int port = entry->port.load();
    // The three extra bytes are for the digits.
    char text[kLFixedBufferSize + 3];
    // Name "Open" with thread id 12345 gives "Open543".
    tplsnprintf(text, sizeof text, "%s%d%d%d", name, port % 10, port % 100 / 10, port % 1000 / 100);
    LCharsetsCopyCut(entry->lastDialog, kLDebugThreadDialogSize, text, strlen(text));
}

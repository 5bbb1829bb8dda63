#pragma once
// One desktop instance per user. The first instance holds an exclusive lock on a file
// beside its socket for its whole life and listens on the socket; a later launch hands
// its arguments over as one fixed-size block and ends.

#include "llib/unix/LPipeListenerWithThreads.h"
#include "llib/unix/LPipeLock.h"

#include <cstdint>
#include <functional>
#include <memory>

inline constexpr int kCopyDataMaxArguments = 128;
inline constexpr int kCopyDataSlotSize = 260;

// The handed-over block, in host byte order.
struct CopyData {
    int32_t count;
    char arguments[kCopyDataMaxArguments][kCopyDataSlotSize];
};
static_assert(sizeof(CopyData) == 33284);

// The first 128 arguments, each cut to 259 bytes at a whole character.
void CopyDataBuild(CopyData& data, int argc, char* const* argv);
// Makes a block from outside safe to read: the count within 0-128, every slot
// terminated. Answers the count.
int CopyDataSanitize(CopyData& data);

class LAppSingleInstance {
public:
    enum class Role { First, HandedOver, Failed };
    // On the main thread; the block is sanitized.
    using ArgumentsHandler = std::function<void(CopyData& data)>;

    LAppSingleInstance();
    ~LAppSingleInstance();
    LAppSingleInstance(const LAppSingleInstance&) = delete;
    LAppSingleInstance& operator=(const LAppSingleInstance&) = delete;

    // Becomes the first instance (takes the lock) or hands the block to the instance
    // that holds it, retrying while that one is not yet listening. Failed: the instance
    // that holds the lock took nothing; this launch ends all the same.
    Role Claim(const CopyData& data);
    // Starts listening; only while this process holds the lock.
    bool Listen(ArgumentsHandler handler);
    // Stops the listener and its connection threads; the lock stays held.
    void StopListening();

    static bool MakeLockPath(char* out);

private:
    bool TryLock();
    bool Send(int descriptor, const CopyData& data);

    LPipeLock m_lock;
    std::unique_ptr<LPipeListenerWithThreads> m_pListener;
};

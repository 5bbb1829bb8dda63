/*
 * Decides by a file lock whether this process is the first instance, and otherwise sends its
 * arguments over the named socket. Listen refuses without a lock file, so Claim comes first. A
 * block goes from CopyDataBuild through Send to the listener of the first instance, where
 * CopyDataSanitize runs before the handler sees it.
 */
#include "app/desktop/LAppSingleInstance.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LString.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kInstancePipeName = "Tallion";
constexpr unsigned kReadTimeoutMs = 10000;
constexpr size_t kMaxConnections = 4;
constexpr int kListenerPriority = 20;
// The first instance may hold the lock before its socket listens.
constexpr auto kHandOverRetryTime = std::chrono::seconds(5);
constexpr auto kHandOverRetryPause = std::chrono::milliseconds(50);
constexpr auto kSendTime = std::chrono::seconds(10);
constexpr int kWritableWaitMs = 200;

using Clock = std::chrono::steady_clock;

} // namespace

void CopyDataBuild(CopyData& data, int argc, char* const* argv) {
    // The whole block is sent, so unused slots must be zeros and not leftover stack bytes.
    memset(&data, 0, sizeof data);
    int count = argc < 0 ? 0 : (argc > kCopyDataMaxArguments ? kCopyDataMaxArguments : argc);
    data.count = count;
    for (int i = 0; i < count; ++i)
        LCharsetsCopyCut(data.arguments[i], sizeof data.arguments[i], argv[i], strlen(argv[i]));
}

int CopyDataSanitize(CopyData& data) {
    if (data.count < 0)
        data.count = 0;
    if (data.count > kCopyDataMaxArguments)
        data.count = kCopyDataMaxArguments;
    for (auto& slot : data.arguments) {
        // The terminator goes in before strlen, which could otherwise run past the slot. The
        // second cut drops a character left incomplete at the end.
        slot[kCopyDataSlotSize - 1] = 0;
        size_t length = strlen(slot);
        slot[LCharsetsUTF8CompleteLength(slot, length)] = 0;
    }
    return data.count;
}

LAppSingleInstance::LAppSingleInstance() = default;

LAppSingleInstance::~LAppSingleInstance() {
    StopListening();
}

bool LAppSingleInstance::MakeLockPath(char* out) {
    return LPipeLock::MakeLockPath(out, kInstancePipeName);
}

bool LAppSingleInstance::TryLock() {
    return m_lock.TryLock(kInstancePipeName);
}

LAppSingleInstance::Role LAppSingleInstance::Claim(const CopyData& data) {
    const auto deadline = Clock::now() + kHandOverRetryTime;
    for (;;) {
        // Tried again in each round: when the holder ends while this launch waits, this launch
        // becomes the first instance.
        if (TryLock())
            return Role::First;
        // Without a lock file nobody can be first; run, but without a listener.
        if (!m_lock.HasLockFile()) {
            LOGERRORF("ロックファイルを作成できません。");
            return Role::First;
        }
        LNamedPipeRef pipe;
        LNamedPipeRef::_Open(pipe, kInstancePipeName);
        if (pipe.GetDescriptor() >= 0) {
            bool sent = Send(pipe.GetDescriptor(), data);
            close(pipe.GetDescriptor());
            // A send that breaks off is not repeated; only a failed connection is retried, every
            // 50 ms for 5 seconds.
            return sent ? Role::HandedOver : Role::Failed;
        }
        if (Clock::now() >= deadline)
            return Role::Failed;
        std::this_thread::sleep_for(kHandOverRetryPause);
    }
}

bool LAppSingleInstance::Send(int descriptor, const CopyData& data) {
    const auto deadline = Clock::now() + kSendTime;
    const char* bytes = reinterpret_cast<const char*>(&data);
    size_t sent = 0;
    while (sent < sizeof data) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that ends the
        // process.
        ssize_t wrote = send(descriptor, bytes + sent, sizeof data - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The deadline is looked at only when a send made no progress, so a block that keeps
        // moving is not cut off.
        if (Clock::now() >= deadline)
            return false;
        pollfd entry{descriptor, POLLOUT, 0};
        if (poll(&entry, 1, kWritableWaitMs) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

bool LAppSingleInstance::Listen(ArgumentsHandler handler) {
    if (!m_lock.HasLockFile())
        return false;
    m_pListener = std::make_unique<LPipeListenerWithThreads>(
        sizeof(CopyData), kReadTimeoutMs, kMaxConnections,
        [handler = std::move(handler)](std::vector<char>& block) {
            // The raw bytes are copied into a CopyData of its own, which the handler may change.
            CopyData data;
            memcpy(&data, block.data(), sizeof data);
            CopyDataSanitize(data);
            handler(data);
        });
    if (!m_pListener->SetPipeName(kInstancePipeName))
        return false;
    m_pListener->Start(kListenerPriority);
    return true;
}

void LAppSingleInstance::StopListening() {
    // May run twice: the destructor calls it again and finds the pointer empty.
    if (m_pListener)
        m_pListener->StopAll();
    m_pListener.reset();
}

/*
 * Passes a changed file's path to a listener over a pipe and reads the setting that switches the
 * sync on. Each notice opens its own connection, sends one zero-padded block and closes it again.
 * The result of the send is dropped, so callers never learn that a notice was lost.
 */
#include "llib/gen/LFileStoreSync.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LSharedSettings.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listener that does not take its block in this time is given up.
constexpr int kSendTimeoutMs = 5000;
constexpr int kWaitStepMs = 200;

bool SendAll(int descriptor, const char* data, size_t length) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
    while (length > 0) {
        // Without MSG_NOSIGNAL, a listener that has hung up would raise SIGPIPE, which by default
        // ends the process.
        ssize_t n = send(descriptor, data, length, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            pollfd entry{descriptor, POLLOUT, 0};
            // A poll that times out is no failure: the loop tries send again, then tests the
            // deadline.
            if (poll(&entry, 1, kWaitStepMs) < 0 && errno != EINTR)
                return false;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

bool IsSyncToCloudActive() {
    char value[kLFixedBufferSize];
    _LSharedSettingGetString("Settings", "SyncIsActive", "", value);
    return value[0] != 0 && value[0] != '0';
}

void LFileStoreSyncFileChanged(const char* path) {
    LNamedPipeRef pipe;
    LNamedPipeRef::_Open(pipe, kLFileStoreSyncPipeName);
    if (pipe.GetDescriptor() < 0)
        return;
    char block[kLFixedBufferSize] = {};
    LCharsetsCopyCut(block, sizeof block, path, strlen(path));
    SendAll(pipe.GetDescriptor(), block, sizeof block);
    close(pipe.GetDescriptor());
}

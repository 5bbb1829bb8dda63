/*
 * Accepts connections on a Unix-domain socket and passes on those whose peer runs as the same
 * user. A path must be stored before the thread starts, since Bind refuses an empty one.
 * ThreadFunction then waits on the listening socket and the stop descriptor together, wraps an
 * accepted descriptor in an LServerPipe and lends it to NewConnection. When the loop ends, it
 * closes the socket and removes its file.
 */
#include "llib/unix/LPipeListener.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LUnixSocketAddress.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kListenBacklog = 5;
constexpr mode_t kSocketMode = 0600;

// The kernel noted these credentials when the peer connected, so nothing the peer sends can alter
// them. A failed or short answer counts as another user.
bool IsSameUser(int descriptor) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == getuid();
}

} // namespace

LServerPipe::~LServerPipe() {
    if (m_descriptor >= 0)
        close(m_descriptor);
}

int LServerPipe::Release() {
    int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

bool LPipeListener::SetSocketPath(const char* path) {
    // Emptied first, so that a path that does not fit leaves no earlier one behind and Bind then
    // answers -1.
    m_szSocketPath[0] = 0;
    if (strlen(path) >= sizeof m_szSocketPath)
        return false;
    utf8strlcpy(m_szSocketPath, path, sizeof m_szSocketPath);
    return true;
}

bool LPipeListener::SetPipeName(const char* name) {
    char path[kLFixedBufferSize];
    return LNamedPipeRef::MakeFilePath(path, name) && SetSocketPath(path);
}

bool LPipeListener::IsSafeSocketFolder(const char* path) {
    char folder[kLFixedBufferSize];
    LFile::_GetFolderFromPath(folder, path);
    struct stat status {};
    // lstat does not follow a link, so a folder that is itself a symbolic link fails the S_ISDIR
    // test.
    return lstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

int LPipeListener::Bind() {
    if (!m_szSocketPath[0])
        return -1;
    if (!IsSafeSocketFolder(m_szSocketPath)) {
        LOGERRORF("パイプのフォルダーが安全ではありません: %s", m_szSocketPath);
        return -1;
    }
    // Only a socket left by an earlier run is replaced, never another kind of file.
    struct stat status {};
    if (lstat(m_szSocketPath, &status) == 0) {
        if (!S_ISSOCK(status.st_mode) || unlink(m_szSocketPath) != 0)
            return -1;
    }
    int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    const LUnixSocketAddress address(m_szSocketPath);
    // On Linux the mode of an unbound socket becomes the file's, so the socket is
    // private from the moment it can be reached.
    if (!address.IsValid() || fchmod(descriptor, kSocketMode) != 0 ||
        bind(descriptor, address.Get(), address.Size()) != 0 ||
        chmod(m_szSocketPath, kSocketMode) != 0 || listen(descriptor, kListenBacklog) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

void LPipeListener::ThreadFunction() {
    int listening = Bind();
    if (listening < 0)
        return;
    for (;;) {
        pollfd entries[2] = {{listening, POLLIN, 0}, {m_stop.GetReadDescriptor(), POLLIN, 0}};
        int ready = poll(entries, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // Stop is looked at before the listening socket, so a connection waiting at that moment is
        // not accepted any more.
        if (ready < 0 || entries[1].revents)
            break;
        if (!(entries[0].revents & POLLIN))
            continue;
        int accepted = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted < 0) {
            // These errors concern one attempt, such as a peer that gave up before it was
            // accepted; other errors end the loop.
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
                continue;
            break;
        }
        // Owns the descriptor until the end of this turn, so the continue below closes it, and so
        // does a return from NewConnection without Release.
        LServerPipe pipe(accepted);
        if (!IsSameUser(accepted)) {
            LOGWARNF("他のユーザーからのパイプ接続を閉じました: %s", m_szSocketPath);
            continue;
        }
        NewConnection(pipe);
    }
    close(listening);
    unlink(m_szSocketPath);
}

/*
 * Runs a thread that binds a port, listens, and hands accepted connections one at a time to
 * NewConnection. The outer loop calls ListenOnce again after a pause whenever it returns, until a
 * stop is asked. AcceptLoop sleeps on the listening socket and the stop descriptor together, and
 * keeps the peer's address in a member while the connection is served.
 */
#include "llib/net/LTCPListener.h"

#include "llib/gen/LDebugThreads.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

template <class Socket, class Data>
void LTCPListenerBase<Socket, Data>::ThreadFunction() {
    do
        ListenOnce();
    while (!IsToStop() && ProcessWait(kRebindWaitMs) != kLProcessStopped);
}

template <class Socket, class Data>
void LTCPListenerBase<Socket, Data>::ListenOnce() {
    // The socket.
    int listening = LIPSocketCreateStream(0);
    if (listening < 0)
        return;
    int reuse = 1;
    setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(m_bindAddress);
    address.sin_port = htons(m_port);
    if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Other bind errors are not announced; they lead to the same pause and retry.
        if (errno == EADDRINUSE)
            BindConflict();
    } else if (listen(listening, m_backlog) == 0) {
        sockaddr_in bound = {};
        socklen_t length = sizeof bound;
        if (getsockname(listening, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
            m_boundPort = ntohs(bound.sin_port);
        Listening();
        AcceptLoop(listening);
        m_boundPort = 0;
    }
    close(listening);
}

template <class Socket, class Data>
void LTCPListenerBase<Socket, Data>::AcceptLoop(int listening) {
    Data data;
    data.Init();
    for (;;) {
        pollfd entries[2] = {{listening, POLLIN, 0}, {m_stop.GetReadDescriptor(), POLLIN, 0}};
        int ready = poll(entries, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The test is for exactly POLLIN: an error or hang-up bit on the listening socket ends the
        // loop too, and the port is bound afresh.
        if (ready <= 0 || entries[1].revents != 0 || entries[0].revents != POLLIN)
            break;
        socklen_t length = sizeof m_peerAddress;
        int accepted =
            accept4(listening, reinterpret_cast<sockaddr*>(&m_peerAddress), &length, SOCK_CLOEXEC);
        if (accepted < 0) {
            if (errno == ECONNABORTED || errno == EAGAIN || errno == EINTR)
                continue;
            break;
        }
        {
            // The inner scope ends the socket's life before the next accept, so a descriptor
            // NewConnection did not detach is closed by then.
            Socket socket;
            SocketInit(socket, accepted, data);
            NewConnection(socket);
            m_peerAddress = {};
        }
        if (IsToStop())
            break;
    }
    data.Cleanup();
}

template <class Socket, class Data>
void LTCPListenerBase<Socket, Data>::SocketInit(Socket& socket, int descriptor, Data&) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    socket.Attach(descriptor);
}

// The member templates are defined in this source file, so another pair of types needs its own
// instantiation here.
template class LTCPListenerBase<LIPSocketTCP, LTCPListenerData>;

void LTCPListener::ThreadFunction() {
    LDebugThreadSetName("LTCPListener");
    LTCPListenerBase::ThreadFunction();
}

/*
 * Opens, connects, reads and writes non-blocking IPv4 sockets so that a stop request can end a
 * long wait. ProcessConnect creates a descriptor, has it connected and hands it to the
 * LIPSocketTCP only on success; sending and receiving then borrow it through a LIPSocketTCPRef.
 * Polling goes through PollOne in slices, with the stop request checked between them.
 */
#include "llib/net/LIPSocket.h"

#include "llib/net/LNetWait.h"
#include "llib/net/LRecvFill.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kSendBufferBytes = 262144;
constexpr int kPlainReceiveBufferBytes = 524288;
// The most ProcessRecvToCharacter looks at in one call; a longer line arrives over several calls.
constexpr size_t kPeekBytes = 4096;

// A poll interrupted by a signal counts as a slice that ran out, so the caller's loop checks stop
// and time-out again instead of failing.
int PollOne(int descriptor, short events, int timeoutMs, short& revents) {
    pollfd entry = {descriptor, events, 0};
    int ready = poll(&entry, 1, timeoutMs);
    if (ready < 0 && errno == EINTR)
        ready = 0;
    revents = entry.revents;
    return ready;
}

} // namespace

int LIPSocketCreateStream(int receiveBufferBytes) {
    int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    // MSG_NOSIGNAL on every send keeps broken pipes from raising a signal.
    int sendBytes = kSendBufferBytes;
    setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes);
    // Set before connecting, because TCP agrees on its window scaling during the handshake; 0
    // leaves the system's size.
    if (receiveBufferBytes)
        setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes,
                   sizeof receiveBufferBytes);
    return descriptor;
}

LProcessResult LIPSocketPollSliced(LProcessInterface& process, int descriptor, short events,
                                   unsigned timeoutMs, short* revents) {
    // Created once outside the loop, so the time-out spans all slices together.
    const LNetWaitSlices wait(timeoutMs);
    for (;;) {
        // Asked before the first poll, so a stopped process gets kLProcessStopped even when the
        // descriptor is ready.
        if (process.IsToStop())
            return kLProcessStopped;
        short got = 0;
        int ready = PollOne(descriptor, events, wait.NextMs(), got);
        if (ready != 0) {
            // Written only when poll reported events or failed; after a stop or a time-out the
            // caller's value is untouched.
            if (revents)
                *revents = got;
            return ready > 0 ? kLProcessDone : kLProcessFailed;
        }
        // Tested after polling, so even a time-out of 0 polls once.
        if (wait.IsOver())
            return kLProcessFailed;
    }
}

LProcessResult LIPSocketConnectDescriptor(LProcessInterface& process, int& descriptor,
                                          const LIPAddressWithPort& address, unsigned timeoutMs) {
    const sockaddr_in& target = address.GetSocketAddress();
    LProcessResult result = kLProcessFailed;
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        result = kLProcessDone;
    } else if (errno == EINPROGRESS) {
        // Writable with no error or hang-up reported: connected.
        short revents = 0;
        result = LIPSocketPollSliced(process, descriptor, POLLOUT, timeoutMs, &revents);
        // The comparison is exact on purpose: a refused connection reports POLLOUT together with
        // POLLERR or POLLHUP and must not pass as connected.
        if (result == kLProcessDone && revents != POLLOUT)
            result = kLProcessFailed;
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the outcome of a connect that finished in the background.
        if (result == kLProcessDone &&
            (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0))
            result = kLProcessFailed;
    }
    if (result != kLProcessDone) {
        // The caller's variable becomes -1 along with the close, so the same number is not used or
        // closed again.
        close(descriptor);
        descriptor = -1;
    }
    return result;
}

LProcessResult LIPSocketTCPRef::ProcessRecvToCharacter(LProcessInterface& process, char* buffer,
                                                       size_t size, size_t& received,
                                                       const char* stopCharacters,
                                                       unsigned timeoutMs) {
    // The leading :: picks the free function; without it the member's own name would hide it.
    return ::ProcessRecvToCharacter(process, *this, buffer, size, received, stopCharacters,
                                    timeoutMs);
}

void LIPSocketTCP::Close() {
    if (m_socket >= 0)
        close(m_socket);
    m_socket = -1;
}

void LIPSocketTCP::Attach(int descriptor) {
    // The new descriptor must not be the one already held, as this call would close it.
    Close();
    m_socket = descriptor;
}

int LIPSocketTCP::Detach() {
    int descriptor = m_socket;
    m_socket = -1;
    return descriptor;
}

LProcessResult ProcessConnect(LProcessInterface& process, LIPSocketTCP& socket,
                              const LIPAddressWithPort& address, unsigned timeoutMs) {
    // The old connection goes first, so the socket is left closed on every result but
    // kLProcessDone.
    socket.Close();
    if (process.IsToStop())
        return kLProcessStopped;
    if (!address.IsResolved())
        return kLProcessFailed;
    int descriptor = LIPSocketCreateStream(kPlainReceiveBufferBytes);
    if (descriptor < 0)
        return kLProcessFailed;
    LProcessResult result = LIPSocketConnectDescriptor(process, descriptor, address, timeoutMs);
    if (result == kLProcessDone)
        socket.Attach(descriptor);
    return result;
}

LProcessResult ProcessConnect(LProcessInterface& process, LIPSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& addresses, unsigned timeoutMs) {
    for (size_t i = 0; i < addresses.m_addresses.GetCount(); ++i) {
        LProcessResult result =
            ProcessConnect(process, socket, addresses.GetAddressWithPort(i), timeoutMs);
        if (result != kLProcessFailed)
            return result;
    }
    // Also the answer for an empty list, which is what a failed name look-up leaves.
    return kLProcessFailed;
}

LProcessResult ProcessSend(LProcessInterface& process, LIPSocketTCPRef socket, const void* bytes,
                           size_t length, unsigned timeoutMs) {
    if (process.IsToStop())
        return kLProcessStopped;
    const char* next = static_cast<const char*>(bytes);
    // One time-out covers the whole buffer, not each piece of it.
    const LNetWaitSlices wait(timeoutMs);
    for (;;) {
        // Sending is tried before any poll. A partial send moves on: with 6000 of 10000 bytes
        // taken, the next round offers the remaining 4000.
        ssize_t sent = send(socket.GetDescriptor(), next, length, MSG_NOSIGNAL);
        if (sent >= 0) {
            next += sent;
            length -= static_cast<size_t>(sent);
            if (length == 0)
                return kLProcessDone;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return kLProcessFailed;
        }
        // Reached after a partial send, a full send buffer or an interrupted call; all three wait
        // for room and try again.
        short revents = 0;
        int ready = PollOne(socket.GetDescriptor(), POLLOUT, wait.NextMs(), revents);
        if (ready < 0)
            return kLProcessFailed;
        if (ready == 0 && wait.IsOver())
            return kLProcessFailed;
        if (process.IsToStop())
            return kLProcessStopped;
    }
}

LProcessResult ProcessWaitForDataOrClose(LProcessInterface& process, LIPSocketTCPRef socket,
                                         unsigned timeoutMs) {
    if (process.IsToStop())
        return kLProcessStopped;
    // poll ignores a negative descriptor and would merely use up the time-out, so a closed socket
    // fails here at once.
    if (socket.GetDescriptor() < 0)
        return kLProcessFailed;
    return LIPSocketPollSliced(process, socket.GetDescriptor(), POLLIN, timeoutMs);
}

LProcessResult ProcessRecvReady(LProcessInterface& process, LIPSocketTCPRef socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs) {
    received = 0;
    if (size == 0)
        return kLProcessDone;
    LProcessResult result = ProcessWaitForDataOrClose(process, socket, timeoutMs);
    if (result != kLProcessDone)
        return result;
    ssize_t got = recv(socket.GetDescriptor(), buffer, size, 0);
    // 0 is the peer's close, which counts as a failure just as an error does.
    if (got <= 0)
        return kLProcessFailed;
    received = static_cast<size_t>(got);
    return kLProcessDone;
}

LProcessResult ProcessRecvBytes(LProcessInterface& process, LIPSocketTCPRef socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs) {
    return LProcessRecvFill(process, socket, buffer, size, received, timeoutMs);
}

LProcessResult ProcessRecvToCharacter(LProcessInterface& process, LIPSocketTCPRef socket,
                                      char* buffer, size_t size, size_t& received,
                                      const char* stopCharacters, unsigned timeoutMs) {
    received = 0;
    if (size == 0)
        return kLProcessDone;
    LProcessResult result = ProcessWaitForDataOrClose(process, socket, timeoutMs);
    if (result != kLProcessDone)
        return result;
    size_t wanted = std::min(size, kPeekBytes);
    // Peeking leaves the bytes in the socket, so whatever follows the stop character is still
    // there for the next call.
    ssize_t peeked = recv(socket.GetDescriptor(), buffer, wanted, MSG_PEEK);
    if (peeked <= 0)
        return kLProcessFailed;
    size_t take = static_cast<size_t>(peeked);
    for (size_t i = 0; i < take; ++i) {
        // strchr also finds the terminating zero of stopCharacters, so without the first test a
        // zero byte in the data would end the read.
        if (buffer[i] != 0 && strchr(stopCharacters, buffer[i])) {
            // With "\n" as stop character, a peeked "GET\r\nHost" gives i = 4 and takes 5 bytes.
            // If none is found, all peeked bytes are taken and the result is still kLProcessDone,
            // so the caller must look at the last byte.
            take = i + 1;
            break;
        }
    }
    // Takes the chosen bytes out of the socket. Past received the buffer may still hold peeked
    // bytes, and no terminating zero is added.
    ssize_t got = recv(socket.GetDescriptor(), buffer, take, 0);
    if (got <= 0)
        return kLProcessFailed;
    received = static_cast<size_t>(got);
    return kLProcessDone;
}

LProcessResult ProcessWaitForPacket(LProcessInterface& process, LIPSocketUDPRef socket,
                                    unsigned timeoutMs) {
    if (process.IsToStop())
        return kLProcessStopped;
    const LNetWaitSlices wait(timeoutMs);
    for (;;) {
        const int slice = wait.NextMs();
        short revents = 0;
        int ready = PollOne(socket.GetDescriptor(), POLLIN, slice, revents);
        if (ready > 0)
            return kLProcessDone;
        // A failing poll returns at once; sleeping for the slice keeps the loop from spinning
        // until the time-out.
        if (ready < 0)
            usleep(static_cast<useconds_t>(slice) * 1000);
        if (wait.IsOver())
            return kLProcessFailed;
        if (process.IsToStop())
            return kLProcessStopped;
    }
}

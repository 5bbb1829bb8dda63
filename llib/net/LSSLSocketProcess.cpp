/*
 * Connects, sends and receives on a socket that may or may not carry a TLS session, asking the
 * process whether to stop around its waits. With no session, sending, waiting and receiving go to
 * the plain-socket functions of the same name through the bare descriptor. With one, sending tries
 * the session first and polls when it would block, whereas receiving waits first and then reads.
 * Read-until-close repeats the single receive step into a growing array.
 */
#include "llib/net/LNetWait.h"
#include "llib/net/LRecvFill.h"
#include "llib/net/LSSLSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr size_t kRecvAllStepBytes = 32768;

} // namespace

LProcessResult ProcessConnect(LProcessInterface& process, LSSLSocketTCP& socket,
                              const char* hostText, const LIPAddressWithPort& address,
                              unsigned timeoutMs) {
    // Closing comes first because it also empties the peer name. The name set next survives
    // AttachDescriptor and is there for the certificate check of a later handshake.
    socket.CloseSocketAndContext();
    socket.SetPeerName(hostText);
    if (!address.IsResolved())
        return kLProcessFailed;
    int descriptor = LIPSocketCreateStream(0);
    if (descriptor < 0)
        return kLProcessFailed;
    LProcessResult result = LIPSocketConnectDescriptor(process, descriptor, address, timeoutMs);
    if (result == kLProcessDone)
        socket.AttachDescriptor(descriptor);
    return result;
}

LProcessResult ProcessConnect(LProcessInterface& process, LSSLSocketTCP& socket,
                              const char* hostText, const LIPAddressMultiHomedWithPort& addresses,
                              unsigned timeoutMs) {
    // Only a failure moves on to the next address; success and a stop end the loop. The full
    // timeoutMs is given anew for each address, so three silent ones at 10,000 ms can take 30
    // seconds. An empty list fails without touching the socket.
    for (size_t i = 0; i < addresses.m_addresses.GetCount(); ++i) {
        if (process.IsToStop())
            return kLProcessStopped;
        LProcessResult result =
            ProcessConnect(process, socket, hostText, addresses.GetAddressWithPort(i), timeoutMs);
        if (result != kLProcessFailed)
            return result;
    }
    return kLProcessFailed;
}

LProcessResult ProcessSend(LProcessInterface& process, LSSLSocketTCP& socket, const void* bytes,
                           size_t length, unsigned timeoutMs) {
    if (!socket.HasSession())
        return ProcessSend(process, LIPSocketTCPRef(socket.GetDescriptor()), bytes, length,
                           timeoutMs);
    if (process.IsToStop())
        return kLProcessStopped;
    const char* next = static_cast<const char*>(bytes);
    // Made outside the loop, so partial writes do not renew the budget: if Write takes 4,000 of
    // 10,000 bytes, the other 6,000 go out under the same clock.
    const LNetWaitSlices wait(timeoutMs);
    while (length > 0) {
        long written = socket.Write(next, length);
        if (written > 0) {
            next += written;
            length -= static_cast<size_t>(written);
            continue;
        }
        if (written != kLSSLWouldBlock)
            return kLProcessFailed;
        // OpenSSL wants the same bytes again once the descriptor is ready.
        if (wait.IsOver())
            return kLProcessFailed;
        // A TLS write can need incoming bytes before it goes on, so readable counts as well as
        // writable. A slice that ends with nothing ready leads to another try.
        pollfd entry = {socket.GetDescriptor(), POLLOUT | POLLIN, 0};
        if (poll(&entry, 1, wait.NextMs()) < 0 && errno != EINTR)
            return kLProcessFailed;
        if (process.IsToStop())
            return kLProcessStopped;
    }
    return kLProcessDone;
}

LProcessResult ProcessWaitForDataOrClose(LProcessInterface& process, LSSLSocketTCP& socket,
                                         unsigned timeoutMs) {
    if (socket.GetDescriptor() < 0)
        return kLProcessFailed;
    // A poll sees only what is still in the descriptor. OpenSSL may have taken in a whole record
    // of which the caller read a part, and a poll for the rest would stall on bytes already here.
    if (socket.HasSession() && socket.GetBytesReady() > 0)
        return kLProcessDone;
    return ProcessWaitForDataOrClose(process, LIPSocketTCPRef(socket.GetDescriptor()), timeoutMs);
}

LProcessResult ProcessRecvReady(LProcessInterface& process, LSSLSocketTCP& socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs) {
    received = 0;
    if (size == 0)
        return kLProcessDone;
    if (!socket.HasSession())
        return ProcessRecvReady(process, LIPSocketTCPRef(socket.GetDescriptor()), buffer, size,
                                received, timeoutMs);
    for (;;) {
        LProcessResult result = ProcessWaitForDataOrClose(process, socket, timeoutMs);
        if (result != kLProcessDone)
            return result;
        size_t ready = socket.GetBytesReady();
        // The wait also succeeds when the peer closes, and then there is nothing to read.
        if (ready == 0)
            return kLProcessFailed;
        long got = socket.Read(buffer, std::min(ready, size));
        if (got > 0) {
            received = static_cast<size_t>(got);
            return kLProcessDone;
        }
        // Only handshake messages or a part of a record came: wait again.
        if (got != kLSSLWouldBlock || !socket.IsSessionConnected())
            return kLProcessFailed;
    }
}

LProcessResult ProcessRecvBytes(LProcessInterface& process, LSSLSocketTCP& socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs) {
    return LProcessRecvFill(process, socket, buffer, size, received, timeoutMs);
}

LProcessResult ProcessRecvBytes(LProcessInterface& process, LSSLSocketTCP& socket, void* buffer,
                                size_t size, unsigned timeoutMs) {
    size_t received = 0;
    return ProcessRecvBytes(process, socket, buffer, size, received, timeoutMs);
}

LProcessResult ProcessRecvBytes(LProcessInterface& process, LSSLSocketTCP& socket, size_t size,
                                LVector<unsigned char>& bytes, unsigned timeoutMs) {
    bytes.SetSize(0);
    if (!bytes.SetArrayCapacityLarge(size + 1))
        return kLProcessFailed;
    size_t received = 0;
    LProcessResult result =
        ProcessRecvBytes(process, socket, bytes.GetArray(), size, received, timeoutMs);
    // Set whatever the result, so the size is the count the fill reported, even after a failure.
    bytes.SetSize(received);
    return result;
}

LProcessResult ProcessRecvAll(LProcessInterface& process, LSSLSocketTCP& socket,
                              LVector<unsigned char>& bytes, unsigned timeoutMs) {
    bytes.SetSize(0);
    for (;;) {
        // With 20,000 bytes in a capacity of 32,768, only 12,768 are free, so the next capacity is
        // the larger of 52,768 and 40,000. Above 32,768 bytes held, doubling gives the larger
        // figure.
        size_t have = bytes.GetSize();
        // Room for one more step, grown geometrically so that large bodies copy little.
        if (bytes.GetCapacity() - have < kRecvAllStepBytes &&
            !bytes.SetArrayCapacityLarge(std::max(have + kRecvAllStepBytes, 2 * have)))
            return kLProcessFailed;
        size_t got = 0;
        LProcessResult result = ProcessRecvReady(process, socket, bytes.GetArray() + have,
                                                 kRecvAllStepBytes, got, timeoutMs);
        if (result == kLProcessStopped)
            return kLProcessStopped;
        // Any failure other than a stop counts as the end, not just a close, so Done does not
        // prove the body whole; a caller that needs that must compare a length.
        if (result != kLProcessDone || got == 0)
            return kLProcessDone;
        bytes.SetSize(have + got);
    }
}

LProcessResult ProcessRecvToCharacter(LProcessInterface& process, LSSLSocketTCP& socket,
                                      char* buffer, size_t size, size_t& received,
                                      const char* stopCharacters, unsigned timeoutMs) {
    received = 0;
    if (!socket.HasSession())
        return ProcessRecvToCharacter(process, LIPSocketTCPRef(socket.GetDescriptor()), buffer,
                                      size, received, stopCharacters, timeoutMs);
    if (size == 0)
        return kLProcessDone;
    for (;;) {
        LProcessResult result = ProcessWaitForDataOrClose(process, socket, timeoutMs);
        if (result != kLProcessDone)
            return result;
        long got = socket.ReadToCharacter(buffer, size, stopCharacters);
        // Done promises at least one byte, not a stop character: a buffer that fills first ends
        // the same way. The caller has to look at the last byte, and no NUL is added here.
        if (got > 0) {
            received = static_cast<size_t>(got);
            return kLProcessDone;
        }
        if (got != kLSSLWouldBlock || !socket.IsSessionConnected())
            return kLProcessFailed;
    }
}

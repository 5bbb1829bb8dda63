#pragma once
// Plain TCP and UDP sockets whose every wait is cut into slices of at most 200 ms that
// ask the caller's process interface whether to stop. Results are LProcessResult: 0 done,
// 1 stopped, 2 failed or timed out. Time-outs are in milliseconds.

#include "llib/gen/LProcessRecvLine.h"
#include "llib/net/LIPAddress.h"

#include <cstddef>

// A connected descriptor passed by value, not owned.
class LIPSocketTCPRef : public LRecvToCharacterSource {
public:
    LIPSocketTCPRef() = default;
    explicit LIPSocketTCPRef(int descriptor) : m_socket(descriptor) {}

    int GetDescriptor() const { return m_socket; }

    // Peeks at what is ready and takes it up to and including the first stop character.
    LProcessResult ProcessRecvToCharacter(LProcessInterface& process, char* buffer, size_t size,
                                          size_t& received, const char* stopCharacters,
                                          unsigned timeoutMs) override;

protected:
    int m_socket = -1;
};

// Owns its descriptor (-1 when closed) and closes it when destroyed.
class LIPSocketTCP : public LIPSocketTCPRef {
public:
    LIPSocketTCP() = default;
    ~LIPSocketTCP() override { Close(); }
    LIPSocketTCP(const LIPSocketTCP&) = delete;
    LIPSocketTCP& operator=(const LIPSocketTCP&) = delete;

    void Close();
    // Takes over an open descriptor, closing the one held.
    void Attach(int descriptor);
    // Gives up the descriptor without closing it.
    int Detach();
};

class LIPSocketUDPRef {
public:
    explicit LIPSocketUDPRef(int descriptor) : m_socket(descriptor) {}
    int GetDescriptor() const { return m_socket; }

private:
    int m_socket;
};

// A new non-blocking, close-on-exec IPv4 stream socket with the send buffer (and, when
// receiveBufferBytes is not 0, the receive buffer) enlarged; -1 on failure.
int LIPSocketCreateStream(int receiveBufferBytes);
// Connects a socket made by LIPSocketCreateStream in slices; closes it on any result
// but 0.
LProcessResult LIPSocketConnectDescriptor(LProcessInterface& process, int& descriptor,
                                          const LIPAddressWithPort& address, unsigned timeoutMs);
// Polls one descriptor for events in slices until ready, a stop or the time-out.
// kLProcessDone when any event other than a time-out came (revents tells).
LProcessResult LIPSocketPollSliced(LProcessInterface& process, int descriptor, short events,
                                   unsigned timeoutMs, short* revents = nullptr);

LProcessResult ProcessConnect(LProcessInterface& process, LIPSocketTCP& socket,
                              const LIPAddressWithPort& address, unsigned timeoutMs);
// Each address in turn with the full time-out; the first result other than 2 ends.
LProcessResult ProcessConnect(LProcessInterface& process, LIPSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& addresses, unsigned timeoutMs);

LProcessResult ProcessSend(LProcessInterface& process, LIPSocketTCPRef socket, const void* bytes,
                           size_t length, unsigned timeoutMs);
// 0 when data, or the peer's close, is ready to read.
LProcessResult ProcessWaitForDataOrClose(LProcessInterface& process, LIPSocketTCPRef socket,
                                         unsigned timeoutMs);
// At most size bytes of those ready; the peer's close fails. Size 0 answers 0 at once.
LProcessResult ProcessRecvReady(LProcessInterface& process, LIPSocketTCPRef socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs);
// Exactly size bytes; on a failure received keeps what arrived.
LProcessResult ProcessRecvBytes(LProcessInterface& process, LIPSocketTCPRef socket, void* buffer,
                                size_t size, size_t& received, unsigned timeoutMs);
LProcessResult ProcessRecvToCharacter(LProcessInterface& process, LIPSocketTCPRef socket,
                                      char* buffer, size_t size, size_t& received,
                                      const char* stopCharacters, unsigned timeoutMs);
// 0 when a datagram is ready.
LProcessResult ProcessWaitForPacket(LProcessInterface& process, LIPSocketUDPRef socket,
                                    unsigned timeoutMs);

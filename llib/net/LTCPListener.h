#pragma once
// The listening-socket thread on which the web service accepts connections: it binds
// the port on every local address, serves one accepted connection at a time through
// NewConnection, and rebinds every 30 seconds while the port is taken or the accept
// loop broke. A stop request wakes its wait at once.

#include "llib/gen/LThread.h"
#include "llib/net/LIPSocket.h"

#include <netinet/in.h>

#include <cstdint>

// One per listening run, handed to SocketInit with each accepted connection.
class LTCPListenerData {
public:
    virtual ~LTCPListenerData() = default;
    virtual void Init() {}
    virtual void Cleanup() {}
};

template <class Socket, class Data>
class LTCPListenerBase : public LThread {
public:
    static constexpr unsigned kRebindWaitMs = 30000;
    static constexpr int kBacklog = 50;

    explicit LTCPListenerBase(uint16_t port) : m_port(port) {}

    uint16_t GetPort() const { return m_port; }
    // The peer being served; valid during NewConnection.
    const sockaddr_in& GetPeerAddress() const { return m_peerAddress; }

protected:
    void ThreadFunction() override;
    // Makes the accepted descriptor non-blocking and gives it to socket.
    virtual void SocketInit(Socket& socket, int descriptor, Data& data);
    // Serves the connection; a socket left open is closed afterwards.
    virtual void NewConnection(Socket& socket) = 0;
    virtual void BindConflict() {}
    virtual void Listening() {}

private:
    // Binds, listens and serves until the accept loop ends; the socket is closed after.
    void ListenOnce();
    void AcceptLoop(int listening);

    uint16_t m_port;
    sockaddr_in m_peerAddress = {};
};

class LTCPListener : public LTCPListenerBase<LIPSocketTCP, LTCPListenerData> {
public:
    using LTCPListenerBase::LTCPListenerBase;

protected:
    void ThreadFunction() override;
};

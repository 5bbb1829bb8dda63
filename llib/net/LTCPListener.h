#pragma once
// The listening-socket thread on which the web service accepts connections: it binds
// the port on one local address (every one unless SetBindAddress chose), gives each
// accepted connection to NewConnection, and rebinds every 30 seconds while the port is
// taken or the accept loop broke. A stop request wakes its wait at once. NewConnection
// serves the connection itself, or hands it to a thread of its own by taking the
// descriptor (Detach) before it returns.

#include "llib/gen/LThread.h"
#include "llib/net/LIPSocket.h"

#include <netinet/in.h>

#include <atomic>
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
    // The address to bind, in host order (INADDR_ANY by default); set before Start.
    void SetBindAddress(uint32_t address) { m_bindAddress = address; }
    uint32_t GetBindAddress() const { return m_bindAddress; }
    // The queue of connections not yet accepted (kBacklog by default); set before Start.
    void SetBacklog(int backlog) { m_backlog = backlog; }
    // The port bound while listening (the system's choice for port 0); 0 otherwise.
    uint16_t GetBoundPort() const { return m_boundPort.load(); }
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
    uint32_t m_bindAddress = INADDR_ANY;
    int m_backlog = kBacklog;
    std::atomic<uint16_t> m_boundPort{0};
    sockaddr_in m_peerAddress = {};
};

class LTCPListener : public LTCPListenerBase<LIPSocketTCP, LTCPListenerData> {
public:
    using LTCPListenerBase::LTCPListenerBase;

protected:
    void ThreadFunction() override;
};

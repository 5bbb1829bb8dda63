#pragma once
// The program's HTTP server: a listener thread on one address and port that hands each
// accepted connection to a connection thread (one per connection at a time; a thread
// takes the next waiting connection and ends after 2 s without one), within caps on
// connections, lines, headers, bodies and time. A request goes to a registered script
// (LWebletScripts.h) or to a static file beneath the web roots. Scripts compose in turn
// behind a gate of a few slots per core (LWebletComposingGate.h).
//
// The server is configured through LWebletServerSettings, which the service fills
// (ReadUserSettings reads the server's own keys; the port and the roots are the
// caller's). Stopping is bounded: what did not end in time is logged and left behind.

#include "llib/gen/LString.h"

#include <cstddef>
#include <cstdint>

template <class Listener>
class LWebletServerListener;
class LTCPListener;

// Caps of one server; the defaults are the shipped values, tests shorten the times.
struct LWebletServerLimits {
    size_t maxLineBytes = 8192;
    size_t maxHeaderLines = 64;
    unsigned headTimeoutMs = 30000;
    unsigned long long maxBodyBytes = 3000000;
    unsigned bodyTimeoutMs = 60000;
    size_t maxConnections = 256;
    size_t maxConnectionsPerAddress = 32;
    unsigned keepAliveIdleMs = 15000;
    unsigned keepAliveMaxRequests = 100;
    // Answers the connection thread writes itself.
    unsigned answerTimeoutMs = 20000;
    // Connections and listener together.
    unsigned stopTimeoutMs = 10000;
    // Scripts composing at once (LWebletComposingGate.h); 0: three for every two cores the server
    // may run on.
    size_t composingSlots = 0;
};

struct LWebletServerSettings {
    static constexpr uint16_t kDefaultPort = 1096;

    // 0 lets the system choose (tests; GetListeningPort tells which).
    uint16_t port = kDefaultPort;
    // Dotted IPv4 address to bind; empty means 127.0.0.1.
    char szListenAddress[kLFixedBufferSize] = "127.0.0.1";
    // Static files: the data folder's "Web" first, then the shipped files.
    char szWebFolder[kLFixedBufferSize] = {};
    char szResourcesWebFolder[kLFixedBufferSize] = {};
    // Host names the browser may use beyond this computer's own names and addresses
    // (separated by commas, blanks or semicolons): the public address or domain and
    // "WebServer/AllowedHosts".
    LStringLongTemplate<char> strAllowedHosts;
    // Peers exempt from the connection and session limits (dotted IPv4 addresses).
    LStringLongTemplate<char> strRateLimitExempt;
    // Every connection speaks TLS with this certificate and key ("WebServer/TLS", and
    // while a router's port mapping is recorded); a plain request is not answered.
    bool bTLS = false;
    // Only peers on these networks are answered ("a.b.c.d/n" entries), and beyond them the
    // TLS server's while internet access is on; empty: this computer's own
    // (LIPOwnNetworks.h). Tests name others.
    LStringLongTemplate<char> strOwnNetworks;
    char szCertificateFile[kLFixedBufferSize] = {};
    char szKeyFile[kLFixedBufferSize] = {};
    LWebletServerLimits limits;

    // Fills the folders ("Web" in the shared data folder and "web" in the resources),
    // the listen address ("WebServer/ListenAddress"), the allowed hosts
    // ("WebServer/AllowedHosts", and "Routing/StaticIPAddress" and "Routing/DomainName"
    // while internet access is on) and the exemptions ("WebServer/RateLimitExempt") and
    // TLS ("WebServer/TLS" or a recorded port mapping, with the program's certificate
    // files) from the user settings. The port is left as it is.
    void ReadUserSettings();
};

class LWebletServer {
public:
    LWebletServer();
    virtual ~LWebletServer();
    LWebletServer(const LWebletServer&) = delete;
    LWebletServer& operator=(const LWebletServer&) = delete;

    // Stops a running listener (bounded, as StopServer) and starts one with these
    // settings; false when the listen address is not a dotted IPv4 address, TLS is asked
    // for and the certificate does not load, or the thread could not start. Binding happens on the
    // listener's thread: a taken port is logged (BindConflict) and retried every 30 s.
    virtual bool StartServer(const LWebletServerSettings& settings);
    // Restarts the server with these settings when enabled, stops it when not, and logs
    // which it did; answers whether a server runs afterwards.
    virtual bool UpdateServerUnsecure(const LWebletServerSettings& settings, bool enabled);
    // Asks the connection threads and the listener to stop and waits for them, within the
    // settings' stop time in all (or timeoutMs when that is shorter); true when everything
    // ended. What did not is logged and left running (the process is about to end).
    bool StopServer(unsigned timeoutMs = ~0u);

    bool IsRunning() const;
    // Logs (without e-mailing) that the running server stops, naming TLS or plain HTTP;
    // nothing when none runs.
    void LogStopping() const;
    // True once the listener is bound and listening.
    bool IsListening() const;
    // Waits up to timeoutMs until the listener listens; true when it does.
    bool WaitListening(unsigned timeoutMs) const;
    // The port the listener is bound to (the system's choice for port 0); 0 when not
    // listening.
    uint16_t GetListeningPort() const;
    // The last bind failed because the port is in use.
    bool HasBindConflict() const;
    // Connection threads running now.
    size_t GetConnectionCount() const;

protected:
    // Called on the listener's thread once it listens (a derived class that overrides it
    // stops the server in its own destructor) (the service notifies the
    // desktops).
    virtual void Listening() {}

private:
    friend class LWebletServerListener<LTCPListener>;
    LWebletServerListener<LTCPListener>* m_pListener = nullptr;
};

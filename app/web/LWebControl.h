#pragma once
// The application's web server controller in the service: registers the application's
// web scripts once per process and starts the HTTP server on the configured address and
// port; tells the desktops once it listens and when a port-mapping run ends. It owns the
// router's port mapping: a mapping is asked for only once the HTTPS server listens.

#include "llib/gen/LEngineNotifyHandler.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebRoutingRun.h"
#include "llib/web/LWebletServer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class LWebControl : public LWebletServer {
public:
    LWebControl();
    ~LWebControl() override;

    void SetWebFolder(const char* folder);
    const char* GetWebFolder() const { return m_szWebFolder; }
    // Receives the listening notification; null for none.
    void SetNotifyHandler(LEngineNotifyHandler* handler) { m_pNotifyHandler = handler; }

    // Registers the scripts and starts the server; false when the server is disabled or
    // does not start.
    bool Start();
    // Brings the router in line with internet access and the server: at every service
    // start, and whenever the web settings change.
    void RequestRouting();
    // Waits until no routing run is under way (tests).
    bool WaitRoutingIdle(unsigned timeoutMs) { return m_pRouting->WaitIdle(timeoutMs); }

protected:
    void Listening() override;

private:
    // After a routing run: the server goes back to plain HTTP once no mapping is left, and
    // the program's own certificate is made again (with a restart of the server) when it
    // does not name the public address the run stored.
    void RoutingDone();
    // Restarts the listening HTTPS server with the settings as they are now.
    void RestartSoon();

    char m_szWebFolder[kLFixedBufferSize] = {};
    std::atomic<LEngineNotifyHandler*> m_pNotifyHandler{nullptr};
    // The server being started serves HTTPS.
    std::atomic<bool> m_bStartingTLS{false};
    std::atomic<LWebRoutingServer> m_serverState{LWebRoutingServer::Starting};
    // The names the own certificate was last made again for.
    std::mutex m_mtxRemade;
    std::string m_remadeFor;
    std::unique_ptr<LWebRoutingOwner> m_pRouting;
};

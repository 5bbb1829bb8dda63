#pragma once
// The application's web server controller in the service: registers the application's
// web scripts once per process and starts the HTTP server on the configured address and
// port; tells the desktops once it listens and when the port-mapping run ends.

#include "llib/gen/LEngineNotifyHandler.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebRoutingRun.h"
#include "llib/web/LWebletServer.h"

#include <atomic>
#include <memory>

class LWebControl : public LWebletServer {
public:
    ~LWebControl() override;

    void SetWebFolder(const char* folder);
    const char* GetWebFolder() const { return m_szWebFolder; }
    // Receives the listening notification; null for none.
    void SetNotifyHandler(LEngineNotifyHandler* handler) { m_pNotifyHandler = handler; }

    // Registers the scripts and starts the server; false when the server is disabled or
    // does not start.
    bool Start();

protected:
    void Listening() override;

private:
    // Renews the port mapping while internet access is on; deletes a recorded one when
    // it is off.
    void StartRoutingRunner();

    char m_szWebFolder[kLFixedBufferSize] = {};
    std::atomic<LEngineNotifyHandler*> m_pNotifyHandler{nullptr};
    std::unique_ptr<LWebRoutingRunner> m_pRoutingRunner;
};

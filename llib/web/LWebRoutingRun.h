#pragma once
// The routing runs of web access from the internet: the wizard's automatic configuration
// (the desktop runs it in a progress dialog) and the service's re-check at each web
// start, on the routing test's UPnP mapping and reachability check. A port is mapped and
// renewed only while internet access and the server's TLS are both on; otherwise a
// recorded mapping is deleted, so that none is left behind.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LThread.h"

#include <cstdint>
#include <functional>

// Internet access as the routing sees it: web access, "PublicEnabled" and "TLS" on.
bool LWebRoutingIsInternetAccessOn();

// 0 success, 1 failure. Stores "WebServer/AutoRouting" "1" and the public port on success;
// with web or internet access off there is nothing to configure (0).
int LWebRoutingAutoConfigure(LProcessInterface& process);
// The service's run: with internet access on, the wizard when it never succeeded, else the
// mapping renewed and tested; with it off, the recorded mapping deleted. 0 success, 1
// failure.
int LWebRoutingRun(LProcessInterface& process);

// The desktop's progress dialogs' jobs: the wizard (result 0 when it succeeded) and the
// deletion of the recorded mapping when internet access goes off.
struct LWebRoutingProcess {};
LProcessResult Process(LProcessInterface& process, LWebRoutingProcess& data);
struct LWebRoutingUnmapProcess {};
LProcessResult Process(LProcessInterface& process, LWebRoutingUnmapProcess& data);

// The advanced routing dialog's jobs: with a port, the reachability test of it (the text
// the service reached into szAddress); with port 0, the public address as the service
// sees it. The connection test shows its status first.
struct LProcessPingMeData {
    char szAddress[260] = {};
    uint16_t port = 0;
};
LProcessResult Process(LProcessInterface& process, LProcessPingMeData& data);
struct LWebRoutingConfigDlgPublicIPTestConnection {
    uint16_t port = 0;
};
LProcessResult Process(LProcessInterface& process,
                       LWebRoutingConfigDlgPublicIPTestConnection& data);

// The service's runner thread: LWebRoutingRun, then done() (which tells the desktops).
class LWebRoutingRunner : public LThread {
public:
    explicit LWebRoutingRunner(std::function<void()> done);
    ~LWebRoutingRunner() override;

protected:
    void ThreadFunction() override;

private:
    std::function<void()> m_done;
};

#pragma once
// The routing runs of web access from the internet: the wizard's automatic configuration
// and the re-check at each web start, on the routing test's UPnP mapping and reachability
// check. The service alone owns the router's mapping (LWebRoutingOwner); the desktop asks
// it for a run and waits for the answer. A port is mapped and renewed only while internet
// access and the server's TLS are both on and the HTTPS server listens; otherwise a
// recorded mapping is deleted, so that none is left behind.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LThread.h"
#include "llib/net/LUPNP.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Internet access as the routing sees it: web access, "PublicEnabled" and "TLS" on.
bool LWebRoutingIsInternetAccessOn();

// 0 success, 1 failure. Stores "WebServer/AutoRouting" "1" and the public port on success;
// with web or internet access off there is nothing to configure (0).
// mayMap is asked right before each AddPortMapping (LUPNP.h).
int LWebRoutingAutoConfigure(LProcessInterface& process, const LUPNPMayMap& mayMap = {});
// The service's run: with internet access on, the wizard when it never succeeded, else the
// mapping renewed and tested; with it off, the recorded mapping deleted. 0 success, 1
// failure.
int LWebRoutingRun(LProcessInterface& process, const LUPNPMayMap& mayMap = {});

// The desktop's request for a run of the service's owner: a new number in
// "Routing/RunRequest", which the run that takes it up answers in "Routing/RunAnswer"
// (and its result in "Routing/RunResult": 0 success, 1 failure, 2 internet access off).
long LWebRoutingNewRunRequest();
bool LWebRoutingIsRunAnswered(long request);

// The desktop's progress dialog's job: waits for the service's answer to the request
// (0 when the run succeeded, 2 when it failed or no answer came in time, 1 when cancelled).
// The wait of a switch-off (off) takes the answer of a run that found internet access off,
// and succeeds when the router's port was closed.
struct LWebRoutingProcess {
    long request = 0;
    unsigned timeoutMs = 300000;
    bool off = false;
};

// What the web access page says about the router, with internet access on or off: the
// text, how it reads, and the help article of a stored problem (0: none).
enum class LWebRoutingTone { Plain, Good, Problem };
struct LWebRoutingStatus {
    std::string text;
    LWebRoutingTone tone = LWebRoutingTone::Plain;
    int helpNumber = 0;
};
LWebRoutingStatus LWebRoutingGetStatus(bool internetAccess);
LProcessResult Process(LProcessInterface& process, LWebRoutingProcess& data);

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

// The web server as the routing sees it.
enum class LWebRoutingServer { Starting, ListeningHTTPS, Failed };

// The service's one owner of the router's port mapping. Each Request brings the router in
// line with the switch and the server: a run maps (the wizard, or the renewal) only while
// internet access is on and the HTTPS server listens, and otherwise deletes the recorded
// mapping. A request that finds internet access off stops a mapping run under way, and the
// run it starts deletes whatever that one mapped; a run checks the switch under the same lock
// right before every AddPortMapping. A request during a run with internet access on is
// taken up once that run ends; a mapping this owner made for the same ports is not asked
// for again until the service starts anew or the wizard is asked for, but the gateways are
// asked from time to time whether they still hold it. A mapping that should be gone and
// whose delete failed is tried again until it is gone.
class LWebRoutingOwner {
public:
    // server: the web server's state; done: after each run that asked the gateway or stored
    // a problem and was not stopped (the service tells the desktops).
    LWebRoutingOwner(std::function<LWebRoutingServer()> server, std::function<void()> done);
    // Stops a run under way; its record stays for the next start.
    ~LWebRoutingOwner();
    LWebRoutingOwner(const LWebRoutingOwner&) = delete;
    LWebRoutingOwner& operator=(const LWebRoutingOwner&) = delete;

    void Request();
    // Waits up to timeoutMs until no run is under way or asked for; true when none is. A
    // wait for a retry counts as idle.
    bool WaitIdle(unsigned timeoutMs);
    // The wait before a failed delete is tried again the first time (30 s); it doubles
    // each time, up to 15 minutes.
    void SetRetryDelay(unsigned firstMs);
    // How often the gateways are asked whether they still hold the mapping this owner made
    // (60 s); one that lost it (a restarted router) is mapped again, or the page tells.
    void SetRenewalDelay(unsigned ms);

private:
    class Runner;
    void RunRequests(LProcessInterface& process);
    // A mapping is recorded that should be gone: internet access is off, it is of another
    // port, or the server failed.
    bool DeleteOutstanding() const;
    // Whether the run asked the gateway or stored a problem (the desktops are then told).
    bool RunOnce(LProcessInterface& process);
    bool MayMap(LProcessInterface& process);
    void SetMapping(bool mapping);

    std::function<LWebRoutingServer()> m_server;
    std::function<void()> m_done;
    // Held by Request from start to end, so that two callers do not start two runners.
    std::mutex m_requestMutex;
    // Guards the fields below and is the lock of the switch check before a mapping.
    std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_busy = false;
    bool m_again = false;
    // The run under way may map (a switch-off stops it); one that only deletes may finish.
    bool m_mapping = false;
    unsigned m_retryDelayMs = 30000;
    unsigned m_renewalDelayMs = 60000;
    // The run was started by the retry of a failed delete, or by the renewal's wait. A
    // failed delete is sent again only by its retry, not by each request meanwhile.
    bool m_retryDue = false;
    bool m_renewalDue = false;
    bool m_deleteFailed = false;
    // The local and public ports of the mapping this owner made, 0 when none.
    int m_mappedLocal = 0;
    int m_mappedPublic = 0;
    std::unique_ptr<Runner> m_runner;
};

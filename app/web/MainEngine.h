#pragma once
// The service's application engine: starts, stops and restarts the web server and passes
// every other control command to its notify handler (the service engine's broadcast
// while it runs).

#include "app/data/LListWarmThread.h"
#include "app/web/LWebControl.h"
#include "app/web/LWebSessionSweep.h"
#include "llib/gen/LEngineNotifyHandler.h"

#include <atomic>
#include <memory>

class MainEngine {
public:
    MainEngine();

    void Start();
    // Stops the web server, the lists' facts being made, the lost-password requests and the
    // mail queue within timeoutMs in all; false when something did not end in time.
    bool Stop(unsigned timeoutMs = 10000);
    bool CtlRestart();
    void Control(unsigned command, const void* data, unsigned long length);

    // Null sets the stub back.
    void SetNotifyHandler(LEngineNotifyHandler* handler);

    LWebControl webControl;

private:
    // Makes the lists' kept facts of the businesses browser users may open, in the background,
    // once the web server starts; one already under way goes on.
    void StartListWarm();
    // False when it did not end within timeoutMs (it is then left running).
    bool StopListWarm(unsigned timeoutMs);
    // The ended sessions' clean-up, while the web server may have sessions; one running goes
    // on.
    void StartSessionSweep();
    bool StopSessionSweep(unsigned timeoutMs);

    std::unique_ptr<LListWarmThread> m_pListWarm;
    std::unique_ptr<WLSessionSweepThread> m_pSessionSweep;
    LEngineNotifyHandlerStub m_stub;
    std::atomic<LEngineNotifyHandler*> m_pNotifyHandler;
};

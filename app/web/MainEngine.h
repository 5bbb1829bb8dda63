#pragma once
// The service's application engine: starts, stops and restarts the web server and passes
// every other control command to its notify handler (the service engine's broadcast
// while it runs).

#include "app/web/LWebControl.h"
#include "llib/gen/LEngineNotifyHandler.h"

#include <atomic>

class MainEngine {
public:
    MainEngine();

    void Start();
    // Stops the web server, the lost-password requests and the mail queue within timeoutMs in
    // all; false when something did not end in time.
    bool Stop(unsigned timeoutMs = 10000);
    bool CtlRestart();
    void Control(unsigned command, const void* data, unsigned long length);

    // Null sets the stub back.
    void SetNotifyHandler(LEngineNotifyHandler* handler);

    LWebControl webControl;

private:
    LEngineNotifyHandlerStub m_stub;
    std::atomic<LEngineNotifyHandler*> m_pNotifyHandler;
};

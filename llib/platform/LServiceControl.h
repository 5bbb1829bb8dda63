#pragma once
// The one way any code sends a control command to the service engine: through the
// desktop's proxy in a desktop process, directly to the engine in the service (whose
// route the engine installs at start), else nowhere.

class MainEngine;

using LServiceControlRoute = void (*)(unsigned command, const void* data, unsigned long length);

// The engine's own route; null removes it.
void LServiceControlSetEngineRoute(LServiceControlRoute route);
void LServiceControlSend(unsigned command, const void* data, unsigned long length);

template <class Engine>
void LServiceControl(unsigned command, const void* data, unsigned long length) {
    LServiceControlSend(command, data, length);
}

// The service agent's start and stop (LServiceAgent.cpp), which the proxy calls when it
// cannot reach the service or is told to stop it. Start: true when it started the service
// (its pipe then answers); stop: true when the service was asked to end.
bool LServiceStartSoon();
bool LServiceStopSoon();

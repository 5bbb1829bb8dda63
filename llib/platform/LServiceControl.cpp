/*
 * Hands a control command to the process's proxy or to the engine's route, and drops it when
 * neither is set.
 */
#include "llib/platform/LServiceControl.h"

#include "llib/platform/LServiceEngineProxy.h"

#include <atomic>

namespace {

std::atomic<LServiceControlRoute> gEngineRoute{nullptr};

} // namespace

void LServiceControlSetEngineRoute(LServiceControlRoute route) {
    gEngineRoute = route;
}

void LServiceControlSend(unsigned command, const void* data, unsigned long length) {
    // 1.
    if (LServiceEngineProxy* proxy = LServiceEngineProxy::pInstance.load()) {
        // A proxy without a connection still takes the command, which is then lost; the route is
        // not tried.
        proxy->Control(command, data, length);
        return;
    }
    // 2.
    if (LServiceControlRoute route = gEngineRoute.load())
        route(command, data, length);
}

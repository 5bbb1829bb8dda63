#pragma once
// The router's port mapping that UPnP made for the web service. Before each AddPortMapping
// goes out, the port and the gateway it goes to (its device and control address) are
// recorded, so that the mapping is deleted where it was made, even after a crash, a stop
// or an answer that never came. A gateway is asked to delete only a mapping whose internal
// client is this computer; its record goes once it deleted it or has none of ours, and
// stays, with the gateway's answer, while it refuses or does not answer.

#include "llib/gen/LProcessInterface.h"
#include "llib/net/LUPNP.h"

// Maps publicPort at a gateway to servicePort on this computer (client): the result, the
// external address (260 bytes), whether a gateway refused and what the gateways said.
// The recorded gateways are tried first. When no gateway mapped it and one was asked
// without an answer, what it may have made is deleted at once.
LProcessResult LNetRoutingMapPort(LProcessInterface& process, const char* client, int servicePort,
                                  int publicPort, char* external, bool& refused,
                                  LUPNPMapReport& report, const LUPNPMayMap& mayMap);

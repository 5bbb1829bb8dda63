#pragma once
// The routing test of the web service: the machine's private and public addresses, the
// port mapping on the router through UPnP, and the reachability service's verdict, kept
// in the "Routing" user settings for the routing pages.

#include "llib/gen/LProcessInterface.h"
#include "llib/net/LUPNP.h"

#include <cstdint>

inline constexpr const char* kLNetRoutingSection = "Routing";
// The reachability service's host and port; none is configured by default, and then
// its checks count as passed and the public address cannot be asked of it.
inline constexpr const char* kLNetRoutingServerKey = "ReachabilityServer";
// "1" when the last check found the configured service unreachable.
inline constexpr const char* kLNetRoutingServerDownKey = "ReachabilityDown";
inline constexpr int kLNetRoutingPrivateKinds = 5;

// The reachability service reached the port (0, text: what it reached) or not (2).
// out: 260 bytes. An unreachable service counts as passed with an empty text.
LProcessResult ProcessNetPingMeCheck(LProcessInterface& process, int port, char* out);
// The caller's public address as the service sees it (out: 260 bytes).
LProcessResult ProcessNetPingMeGetPublicIP(LProcessInterface& process, char* out);

// The address of a private-address kind (0 to 4; others are 0), out: 260 bytes.
void LNetRoutingGetPrivateAddress(int kind, char* out);
// "label [address]".
void LNetRoutingGetPrivateAddressDescription(int kind, char* out);
void LNetRoutingGetPublicAddress(int mode, char* out);
void LNetRoutingSetPublicAddress(int mode, const char* text);
// The stored problem and its help article number.
bool LNetRoutingError(char* out, int& helpNumber);
// True only the first time a stored problem is asked for.
bool LNetRoutingErrorOnce(char* out, int& helpNumber);

// The quick re-check that the web service runs. mayMap is asked right before each
// AddPortMapping (LUPNP.h).
LProcessResult LNetRoutingRun(LProcessInterface& process, int servicePort, int publicPort,
                              const LUPNPMayMap& mayMap = {});
// The routing wizard's run; publicPort becomes the service port on a public machine.
LProcessResult LNetRoutingAutoConfigure(LProcessInterface& process, int servicePort,
                                        int& publicPort, const LUPNPMayMap& mayMap = {});

// The external port of the mapping UPnP made or may have made ("MappedPort": written before
// each AddPortMapping is sent), 0 when none is recorded.
int LNetRoutingGetMappedPort();
// Deletes the recorded mapping at each gateway it was asked of (one not recorded: at every
// gateway where this computer has it) and forgets it; done at once when none is recorded.
// The record of a gateway that refused or did not answer stays, with its answer, for a
// later call.
LProcessResult LNetRoutingUnmapPort(LProcessInterface& process);
// The gateway's answer to the last delete that failed (out: 260 bytes); false when no
// mapping is recorded or none failed since it was asked for.
bool LNetRoutingGetUnmapAnswer(char* out);
// Whether each recorded gateway still holds the recorded mapping at the stored external
// address: 2 when one says it has none or another's (a router that restarted may have lost
// it), does not answer at its recorded control address (it may have moved), or gives another
// external address than the one found and stored (mode 0); a run then maps and stores anew.
LProcessResult LNetRoutingCheckMapping(LProcessInterface& process);
// The port of an older version's recorded mapping that a gateway could not say was this
// computer's (it lacks the look-up), so that it was left at the router; 0 when none.
int LNetRoutingGetUncheckedPort();

// Where the routing test learns the machine's own addresses (GetLocalHostPrivateIP and
// GetLocalHostIP by default); tests put stand-ins for this machine's interfaces.
struct LNetRoutingLocalAddresses {
    bool (*privateAddress)(uint8_t address[4]);
    bool (*hostAddress)(uint8_t address[4]);
};
void LNetRoutingSetLocalAddresses(const LNetRoutingLocalAddresses& functions);

#pragma once
// UPnP Internet gateway control: an SSDP search for the gateway, its device description,
// and the SOAP actions of its WANIPConnection or WANPPPConnection service that give the
// external address and add or delete a port mapping. No error texts: the routing test turns the
// results into its stored problems.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"
#include "llib/net/LIPSocket.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Where the search goes: a setting so that tests reach a stand-in on loopback.
inline constexpr const char* kLUPNPSettingsSection = "Routing";
inline constexpr const char* kLUPNPSearchTargetKey = "SSDPAddress";
inline constexpr const char* kLUPNPSearchTargetDefault = "239.255.255.250:1900";
inline constexpr unsigned kLUPNPActionTimeoutMs = 23192;

// How long the search waits for a reply and how often it searches again; tests shorten
// them.
struct LUPNPSearchTiming {
    unsigned waitMs = 1000;
    int resends = 9;
};
void LUPNPSetSearchTiming(const LUPNPSearchTiming& timing);

// The target of SOAP actions; each field holds up to 259 bytes.
struct LUPNPNATControlLink {
    char szHost[kLFixedBufferSize] = {};
    char szService[kLFixedBufferSize] = {};
    char szControlURL[kLFixedBufferSize] = {};
};

// Asked right before each AddPortMapping is sent (Asking; false: the port stays unmapped and
// the action fails without a request), and told when an allowed one never went out in full
// (NotSent: stopped or not connected, so the gateway made nothing). Empty: always sent.
enum class LUPNPMapStep { Asking, NotSent };
using LUPNPMayMap = std::function<bool(LUPNPMapStep)>;

// A public IPv4 address in dotted form: not 0.0.0.0, private, loopback, link-local, shared
// (100.64/10) or multicast. Only such an external address is worth a mapping.
bool LUPNPIsPublicAddress(const char* text);

// 0 when a gateway gave a public external address (260 bytes) and accepted the mapping; 2
// when none answered or all failed (mappingRefused when one answered with a fault); 1 on
// a stop. socket: a UDP socket bound by the caller. No mapping is asked for while the
// gateway's external address is not public.
LProcessResult ProcessUPNPMapPort(LProcessInterface& process, LIPSocketUDPRef socket,
                                  const char* internalClient, int internalPort,
                                  char* externalAddress, int externalPort, bool& mappingRefused,
                                  bool udp, const LUPNPMayMap& mayMap = {});
// Removes the mapping of externalPort at the gateway that answers the search (its IP
// service, else its PPP service): 0 when removed or already gone, 2 when no gateway
// answered or none removed it, 1 on a stop.
LProcessResult ProcessUPNPUnmapPort(LProcessInterface& process, LIPSocketUDPRef socket,
                                    int externalPort, bool udp);
// The description at the reply's "LOCATION:" (any case): its host into host (260 bytes),
// the raw answer into description.
LProcessResult ProcessUPNPGetDeviceDescription(LProcessInterface& process, const char* reply,
                                               char* host, char* description,
                                               size_t descriptionSize);
LProcessResult ProcessUPNPMapPortService(LProcessInterface& process, const char* host,
                                         const char* description, const char* service,
                                         const char* internalClient, int internalPort,
                                         char* externalAddress, int externalPort,
                                         bool& mappingRefused, const char* protocol,
                                         const LUPNPMayMap& mayMap = {});
// DeletePortMapping of the external port and protocol ("TCP" or "UDP"); 0 also when the
// gateway answers that it has no such mapping (714).
LProcessResult ProcessUPNPDeletePortMapping(LProcessInterface& process,
                                            const LUPNPNATControlLink& link, int externalPort,
                                            const char* protocol);
// POSTs the action; the raw answer into answer (cut and terminated). 2 when no answer
// came or its status is not 2xx (the answer is kept, for a SOAP fault). sent, when given,
// tells whether the whole request went out.
LProcessResult ProcessUPNPSendCommand(LProcessInterface& process, const LUPNPNATControlLink& link,
                                      const char* action, const char* arguments, char* answer,
                                      size_t answerSize, unsigned timeoutMs, bool* sent = nullptr);

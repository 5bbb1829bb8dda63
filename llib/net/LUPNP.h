#pragma once
// UPnP Internet gateway control: an SSDP search for the gateways, their device
// descriptions, and the SOAP actions of a gateway's WANIPConnection or WANPPPConnection
// service that give the external address and add, look up or delete a port mapping. No
// error texts: the routing test turns the results into its stored problems.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"
#include "llib/net/LIPSocket.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where the search goes: a setting so that tests reach a stand-in on loopback.
inline constexpr const char* kLUPNPSettingsSection = "Routing";
inline constexpr const char* kLUPNPSearchTargetKey = "SSDPAddress";
inline constexpr const char* kLUPNPSearchTargetDefault = "239.255.255.250:1900";
inline constexpr unsigned kLUPNPActionTimeoutMs = 23192;

// How long the search waits for a reply, how often it searches again, how long an action
// waits for its answer, and how long after a search its answers are taken (the MX it
// announces: gateways answer within it); tests shorten them.
struct LUPNPSearchTiming {
    unsigned waitMs = 1000;
    int resends = 9;
    unsigned actionMs = kLUPNPActionTimeoutMs;
    unsigned listenMs = 2000;
};
void LUPNPSetSearchTiming(const LUPNPSearchTiming& timing);

// The target of SOAP actions; each field holds up to 259 bytes.
struct LUPNPNATControlLink {
    char szHost[kLFixedBufferSize] = {};
    char szService[kLFixedBufferSize] = {};
    char szControlURL[kLFixedBufferSize] = {};
};

// A gateway that answered a search: who it is (its device's UDN, else the host of its
// description) and its description.
struct LUPNPFoundGateway {
    std::string device;
    std::string host;
    std::string description;
};
// A gateway's service as the target of actions: who it is and where its actions go.
struct LUPNPGateway {
    std::string device;
    LUPNPNATControlLink link;
};

// The services a gateway may offer, in the order they are tried.
inline constexpr const char* kLUPNPServices[] = {"WANIPConnection:1", "WANPPPConnection:1"};

// Asked right before each AddPortMapping is sent to gateway (Asking; false: the port stays
// unmapped there and the action fails without a request), and told when an allowed one
// never went out in full (NotSent: stopped or not connected, so the gateway made nothing)
// or was refused with a fault (Refused: the gateway made nothing). Empty: always sent.
enum class LUPNPMapStep { Asking, NotSent, Refused };
using LUPNPMayMap = std::function<bool(LUPNPMapStep, const LUPNPGateway& gateway)>;

// Why no gateway gave a mapping, as far as they said. The first refusal is kept; a
// gateway whose external address is not public is kept when none refused.
struct LUPNPMapReport {
    // The refusal's UPnP error code (0: a fault without one) and "code description".
    int faultCode = -1;
    char szFault[kLFixedBufferSize] = {};
    // A gateway gave an external address that is not public: that text (cut).
    bool unusableExternal = false;
    char szExternal[kLFixedBufferSize] = {};
    // A gateway's answer to GetExternalIPAddress could not be read.
    bool unreadable = false;
};

struct LUPNPMapOptions {
    LUPNPMayMap mayMap;
    // Gateways (devices) tried first, in this order, when they answer.
    std::vector<std::string> preferred;
    LUPNPMapReport* report = nullptr;
};

// A public IPv4 address in dotted form: not 0.0.0.0, private, loopback, link-local, shared
// (100.64/10) or multicast. Only such an external address is worth a mapping.
bool LUPNPIsPublicAddress(const char* text);
// Shared by a provider's customers (100.64/10).
bool LUPNPIsSharedAddress(const char* text);

// Searches for gateways: the search is sent again while none answered; once one did, the
// others' answers are taken until the search's MX has passed. Each gateway is described
// once, in the order of the answers. 2 when none answered or could be described.
LProcessResult ProcessUPNPFindGateways(LProcessInterface& process, LIPSocketUDPRef socket,
                                       std::vector<LUPNPFoundGateway>& gateways);
// The gateway's service as a target of actions; false when it does not offer it.
bool LUPNPGatewayService(const LUPNPFoundGateway& found, const char* service,
                         LUPNPGateway& gateway);

// 0 when a gateway gave a public external address (260 bytes) and accepted the mapping; 2
// when none answered or all failed (mappingRefused when one answered with a fault); 1 on
// a stop. socket: a UDP socket bound by the caller. No mapping is asked for while the
// gateway's external address is not public. The gateways are tried in the order of
// options.preferred, then of their answers; when all failed, the search is made once more
// for gateways that answer late.
LProcessResult ProcessUPNPMapPort(LProcessInterface& process, LIPSocketUDPRef socket,
                                  const char* internalClient, int internalPort,
                                  char* externalAddress, int externalPort, bool& mappingRefused,
                                  bool udp, const LUPNPMapOptions& options = {});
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
                                         const LUPNPMapOptions& options = {});

// How a gateway answered an action on a mapping.
enum class LUPNPAnswer {
    Done,
    NoSuchEntry, // 714: it has no mapping of the port
    Refused,     // another fault or status
    Unanswered,  // sent, but no answer came in time
    Unreachable, // no connection: nothing was sent
    Stopped,
};
// DeletePortMapping of the external port and protocol ("TCP" or "UDP"); a refusal's
// "code description" (or "HTTP status") into refusal (260 bytes).
LUPNPAnswer ProcessUPNPDeletePortMapping(LProcessInterface& process,
                                         const LUPNPNATControlLink& link, int externalPort,
                                         const char* protocol, char* refusal);
// The gateway's mapping of a port: to whom and what it is.
struct LUPNPMappingEntry {
    std::string client;
    int internalPort = 0;
    std::string description;
};
// GetSpecificPortMappingEntry: the gateway's mapping of the port into entry when Done.
LUPNPAnswer ProcessUPNPGetMappingEntry(LProcessInterface& process, const LUPNPNATControlLink& link,
                                       int externalPort, const char* protocol,
                                       LUPNPMappingEntry& entry, char* refusal);
// GetExternalIPAddress: the gateway's external address as it gives it (not checked) when
// Done; an answer that cannot be read is Refused.
LUPNPAnswer ProcessUPNPGetExternalAddress(LProcessInterface& process,
                                          const LUPNPNATControlLink& link, std::string& address);
// The description this program gives its mappings of the protocol ("TCP" or "UDP").
std::string LUPNPMappingDescription(const char* protocol);
// POSTs the action; the raw answer into answer (cut and terminated). 2 when no answer
// came or its status is not 2xx (the answer is kept, for a SOAP fault). sent, when given,
// tells whether the whole request went out.
LProcessResult ProcessUPNPSendCommand(LProcessInterface& process, const LUPNPNATControlLink& link,
                                      const char* action, const char* arguments, char* answer,
                                      size_t answerSize, unsigned timeoutMs, bool* sent = nullptr);

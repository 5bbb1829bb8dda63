#include "llib/net/LNetRoutingMapping.h"

#include "llib/gen/LEscape.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPOwnNetworks.h"
#include "llib/net/LNetRouting.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kMappedPortKey = "MappedPort";
// The gateways the mapping was asked of: "device host service path" (each percent-encoded)
// joined by ";".
constexpr const char* kMappedAtKey = "MappedAt";
// The internal client and port the mapping was asked for: "client:port".
constexpr const char* kMappedClientKey = "MappedClient";
// The gateway's answer to the last delete that failed.
constexpr const char* kUnmapAnswerKey = "UnmapAnswer";
// The port of an older version's mapping that a gateway could not say was ours, so that it
// was left alone.
constexpr const char* kUncheckedKey = "UnmapUnchecked";
constexpr const char* kProtocol = "TCP";
constexpr const char* kUnanswered = "応答がありませんでした";
constexpr const char* kUnreachable = "ルーターに接続できませんでした";
constexpr const char* kNoGateway = "ルーターが見つかりませんでした";

// Runs action with a UDP socket of its own, bound to any address and port.
template <class Action>
LProcessResult WithUDPSocket(Action action) {
    int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (udp < 0)
        return kLProcessFailed;
    sockaddr_in any = {};
    any.sin_family = AF_INET;
    LProcessResult result = kLProcessFailed;
    if (bind(udp, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0)
        result = action(LIPSocketUDPRef(udp));
    close(udp);
    return result;
}

std::string Decode(const std::string& text) {
    static const bool kNoStops[256] = {};
    char out[kLFixedBufferSize];
    const LURIDecodeResult decoded =
        LURIDecodeToBuffer(text.c_str(), kNoStops, out, sizeof out - 1);
    return std::string(out, decoded.written);
}

std::vector<LUPNPGateway> ReadRecord() {
    LStringLongTemplate<char> text;
    _LSettingGetString(kLSettingCurrentUser, kLNetRoutingSection, kMappedAtKey, "", text);
    std::vector<LUPNPGateway> gateways;
    std::string all = text.c_str();
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        char device[kLFixedBufferSize], host[kLFixedBufferSize], service[kLFixedBufferSize],
            path[kLFixedBufferSize];
        const std::string entry = all.substr(start, end - start);
        if (sscanf(entry.c_str(), "%259s %259s %259s %259s", device, host, service, path) == 4) {
            LUPNPGateway gateway;
            gateway.device = Decode(device);
            snprintf(gateway.link.szHost, kLFixedBufferSize, "%s", Decode(host).c_str());
            snprintf(gateway.link.szService, kLFixedBufferSize, "%s", Decode(service).c_str());
            snprintf(gateway.link.szControlURL, kLFixedBufferSize, "%s", Decode(path).c_str());
            gateways.push_back(std::move(gateway));
        }
        start = end + 1;
    }
    return gateways;
}

// The record in one write: the port, the gateways and the answer of a failed delete, and
// when given the client asked for.
void WriteRecord(int port, const std::vector<LUPNPGateway>& gateways, const char* answer,
                 const std::string* client = nullptr) {
    std::string at;
    for (const LUPNPGateway& gateway : gateways) {
        if (!at.empty())
            at += ";";
        for (const char* field : {gateway.device.c_str(), gateway.link.szHost,
                                  gateway.link.szService, gateway.link.szControlURL}) {
            if (field != gateway.device.c_str())
                at += " ";
            LURIEncodeAppend(at, field);
        }
    }
    std::vector<std::pair<std::string, std::string>> values = {
        {kMappedPortKey, std::to_string(port)}, {kMappedAtKey, at}, {kUnmapAnswerKey, answer}};
    if (client)
        values.push_back({kMappedClientKey, *client});
    LUserSettingSetStrings(kLNetRoutingSection, values);
}

void ForgetRecord() {
    // The port first: gateways without it are never read.
    for (const char* key : {kMappedPortKey, kMappedAtKey, kUnmapAnswerKey, kMappedClientKey})
        LUserSettingDeleteItem(kLNetRoutingSection, key);
}

std::string ClientText(const char* client, int internalPort) {
    return std::string(client) + ":" + std::to_string(internalPort);
}

// What this program asked the gateways for: the client and internal port it recorded (an
// older version recorded none), and this computer's address now.
struct OurMapping {
    std::string client;
    int internalPort = 0;
    std::string thisComputer;
};

OurMapping ReadOurMapping() {
    OurMapping ours;
    char text[kLFixedBufferSize];
    LUserSettingGetString(kLNetRoutingSection, kMappedClientKey, "", text);
    if (const char* colon = strrchr(text, ':')) {
        ours.client.assign(text, static_cast<size_t>(colon - text));
        ours.internalPort = atoi(colon + 1);
    }
    LNetRoutingGetPrivateAddress(0, text);
    ours.thisComputer = text;
    return ours;
}

// One of this computer's interface addresses (a router may fill in the client itself, from
// the address the request came from).
bool IsOwnAddress(const std::string& client) {
    in_addr address = {};
    if (inet_pton(AF_INET, client.c_str(), &address) != 1)
        return false;
    for (const LIPNetwork& network : LIPOwnNetworks())
        if (network.address == ntohl(address.s_addr))
            return true;
    return false;
}

// The gateway's entry is the mapping this program made: for the internal port it asked for,
// to the client it asked for or to this computer, or with its description to an address of
// this computer. Another installation on another computer gives the same description, and
// its mapping is left alone.
bool IsOurs(const LUPNPMappingEntry& entry, const OurMapping& ours) {
    if (ours.internalPort && entry.internalPort && entry.internalPort != ours.internalPort)
        return false;
    if ((!ours.client.empty() && entry.client == ours.client) || entry.client == ours.thisComputer)
        return true;
    return entry.description == LUPNPMappingDescription(kProtocol) && IsOwnAddress(entry.client);
}

std::vector<LUPNPGateway>::iterator Find(std::vector<LUPNPGateway>& gateways,
                                         const std::string& device) {
    return std::find_if(gateways.begin(), gateways.end(),
                        [&](const LUPNPGateway& g) { return g.device == device; });
}

// What removing our mapping at one gateway's service came to: gone (deleted, or none there),
// another device's, still there (refused or unanswered), no connection, no telling whose it
// is, or stopped.
enum class Removal { Removed, NotOurs, Kept, Unreachable, Unchecked, Stopped };

// A failed answer as a removal, with the gateway's words in said.
Removal NotRemoved(LUPNPAnswer answer, const char* refusal, char* said) {
    if (answer == LUPNPAnswer::Stopped)
        return Removal::Stopped;
    if (answer == LUPNPAnswer::Unreachable) {
        snprintf(said, kLFixedBufferSize, "%s", kUnreachable);
        return Removal::Unreachable;
    }
    snprintf(said, kLFixedBufferSize, "%s", answer == LUPNPAnswer::Refused ? refusal : kUnanswered);
    return Removal::Kept;
}

// Deletes the port's mapping at the service when it is ours. A gateway that says it has
// none gets the delete (some answer so while they forward), and only its answer settles it;
// where the mapping was made (recorded), so does one that cannot tell whose it is.
Removal RemoveOurs(LProcessInterface& process, const LUPNPNATControlLink& link, int port,
                   const OurMapping& ours, bool recorded, char* said) {
    LUPNPMappingEntry entry;
    char refusal[kLFixedBufferSize];
    LUPNPAnswer answer = ProcessUPNPGetMappingEntry(process, link, port, kProtocol, entry, refusal);
    if (answer == LUPNPAnswer::Done && !IsOurs(entry, ours))
        return Removal::NotOurs;
    if (answer == LUPNPAnswer::Refused && !recorded)
        return Removal::Unchecked;
    if (answer != LUPNPAnswer::Done && answer != LUPNPAnswer::NoSuchEntry &&
        answer != LUPNPAnswer::Refused)
        return NotRemoved(answer, refusal, said);
    answer = ProcessUPNPDeletePortMapping(process, link, port, kProtocol, refusal);
    if (answer == LUPNPAnswer::Done || answer == LUPNPAnswer::NoSuchEntry)
        return Removal::Removed;
    return NotRemoved(answer, refusal, said);
}

// At each recorded gateway, at the control address it had; one no longer there is looked
// for by its device (a restarted gateway may answer at another port). The gateways left
// stay in gateways.
LProcessResult RemoveAtRecorded(LProcessInterface& process, LIPSocketUDPRef socket, int port,
                                const OurMapping& ours, std::vector<LUPNPGateway>& gateways,
                                char* said) {
    std::vector<LUPNPFoundGateway> found;
    bool searched = false;
    for (auto at = gateways.begin(); at != gateways.end();) {
        Removal removal = RemoveOurs(process, at->link, port, ours, true, said);
        if (removal == Removal::Unreachable) {
            if (!searched && ProcessUPNPFindGateways(process, socket, found) == kLProcessStopped)
                return kLProcessStopped;
            searched = true;
            LUPNPGateway moved;
            const auto same = std::find_if(found.begin(), found.end(),
                                           [&](const auto& g) { return g.device == at->device; });
            if (same != found.end() && LUPNPGatewayService(*same, at->link.szService, moved) &&
                strcmp(moved.link.szHost, at->link.szHost) != 0) {
                at->link = moved.link;
                removal = RemoveOurs(process, at->link, port, ours, true, said);
            } else if (same == found.end()) {
                snprintf(said, kLFixedBufferSize, "%s", kNoGateway);
            }
        }
        if (removal == Removal::Stopped)
            return kLProcessStopped;
        if (removal == Removal::Removed || removal == Removal::NotOurs)
            at = gateways.erase(at);
        else
            ++at;
    }
    return gateways.empty() ? kLProcessDone : kLProcessFailed;
}

// A mapping whose gateway is not recorded: looked for at every gateway, in each service,
// and deleted only where it is this computer's. A gateway that cannot tell whose its
// mapping is gets no delete; unchecked tells.
LProcessResult RemoveWhereOurs(LProcessInterface& process, LIPSocketUDPRef socket, int port,
                               const OurMapping& ours, char* said, bool& unchecked) {
    std::vector<LUPNPFoundGateway> found;
    const LProcessResult result = ProcessUPNPFindGateways(process, socket, found);
    if (result != kLProcessDone) {
        snprintf(said, kLFixedBufferSize, "%s", kNoGateway);
        return result;
    }
    bool settled = true;
    for (const LUPNPFoundGateway& one : found) {
        for (const char* service : kLUPNPServices) {
            LUPNPGateway gateway;
            if (!LUPNPGatewayService(one, service, gateway))
                continue;
            const Removal removal = RemoveOurs(process, gateway.link, port, ours, false, said);
            if (removal == Removal::Stopped)
                return kLProcessStopped;
            if (removal == Removal::Unchecked)
                unchecked = true;
            if (removal == Removal::Kept || removal == Removal::Unreachable)
                settled = false;
            // A service that holds the port, ours or not, is the gateway's answer.
            if (removal != Removal::Removed)
                break;
        }
    }
    return settled ? kLProcessDone : kLProcessFailed;
}

} // namespace

int LNetRoutingGetMappedPort() {
    const long port = LUserSettingGet<long>(kLNetRoutingSection, kMappedPortKey, 0);
    return port > 0 && port <= 0xFFFF ? static_cast<int>(port) : 0;
}

bool LNetRoutingGetUnmapAnswer(char* out) {
    LUserSettingGetString(kLNetRoutingSection, kUnmapAnswerKey, "", out);
    return LNetRoutingGetMappedPort() != 0 && out[0];
}

LProcessResult LNetRoutingCheckMapping(LProcessInterface& process) {
    const int port = LNetRoutingGetMappedPort();
    if (port == 0)
        return kLProcessFailed;
    const OurMapping ours = ReadOurMapping();
    // The address found by the routing (mode 0) follows the router's.
    char stored[kLFixedBufferSize];
    LUserSettingGetString(kLNetRoutingSection, "StaticIPAddress", "", stored);
    const bool followsRouter =
        LUserSettingGet<int>(kLNetRoutingSection, "PublicAddressMode", 0) == 0;
    for (const LUPNPGateway& gateway : ReadRecord()) {
        LUPNPMappingEntry entry;
        char refusal[kLFixedBufferSize];
        LUPNPAnswer answer =
            ProcessUPNPGetMappingEntry(process, gateway.link, port, kProtocol, entry, refusal);
        if (answer == LUPNPAnswer::Stopped)
            return kLProcessStopped;
        // Silent at the address it had: a router that restarted may answer at another port,
        // and only a new search finds it.
        if (answer == LUPNPAnswer::NoSuchEntry || answer == LUPNPAnswer::Unreachable ||
            answer == LUPNPAnswer::Unanswered ||
            (answer == LUPNPAnswer::Done && !IsOurs(entry, ours)))
            return kLProcessFailed;
        if (!followsRouter)
            continue;
        std::string external;
        answer = ProcessUPNPGetExternalAddress(process, gateway.link, external);
        if (answer == LUPNPAnswer::Stopped)
            return kLProcessStopped;
        if (answer == LUPNPAnswer::Done && external != stored)
            return kLProcessFailed;
    }
    return kLProcessDone;
}

int LNetRoutingGetUncheckedPort() {
    const long port = LUserSettingGet<long>(kLNetRoutingSection, kUncheckedKey, 0);
    return port > 0 && port <= 0xFFFF ? static_cast<int>(port) : 0;
}

LProcessResult LNetRoutingUnmapPort(LProcessInterface& process) {
    const int port = LNetRoutingGetMappedPort();
    if (port == 0) {
        ForgetRecord();
        return kLProcessDone;
    }
    const OurMapping ours = ReadOurMapping();
    std::vector<LUPNPGateway> gateways = ReadRecord();
    const bool recorded = !gateways.empty();
    char said[kLFixedBufferSize] = {};
    bool unchecked = false;
    const LProcessResult result = WithUDPSocket([&](LIPSocketUDPRef udp) {
        return recorded ? RemoveAtRecorded(process, udp, port, ours, gateways, said)
                        : RemoveWhereOurs(process, udp, port, ours, said, unchecked);
    });
    if (result == kLProcessStopped)
        return result;
    if (result == kLProcessDone) {
        ForgetRecord();
        // Asking again would not tell more: the owner is told to look at the router.
        if (unchecked)
            LUserSettingSetString(kLNetRoutingSection, kUncheckedKey, std::to_string(port).c_str());
        return result;
    }
    if (!said[0])
        snprintf(said, sizeof said, "%s", kNoGateway);
    WriteRecord(port, gateways, said);
    LOGWARNF("ルーターのポート%dの転送を削除できませんでした（ルーターの応答：%s）。", port, said);
    return kLProcessFailed;
}

LProcessResult LNetRoutingMapPort(LProcessInterface& process, const char* client, int servicePort,
                                  int publicPort, char* external, bool& refused,
                                  LUPNPMapReport& report, const LUPNPMayMap& mayMap) {
    refused = false;
    external[0] = 0;
    // A mapping of another port, or to another client (this computer's address changed),
    // goes first: a record holds one.
    const int recordedPort = LNetRoutingGetMappedPort();
    const std::string asked = ClientText(client, servicePort);
    const OurMapping recordedFor = ReadOurMapping();
    const bool otherClient =
        !recordedFor.client.empty() &&
        ClientText(recordedFor.client.c_str(), recordedFor.internalPort) != asked;
    if (recordedPort != 0 && (recordedPort != publicPort || otherClient) &&
        LNetRoutingUnmapPort(process) != kLProcessDone)
        return process.IsToStop() ? kLProcessStopped : kLProcessFailed;
    std::vector<LUPNPGateway> gateways = ReadRecord();
    const std::vector<LUPNPGateway> before = gateways;
    LUPNPMapOptions options;
    for (const LUPNPGateway& gateway : gateways)
        options.preferred.push_back(gateway.device);
    options.report = &report;
    // The gateways asked that did not answer.
    std::vector<std::string> unanswered;
    // A gateway's entry as it was before it was asked.
    const auto restore = [&](const LUPNPGateway& gateway) {
        const auto asked = Find(gateways, gateway.device);
        if (asked != gateways.end())
            gateways.erase(asked);
        const auto was = std::find_if(before.begin(), before.end(), [&](const LUPNPGateway& g) {
            return g.device == gateway.device;
        });
        if (was != before.end())
            gateways.push_back(*was);
        if (gateways.empty())
            ForgetRecord();
        else
            WriteRecord(publicPort, gateways, "");
    };
    options.mayMap = [&](LUPNPMapStep step, const LUPNPGateway& gateway) {
        const bool allowed = !mayMap || mayMap(step, gateway);
        if (step != LUPNPMapStep::Asking) {
            // Nothing was made there.
            restore(gateway);
            unanswered.erase(std::remove(unanswered.begin(), unanswered.end(), gateway.device),
                             unanswered.end());
            return true;
        }
        if (!allowed)
            return false;
        const auto known = Find(gateways, gateway.device);
        if (known != gateways.end())
            known->link = gateway.link;
        else
            gateways.push_back(gateway);
        WriteRecord(publicPort, gateways, "", &asked);
        LUserSettingDeleteItem(kLNetRoutingSection, kUncheckedKey);
        unanswered.push_back(gateway.device);
        return true;
    };
    const LProcessResult result = WithUDPSocket([&](LIPSocketUDPRef udp) {
        return ProcessUPNPMapPort(process, udp, client, servicePort, external, publicPort, refused,
                                  false, options);
    });
    // Asked for, and no telling whether the gateway made it: it goes again.
    if (result == kLProcessFailed && !unanswered.empty())
        LNetRoutingUnmapPort(process);
    return result;
}

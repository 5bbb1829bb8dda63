#include "llib/net/LUPNP.h"

#include "llib/gen/LUserSettings.h"
#include "llib/net/LHTTPClient.h"
#include "llib/net/LHTTPInternal.h"
#include "llib/net/LIPAddress.h"

#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kReplyBytes = 8192;
constexpr size_t kBodyBytes = 4096;
constexpr size_t kArgumentBytes = 1024;
constexpr unsigned kDescriptionTimeoutMs = 60000;
constexpr const char* kSearch =
    "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: "
    "2\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n";
constexpr const char* kServiceIP = "WANIPConnection:1";
constexpr const char* kServicePPP = "WANPPPConnection:1";

LUPNPSearchTiming g_timing;

// The text after the first match of pattern (any case), or null.
const char* FindInsensitive(const char* text, const char* pattern) {
    size_t length = strlen(pattern);
    for (const char* p = text; *p; ++p)
        if (strncasecmp(p, pattern, length) == 0)
            return p + length;
    return nullptr;
}

// The text from start up to the next of the stop characters, at most 259 bytes.
std::string TakeUntil(const char* start, const char* stops) {
    return std::string(start, std::min(strcspn(start, stops), kLFixedBufferSize - 1));
}

bool SendSearch(LIPSocketUDPRef socket, const sockaddr_in& target) {
    return sendto(socket.GetDescriptor(), kSearch, strlen(kSearch), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&target), sizeof target) > 0;
}

sockaddr_in SearchTarget() {
    char text[kLFixedBufferSize];
    LUserSettingGetString(kLUPNPSettingsSection, kLUPNPSearchTargetKey, kLUPNPSearchTargetDefault,
                          text);
    uint8_t address[4];
    uint16_t port = 1900;
    if (!GetIPFromDottedText(text, address, port))
        GetIPFromDottedText(kLUPNPSearchTargetDefault, address, port);
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    memcpy(&target.sin_addr.s_addr, address, 4);
    target.sin_port = htons(port);
    return target;
}

// The text of the element's content in a SOAP answer, or false.
bool ElementText(const char* answer, const char* element, std::string& text) {
    const char* found = strstr(answer, element);
    if (!found)
        return false;
    const char* close = strchr(found, '>');
    if (!close)
        return false;
    text = TakeUntil(close + 1, "<");
    return true;
}

// The link to a service of the description; an absolute control URL names its own host.
bool ControlLink(const char* host, const char* description, const char* service,
                 LUPNPNATControlLink& link) {
    snprintf(link.szHost, sizeof link.szHost, "%s", host);
    snprintf(link.szService, sizeof link.szService, "%s", service);
    char serviceType[kLFixedBufferSize];
    snprintf(serviceType, sizeof serviceType, "<serviceType>urn:schemas-upnp-org:service:%s",
             service);
    const char* found = strstr(description, serviceType);
    const char* control = found ? strstr(found, "<controlURL>") : nullptr;
    if (!control)
        return false;
    std::string controlURL = TakeUntil(control + strlen("<controlURL>"), "<");
    if (controlURL.empty())
        return false;
    if (controlURL.find("://") != std::string::npos)
        ProcessHTTPSplitHost(controlURL.c_str(), link.szHost, link.szControlURL,
                             sizeof link.szControlURL);
    else
        snprintf(link.szControlURL, sizeof link.szControlURL, "%s", controlURL.c_str());
    return true;
}

// Searches for gateways and hands each one's host and description to action, once a
// gateway, until it gives anything but a failure; a failure when none answered or all
// failed. The search is sent again only while no gateway has answered.
template <class Action>
LProcessResult ForEachGateway(LProcessInterface& process, LIPSocketUDPRef socket, Action action) {
    sockaddr_in target = SearchTarget();
    SendSearch(socket, target);
    int resends = 0;
    char reply[kReplyBytes];
    char host[kLFixedBufferSize];
    char description[kReplyBytes];
    std::vector<std::string> tried;
    for (;;) {
        // A reply, searching again on each time-out.
        LProcessResult result = ProcessWaitForPacket(process, socket, g_timing.waitMs);
        if (result == kLProcessStopped)
            return result;
        if (result != kLProcessDone) {
            if (!tried.empty() || resends++ == g_timing.resends)
                return kLProcessFailed;
            SendSearch(socket, target);
            continue;
        }
        // Its device description.
        ssize_t got = recv(socket.GetDescriptor(), reply, sizeof reply - 1, 0);
        if (got <= 0)
            continue;
        reply[got] = 0;
        const char* location = FindInsensitive(reply, "LOCATION:");
        const std::string where = location ? TakeUntil(location, "\r\n") : std::string();
        if (std::find(tried.begin(), tried.end(), where) != tried.end())
            continue;
        tried.push_back(where);
        result =
            ProcessUPNPGetDeviceDescription(process, reply, host, description, sizeof description);
        if (result == kLProcessStopped)
            return result;
        if (result != kLProcessDone)
            continue;
        result = action(host, description);
        if (result != kLProcessFailed)
            return result;
    }
}

} // namespace

bool LUPNPIsPublicAddress(const char* text) {
    uint8_t address[4];
    uint16_t port = 0;
    if (!text || strchr(text, ':') || !GetIPFromDottedText(text, address, port))
        return false;
    const bool shared = address[0] == 100 && (address[1] & 0xC0) == 64;
    return address[0] != 0 && address[0] < 224 && !IsIPPrivate(address) && !shared;
}

void LUPNPSetSearchTiming(const LUPNPSearchTiming& timing) {
    g_timing = timing;
}

LProcessResult ProcessUPNPSendCommand(LProcessInterface& process, const LUPNPNATControlLink& link,
                                      const char* action, const char* arguments, char* answer,
                                      size_t answerSize, unsigned timeoutMs, bool* sent) {
    if (sent)
        *sent = false;
    if (answerSize > 0)
        answer[0] = 0;
    char body[kBodyBytes];
    snprintf(body, sizeof body,
             "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:%s "
             "xmlns:u=\"urn:schemas-upnp-org:service:%s\">%s</u:%s></s:Body></s:Envelope>",
             action, link.szService, arguments, action);
    char request[kReplyBytes];
    snprintf(request, sizeof request,
             "POST %s HTTP/1.1\r\nHost: %s\r\nCONTENT-LENGTH: %d\r\nCONTENT-TYPE: text/xml; "
             "charset=\"utf-8\"\r\nSOAPACTION: \"urn:schemas-upnp-org:service:%s#%s\"\r\n\r\n%s",
             link.szControlURL, link.szHost, static_cast<int>(strlen(body)), link.szService, action,
             body);
    // Only a real answer with a 2xx status succeeds.
    LIPSocketTCP socket;
    LProcessResult result = ProcessHTTPConnect(process, socket, link.szHost, timeoutMs);
    if (result != kLProcessDone)
        return result;
    result = ProcessSend(process, socket, request, strlen(request), timeoutMs);
    if (result != kLProcessDone)
        return result;
    if (sent)
        *sent = true;
    size_t filled = 0;
    while (filled + 1 < answerSize) {
        size_t got = 0;
        result = ProcessRecvReady(process, socket, answer + filled, answerSize - 1 - filled, got,
                                  timeoutMs);
        if (result == kLProcessStopped)
            return result;
        if (result != kLProcessDone)
            break;
        filled += got;
    }
    if (answerSize > 0)
        answer[filled] = 0;
    char statusLine[kLFixedBufferSize];
    snprintf(statusLine, sizeof statusLine, "%.*s", static_cast<int>(strcspn(answer, "\r\n")),
             answer);
    int code = 0;
    return lhttp::ParseStatusLine(statusLine, code) && code >= 200 && code <= 299 ? kLProcessDone
                                                                                  : kLProcessFailed;
}

LProcessResult ProcessUPNPGetDeviceDescription(LProcessInterface& process, const char* reply,
                                               char* host, char* description,
                                               size_t descriptionSize) {
    host[0] = 0;
    if (descriptionSize > 0)
        description[0] = 0;
    const char* location = FindInsensitive(reply, "LOCATION:");
    if (!location)
        return kLProcessFailed;
    while (*location == ' ' || *location == '\t')
        ++location;
    std::string url = TakeUntil(location, "\r\n");
    char path[kLFixedBufferSize];
    ProcessHTTPSplitHost(url.c_str(), host, path, sizeof path);
    LProcessResult result =
        ProcessHTTPGet(process, url.c_str(), description, descriptionSize, kDescriptionTimeoutMs);
    if (result == kLProcessDone && (descriptionSize == 0 || description[0] == 0))
        return kLProcessFailed;
    return result;
}

LProcessResult ProcessUPNPMapPortService(LProcessInterface& process, const char* host,
                                         const char* description, const char* service,
                                         const char* internalClient, int internalPort,
                                         char* externalAddress, int externalPort,
                                         bool& mappingRefused, const char* protocol,
                                         const LUPNPMayMap& mayMap) {
    LUPNPNATControlLink link;
    if (!ControlLink(host, description, service, link))
        return kLProcessFailed;
    char answer[kReplyBytes];
    std::string text;
    // A connection that is not configured.
    LProcessResult result = ProcessUPNPSendCommand(process, link, "GetConnectionTypeInfo", "",
                                                   answer, sizeof answer, kLUPNPActionTimeoutMs);
    if (result == kLProcessStopped)
        return result;
    if (result == kLProcessDone && ElementText(answer, "<NewConnectionType", text) &&
        text.find("Unconfigured") != std::string::npos)
        return kLProcessFailed;
    // NAT switched off.
    result = ProcessUPNPSendCommand(process, link, "GetNATRSIPStatus", "", answer, sizeof answer,
                                    kLUPNPActionTimeoutMs);
    if (result == kLProcessStopped)
        return result;
    if (result == kLProcessDone) {
        const char* enabled = strstr(answer, "<NewNATEnabled");
        const char* value = enabled ? strchr(enabled, '>') : nullptr;
        if (value && (value[1] == '0' || value[1] == 'F' || value[1] == 'f'))
            return kLProcessFailed;
    }
    // The external address.
    result = ProcessUPNPSendCommand(process, link, "GetExternalIPAddress", "", answer,
                                    sizeof answer, kLUPNPActionTimeoutMs);
    if (result != kLProcessDone)
        return result;
    // A gateway without a public address of its own (its WAN down, or behind another NAT)
    // would forward from nowhere: nothing is mapped.
    if (!ElementText(answer, "<NewExternalIPAddress", text) || !LUPNPIsPublicAddress(text.c_str()))
        return kLProcessFailed;
    snprintf(externalAddress, kLFixedBufferSize, "%s", text.c_str());
    // The mapping.
    char mappingDescription[kLFixedBufferSize];
    snprintf(mappingDescription, sizeof mappingDescription,
             "Tallion 請求書作成ソフト %s Redirection", protocol);
    char arguments[kArgumentBytes];
    snprintf(arguments, sizeof arguments,
             "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s"
             "</NewProtocol><NewInternalPort>%d</NewInternalPort><NewInternalClient>%s"
             "</NewInternalClient><NewEnabled>1</NewEnabled><NewPortMappingDescription>%s"
             "</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration>",
             externalPort, protocol, internalPort, internalClient, mappingDescription);
    if (mayMap && !mayMap(LUPNPMapStep::Asking))
        return kLProcessFailed;
    bool sent = false;
    result = ProcessUPNPSendCommand(process, link, "AddPortMapping", arguments, answer,
                                    sizeof answer, kLUPNPActionTimeoutMs, &sent);
    if (mayMap && !sent)
        mayMap(LUPNPMapStep::NotSent);
    if (result == kLProcessStopped)
        return result;
    if (strstr(answer, "<faultstring>")) {
        mappingRefused = true;
        return kLProcessFailed;
    }
    return result;
}

LProcessResult ProcessUPNPMapPort(LProcessInterface& process, LIPSocketUDPRef socket,
                                  const char* internalClient, int internalPort,
                                  char* externalAddress, int externalPort, bool& mappingRefused,
                                  bool udp, const LUPNPMayMap& mayMap) {
    externalAddress[0] = 0;
    mappingRefused = false;
    const char* protocol = udp ? "UDP" : "TCP";
    return ForEachGateway(process, socket, [&](const char* host, const char* description) {
        // The IP service, else the PPP service.
        LProcessResult result = ProcessUPNPMapPortService(
            process, host, description, kServiceIP, internalClient, internalPort, externalAddress,
            externalPort, mappingRefused, protocol, mayMap);
        if (result != kLProcessFailed)
            return result;
        return ProcessUPNPMapPortService(process, host, description, kServicePPP, internalClient,
                                         internalPort, externalAddress, externalPort,
                                         mappingRefused, protocol, mayMap);
    });
}

LProcessResult ProcessUPNPDeletePortMapping(LProcessInterface& process,
                                            const LUPNPNATControlLink& link, int externalPort,
                                            const char* protocol) {
    char arguments[kArgumentBytes];
    snprintf(arguments, sizeof arguments,
             "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s"
             "</NewProtocol>",
             externalPort, protocol);
    char answer[kReplyBytes];
    LProcessResult result = ProcessUPNPSendCommand(process, link, "DeletePortMapping", arguments,
                                                   answer, sizeof answer, kLUPNPActionTimeoutMs);
    // A mapping the gateway no longer has is as good as deleted.
    std::string code;
    if (result == kLProcessFailed && ElementText(answer, "<errorCode", code) && code == "714")
        return kLProcessDone;
    return result;
}

LProcessResult ProcessUPNPUnmapPort(LProcessInterface& process, LIPSocketUDPRef socket,
                                    int externalPort, bool udp) {
    const char* protocol = udp ? "UDP" : "TCP";
    return ForEachGateway(process, socket, [&](const char* host, const char* description) {
        LProcessResult result = kLProcessFailed;
        for (const char* service : {kServiceIP, kServicePPP}) {
            LUPNPNATControlLink link;
            if (!ControlLink(host, description, service, link))
                continue;
            result = ProcessUPNPDeletePortMapping(process, link, externalPort, protocol);
            if (result != kLProcessFailed)
                return result;
        }
        return result;
    });
}

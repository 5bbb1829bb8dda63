/*
 * Finds internet gateways on the local network by UPnP and asks them to map, unmap and look up
 * ports. A multicast search collects replies, the description each one points to is fetched over
 * HTTP, and the control link of a service is cut out of that text. Commands then go to the link as
 * SOAP posts through ProcessUPNPSendCommand, whose result, sent flag and answer text together tell
 * a refusal from silence. Answers are read by plain text search, not by an XML parser. The waiting
 * times sit in one shared variable.
 */
#include "llib/net/LUPNP.h"

#include "llib/gen/LUserSettings.h"
#include "llib/net/LHTTPClient.h"
#include "llib/net/LHTTPInternal.h"
#include "llib/net/LIPAddress.h"

#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Used for a search reply, a device description, a command's request and its answer alike;
// whatever is longer is cut.
constexpr size_t kReplyBytes = 8192;
constexpr size_t kBodyBytes = 4096;
constexpr size_t kArgumentBytes = 1024;
constexpr unsigned kDescriptionTimeoutMs = 60000;
// MX lets devices spread their answers over up to 2 seconds, so the listening time after a search
// has to be longer than that to hear slow ones. The blank line at the end closes the request.
constexpr const char* kSearch =
    "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: "
    "2\r\nST: urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n";

// Counts the datagrams that arrive, including duplicates and ones without a location.
constexpr int kMaxReplies = 64;
constexpr const char* kUnreadable = "解釈できない応答";
// Also bounds the descriptions fetched after a search, which are loaded one after another.
constexpr size_t kMaxGateways = 16;

// Read without a lock by searches and commands, so it should be set before they start on other
// threads.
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
    // The cap leaves room for the terminating NUL when the text is copied into an array of
    // kLFixedBufferSize. Longer text is cut without notice, and without a stop character the text
    // runs to the end.
    return std::string(start, std::min(strcspn(start, stops), kLFixedBufferSize - 1));
}

bool SendSearch(LIPSocketUDPRef socket, const sockaddr_in& target) {
    return sendto(socket.GetDescriptor(), kSearch, strlen(kSearch), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&target), sizeof target) > 0;
}

// Reads the setting anew for each search and falls back to the built-in default when the text
// cannot be parsed. The four address bytes are already in network order and are copied as they
// are; the port still needs htons.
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
    // Callers pass the tag without its closing bracket, so attributes do no harm: with
    // "<errorCode", both <errorCode>714< and <errorCode a="b">714< give 714. An empty element
    // gives true and empty text; when false is returned, text is left as it was.
    const char* found = strstr(answer, element);
    if (!found)
        return false;
    const char* close = strchr(found, '>');
    if (!close)
        return false;
    text = TakeUntil(close + 1, "<");
    return true;
}

// The external address of a GetExternalIPAddress answer: false when the element is missing or
// malformed (a start tag broken, a value not followed by its end tag), so that an answer that
// could not be read is not taken for a router without an address.
bool ExternalAddressText(const char* answer, std::string& text) {
    static const char kElement[] = "NewExternalIPAddress";
    const char* found = strstr(answer, "<NewExternalIPAddress");
    if (!found)
        return false;
    const char* after = found + 1 + strlen(kElement);
    // The name has to end here; otherwise a longer element name with the same beginning would be
    // taken for this one.
    if (*after != '>' && *after != '/' && !isspace(static_cast<unsigned char>(*after)))
        return false;
    const char* tagEnd = strchr(after, '>');
    // A new tag opening before the bracket means the start tag was never finished.
    if (!tagEnd || std::find(after, tagEnd, '<') != tagEnd)
        return false;
    text.clear();
    // A self-closed element is a readable answer that says there is no address, so this is true
    // with empty text.
    if (tagEnd[-1] == '/')
        return true;
    text = TakeUntil(tagEnd + 1, "<");
    // The end is searched for again in the answer because TakeUntil may have cut the value. From
    // here on text may be filled although false is returned, so it counts only with true.
    const char* end = tagEnd + 1 + strcspn(tagEnd + 1, "<");
    if (strncmp(end, "</", 2) != 0 || strncmp(end + 2, kElement, strlen(kElement)) != 0)
        return false;
    end += 2 + strlen(kElement);
    // XML allows blanks between the name and the bracket of an end tag.
    while (isspace(static_cast<unsigned char>(*end)))
        ++end;
    return *end == '>';
}

// The link to a service of the description; an absolute control URL names its own host.
bool ControlLink(const char* host, const char* description, const char* service,
                 LUPNPNATControlLink& link) {
    // The description's own host goes in first, as the default for a relative control URL; an
    // absolute one overwrites it below. The link is partly filled even when false is returned.
    snprintf(link.szHost, sizeof link.szHost, "%s", host);
    snprintf(link.szService, sizeof link.szService, "%s", service);
    char serviceType[kLFixedBufferSize];
    snprintf(serviceType, sizeof serviceType, "<serviceType>urn:schemas-upnp-org:service:%s",
             service);
    // Relies on the control URL standing after the service type within the same service entry, as
    // the first one found from there on is taken.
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

// The device's UDN from its description, else the host of its description.
std::string GatewayDevice(const char* host, const char* description) {
    const char* udn = strstr(description, "<UDN>");
    std::string device = udn ? TakeUntil(udn + strlen("<UDN>"), "<") : std::string();
    // The result is compared as an exact string with the preferred and the already tried devices,
    // so blanks around it are dropped. For "  uuid:7 " first is 2 and the last character kept is
    // at 7, which gives the 6 characters "uuid:7". A blank UDN counts as a missing one.
    const size_t first = device.find_first_not_of(" \t\r\n");
    device = first == std::string::npos
                 ? std::string()
                 : device.substr(first, device.find_last_not_of(" \t\r\n") - first + 1);
    return device.empty() ? std::string(host) : device;
}

// A gateway's word for a refusal, fit to be shown: letters, digits, blanks and a few marks.
std::string Printable(const std::string& text) {
    std::string out;
    // The cast matters because isalnum is undefined for negative values, which bytes above 127 can
    // be where char is signed. The cut to 100 comes after the filter, so dropped characters do not
    // use up the length.
    for (char c : text)
        if (isalnum(static_cast<unsigned char>(c)) || strchr(" .,:;()/_-", c))
            out += c;
    return out.substr(0, 100);
}

// "code description" of a SOAP fault, else "HTTP status" of the answer.
void RefusalText(const char* answer, char* refusal) {
    std::string code, description;
    // The fault's own code says more than the HTTP status, so it is tried first. A fault with code
    // 718 and text ConflictInMappingEntry gives "718 ConflictInMappingEntry"; a bare "HTTP/1.1 500
    // Internal Server Error" gives "HTTP 500". refusal must have room for kLFixedBufferSize bytes.
    if (ElementText(answer, "<errorCode", code)) {
        ElementText(answer, "<errorDescription", description);
        snprintf(refusal, kLFixedBufferSize, "%s", Printable(code + " " + description).c_str());
        return;
    }
    int status = 0;
    char statusLine[kLFixedBufferSize];
    snprintf(statusLine, sizeof statusLine, "%.*s", static_cast<int>(strcspn(answer, "\r\n")),
             answer);
    if (lhttp::ParseStatusLine(statusLine, status))
        snprintf(refusal, kLFixedBufferSize, "HTTP %d", status);
    else
        snprintf(refusal, kLFixedBufferSize, "%s", kUnreadable);
}

// An action on a mapping: its outcome, and the refusal's words.
LUPNPAnswer MappingAction(LProcessInterface& process, const LUPNPNATControlLink& link,
                          const char* action, int externalPort, const char* protocol, char* answer,
                          size_t answerSize, char* refusal) {
    refusal[0] = 0;
    // A mapping is named by remote host, external port and protocol. The empty remote host,
    // meaning any, has to match the one sent when the mapping was added.
    char arguments[kArgumentBytes];
    snprintf(arguments, sizeof arguments,
             "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s"
             "</NewProtocol>",
             externalPort, protocol);
    bool sent = false;
    const LProcessResult result = ProcessUPNPSendCommand(process, link, action, arguments, answer,
                                                         answerSize, g_timing.actionMs, &sent);
    if (result == kLProcessStopped)
        return LUPNPAnswer::Stopped;
    if (result == kLProcessDone)
        return LUPNPAnswer::Done;
    // The order of the tests gives the outcome its meaning. Without a complete send the gateway
    // cannot have acted on the request; sent but unanswered leaves open whether it did. From then
    // on there is some answer text to judge.
    if (!sent)
        return LUPNPAnswer::Unreachable;
    if (!answer[0])
        return LUPNPAnswer::Unanswered;
    std::string code;
    // 714 is the UPnP code for a mapping that does not exist. It is kept apart from a refusal,
    // since a caller that wants the mapping gone has what it wanted.
    if (ElementText(answer, "<errorCode", code) && code == "714")
        return LUPNPAnswer::NoSuchEntry;
    RefusalText(answer, refusal);
    return LUPNPAnswer::Refused;
}

// Notes what a gateway said about the mapping: its first refusal, else an external address
// of no use.
void ReportRefusal(LUPNPMapReport* report, const char* answer) {
    // A negative faultCode means nothing is noted yet, and 0 stands for a fault without a code, so
    // later refusals do not replace the first.
    if (!report || report->faultCode >= 0)
        return;
    std::string code;
    report->faultCode = ElementText(answer, "<errorCode", code) ? atoi(code.c_str()) : 0;
    RefusalText(answer, report->szFault);
}

void ReportUnusableExternal(LUPNPMapReport* report, const std::string& external) {
    if (!report || report->unusableExternal)
        return;
    report->unusableExternal = true;
    snprintf(report->szExternal, sizeof report->szExternal, "%s", external.c_str());
}

} // namespace

bool LUPNPIsPublicAddress(const char* text) {
    uint8_t address[4];
    uint16_t port = 0;
    // Text with a port or an IPv6 address contains a colon and is turned down before parsing. A
    // null is not public either.
    if (!text || strchr(text, ':') || !GetIPFromDottedText(text, address, port))
        return false;
    // First bytes from 224 up are multicast or reserved, and 0 is no usable host address. The
    // shared range is tested apart from the private ones, as it too lies behind another NAT.
    return address[0] != 0 && address[0] < 224 && !IsIPPrivate(address) &&
           !LUPNPIsSharedAddress(text);
}

bool LUPNPIsSharedAddress(const char* text) {
    uint8_t address[4];
    uint16_t port = 0;
    // The mask keeps the top two bits of the second byte, so 64 to 127 match (127 & 0xC0 is 64)
    // and 128 does not. This is the range providers use for their own address translation.
    return text && !strchr(text, ':') && GetIPFromDottedText(text, address, port) &&
           address[0] == 100 && (address[1] & 0xC0) == 64;
}

void LUPNPSetSearchTiming(const LUPNPSearchTiming& timing) {
    g_timing = timing;
}

LProcessResult ProcessUPNPFindGateways(LProcessInterface& process, LIPSocketUDPRef socket,
                                       std::vector<LUPNPFoundGateway>& gateways) {
    gateways.clear();
    const sockaddr_in target = SearchTarget();
    // The send's result is not looked at: a search that failed to go out is met by silence and
    // repeated like an unanswered one.
    SendSearch(socket, target);
    auto sentAt = std::chrono::steady_clock::now();
    int resends = 0;
    char reply[kReplyBytes];
    std::vector<std::string> locations, replies;
    // Bounded, so that a flood of replies cannot hold the search.
    for (int packets = 0; packets < kMaxReplies && locations.size() < kMaxGateways;) {
        // Until the next search while none answered; once one did, until the gateways'
        // time to answer the last search is over.
        const unsigned windowMs =
            replies.empty() ? g_timing.waitMs : std::max(g_timing.waitMs, g_timing.listenMs);
        // Measured from the last search, not from the last reply, so a steady trickle of answers
        // cannot stretch the window.
        const long long waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - sentAt)
                                     .count();
        const unsigned leftMs = waited >= windowMs ? 0 : unsigned(windowMs - waited);
        LProcessResult result =
            leftMs ? ProcessWaitForPacket(process, socket, leftMs) : kLProcessFailed;
        if (result == kLProcessStopped)
            return result;
        if (result != kLProcessDone) {
            // Once a usable reply is in, silence ends the listening. Before that it leads to
            // another search: with resends at 2 there are three searches in all, and the third
            // unanswered window fails.
            if (!replies.empty())
                break;
            if (resends++ == g_timing.resends)
                return kLProcessFailed;
            SendSearch(socket, target);
            sentAt = std::chrono::steady_clock::now();
            continue;
        }
        ++packets;
        ssize_t got = recv(socket.GetDescriptor(), reply, sizeof reply - 1, 0);
        if (got <= 0)
            continue;
        reply[got] = 0;
        const char* location = FindInsensitive(reply, "LOCATION:");
        if (!location)
            continue;
        const std::string where = TakeUntil(location, "\r\n");
        // A device often answers one search several times; the location tells repeats apart
        // without loading the description again.
        if (std::find(locations.begin(), locations.end(), where) != locations.end())
            continue;
        locations.push_back(where);
        // The reply is kept whole because ProcessUPNPGetDeviceDescription looks for the location
        // in it again.
        replies.emplace_back(reply);
    }
    char host[kLFixedBufferSize];
    std::vector<char> description(kReplyBytes);
    for (const std::string& one : replies) {
        const LProcessResult result = ProcessUPNPGetDeviceDescription(
            process, one.c_str(), host, description.data(), description.size());
        if (result == kLProcessStopped)
            return result;
        // A gateway whose description cannot be had is left out, and the search still succeeds if
        // another one remains.
        if (result == kLProcessDone)
            gateways.push_back({GatewayDevice(host, description.data()), host, description.data()});
    }
    return gateways.empty() ? kLProcessFailed : kLProcessDone;
}

bool LUPNPGatewayService(const LUPNPFoundGateway& found, const char* service,
                         LUPNPGateway& gateway) {
    // Filled in even when the service is missing and false is returned.
    gateway.device = found.device;
    return ControlLink(found.host.c_str(), found.description.c_str(), service, gateway.link);
}

LProcessResult ProcessUPNPSendCommand(LProcessInterface& process, const LUPNPNATControlLink& link,
                                      const char* action, const char* arguments, char* answer,
                                      size_t answerSize, unsigned timeoutMs, bool* sent) {
    if (sent)
        *sent = false;
    // Emptied before any step can fail, so that callers can tell no answer from a refusal by the
    // first character.
    if (answerSize > 0)
        answer[0] = 0;
    char body[kBodyBytes];
    snprintf(body, sizeof body,
             "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:%s "
             "xmlns:u=\"urn:schemas-upnp-org:service:%s\">%s</u:%s></s:Body></s:Envelope>",
             action, link.szService, arguments, action);
    // The body is formatted first because the header carries its length in bytes.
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
    // From here the gateway may have acted, whatever comes back. A send that broke off partway
    // leaves the flag false.
    if (sent)
        *sent = true;
    size_t filled = 0;
    // Reads until the buffer is full or a receive fails; a close and a timeout both end the
    // answer, and the status line decides. The timeout applies to each read. A stop returns before
    // the closing NUL is written, so callers must test for it before they read answer.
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
    // SOAP faults normally come with status 500, so a refusal is a failure here while its text
    // stays in answer for the caller to read.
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
    // Fills host even if the download then fails. It must have room for kLFixedBufferSize bytes.
    ProcessHTTPSplitHost(url.c_str(), host, path, sizeof path);
    LProcessResult result =
        ProcessHTTPGet(process, url.c_str(), description, descriptionSize, kDescriptionTimeoutMs);
    // An empty description names no service, so it is no better than a failed download.
    if (result == kLProcessDone && (descriptionSize == 0 || description[0] == 0))
        return kLProcessFailed;
    return result;
}

LProcessResult ProcessUPNPMapPortService(LProcessInterface& process, const char* host,
                                         const char* description, const char* service,
                                         const char* internalClient, int internalPort,
                                         char* externalAddress, int externalPort,
                                         bool& mappingRefused, const char* protocol,
                                         const LUPNPMapOptions& options) {
    LUPNPGateway gateway;
    gateway.device = GatewayDevice(host, description);
    if (!ControlLink(host, description, service, gateway.link))
        return kLProcessFailed;
    const LUPNPNATControlLink& link = gateway.link;
    char answer[kReplyBytes];
    std::string text;
    // A connection that is not configured.
    LProcessResult result = ProcessUPNPSendCommand(process, link, "GetConnectionTypeInfo", "",
                                                   answer, sizeof answer, g_timing.actionMs);
    if (result == kLProcessStopped)
        return result;
    if (result == kLProcessDone && ElementText(answer, "<NewConnectionType", text) &&
        text.find("Unconfigured") != std::string::npos)
        return kLProcessFailed;
    // NAT switched off.
    result = ProcessUPNPSendCommand(process, link, "GetNATRSIPStatus", "", answer, sizeof answer,
                                    g_timing.actionMs);
    if (result == kLProcessStopped)
        return result;
    if (result == kLProcessDone) {
        const char* enabled = strstr(answer, "<NewNATEnabled");
        const char* value = enabled ? strchr(enabled, '>') : nullptr;
        // The first character is enough to catch 0, false and False; blanks before the value would
        // hide it.
        if (value && (value[1] == '0' || value[1] == 'F' || value[1] == 'f'))
            return kLProcessFailed;
    }
    // The external address.
    result = ProcessUPNPSendCommand(process, link, "GetExternalIPAddress", "", answer,
                                    sizeof answer, g_timing.actionMs);
    // Unlike the two questions before, this one must succeed, because the caller needs the
    // address.
    if (result != kLProcessDone)
        return result;
    // A gateway without a public address of its own (its WAN down, or behind another NAT)
    // would forward from nowhere: nothing is mapped.
    if (!ExternalAddressText(answer, text)) {
        if (options.report)
            options.report->unreadable = true;
        return kLProcessFailed;
    }
    if (!LUPNPIsPublicAddress(text.c_str())) {
        ReportUnusableExternal(options.report, text);
        return kLProcessFailed;
    }
    // Written before the mapping is asked for, so it can be filled although the function fails; it
    // counts only with kLProcessDone.
    snprintf(externalAddress, kLFixedBufferSize, "%s", text.c_str());
    // The mapping.
    const std::string mappingDescription = LUPNPMappingDescription(protocol);
    char arguments[kArgumentBytes];
    // A lease of 0 asks for a mapping without a time limit, so it can outlast the program unless
    // ProcessUPNPDeletePortMapping removes it.
    snprintf(arguments, sizeof arguments,
             "<NewRemoteHost></NewRemoteHost><NewExternalPort>%d</NewExternalPort><NewProtocol>%s"
             "</NewProtocol><NewInternalPort>%d</NewInternalPort><NewInternalClient>%s"
             "</NewInternalClient><NewEnabled>1</NewEnabled><NewPortMappingDescription>%s"
             "</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration>",
             externalPort, protocol, internalPort, internalClient, mappingDescription.c_str());
    const LUPNPMayMap& mayMap = options.mayMap;
    // The callback can veto the request here; its return value is ignored at the later steps.
    if (mayMap && !mayMap(LUPNPMapStep::Asking, gateway))
        return kLProcessFailed;
    bool sent = false;
    result = ProcessUPNPSendCommand(process, link, "AddPortMapping", arguments, answer,
                                    sizeof answer, g_timing.actionMs, &sent);
    // Comes before the test for a stop, so that a request stopped before it went out is taken back
    // too. When the request went out and no fault came back, no further step is reported, since
    // the mapping may exist.
    if (mayMap && !sent)
        mayMap(LUPNPMapStep::NotSent, gateway);
    if (result == kLProcessStopped)
        return result;
    // answer is empty when nothing was received, so a connection failure is not mistaken for a
    // refusal. mappingRefused is only ever set here; clearing it is left to the caller.
    if (strstr(answer, "<faultstring>")) {
        mappingRefused = true;
        ReportRefusal(options.report, answer);
        if (mayMap && sent)
            mayMap(LUPNPMapStep::Refused, gateway);
        return kLProcessFailed;
    }
    return result;
}

LProcessResult ProcessUPNPMapPort(LProcessInterface& process, LIPSocketUDPRef socket,
                                  const char* internalClient, int internalPort,
                                  char* externalAddress, int externalPort, bool& mappingRefused,
                                  bool udp, const LUPNPMapOptions& options) {
    externalAddress[0] = 0;
    mappingRefused = false;
    const char* protocol = udp ? "UDP" : "TCP";
    // Shared by both searches, so the second round tries only devices not heard in the first.
    std::vector<std::string> tried;
    // A second search when every gateway heard failed: a late one may serve.
    for (int search = 0; search < 2; ++search) {
        std::vector<LUPNPFoundGateway> gateways;
        LProcessResult result = ProcessUPNPFindGateways(process, socket, gateways);
        // Finding nobody in the first search ends the whole attempt. In the second it leaves the
        // list empty, and the function fails at its end.
        if (result == kLProcessStopped || (result != kLProcessDone && search == 0))
            return result;
        // The preferred ones first, then in the order of their answers.
        std::stable_sort(gateways.begin(), gateways.end(),
                         [&](const LUPNPFoundGateway& a, const LUPNPFoundGateway& b) {
                             // The rank is the position in the preferred list, or the list's
                             // length when absent: with A and B preferred, A is 0, B is 1 and the
                             // rest are 2. The stable sort keeps equal ranks in order of arrival.
                             const auto rank = [&](const LUPNPFoundGateway& g) {
                                 return std::find(options.preferred.begin(),
                                                  options.preferred.end(), g.device) -
                                        options.preferred.begin();
                             };
                             return rank(a) < rank(b);
                         });
        for (const LUPNPFoundGateway& gateway : gateways) {
            if (std::find(tried.begin(), tried.end(), gateway.device) != tried.end())
                continue;
            tried.push_back(gateway.device);
            // The IP service, else the PPP service.
            for (const char* service : kLUPNPServices) {
                result = ProcessUPNPMapPortService(process, gateway.host.c_str(),
                                                   gateway.description.c_str(), service,
                                                   internalClient, internalPort, externalAddress,
                                                   externalPort, mappingRefused, protocol, options);
                // A refusal is a failure too and moves on to the next service or gateway.
                // mappingRefused then stays true even if a later one accepts, so the result has to
                // be looked at first.
                if (result != kLProcessFailed)
                    return result;
            }
        }
    }
    return kLProcessFailed;
}

LUPNPAnswer ProcessUPNPDeletePortMapping(LProcessInterface& process,
                                         const LUPNPNATControlLink& link, int externalPort,
                                         const char* protocol, char* refusal) {
    char answer[kReplyBytes];
    return MappingAction(process, link, "DeletePortMapping", externalPort, protocol, answer,
                         sizeof answer, refusal);
}

LUPNPAnswer ProcessUPNPGetMappingEntry(LProcessInterface& process, const LUPNPNATControlLink& link,
                                       int externalPort, const char* protocol,
                                       LUPNPMappingEntry& entry, char* refusal) {
    entry = {};
    char answer[kReplyBytes];
    LUPNPAnswer outcome = MappingAction(process, link, "GetSpecificPortMappingEntry", externalPort,
                                        protocol, answer, sizeof answer, refusal);
    std::string port;
    if (outcome == LUPNPAnswer::Done) {
        // A success without the client's address tells nothing about who holds the port, so it is
        // turned into a refusal. A missing internal port or description leaves its empty value in
        // entry.
        if (!ElementText(answer, "<NewInternalClient", entry.client)) {
            snprintf(refusal, kLFixedBufferSize, "%s", kUnreadable);
            return LUPNPAnswer::Refused;
        }
        if (ElementText(answer, "<NewInternalPort", port))
            entry.internalPort = atoi(port.c_str());
        ElementText(answer, "<NewPortMappingDescription", entry.description);
    }
    return outcome;
}

LUPNPAnswer ProcessUPNPGetExternalAddress(LProcessInterface& process,
                                          const LUPNPNATControlLink& link, std::string& address) {
    address.clear();
    char answer[kReplyBytes];
    bool sent = false;
    const LProcessResult result = ProcessUPNPSendCommand(
        process, link, "GetExternalIPAddress", "", answer, sizeof answer, g_timing.actionMs, &sent);
    if (result == kLProcessStopped)
        return LUPNPAnswer::Stopped;
    if (result != kLProcessDone)
        return !sent       ? LUPNPAnswer::Unreachable
               : answer[0] ? LUPNPAnswer::Refused
                           : LUPNPAnswer::Unanswered;
    // Done can come with an empty address when the gateway says it has none. Whether the address
    // is a public one is not tested here, as it is when mapping.
    return ExternalAddressText(answer, address) ? LUPNPAnswer::Done : LUPNPAnswer::Refused;
}

std::string LUPNPMappingDescription(const char* protocol) {
    // Goes into the SOAP arguments unescaped, so the text must stay free of <, > and &.
    return std::string("Tallion 請求書作成ソフト ") + protocol + " Redirection";
}

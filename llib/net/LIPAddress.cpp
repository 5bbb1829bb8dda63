/*
 * Turns host texts into IPv4 addresses and finds this machine's own address and name. Addresses
 * are held in network order; the LIPAddressWithPort constructor takes host order and converts.
 * Resolve and LIPGetLocalFQDN hand their look-ups to LNetRunBlocking together with the caller's
 * process, whereas GetLocalHostIP looks up directly on the calling thread. The local name is the
 * one piece of shared state, kept in g_fqdn under g_fqdnLock and reused once it is known.
 */
#include "llib/net/LIPAddress.h"

#include "llib/gen/LString.h"
#include "llib/net/LNetWait.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <resolv.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kLoopbackText = "127.0.0.1";

// Copies at most kLFixedBufferSize - 1 bytes and terminates.
void CopyFixed(char* out, const char* text) {
    snprintf(out, kLFixedBufferSize, "%s", text);
}

bool IsPublic(const uint8_t address[4]) {
    // IsIPPrivate does not cover addresses starting with 0, so they are excluded here.
    return !IsIPPrivate(address) && address[0] != 0 && address[0] != 127;
}

void ToBytes(uint32_t networkOrder, uint8_t address[4]) {
    memcpy(address, &networkOrder, 4);
}

// The first IPv4 addresses of a name, in network order; empty when the look-up fails.
std::vector<uint32_t> LookUpName(const std::string& name, std::string* canonicalName) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    if (canonicalName)
        hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    std::vector<uint32_t> found;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0)
        return found;
    // getaddrinfo sets the canonical name only in the first entry of the list.
    if (canonicalName && list && list->ai_canonname)
        *canonicalName = list->ai_canonname;
    // The cast relies on the AF_INET hint, which keeps IPv6 entries out of the list.
    for (addrinfo* entry = list; entry; entry = entry->ai_next)
        found.push_back(reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(list);
    return found;
}

// The name of a PTR answer for the address through the system's resolver; empty when
// there is none.
std::string ReverseLookUp(const uint8_t address[4]) {
    char question[64];
    snprintf(question, sizeof question, "%u.%u.%u.%u.in-addr.arpa", address[3], address[2],
             address[1], address[0]);
    // A resolver state of its own keeps this query off the shared one; once res_ninit succeeds it
    // must be released by res_nclose.
    struct __res_state state = {};
    if (res_ninit(&state) != 0)
        return {};
    unsigned char answer[NS_PACKETSZ];
    int length = res_nquery(&state, question, ns_c_in, ns_t_ptr, answer, sizeof answer);
    std::string name;
    ns_msg message;
    if (length > 0 && ns_initparse(answer, length, &message) == 0) {
        for (int i = 0; i < ns_msg_count(message, ns_s_an) && name.empty(); ++i) {
            ns_rr record;
            char expanded[NS_MAXDNAME];
            // Names in an answer may be compressed with pointers to earlier parts, so dn_expand
            // needs the bounds of the whole message, not just the record.
            if (ns_parserr(&message, ns_s_an, i, &record) == 0 && ns_rr_type(record) == ns_t_ptr &&
                dn_expand(ns_msg_base(message), ns_msg_end(message), ns_rr_rdata(record), expanded,
                          sizeof expanded) > 0)
                name = expanded;
        }
    }
    res_nclose(&state);
    return name;
}

// Guards g_fqdn, where an empty string means that no name is known yet.
std::mutex g_fqdnLock;
std::string g_fqdn;

} // namespace

LIPAddressWithPort::LIPAddressWithPort(uint32_t address, uint16_t port) {
    m_address.sin_addr.s_addr = htonl(address);
    m_address.sin_port = htons(port);
}

void LIPAddressMultiHomed::Add(uint32_t networkOrderAddress) {
    // Addresses beyond kMaxAddresses are dropped silently, so the earliest ones of a look-up are
    // kept.
    if (m_count < kMaxAddresses)
        m_addresses[m_count++] = networkOrderAddress;
}

LProcessResult LIPAddressMultiHomed::Resolve(LProcessInterface& process, const char* name) {
    m_count = 0;
    uint8_t bytes[4];
    uint16_t port = 0;
    // A dotted address needs no look-up. One that carries a port is not taken as an address here,
    // as this class has nowhere to keep the port.
    if (GetIPFromDottedText(name, bytes, port) && strchr(name, ':') == nullptr) {
        uint32_t address;
        memcpy(&address, bytes, 4);
        Add(address);
        return kLProcessDone;
    }
    std::string host = name;
    std::vector<uint32_t> found;
    LProcessResult result = LNetRunBlocking<std::vector<uint32_t>>(
        process, [host] { return LookUpName(host, nullptr); }, found);
    for (uint32_t address : found)
        Add(address);
    // Only a stop is passed on. A failed look-up also returns kLProcessDone but leaves no address,
    // so callers must check the count.
    return result == kLProcessStopped ? kLProcessStopped : kLProcessDone;
}

LProcessResult LIPAddressMultiHomedWithPort::Resolve(LProcessInterface& process, const char* text,
                                                     uint16_t defaultPort) {
    char host[kLFixedBufferSize];
    // The port has to come off first, since the look-up takes a bare name: "h:8080" resolves "h"
    // and keeps 8080.
    m_port = SplitPortFromAddr(text, host, defaultPort);
    return m_addresses.Resolve(process, host);
}

LIPAddressWithPort LIPAddressMultiHomedWithPort::GetAddressWithPort(size_t index) const {
    // Converted to host order only because the constructor converts it back.
    return LIPAddressWithPort(ntohl(m_addresses.GetAddress(index)), m_port);
}

uint16_t SplitPortFromAddr(const char* text, char* host, uint16_t defaultPort) {
    // host must have room for kLFixedBufferSize bytes; the port is then cut off in this copy and
    // text stays as it was.
    CopyFixed(host, text);
    char* colon = strchr(host, ':');
    if (!colon)
        return defaultPort;
    *colon = 0;
    return static_cast<uint16_t>(strtoul(colon + 1, nullptr, 10));
}

bool GetIPFromDottedText(const char* text, uint8_t address[4], uint16_t& port) {
    // Results are collected in locals, so address and port keep their old values when the text is
    // refused.
    unsigned parts[4] = {};
    int part = 0;
    unsigned newPort = 0;
    bool inPort = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (inPort) {
            if (c < '0' || c > '9')
                return false;
            newPort = newPort * 10 + static_cast<unsigned>(c - '0');
            if (newPort > 65535)
                return false;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + static_cast<unsigned>(c - '0');
            // Checked after each digit, so a long run of digits is refused before the number can
            // overflow.
            if (parts[part] > 255)
                return false;
        } else if (c == '.') {
            // Returning at a fourth dot also keeps the index within parts.
            if (++part > 3)
                return false;
        } else if (c == ':' && part == 3) {
            inPort = true;
        } else {
            return false;
        }
    }
    if (part != 3)
        return false;
    for (int i = 0; i < 4; ++i)
        address[i] = static_cast<uint8_t>(parts[i]);
    // port is written only when the text has one, so a default set by the caller survives.
    if (inPort)
        port = static_cast<uint16_t>(newPort);
    return true;
}

bool IsIPPrivate(const uint8_t address[4]) {
    // Loopback and link-local 169.254 count as private as well. The mask keeps the upper four
    // bits, so 172.16 to 172.31 match: 31 & 0xF0 is 16, while 32 & 0xF0 is 32.
    return address[0] == 10 || address[0] == 127 || (address[0] == 169 && address[1] == 254) ||
           (address[0] == 172 && (address[1] & 0xF0) == 16) ||
           (address[0] == 192 && address[1] == 168);
}

bool GetLocalHostPrivateIP(uint8_t address[4]) {
    memset(address, 0, 4);
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        constexpr unsigned kUpAndRunning = IFF_UP | IFF_RUNNING;
        // An interface may have no address at all, so the null test must precede the family test.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & kUpAndRunning) != kUpAndRunning ||
            (entry->ifa_flags & (IFF_LOOPBACK | IFF_POINTOPOINT)))
            continue;
        uint8_t candidate[4];
        ToBytes(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr, candidate);
        // IsIPPrivate accepts 127 too, so loopback addresses are ruled out separately.
        if (IsIPPrivate(candidate) && candidate[0] != 0 && candidate[0] != 127) {
            memcpy(address, candidate, 4);
            found = true;
        }
    }
    freeifaddrs(list);
    return found;
}

bool GetLocalHostIP(uint8_t address[4]) {
    char hostName[kLFixedBufferSize] = {};
    if (gethostname(hostName, sizeof hostName - 1) != 0)
        return false;
    std::vector<uint32_t> found = LookUpName(hostName, nullptr);
    if (found.empty())
        return false;
    // The first address is the fallback and a public one later in the list replaces it; with
    // several of those the last one wins.
    ToBytes(found[0], address);
    for (size_t i = 1; i < found.size(); ++i) {
        uint8_t candidate[4];
        ToBytes(found[i], candidate);
        if (IsPublic(candidate))
            memcpy(address, candidate, 4);
    }
    return true;
}

LProcessResult LIPGetLocalFQDN(LProcessInterface& process, char* out) {
    {
        // The lock covers just this check and is released before the look-up, so a slow resolver
        // does not hold up other callers. Two of them may then look up at once, and the later one
        // to finish sets the name.
        std::lock_guard<std::mutex> hold(g_fqdnLock);
        if (!g_fqdn.empty()) {
            CopyFixed(out, g_fqdn.c_str());
            return kLProcessDone;
        }
    }
    std::string name;
    LProcessResult result = LNetRunBlocking<std::string>(
        process,
        [] {
            uint8_t address[4];
            std::string found;
            // A reverse look-up of the private address comes first; the canonical form of the host
            // name is tried only if that gave nothing.
            if (GetLocalHostPrivateIP(address))
                found = ReverseLookUp(address);
            char hostName[kLFixedBufferSize] = {};
            if (found.empty() && gethostname(hostName, sizeof hostName - 1) == 0)
                LookUpName(hostName, &found);
            return found;
        },
        name);
    if (result != kLProcessDone || name.empty()) {
        // The fallback is not stored, so the next call tries again. The result can still be
        // kLProcessDone here, when the look-up ran but found no name.
        CopyFixed(out, kLoopbackText);
        return result;
    }
    std::lock_guard<std::mutex> hold(g_fqdnLock);
    g_fqdn = name;
    CopyFixed(out, name.c_str());
    return kLProcessDone;
}

void LIPSetLocalFQDN(const char* name) {
    std::lock_guard<std::mutex> hold(g_fqdnLock);
    // Later calls of LIPGetLocalFQDN return this name without a look-up; setting an empty one
    // makes them search again.
    g_fqdn = name;
}

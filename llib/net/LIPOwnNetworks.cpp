/*
 * Collects the subnets of this computer's IPv4 interfaces, or reads such subnets from a text, and
 * tests whether an address lies on one of them. Both sources fill the same LIPNetwork list in host
 * order, so LIPIsOnNetworks can take either.
 */
#include "llib/net/LIPOwnNetworks.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

std::vector<LIPNetwork> LIPOwnNetworks() {
    std::vector<LIPNetwork> networks;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return networks;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        // An interface may come without an address, and the list also carries entries of other
        // families, whose addresses must not be read as sockaddr_in.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask)
            continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        const auto* mask = reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask);
        networks.push_back({ntohl(address->sin_addr.s_addr), ntohl(mask->sin_addr.s_addr)});
    }
    freeifaddrs(interfaces);
    return networks;
}

bool LIPParseNetworks(const char* text, std::vector<LIPNetwork>& out) {
    // Entries read before a bad one stay in out, so a caller must heed the result.
    out.clear();
    const std::string all = text ? text : "";
    size_t start = 0;
    while ((start = all.find_first_not_of(",; \t", start)) != std::string::npos) {
        const size_t end = std::min(all.find_first_of(",; \t", start), all.size());
        const std::string entry = all.substr(start, end - start);
        start = end;
        const size_t slash = entry.find('/');
        in_addr address = {};
        if (slash == std::string::npos ||
            inet_pton(AF_INET, entry.substr(0, slash).c_str(), &address) != 1)
            return false;
        const std::string bits = entry.substr(slash + 1);
        char* stop = nullptr;
        const long prefix = strtol(bits.c_str(), &stop, 10);
        if (bits.empty() || *stop || prefix < 0 || prefix > 32)
            return false;
        // Prefix 24 shifts by 8 and gives 0xFFFFFF00; prefix 0 is set apart because shifting 32
        // bits by 32 is undefined.
        const uint32_t mask = prefix == 0 ? 0 : ~uint32_t(0) << (32 - prefix);
        out.push_back({ntohl(address.s_addr), mask});
    }
    return true;
}

bool LIPIsOnNetworks(uint32_t address, const std::vector<LIPNetwork>& networks) {
    // Both sides are masked, since network.address may carry host bits; mask 0 matches every
    // address.
    for (const LIPNetwork& network : networks)
        if ((address & network.mask) == (network.address & network.mask))
            return true;
    return false;
}

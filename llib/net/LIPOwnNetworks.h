#pragma once
// This computer's own networks: the address and subnet of each of its IPv4 interfaces,
// loopback among them. The web server's plain HTTP answers only peers on them, and a
// router's mapping to one of these addresses is this computer's.

#include <cstdint>
#include <vector>

// An interface's address and its mask, in host order.
struct LIPNetwork {
    uint32_t address = 0;
    uint32_t mask = 0;
};

// The interfaces' subnets as they are now.
std::vector<LIPNetwork> LIPOwnNetworks();
// "a.b.c.d/n" entries separated by commas, semicolons or blanks; false on one that is not.
bool LIPParseNetworks(const char* text, std::vector<LIPNetwork>& out);
// address in host order.
bool LIPIsOnNetworks(uint32_t address, const std::vector<LIPNetwork>& networks);

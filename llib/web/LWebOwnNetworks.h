#pragma once
// This computer's own networks: the subnet of each of its IPv4 interfaces, loopback among
// them. Plain HTTP answers only peers on them, so that a forward a router still holds
// reaches nothing but a refusal.

#include <cstdint>
#include <vector>

// An address and its mask, in host order.
struct LWebNetwork {
    uint32_t address = 0;
    uint32_t mask = 0;
};

// The interfaces' subnets as they are now.
std::vector<LWebNetwork> LWebOwnNetworks();
// "a.b.c.d/n" entries separated by commas, semicolons or blanks; false on one that is not.
bool LWebParseNetworks(const char* text, std::vector<LWebNetwork>& out);
// address in host order.
bool LWebIsOnNetworks(uint32_t address, const std::vector<LWebNetwork>& networks);

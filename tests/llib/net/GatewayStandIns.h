#pragma once
// The Internet gateways of a network, as peers/upnp_gateway.py stands in for them on
// loopback: one or more gateways named A, B, C... behind one search port, each with its own
// options, log and table of mappings in a folder of the test.

#include "tests/llib/net/NetTestPeers.h"

#include <memory>
#include <string>
#include <vector>

namespace net_test {

class GatewayStandIns {
public:
    // One entry per gateway: its options (upnp_gateway.py's per-gateway ones).
    GatewayStandIns(const std::string& folder,
                    const std::vector<std::vector<std::string>>& gateways);
    GatewayStandIns(const GatewayStandIns&) = delete;
    GatewayStandIns& operator=(const GatewayStandIns&) = delete;

    bool IsRunning() const { return m_process && m_process->IsRunning(); }
    // Where the routing searches: "127.0.0.1:<port>" for "Routing/SSDPAddress".
    std::string SearchTarget() const;
    // The gateways answer the next searches in this order ("BA"); one left out is silent.
    void SetOrder(const std::string& names) const;
    // The gateway loses its mappings, as a restarted router does.
    void Reboot(char name) const;
    // The same, and it answers at another control port from then on (the old one refuses).
    // Reboot and SetExternal reach it no more.
    void RebootAtAnotherPort(char name) const;
    // The external address the gateway gives from now on.
    void SetExternal(char name, const std::string& address) const;
    // The requests gateway name received, one letter each, in order: S search (one for a
    // search sent again unanswered), D description, T GetConnectionTypeInfo, N
    // GetNATRSIPStatus, X GetExternalIPAddress, ? GetSpecificPortMappingEntry, +
    // AddPortMapping, - DeletePortMapping; a request to the PPP service is preceded by "p".
    std::string Received(char name) const;
    // The same, whole: "SEARCH", "DESCRIPTION", or the action with the external port of a
    // mapping action ("AddPortMapping 18080").
    std::vector<std::string> Requests(char name) const;
    // Its mappings: "port client" lines.
    std::string Table(char name) const;
    // Empties every log.
    void ClearLogs() const;

private:
    std::string Log(char name) const;

    std::string m_folder;
    size_t m_count = 0;
    std::unique_ptr<PeerProcess> m_process;
};

} // namespace net_test

#pragma once
// IPv4 socket addresses and the address helpers of the network code: host and port
// splitting, name look-ups that a stop request does not wait for, and the machine's own
// private, public and full names.

#include "llib/gen/LProcessInterface.h"

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>

// One IPv4 socket address. The address 255.255.255.255 marks one that could not be
// resolved.
class LIPAddressWithPort {
public:
    LIPAddressWithPort() = default;
    // Address and port in host order.
    LIPAddressWithPort(uint32_t address, uint16_t port);

    bool IsResolved() const { return m_address.sin_addr.s_addr != INADDR_NONE; }
    const sockaddr_in& GetSocketAddress() const { return m_address; }
    uint16_t GetPort() const { return ntohs(m_address.sin_port); }

private:
    sockaddr_in m_address = {AF_INET, 0, {INADDR_NONE}, {}};
};

// Up to four addresses of one host, in network order.
class LIPAddressMultiHomed {
public:
    static constexpr size_t kMaxAddresses = 4;

    // A dotted address gives one entry; otherwise the first four IPv4 addresses of a
    // host-name look-up run on a thread of its own. A failed look-up leaves the count 0;
    // kLProcessStopped when the process was stopped before the answer came.
    LProcessResult Resolve(LProcessInterface& process, const char* name);

    size_t GetCount() const { return m_count; }
    uint32_t GetAddress(size_t index) const { return m_addresses[index]; }
    void Add(uint32_t networkOrderAddress);

private:
    size_t m_count = 0;
    uint32_t m_addresses[kMaxAddresses] = {};
};

class LIPAddressMultiHomedWithPort {
public:
    // SplitPortFromAddr, then the look-up of the host.
    LProcessResult Resolve(LProcessInterface& process, const char* text, uint16_t defaultPort);

    LIPAddressWithPort GetAddressWithPort(size_t index) const;

    uint16_t m_port = 0;
    LIPAddressMultiHomed m_addresses;
};

// Copies text (at most 259 bytes) to host (260 bytes); a ":" ends the host and the
// number after it is the port, else defaultPort.
uint16_t SplitPortFromAddr(const char* text, char* host, uint16_t defaultPort);

// Four dot-separated decimal parts, each at most 255 (the first may be empty), with an
// optional ":port" after the fourth; true when exactly that was given. Without ":" the
// port keeps its value.
bool GetIPFromDottedText(const char* text, uint8_t address[4], uint16_t& port);

// 10/8, 127/8, 169.254/16, 172.16/12 and 192.168/16.
bool IsIPPrivate(const uint8_t address[4]);

// The first interface that is up and running, neither loopback nor point-to-point, with
// a private IPv4 address not in 0/8 or 127/8. False with 0.0.0.0 when there is none.
bool GetLocalHostPrivateIP(uint8_t address[4]);
// The machine's own host name looked up; the last public address of the answer wins,
// else its first. False when the name or its look-up fails.
bool GetLocalHostIP(uint8_t address[4]);
// The reverse look-up of GetLocalHostPrivateIP's address; failing that the canonical
// name of the host name; failing that "127.0.0.1". The answer is kept for the process.
// out: 260 bytes. kLProcessStopped when stopped before an answer (out then "127.0.0.1").
LProcessResult LIPGetLocalFQDN(LProcessInterface& process, char* out);
// Fixes the name LIPGetLocalFQDN answers from now on (a test's machine name, which then
// needs no look-up).
void LIPSetLocalFQDN(const char* name);

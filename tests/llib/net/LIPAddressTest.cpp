/*
 * Checks the parsing, classifying and looking up of IPv4 addresses. The first three tests run
 * tables of cases through plain functions and need no peer. The last two go through Resolve, which
 * takes a process object first: one expects addresses and a port back, the other a stop and an
 * empty list.
 */
#include "llib/net/LIPAddress.h"

#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

namespace {

TEST(LIPAddressTest, SplitPortFromAddr) {
    struct Case {
        const char* text;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"smtp.example.com:465", "smtp.example.com", 465},
        {"smtp.example.com", "smtp.example.com", 587},
        {"127.0.0.1:8080", "127.0.0.1", 8080},
    };
    for (const Case& c : cases) {
        char host[260];
        EXPECT_EQ(SplitPortFromAddr(c.text, host, 587), c.port) << c.text;
        EXPECT_STREQ(host, c.host);
    }
    // A name too long for the 260-byte buffer is cut to 259 characters, which leaves the last byte
    // for the terminating null.
    std::string longName(400, 'h');
    char host[260];
    SplitPortFromAddr(longName.c_str(), host, 80);
    EXPECT_EQ(strlen(host), 259u);
}

// An empty first part counts as 0, so .1.2.3 parses, while a missing fourth part or a trailing dot
// fails.
TEST(LIPAddressTest, GetIPFromDottedText) {
    struct Case {
        const char* text;
        bool ok;
        uint8_t address[4];
        uint16_t port;
    } cases[] = {
        {"10.1.2.3:8080", true, {10, 1, 2, 3}, 8080},
        {"192.168.0.1", true, {192, 168, 0, 1}, 77},
        {".1.2.3", true, {0, 1, 2, 3}, 77},
        {"255.255.255.255", true, {255, 255, 255, 255}, 77},
        {"10.1.2", false, {}, 77},
        {"10.1.2.3.", false, {}, 77},
        {"300.1.1.1", false, {}, 77},
        {"1.256.1.1", false, {}, 77},
        {"10.1.2.3:99999", false, {}, 77},
        {"10.1:2.3", false, {}, 77},
        {"10.1.2.x", false, {}, 77},
        {"host.example", false, {}, 77},
    };
    for (const Case& c : cases) {
        uint8_t address[4] = {9, 9, 9, 9};
        uint16_t port = 77;
        EXPECT_EQ(GetIPFromDottedText(c.text, address, port), c.ok) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
        if (c.ok) {
            EXPECT_EQ(memcmp(address, c.address, 4), 0) << c.text;
        }
    }
}

TEST(LIPAddressTest, IsIPPrivate) {
    struct Case {
        uint8_t address[4];
        bool isPrivate;
    } cases[] = {
        {{10, 0, 0, 1}, true},       {{127, 0, 0, 1}, true},    {{127, 200, 1, 1}, true},
        {{169, 254, 3, 4}, true},    {{169, 253, 3, 4}, false}, {{172, 16, 0, 1}, true},
        {{172, 31, 255, 255}, true}, {{172, 32, 0, 1}, false},  {{172, 15, 0, 1}, false},
        {{192, 168, 1, 1}, true},    {{192, 169, 1, 1}, false}, {{8, 8, 8, 8}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIPPrivate(c.address), c.isPrivate)
            << int(c.address[0]) << "." << int(c.address[1]);
}

TEST(LIPAddressTest, ResolveDottedAndLocalNames) {
    LProcessInterfaceVoid process;
    LIPAddressMultiHomedWithPort addresses;
    // A port in the text wins over the default argument; localhost below has none and gets the
    // default 80.
    ASSERT_EQ(addresses.Resolve(process, "127.0.0.2:8443", 443), kLProcessDone);
    EXPECT_EQ(addresses.m_port, 8443);
    ASSERT_EQ(addresses.m_addresses.GetCount(), 1u);
    EXPECT_EQ(addresses.m_addresses.GetAddress(0), inet_addr("127.0.0.2"));

    ASSERT_EQ(addresses.Resolve(process, "localhost", 80), kLProcessDone);
    EXPECT_EQ(addresses.m_port, 80);
    ASSERT_GE(addresses.m_addresses.GetCount(), 1u);
    // Addresses are kept in network byte order, so on a little-endian machine the lowest byte is
    // the first part, 127.
    EXPECT_EQ(addresses.m_addresses.GetAddress(0) & 0xFF, 127u);
}

TEST(LIPAddressTest, LookUpDoesNotHoldUpAStop) {
    net_test::StopAfterProcess stopped(0);
    LIPAddressMultiHomed addresses;
    EXPECT_EQ(addresses.Resolve(stopped, "localhost"), kLProcessStopped);
    EXPECT_EQ(addresses.GetCount(), 0u);
}

} // namespace

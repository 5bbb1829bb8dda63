/*
 * Drives the TLS client socket against peers that run as separate local processes, and checks the
 * process result together with the session state left behind. Each connection is made in plain
 * first and then converted to TLS on the same socket. The peer name handed over at connect time is
 * what the certificate is checked against, whatever address is really used. The fixture makes the
 * certificates before any server starts, because the servers load them and the client must find
 * the test CA to accept one of them.
 */
#include "llib/net/LSSLSocket.h"
#include "llib/net/LHTTPClient.h"

#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using net_test::ElapsedMs;
using net_test::PeerProcess;
using net_test::StopAfterProcess;

namespace {

using Clock = std::chrono::steady_clock;

// Connects in plain to 127.0.0.1:port under the given peer name, then the handshake.
LProcessResult ConnectTLS(LProcessInterface& process, LSSLSocketTCP& socket, const char* peer,
                          int port, unsigned handshakeMs = kLWaitForever) {
    LProcessResult result =
        ProcessConnect(process, socket, peer,
                       LIPAddressWithPort(INADDR_LOOPBACK, static_cast<uint16_t>(port)), 2000);
    // A failed or stopped connect is passed on as it is; the handshake needs a connected socket.
    if (result != kLProcessDone)
        return result;
    return socket.ConvertSocketToSSLTimeOut(process, handshakeMs);
}

class LSSLSocketTest : public ::testing::Test {
protected:
    // This call also points OpenSSL at the test CA, so it has to come before the first handshake
    // of the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(net_test::TestCertificates().ok); }
};

TEST_F(LSSLSocketTest, SpeaksToAVerifiedPeer) {
    std::unique_ptr<PeerProcess> server(
        net_test::StartHTTPServer(net_test::TestCertificates().server));
    ASSERT_TRUE(server->IsRunning());
    // Both names stand in the server certificate, one as a DNS entry and one as an IP entry, so
    // both kinds of match are exercised.
    for (const char* peer : {"localhost", "127.0.0.1"}) {
        LProcessInterfaceVoid process;
        LSSLSocketTCP socket;
        ASSERT_EQ(ConnectTLS(process, socket, peer, server->Port()), kLProcessDone) << peer;
        EXPECT_STREQ(socket.GetPeerName(), peer);
        const char request[] = "GET /file/5 HTTP/1.0\r\nHost: x\r\n\r\n";
        // The size less one leaves out the literal's closing zero byte, which is not part of the
        // request.
        ASSERT_EQ(ProcessSend(process, socket, request, sizeof request - 1, 2000), kLProcessDone);
        LStringLongTemplate<char> status;
        LStringLongTemplateWriter<char> writer(status);
        ASSERT_EQ(ProcessRecvLineToWriter(process, socket, writer, 2000, 4096), kLProcessDone);
        EXPECT_STREQ(status.c_str(), "HTTP/1.0 200 OK");
        LVector<unsigned char> rest;
        EXPECT_EQ(ProcessRecvAll(process, socket, rest, 2000), kLProcessDone);
        std::string text(reinterpret_cast<char*>(rest.GetArray()), rest.GetSize());
        // The length 5 is given because the expected text starts with a zero byte; without it the
        // string would end there and be empty.
        EXPECT_EQ(text.substr(text.size() - 5), std::string("\0\1\2\3\4", 5));
        // The peer closed: reading to a character answers 0, not a status.
        char buffer[8];
        EXPECT_EQ(socket.ReadToCharacter(buffer, sizeof buffer, "\n"), 0);
    }
}

TEST_F(LSSLSocketTest, RefusesPeersThatFailVerification) {
    const net_test::Certificates& c = net_test::TestCertificates();
    int oldTLSPort = net_test::FreePort();
    // The server is held to TLS 1.0 and its security level lowered so that it agrees to speak it.
    // Its certificate is the good one, which leaves the protocol version as the reason for the
    // client's refusal.
    PeerProcess oldTLS({"/usr/bin/openssl", "s_server", "-quiet", "-accept",
                        "127.0.0.1:" + std::to_string(oldTLSPort), "-cert", c.server, "-key", c.key,
                        "-tls1", "-cipher", "DEFAULT@SECLEVEL=0"},
                       oldTLSPort);
    ASSERT_TRUE(oldTLS.IsRunning());
    struct Case {
        const char* name;
        std::string certificate;
        const char* peer;
    } cases[] = {
        {"wrong host", c.wrongHost, "localhost"},
        {"name not in the certificate", c.server, "127.0.0.2"},
        {"expired", c.expired, "localhost"},
        {"unknown CA", c.unknownCA, "localhost"},
    };
    for (const Case& k : cases) {
        // The certificate is fixed when a server starts, so each case gets a server of its own.
        std::unique_ptr<PeerProcess> server(net_test::StartHTTPServer(k.certificate));
        ASSERT_TRUE(server->IsRunning()) << k.name;
        LProcessInterfaceVoid process;
        LSSLSocketTCP socket;
        EXPECT_EQ(ConnectTLS(process, socket, k.peer, server->Port()), kLProcessFailed) << k.name;
        EXPECT_FALSE(socket.IsSessionConnected()) << k.name;
    }
    LProcessInterfaceVoid process;
    LSSLSocketTCP socket;
    EXPECT_EQ(ConnectTLS(process, socket, "localhost", oldTLSPort), kLProcessFailed) << "TLS 1.0";
}

TEST_F(LSSLSocketTest, HandshakeIsBoundedAndStops) {
    PeerProcess silent({"/usr/bin/python3", net_test::PeerScript("http_server.py"), "--silent"});
    ASSERT_TRUE(silent.IsRunning());
    LProcessInterfaceVoid process;
    LSSLSocketTCP socket;
    auto start = Clock::now();
    EXPECT_EQ(ConnectTLS(process, socket, "localhost", silent.Port(), 500), kLProcessFailed);
    // The lower bound shows that the time-out was really waited for and the failure was not an
    // immediate refusal; 450 instead of 500 leaves room for timer rounding.
    EXPECT_GE(ElapsedMs(start), 450);
    EXPECT_EQ(socket.GetBytesReady(), 0u) << "not connected yet";

    // The peer never speaks and the handshake has no time-out: returning at all is the
    // stop's doing.
    StopAfterProcess stopping(150);
    // The same socket object is used again, so this also covers connecting anew after a failed
    // handshake.
    EXPECT_EQ(ConnectTLS(stopping, socket, "localhost", silent.Port()), kLProcessStopped);
    EXPECT_FALSE(socket.IsSessionConnected());
}

TEST_F(LSSLSocketTest, SessionLifecycle) {
    LSSLSocketTCP closed;
    // A socket without a connection gets no session, and the failed attempt leaves none behind.
    EXPECT_FALSE(closed.InitSSL());
    EXPECT_FALSE(closed.HasSession());

    std::unique_ptr<PeerProcess> server(
        net_test::StartHTTPServer(net_test::TestCertificates().server));
    LProcessInterfaceVoid process;
    LSSLSocketTCP socket;
    // The name carries a port that differs from the real one: the connection goes to the address's
    // port, and ":1234" is cut from the stored peer name.
    ASSERT_EQ(ProcessConnect(
                  process, socket, "localhost:1234",
                  LIPAddressWithPort(INADDR_LOOPBACK, static_cast<uint16_t>(server->Port())), 2000),
              kLProcessDone);
    EXPECT_STREQ(socket.GetPeerName(), "localhost");
    // With no time at all the handshake fails, yet the session made for it stays, which is why the
    // next InitSSL is refused.
    EXPECT_EQ(socket.ConvertSocketToSSLTimeOut(process, 0), kLProcessFailed);
    EXPECT_TRUE(socket.HasSession());
    EXPECT_FALSE(socket.InitSSL()) << "a second session";
    socket.CloseSocketAndContext();
    EXPECT_EQ(socket.GetDescriptor(), -1);
    EXPECT_STREQ(socket.GetPeerName(), "");
    EXPECT_FALSE(socket.HasSession());
}

} // namespace

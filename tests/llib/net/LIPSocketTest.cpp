/*
 * Tests connecting, line and byte transfer, time-outs and stops over real loopback sockets. The
 * fixture holds both ends of one connection: the tests write or close the server end with plain
 * system calls and read the client end through the Process functions. Those functions report done,
 * failed or stopped, and a time-out counts as failed. The listener tests run a worker thread that
 * echoes lines, and watch it through atomic counters.
 */
#include "llib/net/LIPSocket.h"
#include "llib/net/LTCPListener.h"

#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using net_test::ElapsedMs;
using net_test::StopAfterProcess;

namespace {

using Clock = std::chrono::steady_clock;

// INADDR_LOOPBACK goes in as it is, in host byte order, unlike the raw sockaddr_in below, which
// needs htonl.
LIPAddressWithPort Loopback(int port) {
    return LIPAddressWithPort(INADDR_LOOPBACK, static_cast<uint16_t>(port));
}

// A listening socket on 127.0.0.1 with a given backlog.
struct Listener {
    explicit Listener(int backlog = 8) {
        descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(descriptor, backlog);
        // The address was bound with port 0, so the system chose a free port; it can only be
        // learned by asking for the bound name afterwards.
        getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { close(descriptor); }
    int descriptor;
    int port;
};

// A connected client socket and the server's end of it.
class LIPSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        LProcessInterfaceVoid process;
        // The connect can finish before accept is called, because the system completes it into the
        // listener's queue. That lets one thread play both ends.
        ASSERT_EQ(ProcessConnect(process, m_client, Loopback(m_listener.port), 2000),
                  kLProcessDone);
        m_server = accept(m_listener.descriptor, nullptr, nullptr);
        ASSERT_GE(m_server, 0);
    }
    void TearDown() override { ClosePeer(); }

    void Send(const std::string& bytes) {
        ASSERT_EQ(send(m_server, bytes.data(), bytes.size(), 0),
                  static_cast<ssize_t>(bytes.size()));
    }
    void ClosePeer() {
        if (m_server >= 0)
            close(m_server);
        // The descriptor is forgotten once closed, so TearDown after an explicit ClosePeer does
        // not close a number the system may have given out again.
        m_server = -1;
    }
    // Reads one line from the client end with a 1000 ms time-out and returns the result together
    // with the text, so a test can compare both at once.
    std::pair<LProcessResult, std::string> Line(size_t limit = kLRecvLineNoLimit) {
        LProcessInterfaceVoid process;
        LStringLongTemplate<char> text;
        LStringLongTemplateWriter<char> writer(text);
        LProcessResult result = ProcessRecvLineToWriter(process, m_client, writer, 1000, limit);
        return {result, text.c_str()};
    }

    Listener m_listener;
    LIPSocketTCP m_client;
    int m_server = -1;
};

TEST_F(LIPSocketTest, LinesFromAPeer) {
    std::string hundred(100, 'h');
    // Three pieces go out in one send, so reading one line must leave the bytes after it for the
    // next call. Both CR LF and a lone LF end a line, and neither appears in the text.
    Send("abc\r\n" + hundred + "\nend");
    EXPECT_EQ(Line(), std::make_pair(kLProcessDone, std::string("abc")));
    EXPECT_EQ(Line(), std::make_pair(kLProcessDone, hundred));
    ClosePeer();
    // The peer's close ends a last line without its line end; then nothing comes.
    EXPECT_EQ(Line(), std::make_pair(kLProcessDone, std::string("end")));
    EXPECT_EQ(Line().first, kLProcessFailed);
}

TEST_F(LIPSocketTest, OverlongLinesFailOrAreCut) {
    // The first line exceeds the limit of 4096 and fails. The 300 characters at the end are within
    // it, so there only the writer's size matters.
    Send(std::string(5000, 'x') + "\nshort\n" + std::string(300, 'y') + "\n");
    EXPECT_EQ(Line(4096).first, kLProcessFailed);
    // The rest of the long line, then the next one.
    while (Line().second != "short") {
    }
    char buffer[16];
    // The writer gets 15 of the 16 bytes, since the terminating null needs the last. Running out
    // of room in a fixed writer is no failure: the read is done and WasCut tells of the loss.
    LFixedLengthStringWriterTemplate<char> writer(buffer, sizeof buffer - 1);
    LProcessInterfaceVoid process;
    EXPECT_EQ(ProcessRecvLineToWriter(process, m_client, writer, 1000, 4096), kLProcessDone);
    EXPECT_TRUE(writer.WasCut());
    EXPECT_EQ(std::string(buffer), std::string(15, 'y'));
}

TEST_F(LIPSocketTest, ReceiveToCharacterLeavesTheRest) {
    Send("ab\ncd");
    LProcessInterfaceVoid process;
    char buffer[16];
    // Starting at 99 shows that a request for no bytes really sets the count to 0 instead of
    // leaving it alone.
    size_t received = 99;
    EXPECT_EQ(ProcessRecvReady(process, m_client, buffer, 0, received, 1000), kLProcessDone);
    EXPECT_EQ(received, 0u);
    ASSERT_EQ(
        ProcessRecvToCharacter(process, m_client, buffer, sizeof buffer, received, "\n", 1000),
        kLProcessDone);
    // Unlike the line reader, this call keeps the end character in the buffer. It must not take
    // the bytes behind it, which the next read expects.
    EXPECT_EQ(std::string(buffer, received), "ab\n");
    ASSERT_EQ(ProcessRecvBytes(process, m_client, buffer, 2, received, 1000), kLProcessDone);
    EXPECT_EQ(std::string(buffer, received), "cd");
}

TEST_F(LIPSocketTest, ShortBodyKeepsWhatArrived) {
    Send("12345");
    ClosePeer();
    LProcessInterfaceVoid process;
    char buffer[10];
    size_t received = 0;
    // Ten bytes are wanted and five come before the close. The result is a failure, but the count
    // still tells how much of the buffer is filled.
    EXPECT_EQ(ProcessRecvBytes(process, m_client, buffer, sizeof buffer, received, 1000),
              kLProcessFailed);
    EXPECT_EQ(received, 5u);
}

TEST_F(LIPSocketTest, ReceiveTimesOutAndStopsPromptly) {
    LProcessInterfaceVoid quiet;
    char buffer[4];
    size_t received = 0;
    auto start = Clock::now();
    EXPECT_EQ(ProcessRecvReady(quiet, m_client, buffer, sizeof buffer, received, 400),
              kLProcessFailed);
    // The bound lies 50 ms under the time-out, so small timer differences do not fail the test.
    EXPECT_GE(ElapsedMs(start), 350);

    // The peer stays quiet and the wait has no end: returning at all is the stop's doing.
    StopAfterProcess stopping(100);
    EXPECT_EQ(ProcessRecvReady(stopping, m_client, buffer, sizeof buffer, received, kLWaitForever),
              kLProcessStopped);
}

TEST_F(LIPSocketTest, SendsMoreThanTheBuffersHold) {
    // 8 MiB is meant to exceed what the socket buffers take, so the send has to wait for room and
    // go on in parts. Neighbouring bytes differ by 7 and the pattern repeats after 256 bytes, so
    // most lost or shifted pieces show up.
    std::string data(8 << 20, 0);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    std::string got;
    // The reader must run beside the send: with nobody emptying the buffers, the send would wait
    // for room until its time-out.
    std::thread reader([&] {
        char buffer[65536];
        ssize_t n;
        while (got.size() < data.size() && (n = recv(m_server, buffer, sizeof buffer, 0)) > 0)
            got.append(buffer, static_cast<size_t>(n));
    });
    LProcessInterfaceVoid process;
    EXPECT_EQ(ProcessSend(process, m_client, data.data(), data.size(), 5000), kLProcessDone);
    // Only after the join may this thread read what the reader gathered.
    reader.join();
    // A plain comparison keeps 8 MiB of bytes out of the failure message.
    EXPECT_TRUE(got == data);
}

TEST(LIPSocketConnectTest, RefusedAndUnresolved) {
    LProcessInterfaceVoid process;
    LIPSocketTCP socket;
    // Nothing listens on a free port, so the system refuses the connection. The default address
    // and the empty address list after it must fail as well, and the same socket object serves all
    // three attempts.
    EXPECT_EQ(ProcessConnect(process, socket, Loopback(net_test::FreePort()), 1000),
              kLProcessFailed);
    EXPECT_EQ(socket.GetDescriptor(), -1);
    EXPECT_EQ(ProcessConnect(process, socket, LIPAddressWithPort(), 1000), kLProcessFailed);
    LIPAddressMultiHomedWithPort none;
    EXPECT_EQ(ProcessConnect(process, socket, none, 1000), kLProcessFailed);
}

// A listener whose queue is full drops further connection attempts, so they stay in
// progress: a connect that never answers, on loopback.
TEST(LIPSocketConnectTest, UnansweredConnectTimesOutOrStops) {
    Listener full(0);
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        // The fillers are non-blocking, because the later ones would otherwise hang in connect
        // themselves. They stay open until the end to keep the queue full.
        int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in target = Loopback(full.port).GetSocketAddress();
        connect(s, reinterpret_cast<sockaddr*>(&target), sizeof target);
        fillers.push_back(s);
    }
    // Gives the system time to settle the fillers before the connect under test begins.
    usleep(50000);
    LIPSocketTCP socket;
    LProcessInterfaceVoid process;
    auto start = Clock::now();
    EXPECT_EQ(ProcessConnect(process, socket, Loopback(full.port), 600), kLProcessFailed);
    EXPECT_GE(ElapsedMs(start), 550);
    // A failed connect leaves no descriptor behind, so the same object can be used for the next
    // attempt.
    EXPECT_EQ(socket.GetDescriptor(), -1);

    // Without a time-out only the system giving up (minutes) would fail it: stopped tells
    // the stop ended the wait.
    StopAfterProcess stopping(100);
    EXPECT_EQ(ProcessConnect(stopping, socket, Loopback(full.port), kLWaitForever),
              kLProcessStopped);
    EXPECT_EQ(socket.GetDescriptor(), -1);
    for (int s : fillers)
        close(s);
}

TEST(LIPSocketUDPTest, WaitForPacket) {
    int a = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(a, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(a, reinterpret_cast<sockaddr*>(&address), &length);
    LProcessInterfaceVoid process;
    auto start = Clock::now();
    EXPECT_EQ(ProcessWaitForPacket(process, LIPSocketUDPRef(a), 300), kLProcessFailed);
    EXPECT_GE(ElapsedMs(start), 250);
    // After getsockname the address holds the socket's own port, so the socket sends this packet
    // to itself. The wait before it had nothing to receive and ran into its time-out.
    sendto(a, "x", 1, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    EXPECT_EQ(ProcessWaitForPacket(process, LIPSocketUDPRef(a), 300), kLProcessDone);
    close(a);
}

class EchoListener : public LTCPListener {
public:
    using LTCPListener::LTCPListener;
    // The worker calls the overrides and counters of this class, so it has to end before they are
    // destroyed; the base class destructor would be too late.
    ~EchoListener() override { StopThreadNow(); }

    std::atomic<int> conflicts{0};
    std::atomic<int> listening{0};
    std::atomic<int> served{0};

protected:
    void NewConnection(LIPSocketTCP& socket) override {
        char line[64];
        size_t received = 0;
        // The listener passes itself as the process, so stopping its thread also ends a wait on a
        // client. The connection is counted whether or not the echo worked.
        if (ProcessRecvToCharacter(*this, socket, line, sizeof line, received, "\n", 2000) ==
            kLProcessDone)
            ProcessSend(*this, socket, line, received, 2000);
        ++served;
    }
    void BindConflict() override { ++conflicts; }
    void Listening() override { ++listening; }
    // The wait to rebind made endless, so that only a stop ends it.
    LProcessResult ProcessWait(unsigned timeoutMs) override {
        return LTCPListener::ProcessWait(timeoutMs == kRebindWaitMs ? kLWaitForever : timeoutMs);
    }
};

// Polls until done, for a minute at most.
bool WaitUntil(const std::function<bool()>& done) {
    // The condition is tested before the first sleep, so one that already holds returns at once.
    for (auto start = Clock::now(); !done();) {
        if (ElapsedMs(start) > 60000)
            return false;
        usleep(10000);
    }
    return true;
}

TEST(LTCPListenerTest, ServesConnectionsAndStopsAtOnce) {
    int port = net_test::FreePort();
    EchoListener listener(static_cast<uint16_t>(port));
    listener.Start(kLThreadPriorityNormal);
    // Connecting before the listener is ready would be refused, so the test waits for its report
    // first.
    ASSERT_TRUE(WaitUntil([&] { return listener.listening > 0; })) << "listening";
    ASSERT_EQ(listener.listening, 1);
    for (int i = 0; i < 2; ++i) {
        LIPSocketTCP client;
        LProcessInterfaceVoid process;
        ASSERT_EQ(ProcessConnect(process, client, Loopback(port), 2000), kLProcessDone);
        ASSERT_EQ(ProcessSend(process, client, "ping\n", 5, 2000), kLProcessDone);
        char reply[8];
        size_t received = 0;
        ASSERT_EQ(ProcessRecvBytes(process, client, reply, 5, received, 2000), kLProcessDone);
        EXPECT_EQ(std::string(reply, 5), "ping\n");
    }
    // The listener counts a connection after its reply has gone out.
    EXPECT_TRUE(WaitUntil([&] { return listener.served >= 2; })) << "two served";
    EXPECT_EQ(listener.served, 2);

    // A second listener on the same port reports the conflict and waits to rebind; a
    // stop ends both: the waits to rebind and for a connection have no end here.
    EchoListener second(static_cast<uint16_t>(port));
    second.Start(kLThreadPriorityNormal);
    EXPECT_TRUE(WaitUntil([&] { return second.conflicts > 0; })) << "the conflict";
    // One conflict is exact: the endless wait after the first attempt allows no second.
    EXPECT_EQ(second.conflicts, 1);
    second.StopThreadNow();
    listener.StopThreadNow();
}

} // namespace

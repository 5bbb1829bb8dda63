/*
 * Checks the receiving of text lines over a real local socket pair. Send writes bytes to one end;
 * ReceiveLine wraps the other end in a SocketSource and lets ProcessRecvLineToWriter collect one
 * line into a string. The cases differ in where line ends fall relative to the receiver's pieces,
 * in the timing of the bytes and in how the connection ends. Each call starts with a new source
 * and writer, so bytes of a later line must still be waiting in the socket.
 */
#include "llib/gen/LProcessRecvLine.h"

#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The receive of a connected socket, on one end of a real socket pair: wait, peek, take
// up to the first stop character.
class SocketSource : public LRecvToCharacterSource {
public:
    explicit SocketSource(int descriptor) : m_descriptor(descriptor) {}

    // Sets received to 0 first, so the failing paths report no bytes. The stop request is tested
    // before the wait, which leaves waiting data untouched.
    LProcessResult ProcessRecvToCharacter(LProcessInterface& process, char* buffer, size_t size,
                                          size_t& received, const char* stopCharacters,
                                          unsigned timeoutMs) override {
        received = 0;
        if (process.IsToStop())
            return kLProcessStopped;
        pollfd wait{m_descriptor, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(timeoutMs)) <= 0)
            return kLProcessFailed;
        // Peeking copies the bytes without removing them, so the stop character can be found
        // before deciding how many to take. Zero means that the peer has closed and its data is
        // used up.
        ssize_t waiting = recv(m_descriptor, buffer, size, MSG_PEEK);
        if (waiting <= 0)
            return kLProcessFailed;
        size_t take = static_cast<size_t>(waiting);
        // Shortening take also ends the loop. Zero bytes are excluded because strchr would match
        // them with the terminator of stopCharacters.
        for (size_t i = 0; i < take; ++i)
            if (buffer[i] && strchr(stopCharacters, buffer[i]))
                take = i + 1;
        // Removes just the chosen part. With LF as the stop character and "hello\r\nworld\n"
        // waiting, this takes 7 bytes and leaves "world\n" for the next call.
        ssize_t n = recv(m_descriptor, buffer, take, 0);
        if (n <= 0)
            return kLProcessFailed;
        received = static_cast<size_t>(n);
        return kLProcessDone;
    }

private:
    int m_descriptor;
};

class StoppedProcess : public LProcessInterfaceVoid {
public:
    bool IsToStop() override { return true; }
};

using Received = std::vector<std::pair<LProcessResult, std::string>>;

class LProcessRecvLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, m_ends), 0); }
    void TearDown() override {
        close(m_ends[0]);
        if (m_ends[1] >= 0)
            close(m_ends[1]);
    }

    void Send(const std::string& bytes) {
        ASSERT_EQ(write(m_ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Bytes already sent can still be read after the close. The -1 keeps TearDown from closing the
    // descriptor a second time.
    void ClosePeer() {
        close(m_ends[1]);
        m_ends[1] = -1;
    }

    std::pair<LProcessResult, std::string> ReceiveLine(LProcessInterface& process,
                                                       unsigned timeoutMs = 1000) {
        SocketSource source(m_ends[0]);
        LStringLongTemplate<char> line;
        LStringLongTemplateWriter<char> writer(line);
        LProcessResult result = ProcessRecvLineToWriter(process, source, writer, timeoutMs);
        return {result, line.c_str()};
    }

    // Every line until the receive fails.
    Received ReceiveAll() {
        LProcessInterfaceVoid process;
        Received received;
        // The failed receive is stored as well, so a result ends with one failure. Without
        // ClosePeer, that failure would come only after the time-out.
        do
            received.push_back(ReceiveLine(process));
        while (received.back().first == kLProcessDone);
        return received;
    }

    int m_ends[2] = {-1, -1};
};

TEST_F(LProcessRecvLineTest, LinesFromThePeer) {
    // 47 letters and a CR fill a 48-byte piece exactly, so the receiver must wait for the next
    // piece to learn whether the CR belongs to the line end. 200 letters span several pieces: 4 *
    // 48 = 192, with 8 letters and the LF left over.
    std::string a47(47, 'a');
    std::string q200(200, 'q');
    struct Case {
        std::string bytes;
        Received lines; // each then kLProcessDone; a last failure follows
    };
    const Case cases[] = {
        {"hello\r\nworld\n", {{kLProcessDone, "hello"}, {kLProcessDone, "world"}}},
        // CR LF split by the 48-byte piece.
        {a47 + "\r\nb\r\n", {{kLProcessDone, a47}, {kLProcessDone, "b"}}},
        // A CR not before the LF is part of the line, wherever the piece ends.
        {a47 + "\rb\n", {{kLProcessDone, a47 + "\rb"}}},
        {"a\rb\r\n", {{kLProcessDone, "a\rb"}}},
        {q200 + "\n", {{kLProcessDone, q200}}},
        {"\r\n\n", {{kLProcessDone, ""}, {kLProcessDone, ""}}},
        // The part of a line received before the peer closed counts as a line.
        {"one\npartial", {{kLProcessDone, "one"}, {kLProcessDone, "partial"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // ClosePeer has ended the previous connection, so each case swaps it for a new pair.
        // gtest's own TearDown then closes the last one.
        TearDown();
        SetUp();
        Send(c.bytes);
        ClosePeer();
        Received expected = c.lines;
        expected.push_back({kLProcessFailed, ""});
        EXPECT_EQ(ReceiveAll(), expected) << c.bytes;
    }
}

TEST_F(LProcessRecvLineTest, LineSentInPiecesOverTime) {
    // The second piece ends one line and begins the next, so "cd" must not be lost with the first
    // line. The pauses of 30 ms stay far below the 1000 ms time-out.
    std::thread peer([this] {
        for (const char* piece : {"ab\r", "\ncd", "\r", "\n"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Send(piece);
        }
    });
    LProcessInterfaceVoid process;
    Received received;
    received.push_back(ReceiveLine(process));
    received.push_back(ReceiveLine(process));
    // The thread uses the fixture and must be joined before it is destroyed, or the program would
    // terminate.
    peer.join();
    EXPECT_EQ(received, (Received{{kLProcessDone, "ab"}, {kLProcessDone, "cd"}}));
}

TEST_F(LProcessRecvLineTest, StopAndTimeOut) {
    Send("waiting\n");
    StoppedProcess stopped;
    EXPECT_EQ(ReceiveLine(stopped), std::make_pair(kLProcessStopped, std::string()));

    LProcessInterfaceVoid process;
    // The stopped receive took nothing, so the line is still complete.
    EXPECT_EQ(ReceiveLine(process), std::make_pair(kLProcessDone, std::string("waiting")));
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReceiveLine(process, 50), std::make_pair(kLProcessFailed, std::string()));
    // Allows the wait to measure slightly less than the 50 ms asked for.
    EXPECT_GE(tallion_test::MillisecondsSince(start), 45);
}

} // namespace

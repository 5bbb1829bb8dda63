// The server's composing gate: scripts take turns, their answers leave after the slot, a
// client that does not read holds no slot, and a stop ends the waits.
#include "llib/web/LWebPage.h"
#include "llib/web/LWebletForm.h"
#include "llib/web/LWebletScripts.h"
#include "tests/llib/web/WebServerFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace web_test {
namespace {

// The answer of "sized": size bytes of a pattern that shows any byte lost or moved.
std::string Pattern(size_t size) {
    std::string text(size, 0);
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 997) % 26);
    return text;
}

// size bytes in writes of 1,000, with a Content-Length or (chunked=1) in chunks; with
// shared=1 its second and third quarters are written as two shared texts.
void SizedScript(LWebletForm& form) {
    const size_t size = strtoull(form.GetParm("size"), nullptr, 10);
    if (form.GetParm("chunked")[0] == '1')
        WLWriteAnswerHead(form, "200 OK", "text/plain");
    else
        wfprintf(form, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n", size);
    const std::string text = Pattern(size);
    const bool shared = form.GetParm("shared")[0] == '1';
    for (size_t at = 0; at < size;) {
        if (shared && at == size / 4) {
            for (size_t end : {size / 2, size / 4 * 3}) {
                form.WriteShared(std::make_shared<const std::string>(text, at, end - at));
                at = end;
            }
            continue;
        }
        const size_t end = std::min({at + 1000, size, shared && at < size / 4 ? size / 4 : size});
        form.Write(text.data() + at, end - at);
        at = end;
    }
}

class ComposingTest : public WebServerTest {
protected:
    void SetUp() override {
        WebServerTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] { LWebletInstallScript("sized", SizedScript, false); });
    }
};

// With one slot: a client that does not read its answer, kept (3 MB) or beyond what is
// kept (5 MB), does not keep the next request from being answered, and once it reads,
// the answer is whole, with its length or in chunks.
TEST_F(ComposingTest, UnreadAnswerHoldsNoSlot) {
    Start([](LWebletServerSettings& s) { s.limits.composingSlots = 1; });
    struct Case {
        size_t size;
        bool chunked;
    };
    const size_t kept = 3 << 20, streamed = LWebletForm::kMaxKeptBytes + (1 << 20);
    for (const Case& c :
         {Case{kept, false}, Case{kept, true}, Case{streamed, false}, Case{streamed, true}}) {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " chunked" : ""));
        RawClient reader;
        ASSERT_TRUE(reader.Connect(m_port));
        ASSERT_TRUE(reader.Send(
            Get("/sized?size=" + std::to_string(c.size) + (c.chunked ? "&chunked=1" : ""))));
        // Its answer waits in the sockets' buffers as far as they take it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Answered while the reader still reads nothing: a slot held for its answer would
        // come free only by giving that answer up, which the reader would see below.
        RawClient next;
        ASSERT_TRUE(next.Connect(m_port));
        ASSERT_TRUE(next.Send(Get("/echo?a=next")));
        EXPECT_EQ(next.Read(kHangMs).status, 200);
        const Response r = reader.Read(kHangMs);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.Header("transfer-encoding"), c.chunked ? "chunked" : "");
        EXPECT_EQ(r.body.size(), c.size);
        EXPECT_TRUE(r.body == Pattern(c.size));
    }
}

// Shared texts of an answer leave in their places, with its length or in chunks, whether the
// answer is kept until its end or grows past what is kept and streams.
TEST_F(ComposingTest, SharedTextsLeaveInTheirPlaces) {
    Start([](LWebletServerSettings& s) { s.limits.composingSlots = 1; });
    for (const size_t size : {size_t{300000}, LWebletForm::kMaxKeptBytes * 2})
        for (const bool chunked : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (chunked ? " chunked" : ""));
            const Response r = Exchange(m_port, Get("/sized?shared=1&size=" + std::to_string(size) +
                                                    (chunked ? "&chunked=1" : "")));
            ASSERT_EQ(r.status, 200);
            EXPECT_EQ(r.Header("transfer-encoding"), chunked ? "chunked" : "");
            EXPECT_EQ(r.body.size(), size);
            EXPECT_TRUE(r.body == Pattern(size));
        }
}

// Requests waiting for the slot that a script holds (one that does not look at stop
// requests) end at once when the server stops, none of them answered by its script.
TEST_F(ComposingTest, StopEndsTheWaitingRequests) {
    Start([](LWebletServerSettings& s) {
        s.limits.composingSlots = 1;
        s.limits.stopTimeoutMs = 300;
    });
    Counters().blockingEnded.Reset();
    const int blockingRuns = Counters().blockingRuns;
    RawClient blocked;
    ASSERT_TRUE(blocked.Connect(m_port));
    ASSERT_TRUE(blocked.Send(Get("/blocking")));
    ASSERT_TRUE(WaitUntil([&] { return Counters().blockingRuns != blockingRuns; }))
        << "the blocking script";
    ASSERT_EQ(Counters().blockingRuns, blockingRuns + 1);
    const int echoRuns = Counters().echoRuns;
    std::vector<RawClient> waiting(3);
    for (RawClient& client : waiting) {
        ASSERT_TRUE(client.Connect(m_port));
        ASSERT_TRUE(client.Send(Get("/echo")));
    }
    ASSERT_TRUE(WaitUntil([&] { return m_server.GetConnectionCount() >= 4; }))
        << "four connections";
    // Time to reach the gate.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The blocking script is left behind; the waiting ones are not: closed unanswered
    // while the script still holds the slot.
    EXPECT_FALSE(m_server.StopServer());
    for (RawClient& client : waiting) {
        EXPECT_TRUE(client.WaitClosed(kHangMs));
        EXPECT_EQ(client.Unread(), "");
    }
    EXPECT_EQ(Counters().echoRuns, echoRuns);
    Counters().releaseBlocking.Set();
    EXPECT_TRUE(Counters().blockingEnded.WaitSignal(kHangMs)) << "the blocking script's end";
    Counters().releaseBlocking.Reset();
}

} // namespace
} // namespace web_test

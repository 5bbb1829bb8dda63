/*
 * Reads a block from each admitted connection on a thread of its own and runs the handler for it
 * on the main loop. NewConnection moves the descriptor into an LPipeConnectionThread, which reads
 * the block and calls deliver, which posts it. The posted call reaches the handler through a weak
 * pointer to Delivery, so the main loop never keeps the handler alive by itself. StopAll ends all
 * of this, and the destructor calls it.
 */
#include "llib/unix/LPipeListenerWithThreads.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LMainLoop.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kConnectionThreadPriority = 20;

using Clock = std::chrono::steady_clock;

} // namespace

// Shared with the queued deliveries, so that a block posted before the listener stopped
// is dropped rather than handed to a gone window.
struct LPipeListenerWithThreads::Delivery {
    explicit Delivery(BlockHandler handler) : handler(std::move(handler)) {}
    BlockHandler handler;
    // Cleared by StopAll and read on the main thread just before the handler is called; atomic
    // because the two may run on different threads.
    std::atomic<bool> bOpen{true};
};

namespace {

// Owns the connection's descriptor from construction on, so deleting the object closes the
// connection whether or not the thread ever ran.
class LPipeConnectionThread : public LDetachedThread {
public:
    LPipeConnectionThread(int descriptor, size_t blockSize, unsigned timeoutMs,
                          std::function<void(std::vector<char>&&)> deliver,
                          LPipeListenerWithThreads::PayloadLength payloadLength, size_t maxPayload)
        : m_descriptor(descriptor), m_blockSize(blockSize), m_timeoutMs(timeoutMs),
          m_deliver(std::move(deliver)), m_payloadLength(std::move(payloadLength)),
          m_maxPayload(maxPayload) {}
    ~LPipeConnectionThread() override {
        // The thread must have ended before the descriptor is closed, or ReadWhole could go on
        // polling a number that the system has given to another file.
        StopThreadNow();
        close(m_descriptor);
    }

protected:
    void ThreadFunction() override {
        // One deadline covers both reads: with a time-out of 1000 ms and a header that took 700,
        // the payload has 300 left.
        const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
        std::vector<char> block(m_blockSize);
        if (!ReadWhole(block, 0, deadline))
            return;
        if (m_payloadLength) {
            const size_t payload = m_payloadLength(block);
            // Tested before the resize, so an announced length over the maximum allocates nothing.
            if (payload > m_maxPayload) {
                LOGWARNF("パイプのメッセージが大きすぎるため閉じました。");
                return;
            }
            block.resize(m_blockSize + payload);
            if (!ReadWhole(block, m_blockSize, deadline))
                return;
        }
        m_deliver(std::move(block));
    }

private:
    // Fills the block from byte have on.
    bool ReadWhole(std::vector<char>& block, size_t have, Clock::time_point deadline) {
        while (have < block.size()) {
            // Worked out anew on each pass, so a peer that sends single bytes cannot stretch the
            // deadline. The cast drops fractions: with 0.6 ms left the count is 0 and the read
            // ends.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd entries[2] = {{m_descriptor, POLLIN, 0},
                                 {m_stop.GetReadDescriptor(), POLLIN, 0}};
            int ready = poll(entries, 2, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || entries[1].revents)
                return false;
            // Timed out; the next pass finds no time left and answers false.
            if (ready == 0)
                continue;
            ssize_t got = read(m_descriptor, block.data() + have, block.size() - have);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // 0 means that the peer closed its end before the block was whole.
            if (got <= 0)
                return false;
            have += static_cast<size_t>(got);
        }
        return true;
    }

    int m_descriptor;
    size_t m_blockSize;
    unsigned m_timeoutMs;
    std::function<void(std::vector<char>&&)> m_deliver;
    LPipeListenerWithThreads::PayloadLength m_payloadLength;
    size_t m_maxPayload;
};

} // namespace

LPipeListenerWithThreads::LPipeListenerWithThreads(size_t blockSize, unsigned readTimeoutMs,
                                                   size_t maxConnections, BlockHandler handler)
    : m_blockSize(blockSize), m_readTimeoutMs(readTimeoutMs), m_maxConnections(maxConnections),
      m_pDelivery(std::make_shared<Delivery>(std::move(handler))) {}

LPipeListenerWithThreads::LPipeListenerWithThreads(size_t blockSize, unsigned readTimeoutMs,
                                                   size_t maxConnections, BlockHandler handler,
                                                   PayloadLength payloadLength, size_t maxPayload)
    : LPipeListenerWithThreads(blockSize, readTimeoutMs, maxConnections, std::move(handler)) {
    m_payloadLength = std::move(payloadLength);
    m_maxPayload = maxPayload;
}

LPipeListenerWithThreads::~LPipeListenerWithThreads() {
    StopAll();
}

// The order matters. Deliveries are shut off first, so queued blocks are dropped. The listener
// thread is stopped before the last call, so that no NewConnection can add a thread after it.
void LPipeListenerWithThreads::StopAll() {
    m_pDelivery->bOpen = false;
    m_connections.StopThreadsSoon();
    StopThreadNow();
    m_connections.StopThreadsNow();
}

void LPipeListenerWithThreads::NewConnection(LServerPipe& pipe) {
    if (m_connections.GetCount() >= m_maxConnections) {
        LOGWARNF("パイプの接続が多すぎるため閉じました: %s", GetSocketPath());
        // The pipe was not released, so the listener closes the connection.
        return;
    }
    std::weak_ptr<Delivery> weak = m_pDelivery;
    auto deliver = [weak](std::vector<char>&& block) {
        // Behind a shared pointer, copies of the posted function share the block's bytes instead
        // of copying them.
        auto shared = std::make_shared<std::vector<char>>(std::move(block));
        LMainLoopPost([weak, shared] {
            auto delivery = weak.lock();
            if (delivery && delivery->bOpen)
                delivery->handler(*shared);
        });
    };
    auto* thread = new LPipeConnectionThread(pipe.GetDescriptor(), m_blockSize, m_readTimeoutMs,
                                             deliver, m_payloadLength, m_maxPayload);
    // The thread object closes the descriptor from here on; without the release it would be closed
    // twice.
    pipe.Release();
    // A thread that did not start has nobody else to delete it, and its destructor closes the
    // connection.
    if (thread->StartDetached(m_connections, kConnectionThreadPriority) != 0)
        delete thread;
}

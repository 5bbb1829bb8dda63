#pragma once
// A pipe listener that reads one fixed-size block from each accepted connection on a
// detached thread of its own and hands every whole block to a handler on the main
// thread. A block may be a header that tells the length of a payload following it: then
// header and payload are read together, within the same time-out, and a payload over
// the maximum drops the connection. A block cut short, a connection silent past the read
// time-out and connections beyond the limit are dropped unread.

#include "llib/gen/LDetachedThread.h"
#include "llib/unix/LPipeListener.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class LPipeListenerWithThreads : public LPipeListener {
public:
    // Runs on the main thread, once per whole block, and only while the listener lives.
    using BlockHandler = std::function<void(std::vector<char>& block)>;
    // The payload length a header announces; the block handed on is header and payload.
    using PayloadLength = std::function<size_t(const std::vector<char>& header)>;

    LPipeListenerWithThreads(size_t blockSize, unsigned readTimeoutMs, size_t maxConnections,
                             BlockHandler handler);
    // Blocks of blockSize header bytes and the payload they announce, at most maxPayload.
    LPipeListenerWithThreads(size_t blockSize, unsigned readTimeoutMs, size_t maxConnections,
                             BlockHandler handler, PayloadLength payloadLength, size_t maxPayload);
    ~LPipeListenerWithThreads() override;

    // Stops accepting, stops the connection threads and waits for all of them; blocks
    // still queued for the main thread are not delivered.
    void StopAll();

protected:
    void NewConnection(LServerPipe& pipe) override;

private:
    struct Delivery;

    size_t m_blockSize;
    unsigned m_readTimeoutMs;
    size_t m_maxConnections;
    PayloadLength m_payloadLength;
    size_t m_maxPayload = 0;
    std::shared_ptr<Delivery> m_pDelivery;
    LDetachedThreadsOwner m_connections;
};

#pragma once
// The service's end of one desktop connection on the service pipe. Its detached thread
// receives each message whole (header and payload within the receive time-out), marks
// it pending and wakes the engine; the engine's main thread acts on it and answers
// (HandlePendingMessages) and only then does the thread read the next one. Sends to the
// client are bounded in time; a client that cannot take them is disconnected.

#include "llib/gen/LDetachedThread.h"
#include "llib/gen/LLockObject.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LSignalObject.h"

#include <atomic>
#include <cstddef>

class LServiceControlConnectionBase;

// The last command the engine handled, for crash reports; 5 when idle.
extern std::atomic<unsigned> gwDebugLastCommand;

// What the connections share with their engine. Lock order: the handling lock before
// the list lock.
class LServiceConnectionEngine {
public:
    virtual ~LServiceConnectionEngine() = default;

    // Main thread: a client's command without an answer that the service accepts
    // (restart of the web server, changed web settings).
    virtual void ClientControl(unsigned command, const void* data, unsigned long length) = 0;
    // Main thread: a client asked the service to stop.
    virtual void ClientStop() = 0;

    // Main thread: handles the pending message of every connection.
    void HandleConnections();
    // Any thread: sends the bytes to every connection, under the list lock.
    void Broadcast(const void* bytes, size_t size);
    size_t GetConnectionCount();

    LLockObject m_mtxHandling;
    LLockObject m_mtxList;
    // Set by a connection thread when a client connected or a message is pending.
    LSignalObject m_soWake;

private:
    friend class LServiceControlConnectionBase;
    LServiceControlConnectionBase* m_pFirstConnection = nullptr;
};

class LServiceControlConnectionBase : public LDetachedThread {
public:
    // Broadcasts give a client this long to take them; answers this long.
    static constexpr unsigned kBroadcastSendMs = 1000;
    static constexpr unsigned kAnswerSendMs = 2000;
    // How long a connection waits for the engine to handle its message.
    static constexpr unsigned kHandledTimeoutMs = 600000;

    // Takes over the descriptor.
    LServiceControlConnectionBase(LServiceConnectionEngine& engine, int descriptor);
    ~LServiceControlConnectionBase() override;

    // Main thread, under the engine's handling lock.
    void HandlePendingMessages();
    // Under the engine's list lock. A client that does not take the bytes in time is
    // disconnected.
    void SendCom(const void* bytes, size_t size, unsigned maxWaitMs = kBroadcastSendMs);

    // The receive time-out, shortened by tests.
    static void SetReceiveTimeoutMs(unsigned timeoutMs);

protected:
    void ThreadFunction() override;

private:
    void Register();
    void Unregister();
    void Answer(uint32_t result, const void* data, uint32_t length);
    void Disconnect();

    LServiceConnectionEngine& m_engine;
    int m_descriptor;
    std::atomic<bool> m_bPending{false};
    std::atomic<bool> m_bDisconnected{false};
    ServiceMessageHeader m_header{};
    ServiceMessagePayload m_payload;
    LSignalObject m_soHandled;
    LServiceControlConnectionBase* m_pNextConnection = nullptr;

    friend class LServiceConnectionEngine;
};

// One connection of the engine type's service.
template <class Engine>
class LServiceControlConnection final : public LServiceControlConnectionBase {
public:
    using LServiceControlConnectionBase::LServiceControlConnectionBase;
};

/*
 * Hands one message at a time from a connection's thread to the thread that calls
 * HandleConnections. The first fills m_header and m_payload, raises m_bPending and sleeps on
 * m_soHandled; the second acts, lowers the flag and signals, so the two buffers change hands
 * without a lock. Joining or leaving the engine's list takes both its locks, so holding either one
 * is enough to walk it. A failed send shuts the socket down, which ends the thread's loop.
 */
#include "llib/web/LServiceControlConnection.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LLogRateLimited.h"
#include "llib/gen/LProductInfo.h"

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

std::atomic<unsigned> gwDebugLastCommand{5};

namespace {

constexpr unsigned kIdleDebugCommand = 5;
constexpr unsigned kRefusedCommandLogSeconds = 60;

std::atomic<unsigned> gReceiveTimeoutMs{kServiceMessageReceiveTimeoutMs};

} // namespace

// The list lock stays free here because Answer takes it. The handling lock alone keeps connections
// from leaving the list during the walk.
void LServiceConnectionEngine::HandleConnections() {
    LLockObjectGuard handling(m_mtxHandling);
    for (auto* connection = m_pFirstConnection; connection;
         connection = connection->m_pNextConnection)
        connection->HandlePendingMessages();
}

// The list lock also keeps a broadcast from mixing with an Answer on the same socket. Waits add
// up: three stalled clients can hold it for about 3 s.
void LServiceConnectionEngine::Broadcast(const void* bytes, size_t size) {
    LLockObjectGuard list(m_mtxList);
    for (auto* connection = m_pFirstConnection; connection;
         connection = connection->m_pNextConnection)
        connection->SendCom(bytes, size);
}

size_t LServiceConnectionEngine::GetConnectionCount() {
    LLockObjectGuard list(m_mtxList);
    size_t count = 0;
    for (auto* connection = m_pFirstConnection; connection;
         connection = connection->m_pNextConnection)
        ++count;
    return count;
}

void LServiceControlConnectionBase::SetReceiveTimeoutMs(unsigned timeoutMs) {
    gReceiveTimeoutMs = timeoutMs;
}

LServiceControlConnectionBase::LServiceControlConnectionBase(LServiceConnectionEngine& engine,
                                                             int descriptor)
    : m_engine(engine), m_descriptor(descriptor) {}

LServiceControlConnectionBase::~LServiceControlConnectionBase() {
    // The thread goes before the descriptor: if that were closed first, its number could be given
    // out again while the thread still waits on it.
    StopThreadNow();
    if (m_descriptor >= 0)
        close(m_descriptor);
}

void LServiceControlConnectionBase::Register() {
    LLockObjectGuard handling(m_engine.m_mtxHandling);
    LLockObjectGuard list(m_engine.m_mtxList);
    m_pNextConnection = m_engine.m_pFirstConnection;
    m_engine.m_pFirstConnection = this;
}

// Waits for a running HandleConnections to finish, so a connection whose thread gave up waiting
// does not leave the list while its message is being handled.
void LServiceControlConnectionBase::Unregister() {
    LLockObjectGuard handling(m_engine.m_mtxHandling);
    LLockObjectGuard list(m_engine.m_mtxList);
    for (auto** link = &m_engine.m_pFirstConnection; *link; link = &(*link)->m_pNextConnection) {
        if (*link == this) {
            *link = m_pNextConnection;
            break;
        }
    }
    m_pNextConnection = nullptr;
}

void LServiceControlConnectionBase::ThreadFunction() {
    // 1.
    Register();
    m_engine.m_soWake.Set();
    const int stop = m_stop.GetReadDescriptor();
    for (;;) {
        // 2.
        if (ServiceMessageWaitReadable(m_descriptor, stop, -1) != ServiceReceiveResult::Ok)
            break;
        // 3.-4. The whole message is read here, so the engine never waits on a client.
        ServiceReceiveResult received =
            ServiceMessageReceive(m_descriptor, m_header, m_payload, stop, gReceiveTimeoutMs);
        if (received != ServiceReceiveResult::Ok) {
            if (received == ServiceReceiveResult::BadMessage)
                LOGWARNF("サービスパイプ: 不正なメッセージを受信したため接続を閉じました。");
            else if (received == ServiceReceiveResult::TimedOut)
                LOGWARNF("サービスパイプ: メッセージが時間内に届かないため接続を閉じました。");
            break;
        }
        // 5.
        m_soHandled.Reset();
        // Raised after the reset: the engine may signal as soon as it sees the flag, and a later
        // reset would wipe that signal and leave the thread waiting ten minutes. The release makes
        // header and payload visible to the engine's acquire.
        m_bPending.store(true, std::memory_order_release);
        m_engine.m_soWake.Set();
        // 6.
        if (ProcessWaitSignal(m_soHandled.GetRef(), kHandledTimeoutMs) != kLProcessDone ||
            m_bDisconnected)
            break;
    }
    // 7.
    Unregister();
}

void LServiceControlConnectionBase::HandlePendingMessages() {
    // 1.
    if (!m_bPending.load(std::memory_order_acquire))
        return;
    // 2.
    const uint32_t command = m_header.command;
    gwDebugLastCommand = command;
    // 3.
    uint16_t kind = m_header.kind;
    const void* data = nullptr;
    if (kind & kServiceKindNoPayload)
        kind = static_cast<uint16_t>(kind & ~kServiceKindNoPayload);
    else if (m_payload.Size())
        data = m_payload.Data();
    // 4.
    switch (kind) {
    case kServiceKindControl:
        // Only what a desktop has reason to send acts; nothing is relayed to the others.
        if (command == kServiceCommandRestartWeb || command == kServiceCommandWebSettingsChanged)
            m_engine.ClientControl(command, data, m_header.length);
        else
            LOGERRORRATELIMITEDF(kRefusedCommandLogSeconds,
                                 "サービスパイプ: 受け付けないコマンドを無視しました (%u)",
                                 command);
        break;
    // A command of this kind gets an answer even when unknown, then with 0, so the client is not
    // left waiting.
    case kServiceKindControlWithResult: {
        uint32_t result = 0;
        if (command == kServiceCommandAlive) {
            result = 1;
        } else if (command == kServiceCommandStopSoon) {
            m_engine.ClientStop();
            result = 1;
        }
        Answer(result, nullptr, 0);
        break;
    }
    case kServiceKindControlWithReturnData:
        if (command == kServiceCommandGetVersion)
            Answer(1, kServiceVersion, static_cast<uint32_t>(strlen(kServiceVersion) + 1));
        else
            Answer(0, nullptr, 0);
        break;
    default:
        break;
    }
    // 5.-6.
    m_payload.Clear();
    gwDebugLastCommand = kIdleDebugCommand;
    // From here on the thread may overwrite header and payload, so nothing below may read them.
    m_bPending.store(false, std::memory_order_release);
    m_soHandled.Set();
}

// Runs before the message is marked handled, while m_header still holds the request whose sequence
// number the reply repeats.
void LServiceControlConnectionBase::Answer(uint32_t result, const void* data, uint32_t length) {
    ServiceMessageHeader header{kServiceMessageMagic, kServiceKindReply, result, data ? length : 0,
                                m_header.sequence};
    LLockObjectGuard list(m_engine.m_mtxList);
    if (!m_bDisconnected &&
        !ServiceMessageSend(m_descriptor, header, data, data ? length : 0, kAnswerSendMs))
        Disconnect();
}

void LServiceControlConnectionBase::SendCom(const void* bytes, size_t size, unsigned maxWaitMs) {
    if (m_bDisconnected)
        return;
    // After a send that stopped partway, the next message would start in the middle of this one,
    // so the client is dropped.
    if (!ServiceMessageSendBytes(m_descriptor, bytes, size, maxWaitMs))
        Disconnect();
}

void LServiceControlConnectionBase::Disconnect() {
    // The descriptor stays open until the thread ends, so that it is never reused under
    // the thread's feet; the thread sees the end of the connection.
    m_bDisconnected = true;
    // The thread may be waiting in either of two places: shutdown ends a wait on the socket, the
    // signal one on the engine. The flag goes up first so that the thread finds it on waking.
    shutdown(m_descriptor, SHUT_RDWR);
    m_soHandled.Set();
}

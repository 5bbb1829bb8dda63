/*
 * Carries commands over the service pipe and matches each answer to its request by sequence
 * number. A request notes the number it awaits, sends, then sleeps on m_soReply; the reader stores
 * the result in the shared fields and wakes it, or DropConnection wakes it with 0. Notifications
 * are queued by the reader and handled later, where two of them also start or stop the service.
 * Where m_mtxSend and m_mtxState are held together, m_mtxSend is locked first. The handle class
 * lends out one shared temporary proxy when the process has no other.
 */
#include "llib/platform/LServiceEngineProxy.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/platform/LServiceControl.h"

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

std::atomic<LServiceEngineProxy*> LServiceEngineProxy::pInstance{nullptr};

namespace {

std::atomic<unsigned> gResultTimeoutMs{LServiceEngineProxy::kResultTimeoutMs};
std::atomic<unsigned> gReturnDataTimeoutMs{LServiceEngineProxy::kReturnDataTimeoutMs};

} // namespace

void LServiceEngineProxy::SetTimeoutsForTest(unsigned resultMs, unsigned returnDataMs) {
    gResultTimeoutMs = resultMs ? resultMs : kResultTimeoutMs;
    gReturnDataTimeoutMs = returnDataMs ? returnDataMs : kReturnDataTimeoutMs;
}

LServiceEngineProxy::LServiceEngineProxy() : m_sender(this), m_pTarget(&m_stub) {
    pInstance = this;
}

LServiceEngineProxy::~LServiceEngineProxy() {
    // A proxy made later may already stand in pInstance, so it is cleared only while it still
    // points here.
    LServiceEngineProxy* self = this;
    pInstance.compare_exchange_strong(self, nullptr);
    m_sender.SetHandler(nullptr);
    Disconnect();
    QueuedNotifyDataHandlerDestroy();
}

bool LServiceEngineProxy::Connect() {
    LNamedPipeRef pipe;
    LNamedPipeRef::_Open(pipe, kLServicePipeName);
    if (pipe.GetDescriptor() < 0)
        return false;
    // m_descriptor changes only with both mutexes held, so either one is enough to read it:
    // Request sends under m_mtxSend, IsConnected looks under m_mtxState.
    std::lock_guard<std::mutex> send(m_mtxSend);
    std::lock_guard<std::mutex> state(m_mtxState);
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = pipe.GetDescriptor();
    return true;
}

void LServiceEngineProxy::DropConnection() {
    std::lock_guard<std::mutex> send(m_mtxSend);
    std::lock_guard<std::mutex> state(m_mtxState);
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
    // A caller waiting for an answer gets none at once.
    if (m_awaited) {
        // Request takes 0 as "the wait was ended" and returns the result stored here without
        // sitting out its time-out.
        m_awaited = 0;
        m_lastResult = 0;
        m_soReply.Set();
    }
}

bool LServiceEngineProxy::IsConnected() {
    std::lock_guard<std::mutex> state(m_mtxState);
    return m_descriptor >= 0;
}

bool LServiceEngineProxy::Start() {
    if (!Connect()) {
        // A reader still retrying after a lost connection ends here, so a failed start leaves no
        // thread reconnecting.
        StopThreadNow();
        return false;
    }
    LThread::Start(kLThreadPriorityService);
    return true;
}

void LServiceEngineProxy::Disconnect() {
    // The reader goes first: still running, it would find the descriptor gone and connect again
    // after kReconnectPauseMs.
    StopThreadNow();
    DropConnection();
}

void LServiceEngineProxy::SetNotifyTarget(LEngineNotifyHandler* target) {
    // Never null, so EvQueuedNotifyData calls it without a check.
    m_pTarget = target ? target : &m_stub;
}

// A kind that waits must not be requested on the reader thread, since that thread delivers the
// answer. A plain control returns 0 whether or not it was sent.
int LServiceEngineProxy::Request(uint16_t kind, unsigned command, const void* data,
                                 unsigned long length, LSizedArray<unsigned char>* out,
                                 unsigned timeoutMs) {
    // With null data, length is a bare value in the header and no payload follows, so the limit
    // does not apply: null with 5 sends 5 in the header and no further bytes.
    if (data && length > kServiceMessageMaxPayload)
        return 0;
    std::lock_guard<std::mutex> request(m_mtxRequest);
    const bool bWaits = kind != kServiceKindControl;
    ServiceMessageHeader header{kServiceMessageMagic,
                                ServiceMessageRequestKind(kind, data, uint32_t(length)), command,
                                uint32_t(length), 0};
    {
        // 1.-3.
        std::lock_guard<std::mutex> state(m_mtxState);
        if (m_descriptor < 0)
            return 0;
        header.sequence = ++m_sequence;
        // This is set up before sending because the answer may arrive before this thread reaches
        // WaitSignal.
        if (bWaits) {
            m_awaited = header.sequence;
            m_lastResult = 0;
            m_pReturnData = out;
            m_soReply.Reset();
        }
    }
    // 4.
    bool sent;
    {
        std::lock_guard<std::mutex> send(m_mtxSend);
        sent = ServiceMessageSend(m_descriptor, header, data, data ? length : 0, kSendMs);
    }
    // 5.
    if (sent && bWaits) {
        int callerPriority = LThread::GetPriority(pthread_self());
        // The reader runs at the caller's priority while the caller depends on it, then returns to
        // its own.
        SetPriority(callerPriority);
        m_soReply.WaitSignal(timeoutMs);
        SetPriority(kLThreadPriorityService);
    }
    std::lock_guard<std::mutex> state(m_mtxState);
    // m_awaited still holds the number after a time-out, which gives 0. Clearing both fields under
    // the mutex makes a late answer miss and keeps the reader from writing to the caller's array
    // after this returns.
    int result = m_awaited == 0 && sent ? m_lastResult : 0;
    m_awaited = 0;
    m_pReturnData = nullptr;
    return bWaits ? result : 0;
}

void LServiceEngineProxy::Control(unsigned command, const void* data, unsigned long length) {
    Request(kServiceKindControl, command, data, length, nullptr, 0);
}

int LServiceEngineProxy::ControlWithResult(unsigned command, const void* data,
                                           unsigned long length) {
    return Request(kServiceKindControlWithResult, command, data, length, nullptr, gResultTimeoutMs);
}

int LServiceEngineProxy::ControlWithReturnData(unsigned command, const void* data,
                                               unsigned long length,
                                               LSizedArray<unsigned char>& out) {
    out.SetSize(0);
    return Request(kServiceKindControlWithReturnData, command, data, length, &out,
                   gReturnDataTimeoutMs);
}

void LServiceEngineProxy::ThreadFunction() {
    ServiceMessageHeader header{};
    auto payload = std::make_unique<ServiceMessagePayload>();
    const int stop = m_stop.GetReadDescriptor();
    while (!IsToStop()) {
        int descriptor;
        {
            std::lock_guard<std::mutex> state(m_mtxState);
            descriptor = m_descriptor;
        }
        // 6.
        if (descriptor < 0) {
            // The pause also ends when the thread is told to stop. A failed Connect leaves the
            // descriptor negative, so the next pass waits and tries again.
            if (ProcessWait(kReconnectPauseMs) == kLProcessStopped)
                return;
            Connect();
            continue;
        }
        // 1.
        ServiceReceiveResult result = ServiceMessageWaitReadable(descriptor, stop, -1);
        // 2.-3.
        if (result == ServiceReceiveResult::Ok)
            result = ServiceMessageReceive(descriptor, header, *payload, stop);
        if (result == ServiceReceiveResult::Stopped)
            return;
        if (result != ServiceReceiveResult::Ok) {
            // This also releases a request waiting for its answer; the next pass then reconnects.
            DropConnection();
            continue;
        }
        // 4.-5.
        Dispatch(header, *payload);
    }
}

void LServiceEngineProxy::Dispatch(const ServiceMessageHeader& header,
                                   const ServiceMessagePayload& payload) {
    const unsigned char* data = payload.Size() ? payload.Data() : nullptr;
    switch (header.kind) {
    case kServiceKindNotify:
        // Without a payload the sequence field carries the notification's length value, the
        // counterpart of a request with null data.
        EvEngineNotify(header.command, data, data ? payload.Size() : header.sequence);
        return;
    case kServiceKindReply: {
        std::lock_guard<std::mutex> state(m_mtxState);
        // A late answer to an earlier request carries an older number and is dropped.
        if (!m_awaited || header.sequence != m_awaited)
            return;
        // In a reply the command field carries the result. The mutex stays held through the copy,
        // so a request timing out now cannot return while its array is being filled.
        m_lastResult = static_cast<int>(header.command);
        if (m_pReturnData) {
            m_pReturnData->SetArrayCapacity(payload.Size());
            if (data)
                memcpy(m_pReturnData->GetArray(), data, payload.Size());
            m_pReturnData->SetSize(payload.Size());
        }
        m_awaited = 0;
        m_soReply.Set();
        return;
    }
    case kServiceKindLog: {
        if (payload.Size() <= 1)
            return;
        // The payload holds two texts and sequence is the offset of the second, kept within 1 and
        // size - 1. With 10 bytes, offset 4 gives a first text of up to 3 bytes and a second of up
        // to 6 from byte 4; offset 0 becomes 1 and offset 50 becomes 9.
        size_t split = header.sequence;
        if (split < 1)
            split = 1;
        if (split > payload.Size() - 1)
            split = payload.Size() - 1;
        const char* bytes = reinterpret_cast<const char*>(data);
        std::string first(bytes, strnlen(bytes, split - 1));
        std::string second(bytes + split, strnlen(bytes + split, payload.Size() - split));
        gLLog.DisplayStatus(first.c_str(), second.c_str(), static_cast<int>(header.command));
        return;
    }
    default:
        return;
    }
}

void LServiceEngineProxy::EvEngineNotify(unsigned command, const void* data, unsigned long length) {
    m_sender.PostNotify(command, data, length);
}

// The target hears of a start after the connection was tried, and of a stop while the connection
// has not yet been closed for it.
void LServiceEngineProxy::EvQueuedNotifyData(unsigned type, const void* data,
                                             unsigned long length) {
    // 1.
    if (type == kServiceCommandStartSoon)
        ServiceStart();
    // 2.
    m_pTarget.load()->EvEngineNotify(type, data, length);
    // 3.
    if (type == kServiceCommandStopSoon)
        ServiceStop();
}

void LServiceEngineProxy::ServiceStart() {
    if (IsConnected())
        return;
    if (!Connect()) {
        // The result is not used; the second Connect decides whether the service can be reached.
        LServiceStartSoon();
        if (!Connect()) {
            LOGERRORF("バックグラウンド　サービスが開始できません!");
            return;
        }
    }
    LThread::Start(kLThreadPriorityService);
}

void LServiceEngineProxy::ServiceStop() {
    if (!IsConnected())
        return;
    // With the reader stopped first, it cannot reconnect to a service that is about to end.
    Disconnect();
    LServiceStopSoon();
}

namespace {

std::mutex gTemporaryMutex;
std::unique_ptr<LServiceEngineProxyTemporary> gTemporary;
// Counts the handles that hold gTemporary; the object itself outlives them and is started again
// for later ones.
int gTemporaryHandles = 0;

} // namespace

LServiceEngineProxyHandle::LServiceEngineProxyHandle() {
    std::lock_guard<std::mutex> guard(gTemporaryMutex);
    LServiceEngineProxy* current = LServiceEngineProxy::pInstance.load();
    if (current && current->IsConnected())
        return;
    if (current && current != gTemporary.get()) {
        // The main window's proxy, not connected yet.
        current->Start();
        return;
    }
    if (!gTemporary)
        gTemporary = std::make_unique<LServiceEngineProxyTemporary>();
    // pInstance can be null although gTemporary exists, when a proxy made after it took its place
    // and was destroyed.
    LServiceEngineProxy::pInstance = gTemporary.get();
    if (!gTemporary->IsConnected())
        gTemporary->Start();
    // The handle is counted even if Start failed, so that the destructor's decrement matches;
    // requests then simply answer 0.
    m_pCreated = gTemporary.get();
    ++gTemporaryHandles;
}

LServiceEngineProxyHandle::~LServiceEngineProxyHandle() {
    if (!m_pCreated)
        return;
    std::lock_guard<std::mutex> guard(gTemporaryMutex);
    // Only the connection ends here. pInstance may keep pointing to the idle temporary, which the
    // constructor therefore tells apart from a main window's proxy.
    if (--gTemporaryHandles == 0)
        m_pCreated->Disconnect();
}

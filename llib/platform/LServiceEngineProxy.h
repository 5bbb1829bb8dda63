#pragma once
// The desktop's end of the service pipe. Any thread may send a command; one mutex holds
// each request together with its wait for the answer, so that answers cannot be taken
// by the wrong caller. A reader thread receives answers, notifications and log lines,
// reconnects by itself when the service goes away, and hands notifications to the main
// thread, where they reach the notify target (the main window).

#include "llib/gen/LEngineNotifyHandler.h"
#include "llib/gen/LQueuedNotify.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"
#include "llib/gen/LVector.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class LServiceEngineProxy : public LThread,
                            public LEngineNotifyHandler,
                            public LQueuedNotifyDataHandler {
public:
    // The proxy of the process, or null.
    static std::atomic<LServiceEngineProxy*> pInstance;

    static constexpr unsigned kResultTimeoutMs = 20000;
    static constexpr unsigned kReturnDataTimeoutMs = 10000;
    static constexpr unsigned kSendMs = 3000;
    static constexpr unsigned kReconnectPauseMs = 100;

    // Becomes the process's proxy.
    LServiceEngineProxy();
    ~LServiceEngineProxy() override;

    // Connects to the service's pipe and starts the reader; without a connection the
    // proxy holds no handle and its reader does not run.
    bool Start();
    // Stops the reader and closes the connection.
    void Disconnect();
    bool IsConnected();

    void Control(unsigned command, const void* data, unsigned long length);
    // The answer's result; 0 without a connection, when sending fails or when no answer
    // comes in time.
    int ControlWithResult(unsigned command, const void* data, unsigned long length);
    // The same, with the answer's payload copied into out.
    int ControlWithReturnData(unsigned command, const void* data, unsigned long length,
                              LSizedArray<unsigned char>& out);

    // Main thread: connects, asking the agent to start the service when it does not
    // answer; and disconnects, asking the agent to stop it.
    void ServiceStart();
    void ServiceStop();

    // Any thread: queues a notification to this proxy's own main-thread handler, as
    // the web switches do to start or stop the service.
    void PostNotifyToSelf(unsigned command) { m_sender.PostNotify(command, nullptr, 0); }

    // Null sets the stub back.
    void SetNotifyTarget(LEngineNotifyHandler* target);

    // Reader thread: posts the notification to the main thread.
    void EvEngineNotify(unsigned command, const void* data, unsigned long length) override;
    void EvQueuedNotifyData(unsigned type, const void* data, unsigned long length) override;

    // Tests shorten the answer time-outs; 0 restores the defaults.
    static void SetTimeoutsForTest(unsigned resultMs, unsigned returnDataMs);

protected:
    void ThreadFunction() override;

private:
    bool Connect();
    void DropConnection();
    int Request(uint16_t kind, unsigned command, const void* data, unsigned long length,
                LSizedArray<unsigned char>* out, unsigned timeoutMs);
    void Dispatch(const ServiceMessageHeader& header, const ServiceMessagePayload& payload);

    LQueuedNotifyDataSender m_sender;
    LEngineNotifyHandlerStub m_stub;
    std::atomic<LEngineNotifyHandler*> m_pTarget;

    // One request and its wait at a time.
    std::mutex m_mtxRequest;
    // Held while bytes are sent and while the connection is replaced.
    std::mutex m_mtxSend;
    // Guards the fields below.
    std::mutex m_mtxState;
    int m_descriptor = -1;
    uint32_t m_sequence = 0;
    // The sequence number of the request waiting for its answer; 0 for none.
    uint32_t m_awaited = 0;
    int m_lastResult = 0;
    LSizedArray<unsigned char>* m_pReturnData = nullptr;
    LSignalObject m_soReply;
};

// The main window's proxy.
class MainEngineProxy final : public LServiceEngineProxy {};

// A proxy made for the service-control functions when no connected one exists; its
// notifications are dropped.
class LServiceEngineProxyTemporary final : public LServiceEngineProxy {};

// Makes sure a connected proxy exists while it lives.
class LServiceEngineProxyHandle {
public:
    LServiceEngineProxyHandle();
    ~LServiceEngineProxyHandle();
    LServiceEngineProxyHandle(const LServiceEngineProxyHandle&) = delete;
    LServiceEngineProxyHandle& operator=(const LServiceEngineProxyHandle&) = delete;

private:
    LServiceEngineProxyTemporary* m_pCreated = nullptr;
};

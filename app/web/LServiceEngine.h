#pragma once
// The background service's engine: the listener of the service pipe (one thread per
// desktop connection), the main loop that handles the connections' messages on the main
// thread, the broadcast of notifications and log lines to every desktop, and the
// application engine.

#include "llib/gen/LDetachedThread.h"
#include "llib/gen/LEngineNotifyHandler.h"
#include "llib/gen/LLog.h"
#include "llib/unix/LPipeListener.h"
#include "llib/web/LServiceControlConnection.h"
#include "llib/web/LServiceRunLoop.h"

#include <memory>

template <class Main>
class LServiceEngine : public LPipeListener,
                       public LEngineNotifyHandler,
                       public LServiceConnectionEngine,
                       public LLogServiceForward {
public:
    static constexpr int kConnectionPriority = 20;
    // More desktops than this at once are turned away.
    static constexpr size_t kMaxConnections = 32;
    // How long Stop gives the connections, the web server and the mail queue to end, in
    // all.
    static constexpr unsigned kStopBoundMs = 10000;

    // The process's engine while it exists.
    static LServiceEngine* pInstance;

    // Installs the service's main loop and becomes the log's forward.
    LServiceEngine();
    ~LServiceEngine() override;

    // The main loop, until the stop signal is set.
    void Wait();
    // Stops the listener, the connections and the application engine; false when
    // something did not end within the bound.
    bool Stop();
    // Async-signal-safe: one byte on the stop signal.
    int GetStopDescriptor() const { return m_stop.GetWriteDescriptor(); }
    int GetStopReadDescriptor() const { return m_stop.GetReadDescriptor(); }
    void SetStop() { m_stop.Set(); }
    bool IsStopSet() const { return m_stop.IsSignaled(); }

    // Broadcasts a notification to every connected desktop.
    void EvEngineNotify(unsigned command, const void* data, unsigned long length) override;
    // Mirrors a log line to every connected desktop.
    void Log(const char* time, const char* text, int level) override;

    Main mainEngine;

protected:
    void NewConnection(LServerPipe& pipe) override;
    void ClientControl(unsigned command, const void* data, unsigned long length) override;
    void ClientStop() override;

private:
    LDetachedThreadsOwner m_connections;
    std::shared_ptr<LServiceRunLoop> m_pLoop;
    std::shared_ptr<LMainLoopService> m_pPreviousLoop;
};

// Broadcasts a notification from a web request to every connected desktop (nothing outside
// the service): 5044 wakes a desktop's inventory link sync, 5045 restarts it.
inline constexpr unsigned kWLNotifyWakeItemSync = 5044;
inline constexpr unsigned kWLNotifyRestartItemSync = 5045;
void WLNotifyDesktops(unsigned command);

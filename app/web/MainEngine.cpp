#include "app/web/MainEngine.h"

#include "app/net/LFileStoreSyncThread.h"
#include "app/web/LWebBusinessChoice.h"
#include "app/web/LWebInvoicesPage.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/net/LEmailBackground.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/web/LWebPasswordResets.h"

#include <algorithm>
#include <chrono>

namespace {

// Stops a thread the engine owns within the bound; one still running is let go, since its
// object must outlive it.
template <class Thread>
bool StopOwnedThread(std::unique_ptr<Thread>& thread, unsigned timeoutMs, const char* lateText) {
    if (!thread)
        return true;
    if (!thread->StopWithin(timeoutMs)) {
        LOGWARNF("%s", lateText);
        thread.release();
        return false;
    }
    thread.reset();
    return true;
}

} // namespace

MainEngine::MainEngine() : m_pNotifyHandler(&m_stub) {}

void MainEngine::SetNotifyHandler(LEngineNotifyHandler* handler) {
    m_pNotifyHandler = handler ? handler : &m_stub;
    webControl.SetNotifyHandler(handler);
}

void MainEngine::Start() {
    LOG("サーバーエンジンを起動しています...");
    if (LWebletServerIsEnabled()) {
        LOG("Webサーバーを起動しています...");
        webControl.Start();
        // Reset mails that a stop kept from leaving.
        LWebPasswordResetsResume();
        StartSessionSweep();
        StartListWarm();
    } else {
        // A mapping that a crash or a failed delete left goes whatever web access is.
        webControl.RequestRouting();
    }
}

bool MainEngine::Stop(unsigned timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto left = [&] {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return static_cast<unsigned>(std::max<long long>(rest.count(), 0));
    };
    LOG("サーバーエンジンを停止しています...");
    LSendEmailBackgroundStopSoon();
    webControl.LogStopping();
    const bool webEnded = webControl.StopServer(left());
    const bool warmEnded = StopListWarm(left());
    const bool sweepEnded = StopSessionSweep(left());
    LFileStoreSyncStop();
    // The resets' thread queues mail: it ends first. What either leaves unsent stays held
    // for the next start.
    const bool resetsEnded = LWebPasswordResetsStop(left());
    const bool mailEnded = LSendEmailBackgroundStopNow(left());
    return webEnded && warmEnded && sweepEnded && resetsEnded && mailEnded;
}

void MainEngine::StartListWarm() {
    if (m_pListWarm && m_pListWarm->IsRunning())
        return;
    m_pListWarm =
        std::make_unique<LListWarmThread>(WLWebUsersBusinessFolders(), WLWarmInvoiceListRows);
    m_pListWarm->Start(kLThreadPriorityService);
}

bool MainEngine::StopListWarm(unsigned timeoutMs) {
    return StopOwnedThread(m_pListWarm, timeoutMs, "一覧の事前準備が時間内に終了しませんでした。");
}

void MainEngine::StartSessionSweep() {
    if (m_pSessionSweep && m_pSessionSweep->IsRunning())
        return;
    m_pSessionSweep = std::make_unique<WLSessionSweepThread>();
    m_pSessionSweep->Start(kLThreadPriorityService);
}

bool MainEngine::StopSessionSweep(unsigned timeoutMs) {
    return StopOwnedThread(m_pSessionSweep, timeoutMs,
                           "セッションの後片付けが時間内に終了しませんでした。");
}

bool MainEngine::CtlRestart() {
    webControl.LogStopping();
    webControl.StopServer();
    LFileStoreSyncStop();
    if (!LWebletServerIsEnabled()) {
        webControl.RequestRouting();
        return false;
    }
    LOG("Web サーバーを再スタート");
    const bool started = webControl.Start();
    LWebPasswordResetsResume();
    StartSessionSweep();
    StartListWarm();
    return started;
}

void MainEngine::Control(unsigned command, const void* data, unsigned long length) {
    if (command == kServiceCommandRestartWeb) {
        CtlRestart();
        return;
    }
    // The router follows the switch at once (a switch-off stops a run under way); the
    // desktops then have the web server restarted.
    if (command == kServiceCommandWebSettingsChanged)
        webControl.RequestRouting();
    m_pNotifyHandler.load()->EvEngineNotify(command, data, length);
}

#include "app/web/MainEngine.h"

#include "app/net/LFileStoreSyncThread.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/net/LEmailBackground.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/web/LWebPasswordResets.h"

#include <algorithm>
#include <chrono>

namespace {

void LogWebStop(const LWebControl& web) {
    if (web.IsRunning())
        gLLog.LogWithoutEmailing("Web サーバーを停止 (セキュリティで保護されていない)",
                                 kLLogInformation);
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
    LogWebStop(webControl);
    const bool webEnded = webControl.StopServer(left());
    LFileStoreSyncStop();
    // The resets' thread queues mail: it ends first.
    const bool resetsEnded = LWebPasswordResetsStop(left());
    const bool mailEnded = LSendEmailBackgroundStopNow(left());
    return webEnded && resetsEnded && mailEnded;
}

bool MainEngine::CtlRestart() {
    LogWebStop(webControl);
    webControl.StopServer();
    LFileStoreSyncStop();
    if (!LWebletServerIsEnabled()) {
        webControl.RequestRouting();
        return false;
    }
    LOG("Web サーバーを再スタート");
    return webControl.Start();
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

#include "app/web/LWebControl.h"

#include "app/web/LWebDrafts.h"
#include "app/web/LWebScriptArray.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/net/LNetRouting.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/web/LWebAccountPages.h"
#include "llib/web/LWebletSession.h"

#include <memory>

namespace {

std::atomic<bool> gScriptsRegistered{false};
// The sessions of every connection, for the life of the process.
LWebletFileSessionSteps gSessionSteps;

} // namespace

LWebControl::~LWebControl() {
    m_pNotifyHandler = nullptr;
    m_pRoutingRunner.reset();
    StopServer();
}

void LWebControl::StartRoutingRunner() {
    if (!LWebRoutingIsInternetAccessOn() && LNetRoutingGetMappedPort() == 0)
        return;
    if (m_pRoutingRunner && m_pRoutingRunner->IsRunning())
        return;
    m_pRoutingRunner = std::make_unique<LWebRoutingRunner>([this] {
        if (LEngineNotifyHandler* handler = m_pNotifyHandler.load())
            handler->EvEngineNotify(kServiceNotifyRoutingDone, nullptr, 0);
    });
    m_pRoutingRunner->Start(kLThreadPriorityService);
}

void LWebControl::SetWebFolder(const char* folder) {
    utf8strlcpy(m_szWebFolder, folder, sizeof m_szWebFolder);
}

bool LWebControl::Start() {
    // 1. The library's pages and the application's URL table register here, once per
    // process, with the session store.
    if (!gScriptsRegistered.exchange(true)) {
        LWebAccountInstallScripts();
        WLInstallWebScripts();
        LWebletSetSessionSteps(&gSessionSteps);
        // Working copies end with their sessions, and those of sessions gone go now.
        WLInstallWorkingCopyCleanup();
    }
    // 2.
    StartRoutingRunner();
    // 3.
    if (!LWebletServerIsEnabled())
        return false;
    // 4.
    auto settings = std::make_unique<LWebletServerSettings>();
    settings->ReadUserSettings();
    gLLog.LogWithoutEmailing(settings->bTLS ? "Web サーバーを開始 (TLS)"
                                            : "Web サーバーを開始 (セキュリティで保護されていない)",
                             kLLogInformation);
    if (m_szWebFolder[0])
        utf8strlcpy(settings->szWebFolder, m_szWebFolder, sizeof settings->szWebFolder);
    settings->port = LWebletServerGetPort();
    return StartServer(*settings);
}

void LWebControl::Listening() {
    if (LEngineNotifyHandler* handler = m_pNotifyHandler.load())
        handler->EvEngineNotify(kServiceNotifyWebListening, nullptr, 0);
}

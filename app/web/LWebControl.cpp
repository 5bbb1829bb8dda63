#include "app/web/LWebControl.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/platform/LWebletServerDesktop.h"

#include <memory>

namespace {

std::atomic<bool> gScriptsRegistered{false};

} // namespace

LWebControl::~LWebControl() {
    m_pNotifyHandler = nullptr;
    StopServer();
}

void LWebControl::SetWebFolder(const char* folder) {
    utf8strlcpy(m_szWebFolder, folder, sizeof m_szWebFolder);
}

bool LWebControl::Start() {
    // 1. The application's pages register here, once per process; they come with the
    // web core.
    gScriptsRegistered.exchange(true);
    // 2. The port-mapping runner for public access comes with the routing settings.
    // 3.
    if (!LWebletServerIsEnabled())
        return false;
    // 4.
    gLLog.LogWithoutEmailing("Web サーバーを開始 (セキュリティで保護されていない)",
                             kLLogInformation);
    auto settings = std::make_unique<LWebletServerSettings>();
    settings->ReadUserSettings();
    if (m_szWebFolder[0])
        utf8strlcpy(settings->szWebFolder, m_szWebFolder, sizeof settings->szWebFolder);
    settings->port = LWebletServerGetPort();
    return StartServer(*settings);
}

void LWebControl::Listening() {
    if (LEngineNotifyHandler* handler = m_pNotifyHandler.load())
        handler->EvEngineNotify(kServiceNotifyWebListening, nullptr, 0);
}

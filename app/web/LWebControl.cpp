#include "app/web/LWebControl.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/platform/LWebletServerDesktop.h"

#include <atomic>

namespace {

std::atomic<bool> gScriptsRegistered{false};

} // namespace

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
    const unsigned port = LWebletServerGetPort();
    StopServer();
    // The HTTP server is started here once it is built; until then nothing listens.
    LOGWARNF("Web サーバーはこのバージョンではまだ使用できません (ポート %u)。", port);
    m_bListening = false;
    return false;
}

bool LWebControl::StopServer() {
    m_bListening = false;
    return true;
}

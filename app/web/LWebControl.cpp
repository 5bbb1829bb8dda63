#include "app/web/LWebControl.h"

#include "app/web/LWebDrafts.h"
#include "app/web/LWebScriptArray.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LServiceMessage.h"
#include "llib/platform/LWebRouting.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebAccountPages.h"
#include "llib/web/LWebTLS.h"
#include "llib/web/LWebletSession.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::atomic<bool> gScriptsRegistered{false};
// The sessions of every connection, for the life of the process.
LWebletFileSessionSteps gSessionSteps;

// The addresses the web access page shows, as the settings are when a mail is written: the
// local one, and the public one while internet access is on.
std::vector<LWebLinkOrigin> ServerLinkOrigins() {
    const std::string scheme = LWebletServerIsServingTLS() ? "https://" : "http://";
    char address[kLFixedBufferSize];
    LWebRoutingGetPrivateAddress(address);
    std::vector<LWebLinkOrigin> links = {{"ローカルネットワークから", scheme + address}};
    if (LWebletServerIsPublicEnabled() && LWebRoutingGetUsablePublicAddress(address))
        links.push_back({"インターネットから", scheme + address});
    return links;
}

} // namespace

LWebControl::LWebControl()
    : m_pRouting(std::make_unique<LWebRoutingOwner>([this] { return m_serverState.load(); },
                                                    [this] { RoutingDone(); })) {}

LWebControl::~LWebControl() {
    m_pNotifyHandler = nullptr;
    m_pRouting.reset();
    StopServer();
}

void LWebControl::RequestRouting() {
    m_pRouting->Request();
}

void LWebControl::RoutingDone() {
    if (LEngineNotifyHandler* handler = m_pNotifyHandler.load())
        handler->EvEngineNotify(kServiceNotifyRoutingDone, nullptr, 0);
    if (m_serverState.load() != LWebRoutingServer::ListeningHTTPS)
        return;
    auto settings = std::make_unique<LWebletServerSettings>();
    settings->ReadUserSettings();
    // Kept on TLS while the router might forward to it: once the mapping is gone, the
    // server goes back to plain HTTP as set.
    if (!settings->bTLS) {
        RestartSoon();
        return;
    }
    const std::string names = settings->strAllowedHosts.c_str();
    if (!LWebTLSIsOwnCertificate(settings->szCertificateFile) ||
        LWebTLSNamesNotCovered(settings->szCertificateFile, names.c_str()).empty())
        return;
    // Once for each set of names, so that a name that cannot be certified does not restart
    // the server for ever.
    {
        std::lock_guard<std::mutex> lock(m_mtxRemade);
        if (names == m_remadeFor)
            return;
        m_remadeFor = names;
    }
    RestartSoon();
}

void LWebControl::RestartSoon() {
    // The engine's thread restarts the server, never the routing run's.
    LMainLoopPost([this] {
        if (m_serverState.load() == LWebRoutingServer::ListeningHTTPS)
            Start();
    });
}

void LWebControl::SetWebFolder(const char* folder) {
    utf8strlcpy(m_szWebFolder, folder, sizeof m_szWebFolder);
}

bool LWebControl::Start() {
    // 1. The library's pages and the application's URL table register here, once per
    // process, with the session store.
    if (!gScriptsRegistered.exchange(true)) {
        LWebAccountInstallScripts();
        LWebAccountSetLinkOrigins(ServerLinkOrigins);
        WLInstallWebScripts();
        LWebletSetSessionSteps(&gSessionSteps);
        // Working copies end with their sessions, and those of sessions gone go now.
        WLInstallWorkingCopyCleanup();
    }
    m_serverState = LWebRoutingServer::Starting;
    // 2. A mapping waits until the HTTPS server listens; without a server a recorded one
    // goes.
    if (!LWebletServerIsEnabled()) {
        RequestRouting();
        return false;
    }
    // 3.
    auto settings = std::make_unique<LWebletServerSettings>();
    settings->ReadUserSettings();
    gLLog.LogWithoutEmailing(settings->bTLS ? "Web サーバーを開始 (TLS)"
                                            : "Web サーバーを開始 (セキュリティで保護されていない)",
                             kLLogInformation);
    if (m_szWebFolder[0])
        utf8strlcpy(settings->szWebFolder, m_szWebFolder, sizeof settings->szWebFolder);
    settings->port = LWebletServerGetPort();
    m_bStartingTLS = settings->bTLS;
    if (StartServer(*settings))
        return true;
    m_serverState = LWebRoutingServer::Failed;
    RequestRouting();
    return false;
}

void LWebControl::Listening() {
    m_serverState =
        m_bStartingTLS.load() ? LWebRoutingServer::ListeningHTTPS : LWebRoutingServer::Starting;
    if (LEngineNotifyHandler* handler = m_pNotifyHandler.load())
        handler->EvEngineNotify(kServiceNotifyWebListening, nullptr, 0);
    RequestRouting();
}

#include "llib/web/LWebRoutingRun.h"

#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LNetRouting.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSection = "WebServer";
constexpr uint16_t kDefaultPort = 1096;

bool IsOn(const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(kSection, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

int Port(const char* key, int fallback) {
    const long port = LUserSettingGet<long>(kSection, key, 0);
    return port > 0 && port <= 0xFFFF ? static_cast<int>(port) : fallback;
}

int LocalPort() {
    return Port("Port", kDefaultPort);
}

int PublicPort() {
    return Port("PublicPort", LocalPort());
}

void StorePublicPort(int port) {
    char text[16];
    snprintf(text, sizeof text, "%d", port);
    LUserSettingSetString(kSection, "PublicPort", text);
}

} // namespace

bool LWebRoutingIsInternetAccessOn() {
    return IsOn("Enabled") && IsOn("PublicEnabled") && IsOn("TLS");
}

int LWebRoutingAutoConfigure(LProcessInterface& process) {
    // 1.
    process.SetStatus("ルーティングテスト\u3000ウィザード", 0);
    // 2. Nothing is mapped for plain HTTP.
    if (!LWebRoutingIsInternetAccessOn())
        return 0;
    // 3.-4.
    int publicPort = PublicPort();
    if (LNetRoutingAutoConfigure(process, LocalPort(), publicPort) != kLProcessDone)
        return 1;
    // 5.
    LUserSettingSetString(kSection, "AutoRouting", "1");
    StorePublicPort(publicPort);
    return 0;
}

int LWebRoutingRun(LProcessInterface& process) {
    // 1. Internet access off: a mapping a failed delete or a crash left goes.
    if (!LWebRoutingIsInternetAccessOn())
        return LNetRoutingUnmapPort(process) == kLProcessDone ? 0 : 1;
    // 2.
    if (!IsOn("AutoRouting"))
        return LWebRoutingAutoConfigure(process);
    // 3.
    process.SetProgressIndeterminateOn();
    const int publicPort = PublicPort();
    if (LNetRoutingRun(process, LocalPort(), publicPort) != kLProcessDone)
        return 1;
    StorePublicPort(publicPort);
    process.SetProgressIndeterminateOff();
    return 0;
}

LProcessResult Process(LProcessInterface& process, LWebRoutingProcess&) {
    return LWebRoutingAutoConfigure(process) == 0 ? kLProcessDone : kLProcessFailed;
}

LProcessResult Process(LProcessInterface& process, LWebRoutingUnmapProcess&) {
    process.SetStatus("ルーターのポートマッピングを削除しています", 0);
    process.SetProgressIndeterminateOn();
    return LNetRoutingUnmapPort(process);
}

LProcessResult Process(LProcessInterface& process, LProcessPingMeData& data) {
    return data.port ? ProcessNetPingMeCheck(process, data.port, data.szAddress)
                     : ProcessNetPingMeGetPublicIP(process, data.szAddress);
}

LProcessResult Process(LProcessInterface& process,
                       LWebRoutingConfigDlgPublicIPTestConnection& data) {
    process.SetStatus("接続テスト", 0);
    char reached[kLFixedBufferSize];
    return ProcessNetPingMeCheck(process, data.port, reached);
}

LWebRoutingRunner::LWebRoutingRunner(std::function<void()> done)
    : LThread("WebRoutingRunner"), m_done(std::move(done)) {}

LWebRoutingRunner::~LWebRoutingRunner() {
    StopThreadNow();
}

void LWebRoutingRunner::ThreadFunction() {
    LDebugThreadSetName("WEBR");
    LWebRoutingRun(*this);
    if (m_done && !IsToStop())
        m_done();
}

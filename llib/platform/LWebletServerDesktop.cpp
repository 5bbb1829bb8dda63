/*
 * Reads and writes the web server's settings in the user settings and passes changes on to the
 * service. The getters read the store at each call and keep no copy. The switches for port,
 * internet access and the server itself store first and send their command afterwards, so that the
 * service finds the new values when it acts.
 */
#include "llib/platform/LWebletServerDesktop.h"

#include "llib/gen/LServiceMessage.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LNetRouting.h"
#include "llib/platform/LServiceControl.h"
#include "llib/platform/LServiceEngineProxy.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSection = "WebServer";
constexpr const char* kNetworkAddress = "0.0.0.0";

bool IsOn(const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(kSection, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

} // namespace

bool LWebletServerIsEnabled() {
    return IsOn("Enabled");
}

bool LWebletServerIsPublicEnabled() {
    return IsOn("PublicEnabled");
}

uint16_t LWebletServerGetPort() {
    // The value is read as a long so that the range test sees it whole: 70000 falls back to the
    // default, where a cast to 16 bits would give 4464.
    long port = LUserSettingGet<long>(kSection, "Port", 0);
    return port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : kLWebletServerDefaultPort;
}

uint16_t LWebletServerGetPublicPort() {
    long port = LUserSettingGet<long>(kSection, "PublicPort", 0);
    return port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : LWebletServerGetPort();
}

bool LWebletServerIsNetworkAccessOn() {
    char value[kLFixedBufferSize];
    LUserSettingGetString(kSection, "ListenAddress", "", value);
    return strcmp(value, kNetworkAddress) == 0;
}

void LWebletServerSetNetworkAccess(bool on) {
    if (on)
        LUserSettingSetString(kSection, "ListenAddress", kNetworkAddress);
    else
        LUserSettingDeleteItem(kSection, "ListenAddress");
}

bool LWebletServerIsTLSOn() {
    return IsOn("TLS");
}

bool LWebletServerIsServingTLS() {
    return LWebletServerIsTLSOn() || LNetRoutingGetMappedPort() != 0;
}

void LWebletServerSetInternetAccess(bool on) {
    // Both settings must already match before nothing is done; if only one differs, both are
    // written again and the pair is brought back together.
    if (on == LWebletServerIsPublicEnabled() && on == LWebletServerIsTLSOn())
        return;
    LUserSettingSetString(kSection, "TLS", on ? "1" : "0");
    LUserSettingSetString(kSection, "PublicEnabled", on ? "1" : "0");
    LServiceControl<MainEngine>(kServiceCommandWebSettingsChanged, nullptr, 0);
}

void LWebletServerSetPort(uint16_t port) {
    // The comparison is with the port in effect, so choosing 1096 while none is stored writes
    // nothing.
    if (port == LWebletServerGetPort())
        return;
    char text[16];
    snprintf(text, sizeof text, "%u", static_cast<unsigned>(port));
    LUserSettingSetString(kSection, "Port", text);
    LServiceControl<MainEngine>(kServiceCommandWebSettingsChanged, nullptr, 0);
}

void LWebletServerEnable(bool on) {
    // 1.
    LUserSettingSetString(kSection, "Enabled", on ? "1" : "0");
    // Without a proxy the stored switch is all that changes.
    LServiceEngineProxy* proxy = LServiceEngineProxy::pInstance.load();
    if (!proxy)
        return;
    if (on) {
        // 2.
        proxy->PostNotifyToSelf(kServiceCommandStartSoon);
        // 3.
        if (!proxy->IsConnected())
            proxy->Start();
        // 4.
        if (proxy->IsConnected())
            proxy->Control(kServiceCommandWebSettingsChanged, nullptr, 0);
        // The connection was asked for a second time after Start, so the settings command goes out
        // only if the service can be reached by then.
        return;
    }
    // 5.
    proxy->PostNotifyToSelf(kServiceCommandStopSoon);
}

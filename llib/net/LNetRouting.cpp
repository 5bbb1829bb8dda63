/*
 * Works out how this computer can be reached from the internet and keeps the findings as user
 * settings in kLNetRoutingSection, from which the address and error getters read them back.
 * LNetRoutingAutoConfigure is the full pass: it checks a configured address, then either has the
 * router map the port over UPnP or records the machine's own public address, and asks the ping
 * service to confirm the port. LNetRoutingRun is the shorter pass, which renews the mapping and
 * notices a changed address. A stop ends either one early and leaves the settings written so far.
 */
#include "llib/net/LNetRouting.h"

#include "llib/gen/LIDNA.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LHTTPClient.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LNetRoutingMapping.h"
#include "llib/net/LUPNP.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Size of the URL, answer and error text buffers; MapFailureText relies on its caller's text
// having it.
constexpr size_t kAnswerBytes = 1024;
constexpr unsigned kPingMeTimeoutMs = 16024;
constexpr const char* kPingMePath = "/cgi-bin/pingme.exe";
constexpr const char* kWizardTitle = "ルーティングテスト　ウィザード";
constexpr const char* kCheckingUPnP = "UPnP NATを確認中";
constexpr const char* kSaving = "ルーティング情報を保存しています";
constexpr const char* kPublicAddressChanged =
    "パブリックIPアドレスが前回の実行時とは異なります。ISPから静的IPを入手できない場合は、"
    "動的IPを使う必要があります。";
constexpr const char* kHelpAddressChanged = "10220";
constexpr const char* kHelpCheckFailed = "10221";
constexpr const char* kHelpUPnPChanged = "10222";
constexpr const char* kHelpManual = "10046";

// Indexed by the same kind numbers that LNetRoutingGetPrivateAddress takes, so the order of the
// two must agree.
constexpr const char* kPrivateKindLabels[kLNetRoutingPrivateKinds] = {
    "自動", "スタティック（静的） IP", "コンピュータ　ホスト", "ホスト FQDN",
    "パブリック IPを使用する"};

constexpr const char* kReachedKey = "Reached";
constexpr const char* kHelpNone = "0";
constexpr int kFaultConflict = 718;
constexpr int kFaultPermanentLeasesOnly = 725;
// The order of %d and %s in this and the following texts is that of the snprintf arguments in
// MapFailureText; a reworded sentence has to keep it.
constexpr const char* kConflictText =
    "ルーターのポート%dはほかの機器の転送に使われています（%s）。別のパブリックポートを選んでく"
    "ださい。";
constexpr const char* kLeaseText =
    "ルーターがポート転送の有効期間を受け付けません（%s）。ルーターで手動の転送を設定してくださ"
    "い。";
constexpr const char* kNoPublicAddressText =
    "ルーターにパブリックIPアドレスがありません（外部アドレス：%s）。%s";
constexpr const char* kUnreadableText =
    "ルーターのUPnPの応答を解釈できませんでした。ルーターにログインし、パブリックポート%dから%s"
    "ポート%dへTCP/IPポート転送を追加してください。";
constexpr const char* kAddRefusedText =
    "ルーターがポート転送の追加を拒否しました（%s）。ルーターにログインし、パブリックポート%dから"
    "%sポート%dへTCP/IPポート転送を追加してください。";
// The fault of a router whose UPnP control is switched off or locked.
constexpr int kFaultNotAuthorized = 606;
constexpr const char* kNotConnectedCause = "ルーターのインターネット接続を確認してください。";
constexpr const char* kSharedAddressCause =
    "プロバイダーの共有アドレスで、インターネットからは接続できません。";
constexpr const char* kOuterRouterCause =
    "外側にもう1台ルーターがあるため、そちらでもポート転送が必要です。";

// The private and host address look-ups here go through this pair, so LNetRoutingSetLocalAddresses
// can replace both at once.
LNetRoutingLocalAddresses g_localAddresses = {GetLocalHostPrivateIP, GetLocalHostIP};

void Set(const char* key, const char* value) {
    LUserSettingSetString(kLNetRoutingSection, key, value);
}

void Get(const char* key, char* out) {
    LUserSettingGetString(kLNetRoutingSection, key, "", out);
}

void Delete(const char* key) {
    LUserSettingDeleteItem(kLNetRoutingSection, key);
}

// Text and help number are written and deleted as a pair, so a new text never stands beside an old
// number.
void SetError(const char* text, const char* helpNumber) {
    Set("Error", text);
    Set("ErrorKB", helpNumber);
}

void ClearError() {
    Delete("Error");
    Delete("ErrorKB");
}

void FormatAddress(const uint8_t address[4], char* out) {
    snprintf(out, kLFixedBufferSize, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
}

// The machine's own address, a public one preferred; whether it is private.
bool OwnAddress(uint8_t address[4]) {
    if (!g_localAddresses.hostAddress(address) || IsIPPrivate(address) || address[0] == 0)
        g_localAddresses.privateAddress(address);
    return IsIPPrivate(address) || address[0] == 0;
}

// The text after the marker up to a carriage return, or false.
bool AnswerLine(const char* answer, const char* marker, char* out) {
    // The callers' markers begin with a line feed, which ties them to the start of a line:
    // "\nCONNECT " cannot match inside a NOCONNECT line.
    const char* found = strstr(answer, marker);
    if (!found)
        return false;
    found += strlen(marker);
    // Cut to fit, so out must hold kLFixedBufferSize bytes.
    size_t length = std::min(strcspn(found, "\r"), kLFixedBufferSize - 1);
    memcpy(out, found, length);
    out[length] = 0;
    return true;
}

// The service's URL with the given query, or false when none is configured.
bool PingMeURL(char* url, size_t size, const char* query) {
    char server[kLFixedBufferSize];
    Get(kLNetRoutingServerKey, server);
    if (!server[0])
        return false;
    snprintf(url, size, "http://%s%s%s", server, kPingMePath, query);
    return true;
}

// Whether the last reachability check really reached the port.
bool CheckReached() {
    // ProcessNetPingMeCheck resets this key before each attempt and sets it only on a CONNECT
    // line. Its kLProcessDone alone proves less, as it also covers a missing or silent service.
    return LUserSettingGet<int>(kLNetRoutingSection, kReachedKey, 0) == 1;
}

// The router's external address as the texts show it: a dotted address as it is, else
// that there is none or that it is not one.
std::string ShownExternal(const char* text) {
    uint8_t address[4];
    uint16_t port = 0;
    if (!text[0])
        return "なし";
    // The colon is ruled out separately because GetIPFromDottedText would accept an address with a
    // port behind it.
    return !strchr(text, ':') && GetIPFromDottedText(text, address, port) ? text : "不明";
}

// The mapping that failed: the ports and this computer's address.
struct MapTarget {
    int publicPort;
    const char* client;
    int servicePort;
};

// What the gateways said, when it names the cause better than the general texts: the port
// held by another device, the lease or another argument refused, an answer that could not be
// read, or no public address on the router. text: kAnswerBytes.
bool MapFailureText(const LUPNPMapReport& report, const MapTarget& target, char* text,
                    const char*& helpNumber) {
    // The first case that fits decides the text, so the order matters. On false the text is not
    // written and the caller falls back to a general sentence, but helpNumber has already been
    // changed.
    helpNumber = kHelpManual;
    if (report.faultCode == kFaultConflict) {
        snprintf(text, kAnswerBytes, kConflictText, target.publicPort, report.szFault);
        return true;
    }
    // Any fault text that mentions a lease counts, whatever its code. This has to come before the
    // general fault branch, which would catch these codes as well.
    if (report.faultCode == kFaultPermanentLeasesOnly || strcasestr(report.szFault, "lease")) {
        snprintf(text, kAnswerBytes, kLeaseText, report.szFault);
        return true;
    }
    // A fault that is not the router's UPnP switched off names its own cause.
    if (report.faultCode > 0 && report.faultCode != kFaultNotAuthorized) {
        snprintf(text, kAnswerBytes, kAddRefusedText, report.szFault, target.publicPort,
                 target.client, target.servicePort);
        return true;
    }
    // An unusable external address explains more than an unreadable answer, so this case applies
    // only when none was seen.
    if (report.faultCode < 0 && report.unreadable && !report.unusableExternal) {
        snprintf(text, kAnswerBytes, kUnreadableText, target.publicPort, target.client,
                 target.servicePort);
        return true;
    }
    // kFaultNotAuthorized and code 0 end here with false; the caller then words the error by its
    // refused flag.
    if (report.faultCode >= 0 || !report.unusableExternal)
        return false;
    uint8_t address[4];
    uint16_t port = 0;
    const bool dotted = GetIPFromDottedText(report.szExternal, address, port);
    // The mask covers 172.16 to 172.31: for 172.20, 20 & 0xF0 is 16 and matches, while 172.32
    // gives 32 and does not. Loopback and link-local addresses, which IsIPPrivate also accepts, do
    // not point to an outer router.
    const bool behindRouter =
        dotted && (address[0] == 10 || (address[0] == 172 && (address[1] & 0xF0) == 16) ||
                   (address[0] == 192 && address[1] == 168));
    const char* cause = LUPNPIsSharedAddress(report.szExternal) ? kSharedAddressCause
                        : behindRouter                          ? kOuterRouterCause
                                                                : kNotConnectedCause;
    snprintf(text, kAnswerBytes, kNoPublicAddressText, ShownExternal(report.szExternal).c_str(),
             cause);
    // LNetRoutingError answers the same 0 when no number is stored.
    helpNumber = kHelpNone;
    return true;
}

// UPnP for the service port on this computer (client: 260 bytes).
LProcessResult MapPort(LProcessInterface& process, int servicePort, int publicPort, char* client,
                       char* external, bool& refused, LUPNPMapReport& report,
                       const LUPNPMayMap& mayMap) {
    uint8_t address[4];
    // client is filled before the mapping is tried, so the caller can name this computer in its
    // error text when the mapping fails.
    g_localAddresses.privateAddress(address);
    FormatAddress(address, client);
    return LNetRoutingMapPort(process, client, servicePort, publicPort, external, refused, report,
                              mayMap);
}

} // namespace

void LNetRoutingSetLocalAddresses(const LNetRoutingLocalAddresses& functions) {
    g_localAddresses = functions;
}

LProcessResult ProcessNetPingMeCheck(LProcessInterface& process, int port, char* out) {
    // Emptied first, so callers can test the text whatever the result is.
    out[0] = 0;
    // "Reached" tells the page whether a check really confirmed the port, and
    // "ReachabilityDown" that a configured service did not answer.
    Set(kReachedKey, "0");
    // Both keys are reset before the service is asked, so neither an old success nor an old outage
    // outlives a new check.
    Delete(kLNetRoutingServerDownKey);
    char url[kAnswerBytes], query[32];
    snprintf(query, sizeof query, "?port=%d", port);
    // No configured service is no verdict on the port: the result is kLProcessDone, but "Reached"
    // stays "0".
    if (!PingMeURL(url, sizeof url, query))
        return kLProcessDone;
    char answer[kAnswerBytes];
    LProcessResult result = ProcessHTTPGet(process, url, answer, sizeof answer, kPingMeTimeoutMs);
    if (result == kLProcessStopped)
        return result;
    if (result != kLProcessDone) {
        // A service that does not answer says nothing about the port either, so the outage is
        // noted and the check does not fail.
        Set(kLNetRoutingServerDownKey, "1");
        return kLProcessDone;
    }
    if (AnswerLine(answer, "\nCONNECT ", out)) {
        Set(kReachedKey, "1");
        return kLProcessDone;
    }
    // Any answer without a CONNECT line counts against the port, even one that has neither marker;
    // out then stays empty.
    AnswerLine(answer, "\nNOCONNECT ", out);
    return kLProcessFailed;
}

LProcessResult ProcessNetPingMeGetPublicIP(LProcessInterface& process, char* out) {
    out[0] = 0;
    char url[kAnswerBytes];
    // Unlike in the check above, a missing service is a failure here, because there is no address
    // to hand back.
    if (!PingMeURL(url, sizeof url, ""))
        return kLProcessFailed;
    char answer[kAnswerBytes];
    LProcessResult result = ProcessHTTPGet(process, url, answer, sizeof answer, kPingMeTimeoutMs);
    if (result != kLProcessDone)
        return result;
    // An IP line with nothing after the marker fails as well, so kLProcessDone guarantees a text
    // in out.
    return AnswerLine(answer, "\nIP ", out) && out[0] ? kLProcessDone : kLProcessFailed;
}

void LNetRoutingGetPrivateAddress(int kind, char* out) {
    out[0] = 0;
    if (kind == 2) {
        if (gethostname(out, kLFixedBufferSize - 1) != 0)
            out[0] = 0;
        // gethostname need not terminate a name that it cuts short.
        out[kLFixedBufferSize - 1] = 0;
    } else if (kind == 3) {
        // This getter has no process interface from its caller, so the look-up runs under one of
        // its own and the caller cannot stop it.
        LProcessInterfaceVoid process;
        LIPGetLocalFQDN(process, out);
    } else if (kind == 4) {
        LNetRoutingGetPublicAddress(
            LUserSettingGet<int>(kLNetRoutingSection, "PublicAddressMode", 0), out);
    } else {
        // Kinds 0 and 1, and any unknown number, give the private interface address.
        uint8_t address[4];
        g_localAddresses.privateAddress(address);
        FormatAddress(address, out);
    }
}

void LNetRoutingGetPrivateAddressDescription(int kind, char* out) {
    // The kind also indexes kPrivateKindLabels, so a number outside the table falls back to 0
    // before either use.
    if (kind < 0 || kind >= kLNetRoutingPrivateKinds)
        kind = 0;
    char address[kLFixedBufferSize];
    LNetRoutingGetPrivateAddress(kind, address);
    LStringShortTemplate<char> text(LStringPrintFormatTemplate<char>("%s [%s]"),
                                    kPrivateKindLabels[kind], address);
    memcpy(out, text.c_str(), strlen(text.c_str()) + 1);
}

void LNetRoutingGetPublicAddress(int mode, char* out) {
    // Mode 2 reads the domain name, every other mode the static address.
    Get(mode == 2 ? "DomainName" : "StaticIPAddress", out);
    // As stored before blanks around it were dropped.
    const std::string trimmed = LIDNATrim(out);
    memcpy(out, trimmed.c_str(), trimmed.size() + 1);
    if (out[0])
        return;
    // With nothing stored the machine's own address stands in. OwnAddress's result is not used, so
    // behind a router this is the private address.
    uint8_t address[4];
    OwnAddress(address);
    FormatAddress(address, out);
}

void LNetRoutingSetPublicAddress(int mode, const char* text) {
    // Blanks an input method left around the address are no part of it.
    const std::string trimmed = LIDNATrim(text);
    // Modes 0 and 1 share one key, and other modes store nothing. The mode itself is not saved
    // here.
    if (mode == 0 || mode == 1)
        Set("StaticIPAddress", trimmed.c_str());
    else if (mode == 2)
        Set("DomainName", trimmed.c_str());
}

bool LNetRoutingError(char* out, int& helpNumber) {
    // An error stands as long as its text is not empty; the text alone decides the result.
    Get("Error", out);
    helpNumber = LUserSettingGet<int>(kLNetRoutingSection, "ErrorKB", 0);
    return out[0] != 0;
}

bool LNetRoutingErrorOnce(char* out, int& helpNumber) {
    if (!LNetRoutingError(out, helpNumber))
        return false;
    char displayed[kLFixedBufferSize];
    // The old flag is read before it is set, because the result depends on it: empty or "0" means
    // not shown yet. out and helpNumber are filled on later calls too, although those answer
    // false.
    Get("ErrorDisplayed", displayed);
    Set("ErrorDisplayed", "1");
    return !displayed[0] || strcmp(displayed, "0") == 0;
}

LProcessResult LNetRoutingRun(LProcessInterface& process, int servicePort, int publicPort,
                              const LUPNPMayMap& mayMap) {
    process.SetStatus(kWizardTitle, 0);
    // Any other mode means an address that this pass does not maintain, so it only marks the test
    // as done.
    if (LUserSettingGet<int>(kLNetRoutingSection, "PublicAddressMode", 0) != 0) {
        Set("Tested", "1");
        return kLProcessDone;
    }
    char stored[kLFixedBufferSize];
    // Read before the mapping, as the comparison with the router's answer below shows whether the
    // address changed.
    Get("StaticIPAddress", stored);
    char useUPnP[kLFixedBufferSize];
    Get("UpdateuPNP", useUPnP);
    // Both an empty setting and "0" switch UPnP off; LNetRoutingAutoConfigure writes "1" after a
    // successful mapping.
    if (useUPnP[0] && strcmp(useUPnP, "0") != 0) {
        // The router's mapping and external address.
        process.SetStatus(kCheckingUPnP, 1);
        char client[kLFixedBufferSize], external[kLFixedBufferSize];
        bool refused = false;
        LUPNPMapReport report;
        LProcessResult result =
            MapPort(process, servicePort, publicPort, client, external, refused, report, mayMap);
        if (result == kLProcessStopped)
            return result;
        char text[kAnswerBytes];
        const char* helpNumber = kHelpUPnPChanged;
        // A cause the router named comes before the two general sentences. Either way the stored
        // address stays, and the function still returns kLProcessDone: the failure shows only in
        // the stored error.
        if (result != kLProcessDone &&
            MapFailureText(report, {publicPort, client, servicePort}, text, helpNumber)) {
            SetError(text, helpNumber);
        } else if (result != kLProcessDone) {
            SetError(refused ? "uPnpがルーター上で使用不可能になっています。"
                             : "uPnpルーターの設定が変更しました。",
                     kHelpUPnPChanged);
        } else if (strcmp(external, stored) != 0) {
            // Saving the new address makes the report a passing one: the next run finds both equal
            // and clears the error.
            Set("StaticIPAddress", external);
            SetError(kPublicAddressChanged, kHelpAddressChanged);
        } else {
            ClearError();
        }
    } else {
        // The machine's own public address.
        uint8_t address[4];
        char own[kLFixedBufferSize];
        bool isPrivate = OwnAddress(address);
        FormatAddress(address, own);
        // A private address tells nothing about the outside of the router, so the stored one is
        // then left alone.
        if (!isPrivate && strcmp(own, stored) != 0) {
            Set("StaticIPAddress", own);
            SetError(kPublicAddressChanged, kHelpAddressChanged);
        }
    }
    Set("Tested", "1");
    return kLProcessDone;
}

// publicPort is both input and output: it changes only when the computer is directly on the
// internet. Apart from a stop, every way out sets "Tested", whether the port was reached or not.
LProcessResult LNetRoutingAutoConfigure(LProcessInterface& process, int servicePort,
                                        int& publicPort, const LUPNPMayMap& mayMap) {
    // The private address.
    process.SetStatus(kWizardTitle, 0);
    process.SetProgress(0.1);
    process.SetStatus("プライベートアドレスを調べています", 1);
    uint8_t privateAddress[4];
    g_localAddresses.privateAddress(privateAddress);
    Set("LocalAddressMode", IsIPPrivate(privateAddress) ? "0" : "1");
    char privateText[kLFixedBufferSize];
    FormatAddress(privateAddress, privateText);
    // The configured public address; a private one counts as none.
    process.SetProgress(0.2);
    process.SetStatus("パブリックアドレスを調べています", 1);
    int mode = LUserSettingGet<int>(kLNetRoutingSection, "PublicAddressMode", 0);
    char configured[kLFixedBufferSize];
    Get(mode == 2 ? "DomainName" : "StaticIPAddress", configured);
    uint8_t parsed[4];
    uint16_t ignoredPort = 0;
    // Cleared for this pass only; the setting keeps its value until a mapping or look-up replaces
    // it. A domain name does not parse as dotted text and is kept.
    if (GetIPFromDottedText(configured, parsed, ignoredPort) && IsIPPrivate(parsed))
        configured[0] = 0;
    char reached[kLFixedBufferSize];
    // A configured address that the service reaches is kept; one that no check confirmed
    // (no service, or none that answers) is no working mapping, and the port is mapped.
    bool refuted = false;
    if (configured[0]) {
        LProcessResult result = ProcessNetPingMeCheck(process, publicPort, reached);
        if (result == kLProcessStopped)
            return result;
        // Set only when the service answered without a CONNECT line; a missing or silent service
        // gives kLProcessDone and refutes nothing.
        refuted = result != kLProcessDone;
        if (result == kLProcessDone && CheckReached()) {
            ClearError();
            Set("Tested", "1");
            // The address after CONNECT replaces the stored one; an empty one must not wipe it.
            if (reached[0])
                Set("StaticIPAddress", reached);
            return kLProcessDone;
        }
    }
    uint8_t own[4];
    char ownText[kLFixedBufferSize];
    bool behindRouter = OwnAddress(own);
    FormatAddress(own, ownText);
    char text[kAnswerBytes];
    if (behindRouter) {
        // Behind a router: UPnP, else manual forwarding.
        process.SetProgress(0.4);
        process.SetStatus(kCheckingUPnP, 1);
        char client[kLFixedBufferSize], external[kLFixedBufferSize];
        bool refused = false;
        LUPNPMapReport report;
        LProcessResult result =
            MapPort(process, servicePort, publicPort, client, external, refused, report, mayMap);
        process.SetProgress(0.6);
        if (result == kLProcessStopped)
            return result;
        if (result == kLProcessDone) {
            process.SetStatus(kSaving, 1);
            // The operator's own address or domain stays unless a check refuted it.
            if (mode == 0 || !configured[0] || refuted) {
                // For example, a domain in mode 2 survives a silent service, but after a NOCONNECT
                // answer the mode returns to 0 and the router's external address is used.
                Set("PublicAddressMode", "0");
                Set("StaticIPAddress", external);
            }
            // Makes later calls of LNetRoutingRun renew this mapping.
            Set("UpdateuPNP", "1");
            process.SetProgress(0.8);
            process.SetStatus("接続を確認しています", 1);
            // Asked again because any earlier check ran before the port was mapped. kLProcessDone
            // is enough here, so without a service the mapping alone counts as success.
            result = ProcessNetPingMeCheck(process, publicPort, reached);
            if (result == kLProcessStopped)
                return result;
            if (result == kLProcessDone) {
                ClearError();
            } else {
                // Both ports are named because they can differ: the router's firewall sees the
                // public port, the computer's own the service port.
                snprintf(text, sizeof text,
                         "接続テストに失敗しました。ルーターのファイアウォールがTCP/IPポート%d"
                         "をブロックしていないこと、また、コンピュータのファイアウォールがポート%d"
                         "をブロックしていないことを確認してください。",
                         publicPort, servicePort);
                SetError(text, kHelpCheckFailed);
            }
            Set("Tested", "1");
            process.SetProgress(1.0);
            process.SetStatus("完了", 1);
            return result;
        }
        process.SetStatus("手動構成の準備中です", 1);
        char publicText[kLFixedBufferSize];
        // Without a mapping, the service may still know the public address for a manual set-up. If
        // it fails, the settings stay as they are and the instructions are stored all the same.
        result = ProcessNetPingMeGetPublicIP(process, publicText);
        if (result == kLProcessStopped)
            return result;
        if (result == kLProcessDone) {
            process.SetStatus(kSaving, 1);
            Set("PublicAddressMode", "0");
            Set("StaticIPAddress", publicText);
            // Keeps LNetRoutingRun from trying UPnP again; it then compares the machine's own
            // address instead.
            Set("UpdateuPNP", "0");
        }
        const char* helpNumber = kHelpManual;
        // Both general sentences take public port, address and service port in this order, so one
        // argument list serves either.
        if (!MapFailureText(report, {publicPort, privateText, servicePort}, text, helpNumber))
            snprintf(text, sizeof text,
                     refused
                         ? "uPNPルーターが無効です。ルーターにログインし、パブリックポート%dから%s"
                           "ポート%dへTCP/IPポート転送を追加するか、uPNPを有効にしてからもう一度"
                           "お試しください。"
                         : "ルーターの構成が必要です。ルーターにログインし、パブリックポート%dから"
                           "%sポート%dへTCP/IPポート転送を追加してください。",
                     publicPort, privateText, servicePort);
        SetError(text, helpNumber);
        Set("Tested", "1");
        // Failed even when the public address was found, since the forwarding still has to be set
        // up by hand.
        return kLProcessFailed;
    }
    // Directly on the internet.
    Set("PublicAddressMode", "0");
    Set("StaticIPAddress", ownText);
    Set("UpdateuPNP", "0");
    // No router translates ports here, so the port seen from outside is the service port. It is
    // set before the check, which has to ask for this port, and it reaches the caller through the
    // reference.
    publicPort = servicePort;
    LProcessResult result = ProcessNetPingMeCheck(process, publicPort, reached);
    if (result == kLProcessStopped)
        return result;
    // As after a mapping, kLProcessDone also covers a service that is missing or silent, and an
    // old error is then cleared too.
    if (result == kLProcessDone) {
        ClearError();
    } else {
        snprintf(text, sizeof text,
                 "接続テストに失敗しました。ファイアウォールの設定がTCP/IPポート%dをブロック"
                 "してないことを確認してください。",
                 publicPort);
        SetError(text, kHelpCheckFailed);
    }
    Set("Tested", "1");
    return result;
}

/*
 * Edits the ports and address modes under which the web server is reached, locally and from the
 * internet, and tests the public port. InitDialog fills the controls from the settings; after that
 * a change of either mode list arrives in Command, which refills the address field beside it. The
 * detected or typed address is only text in the field until CmOk compares it with the stored one.
 * CmOk stores just the values that differ.
 */
#include "app/desktop/LWebAdvRouting.h"

#include "app/desktop/ProcessDialogs.h"
#include "app/layouts/DlgGendlgADVROUTING.h"
#include "llib/gen/LIDNA.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LNetRouting.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/qt/LAlert.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kCaption = "Tallion 請求書作成ソフト";
// The position in this list is the number stored as the public mode, so reordering the entries
// would change the meaning of saved settings. The count below leaves out the closing nullptr.
const char* const kPublicModes[] = {"静的IP（自動検出）", "静的IP（指定）", "ドメイン名を使用する",
                                    "不使用", nullptr};
constexpr int kPublicModeCount = 4;
constexpr const char* kBadDomainText =
    "このドメイン名はインターネットで使える形にできません。「.」で区切られた各部分が空でなく、63バ"
    "イト以内であることを確認してください。";

// A number outside the list falls back to the first mode: with a count of 4, a stored 7 or -1
// reads as 0, while 3 stays 3.
int StoredMode(const char* key, int count) {
    const int mode = LUserSettingGet<int>(kLNetRoutingSection, key, 0);
    return mode >= 0 && mode < count ? mode : 0;
}

void StoreMode(const char* key, int mode) {
    char text[16];
    snprintf(text, sizeof text, "%d", mode);
    LUserSettingSetString(kLNetRoutingSection, key, text);
}

// The address text of a public mode as stored (mode 3 has none).
void PublicAddressOfMode(int mode, char* out) {
    // Cleared first, so mode 3 yields an empty text instead of whatever the caller's buffer held.
    out[0] = 0;
    if (mode != 3)
        LNetRoutingGetPublicAddress(mode, out);
}

// True only for the first button. Without a second caption this is a plain notice, and its callers
// ignore the result.
bool Ask(QWidget* parent, const char* text, const char* caption, const char* yes, const char* no) {
    LAlert alert(parent, text, caption);
    alert.SetButtonText(1, yes);
    if (no)
        alert.SetButtonText(2, no);
    return alert._Run() == 1;
}

} // namespace

void LWebAdvRouting::InitDialog() {
    // 65535 is the largest value of a uint16_t, the type the port is cast to when it is saved or
    // tested.
    UDInit(kIdAdvRoutingLocalPort, 1, 65535, 1);
    UDSetInt(kIdAdvRoutingLocalPort, LWebletServerGetPort());
    // The descriptions are added in order of kind, because the selected position is used directly
    // as the kind and stored as the mode.
    for (int kind = 0; kind < kLNetRoutingPrivateKinds; ++kind) {
        char text[kLFixedBufferSize];
        LNetRoutingGetPrivateAddressDescription(kind, text);
        PDLAddString(kIdAdvRoutingLocalMode, text);
    }
    PDLSetCurSel(kIdAdvRoutingLocalMode, StoredMode("LocalAddressMode", kLNetRoutingPrivateKinds));
    UDInit(kIdAdvRoutingPublicPort, 1, 65535, 1);
    UDSetInt(kIdAdvRoutingPublicPort, LWebletServerGetPublicPort());
    PDLFill(kIdAdvRoutingPublicMode, kPublicModes);
    // Needs the local mode selected above, since it reads that list to look up the address; the
    // public mode it takes from the settings itself.
    UpdateUI();
    HandlePDLSelChange(kIdAdvRoutingLocalMode, kCmAdvRoutingLocalMode);
    HandlePDLSelChange(kIdAdvRoutingPublicMode, kCmAdvRoutingPublicMode);
    EnableControls();
}

void LWebAdvRouting::UpdateUI() {
    char address[kLFixedBufferSize];
    LNetRoutingGetPrivateAddress(PDLGetCurSel(kIdAdvRoutingLocalMode), address);
    SetText(kIdAdvRoutingLocalAddress, address);
    const int mode = StoredMode("PublicAddressMode", kPublicModeCount);
    PDLSetCurSel(kIdAdvRoutingPublicMode, mode);
    PublicAddressOfMode(mode, address);
    SetText(kIdAdvRoutingPublicAddress, address);
}

void LWebAdvRouting::EnableControls() {
    // The local port and mode stay editable while internet access is off; only the public controls
    // and the test depend on it.
    const bool internet = LWebletServerIsPublicEnabled();
    for (int id : {kIdAdvRoutingPublicPort, kIdAdvRoutingPublicMode, kIdAdvRoutingPublicAddress,
                   kIdAdvRoutingTest})
        EnableControl(id, internet);
}

void LWebAdvRouting::Command(int id, int detail) {
    switch (id) {
    case kCmAdvRoutingLocalMode: {
        char address[kLFixedBufferSize];
        LNetRoutingGetPrivateAddress(PDLGetCurSel(kIdAdvRoutingLocalMode), address);
        SetText(kIdAdvRoutingLocalAddress, address);
        return;
    }
    case kCmAdvRoutingPublicMode:
        CmPublicModeChanged();
        return;
    case kIdAdvRoutingTest:
        CmTestConnection();
        return;
    default:
        LDialog::Command(id, detail);
    }
}

void LWebAdvRouting::CmPublicModeChanged() {
    const int mode = PDLGetCurSel(kIdAdvRoutingPublicMode);
    char text[kLFixedBufferSize] = {};
    if (mode == 0 || mode == 1) {
        // Starts as zeros, so if no address is filled in, the first byte is 0 and the detection
        // below runs.
        uint8_t own[4] = {};
        GetLocalHostIP(own);
        tplsnprintf(text, sizeof text, "%d.%d.%d.%d", own[0], own[1], own[2], own[3]);
        if (IsIPPrivate(own) || own[0] == 0) {
            LProcessPingMeData job;
            LProcessDialog<LProcessPingMeData> dialog("パブリックIPを検出しています", job);
            dialog.Open(hWindow);
            if (dialog.result == kLProcessDone && job.szAddress[0])
                tplsnprintf(text, sizeof text, "%s", job.szAddress);
            else if (dialog.result == kLProcessFailed)
                Ask(hWindow, "パブリックIPが見つかりませんでした", "IP検出に失敗しました", "OK",
                    nullptr);
        }
    } else if (mode == 2) {
        LUserSettingGetString(kLNetRoutingSection, "DomainName", "", text);
    }
    SetText(kIdAdvRoutingPublicAddress, text);
}

bool LWebAdvRouting::CmTestConnection() {
    LWebRoutingConfigDlgPublicIPTestConnection job;
    // Tests the port now in the field, which may not be saved yet.
    job.port = static_cast<uint16_t>(UDGetInt(kIdAdvRoutingPublicPort));
    LProcessDialog<LWebRoutingConfigDlgPublicIPTestConnection> dialog(kCaption, job);
    dialog.Open(hWindow);
    // Any other ending, such as a cancelled dialog, gives no verdict, so it returns false without
    // a message.
    if (dialog.result != kLProcessDone && dialog.result != kLProcessFailed)
        return false;
    char text[kLFixedBufferSize];
    tplsnprintf(text, sizeof text,
                dialog.result == kLProcessDone ? "%uポートの接続テストに成功しました"
                                               : "%uポートの接続テストに失敗しました",
                static_cast<unsigned>(job.port));
    Ask(hWindow, text, kCaption, "続行する", nullptr);
    return dialog.result == kLProcessDone;
}

bool LWebAdvRouting::ConfirmPort(int port) {
    // Only port 21 brings up the question; the others pass at once.
    if (port != 21)
        return true;
    char text[kLFixedBufferSize];
    tplsnprintf(text, sizeof text,
                "Webブラウザの多くは、httpまたはhttpsがポート%uにアクセスできないようにしています。"
                "\n\nこのまま続けますか？",
                static_cast<unsigned>(port));
    return Ask(hWindow, text, "予約済みポート番号", "続行する", "キャンセル");
}

bool LWebAdvRouting::CmOk() {
    // Set by each step that stores something. At the end it resets "Tested" to 0, because an
    // earlier test says nothing about the new settings.
    bool changed = false;
    // 1.
    const int localMode = PDLGetCurSel(kIdAdvRoutingLocalMode);
    if (localMode != StoredMode("LocalAddressMode", kLNetRoutingPrivateKinds)) {
        StoreMode("LocalAddressMode", localMode);
        changed = true;
    }
    // 2.-3.
    const int localPort = UDGetInt(kIdAdvRoutingLocalPort);
    // Asked before the comparison, so port 21 has to be confirmed at each OK, even when it is
    // unchanged.
    if (!ConfirmPort(localPort))
        return false;
    if (localPort != LWebletServerGetPort()) {
        LWebletServerSetPort(static_cast<uint16_t>(localPort));
        changed = true;
    }
    // 4.-5.
    const int publicMode = PDLGetCurSel(kIdAdvRoutingPublicMode);
    if (publicMode != StoredMode("PublicAddressMode", kPublicModeCount)) {
        StoreMode("PublicAddressMode", publicMode);
        changed = true;
    }
    char typed[kLFixedBufferSize], stored[kLFixedBufferSize];
    GetText(kIdAdvRoutingPublicAddress, typed);
    // A domain that browsers cannot ask for would be left out of the certificate and the
    // server's names.
    std::string ascii;
    // The converted form serves only as a check; the name is stored as typed. An empty name is let
    // through.
    if (publicMode == 2 && typed[0] && !LIDNAToASCII(typed, ascii)) {
        Ask(hWindow, kBadDomainText, kCaption, "OK", nullptr);
        return false;
    }
    // Compared with the address stored for the newly chosen mode: after a switch from mode 1 to 2,
    // the typed domain is held against the stored domain, not the old IP. Mode 3 has no address,
    // so nothing is written for it.
    PublicAddressOfMode(publicMode, stored);
    if (publicMode != 3 && strcmp(typed, stored) != 0) {
        LNetRoutingSetPublicAddress(publicMode, typed);
        changed = true;
    }
    // 6.-7.
    const int publicPort = UDGetInt(kIdAdvRoutingPublicPort);
    if (!ConfirmPort(publicPort))
        return false;
    if (publicPort != LWebletServerGetPublicPort()) {
        char text[16];
        snprintf(text, sizeof text, "%d", publicPort);
        LUserSettingSetString("WebServer", "PublicPort", text);
        changed = true;
    }
    // 8.
    if (changed)
        LUserSettingSetString(kLNetRoutingSection, "Tested", "0");
    return true;
}

void LWebAdvRouting::CmHelp() {
    LOpenHelpPage(hWindow, "advancedrouting");
}

bool LWebRoutingOpenAdvancedRoutingDialog(QWidget* parent) {
    LWebAdvRouting dialog;
    LDialog::OpenGenData gen(kDlgGendlgADVROUTINGCaption, kDlgGendlgADVROUTINGWidth,
                             kDlgGendlgADVROUTINGHeight, DlgGendlgADVROUTING<LDialog>, false);
    return dialog.Open(parent, gen);
}

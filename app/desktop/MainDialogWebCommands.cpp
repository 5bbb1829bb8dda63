// The main window's web access command: switches web access on for the local network when
// the operator agrees, offers to create the first web account, and opens the browser.
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LUsageStats.h"
#include "llib/platform/LWebletServerDesktop.h"
#include "llib/qt/LAlert.h"
#include "llib/web/LWebAccount.h"

#include <memory>

namespace {

constexpr unsigned kRestartWebMs = 500;
constexpr unsigned kOpenBrowserMs = 1500;

bool AnyWebAccount() {
    LFileStoreListBase list = LWebAccountGetList();
    LWebAccount account;
    std::unique_ptr<LFileStoreIteratorBase> walk(list.CreateIteratorBase(account));
    return account.IsBound();
}

bool Ask(QWidget* parent, const char* text, const char* yes) {
    LAlert alert(parent, text, "Webアクセス");
    alert.SetButtonText(1, yes);
    alert.SetButtonText(2, "いいえ");
    return alert._Run() == 1;
}

} // namespace

void MainDialog::CmWebControlPanel() {
    // 1. The question names the network: the answer opens the server to it.
    if (!LWebletServerIsEnabled()) {
        if (!Ask(hWindow,
                 "Webアクセス機能が無効になっています。インターネットやネットワーク上で Tallion "
                 "請求書作成ソフトにアクセスできるよう今すぐ変更しますか？",
                 "オンにする"))
            return;
        LUserSettingSetString("WebAccess", "SetUp", "1");
        UpdateTodo();
        LWebletServerSetNetworkAccess(true);
        LWebletServerEnable(true);
        TimerSet(kMainTimerWebServerRestart, kRestartWebMs);
    }
    // 2.-3.
    if (AnyWebAccount()) {
        LAppUsageStatsSuccess("webused");
        TimerSet(kMainTimerOpenWebAddress, kOpenBrowserMs);
        return;
    }
    // 4.
    if (!Ask(hWindow, "一つ以上のWebアカウントが必要です。今すぐ作成しますか？", "作成"))
        return;
    LUserSettingSetString("WebAccess", "SetUp", "1");
    UpdateTodo();
    if (OpenSettingsDialog(profile, hWindow, kSettingsPageWebAccess, nullptr) && AnyWebAccount()) {
        LAppUsageStatsSuccess("webused");
        TimerSet(kMainTimerOpenWebAddress, kOpenBrowserMs);
    }
}

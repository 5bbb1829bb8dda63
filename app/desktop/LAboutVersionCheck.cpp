/*
 * Compares this program's version, in hundredths, with the one a version file gives, and offers a
 * web page when the file's is newer. The menu command and the start-up check both end in RunCheck,
 * whose result is done, stopped or something else that counts as failed. The command fetches
 * whenever a host is set. The start-up check first passes its own date and crash conditions, then
 * asks LAboutAppUpdateVersionGet, which may answer from the user settings. Those settings carry
 * the state from one start to the next.
 */
#include "app/desktop/LAboutVersionCheck.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LOSVersion.h"
#include "llib/gen/LUnixApp.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LVersionCheck.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LProcessDialog.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kProductPageKey = "+invoice/jp/index";
// 28 days in seconds.
constexpr time_t kCrashCheckInterval = 2419200;

// A missing or empty value and "0" count as not set; any other text counts as set.
bool SettingSet(const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(kSection, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

void SetIntSetting(const char* key, long long value) {
    char text[32];
    snprintf(text, sizeof text, "%lld", value);
    LUserSettingSetString(kSection, key, text);
}

bool HasVersionHost() {
    char host[kLFixedBufferSize];
    return LMakerGetHost(LMakerHost::kVersionFiles, host);
}

// The check in its progress window; 2 at once, without a window, when no host is set.
int RunCheck(QWidget* parentView, LProcessCheckForVersionUpdates& data) {
    if (!HasVersionHost())
        return kLProcessFailed;
    LProcessDialog<LProcessCheckForVersionUpdates> dialog("アップデートを確認しています", data);
    dialog.Open(parentView);
    return dialog.result;
}

// Returns the number of the chosen button. Callers act only on 1, so whatever else comes back
// counts as a refusal.
int Ask(QWidget* parentView, const char* text, const char* caption, const char* first,
        const char* second) {
    LAlertWithButtonTextAndCheckBox alert(parentView, text, caption);
    alert.SetButtonText(1, first);
    alert.SetButtonText(2, second);
    alert.iCancelButton = 2;
    return alert._Run();
}

void OpenNewsletterPage() {
    char page[kLFixedBufferSize];
    if (!LGetTEVWebPageURL(page, "+software/jp/newsletter"))
        return;
    // No mail-client address is known on this desktop: the query ends with the language.
    const std::string address =
        std::string(page) + "?software=Tallion&appname=Tallion&version=10.24MAC&lang=ja";
    LMakerOpenWebAddress(address.c_str());
}

std::string SecondSiteHost() {
    char host[kLFixedBufferSize];
    LMakerGetHost(LMakerHost::kSecondSite, host);
    return host;
}

// mktime brings an overflowing month or day into range: November plus 6 months is May of the next
// year, and 31 August plus 6 months becomes an early day of March. The -1 lets it work out summer
// time for the new date instead of keeping that of the old one.
time_t AddMonths(time_t t, int months) {
    struct tm date = {};
    localtime_r(&t, &date);
    date.tm_mon += months;
    date.tm_isdst = -1;
    return mktime(&date);
}

} // namespace

void LAboutCheckForVersionUpdate(QWidget* parentView) {
    LProcessCheckForVersionUpdates data;
    const int result = RunCheck(parentView, data);
    if (result == kLProcessStopped)
        return;
    if (result != kLProcessDone) {
        PopupBoxInfo(parentView, "Tallionのバージョン情報は現在ご利用いただけません。",
                     "バージョンについての情報がありません");
        return;
    }
    // An equal version counts as current, and so does a program newer than the file: at 1024, a
    // file giving 1024 or 1019 ends here and 1025 goes on.
    if (kLAppVersionHundredths >= data.versionHundredths) {
        if (Ask(parentView,
                "現在お使いのバージョンは最新版です。\r\n\r\nバージョンアップなどの最新情報をお"
                "知らせするニュースレターにご登録ください。",
                "現在のバージョン", "登録", "後で検討する") == 1)
            OpenNewsletterPage();
        return;
    }
    if (SettingSet("PromptUpdateDisabled"))
        return;
    if (Ask(parentView, "お使いのTallionは最新版ではありません。最新版の情報を確認しますか？",
            "最新バージョンが入手可能です", "画面表示", "キャンセル") == 1)
        LMakerOpenWebAddress(data.info);
}

// A stored 1030 gives 10.3. When the stored version is no newer than this program the check still
// runs, but newest already holds the stored one and keeps it if the check fails or is stopped.
int LAboutAppUpdateVersionGet(double& newest) {
    newest = 0;
    const int stored = LUserSettingGet<int>(kSection, "NewerVersion", 0);
    if (stored != 0) {
        newest = stored / 100.0;
        if (stored > kLAppVersionHundredths)
            return kLProcessDone;
    }
    LProcessCheckForVersionUpdates data;
    const int result = RunCheck(nullptr, data);
    if (result != kLProcessDone)
        return result;
    // Later calls answer from this value for as long as it is above the program's own version.
    SetIntSetting("NewerVersion", data.versionHundredths);
    newest = data.version;
    return kLProcessDone;
}

bool LAboutCheckOSVersion(bool osCheckRequired) {
    if (gargc > 1 && gargv && gargv[1] && strcmp(gargv[1], "-logon") == 0)
        return true;
    unsigned char major = 0, minor = 0;
    LGetOSVersion(major, minor);
    // System version 22.4 becomes 2204, one number to compare with the stored "OSCheck".
    const int os = major * 100 + minor;
    const time_t now = LClockGetTime();
    const time_t build = LDateTime::GetBuildDate();

    const bool afterCrash = SettingSet("VersionCheckAfterCrash");
    // Read first, then deleted, so one crash counts for one start only.
    LUserSettingDeleteItem(kSection, "VersionCheckAfterCrash");
    const long long lastCrashCheck = LUserSettingGet<long>(kSection, "LastCrashCheck", 0);
    // After a crash the look-up runs if the build is over six months old or the last crash check
    // over 28 days ago. With neither, the start falls back to the ordinary conditions below.
    if (afterCrash && (now > AddMonths(build, 6) || lastCrashCheck + kCrashCheckInterval < now)) {
        // Written before the look-up, so a stopped or failed one uses up the 28 days too.
        SetIntSetting("LastCrashCheck", now);
    } else {
        if (now < AddMonths(build, 18))
            return true;
        // One completed look-up per system version is enough; a changed version no longer matches
        // and lets the next one through.
        if (LUserSettingGet<int>(kSection, "OSCheck", -1) == os)
            return true;
        // No Linux release is too new for this program and no release date of the system
        // is known, so the look-up always follows.
        (void)osCheckRequired;
    }
    double newest = 0;
    const int result = LAboutAppUpdateVersionGet(newest);
    if (result == kLProcessStopped)
        return false;
    // A failed look-up lets the program start, and "OSCheck" stays as it was, so the next start
    // may try again.
    if (result != kLProcessDone)
        return true;
    SetIntSetting("OSCheck", os);
    // The added half rounds to the nearest whole number: 1.15 * 100 comes out just below 115 and
    // would be cut to 114.
    if (kLAppVersionHundredths >= int(newest * 100 + 0.5) || SettingSet("PromptUpdateDisabled"))
        return true;
    const std::string text = "新しい機能やバグの修正がTallionに追加されました。\n\n最新版を" +
                             SecondSiteHost() + "からダウンロード。";
    if (Ask(nullptr, text.c_str(), "最新バージョンが入手可能です", "新バージョンを入手",
            "今はアップグレードしない") != 1)
        return true;
    LOpenTEVWebPage(kProductPageKey);
    return false;
}

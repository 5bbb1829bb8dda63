/*
 * Runs the settings page that joins this device to the shared store or takes it out again.
 * Connecting checks the authorization, signs in if needed, looks for the device list, asks the
 * user, then settles a prefix and writes the list. The check, the lookup and the list update go
 * through RunStep, whose busy flag holds off commands, CmCheck and CmOk meanwhile. A connect
 * changes m_bConnected and m_szPrefix, while the enabled flag and the prefix reach the settings in
 * CmOk; a disconnect switches the setting off at once.
 */
#include "app/desktop/LSyncDevicePage.h"

#include "app/desktop/LSendJobProcess.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/net/LFileStoreSyncThread.h"
#include "app/net/LSyncDevices.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LDropBox.h"
#include "llib/qt/LAlert.h"

#include <sys/stat.h>

#include <cstring>

namespace {

constexpr const char* kSection = "Sync";
constexpr const char* kLocalFolderName = "DeviceSync";
constexpr int kAlertFirstButton = 1;
constexpr const char* kChooseStorage = "倉庫を選択する。";
constexpr const char* kLinkCaption = "Dropboxにリンク";
constexpr const char* kSignInCaption = "認証しています";
constexpr const char* kSettingUpCaption = "同期設定中";
constexpr const char* kCloudCaption = "クラウドと同期";
constexpr const char* kSignInFailed =
    "このデバイスをDropboxアカウントに接続するための認証が完了しませんでした。";
constexpr const char* kBecomeHead =
    "ログインが完了しました\n\nこのデバイスの現在のバージョンをベースバージョンとしてDropboxと同"
    "期しますか？この作業を行うとこのデバイスがTallionのメインデバイスとして設定されます。";
constexpr const char* kJoinGroup =
    "ログインが完了しました。\n\nデスクトップ版Tallionに保存されているデータを消去しない場合は"
    "必ず作業を一旦キャンセルしデータのバックアップを行ってから再度同期を行って下さい。\n\nクラ"
    "ウド上に保存されているバージョンのTallionを使って作業を行いますか？";

// An empty text and "0" count as off; any other text, such as "1", is on.
bool IsOn(const char* value) {
    return value[0] && strcmp(value, "0") != 0;
}

bool IsHeadDevice() {
    char value[kLFixedBufferSize];
    LUserSettingGetString(kSection, "bIsHeadDevice", "", value);
    return IsOn(value);
}

// Returns the number of the pressed button, where 1 is the one labelled first. A null second
// leaves the second button without a text of its own.
int Ask(QWidget* view, const char* text, const char* caption, const char* first,
        const char* second) {
    LAlertWithButtonTextAndCheckBox alert(view, text, caption);
    alert.SetButtonText(1, first);
    if (second)
        alert.SetButtonText(2, second);
    return alert._Run();
}

} // namespace

void LSyncDevicesLocalFolder(char* out) {
    char base[kLFixedBufferSize];
    LFile::GetUserDataFolderAppSubFolder(kLocalFolderName, base);
    // Only the user enters it, whatever the process's mask.
    chmod(base, 0700);
    utf8strlcpy(out, base, kLFixedBufferSize);
}

LSyncDevicePage::LSyncDevicePage(LProfile& business)
    : LEmbeddedPage(false, true, false), m_business(business) {}

LSyncDevicePage::~LSyncDevicePage() {
    Destroy();
}

bool LSyncDevicePage::SyncEnabled() {
    char value[kLFixedBufferSize];
    _LSharedSettingGetString(kSection, "SyncDeviceEnabled", "", value);
    return IsOn(value);
}

void LSyncDevicePage::InitDialog() {
    LEmbeddedPage::InitDialog();
    m_bConnected = SyncEnabled();
    // With sync off the controls keep their initial state and m_szPrefix stays empty.
    if (!m_bConnected)
        return;
    SetCheck(kIdSyncDevicesOn, true);
    LUserSettingGetString(kSection, "SyncDevicePrefix", "", m_szPrefix);
    SetText(kIdSyncDevicesPrefix, m_szPrefix);
    // Platform 0 is the one storage choice on this page. A setting that was never stored reads as
    // 0 too, so the button is also set then.
    SetRadioCheck(kIdSyncDevicesStorage,
                  LSharedSettingGet<int>(kSection, "SyncDeviceStoragePlatform", 0) == 0);
}

// The storage choice is cleared with the box, so turning sync on again needs a new choice.
// m_bConnected decides which of connect and disconnect is available, so the two are not enabled
// together. The prefix is for display and is not typed by the user.
void LSyncDevicePage::EnableControls() {
    const bool on = GetCheck(kIdSyncDevicesOn);
    if (!on)
        SetRadioCheck(kIdSyncDevicesStorage, false);
    EnableControl(kIdSyncDevicesStorage, on);
    EnableControl(kIdSyncDevicesConnect, on && !m_bConnected);
    EnableControl(kIdSyncDevicesDisconnect, on && m_bConnected);
    EnableControl(kIdSyncDevicesPrefix, false);
}

void LSyncDevicePage::Command(int id, int detail) {
    // Commands that arrive while RunStep is at work are dropped; otherwise a second connect could
    // replace m_pCloud under the running step.
    if (m_bBusy)
        return;
    switch (id) {
    case kIdSyncDevicesConnect:
        CmSyncDeviceConnect();
        return;
    case kIdSyncDevicesDisconnect:
        CmSyncDeviceDisconnect();
        return;
    case kIdSyncDevicesOn:
        // The question depends on the stored setting, not on m_bConnected: after a connect that
        // CmOk has not saved yet, the box can be cleared without being asked.
        if (!GetCheck(kIdSyncDevicesOn) && SyncEnabled()) {
            if (Ask(hWindow, "サーバーの接続を切断しますか？", "同期", "切断する", "いいえ") ==
                kAlertFirstButton) {
                CmSyncDeviceDisconnect();
            } else {
                // Both controls are set again, because EnableControls clears the storage choice
                // when it finds the box off.
                SetCheck(kIdSyncDevicesOn, true);
                SetRadioCheck(kIdSyncDevicesStorage, true);
            }
        }
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

// The client held before is destroyed here, so a pointer taken from m_pCloud must not be used
// after this call.
void LSyncDevicePage::NewCloudClient() {
    m_pCloud = std::make_unique<LDropBox>();
}

// The job holds the address of step, so step must live until Open returns; a lambda written in the
// call does. If Open reports false, the answer is kLProcessFailed, whatever the dialog's result
// field holds.
LProcessResult
LSyncDevicePage::RunStep(const char* caption,
                         const std::function<LProcessResult(LProcessInterface&)>& step) {
    LSendWindowJob job;
    job.pJob = &step;
    LProcessDialog<LSendWindowJob> dialog(caption, job);
    m_bBusy = true;
    // The earlier state is remembered so that the box is put back as it was instead of simply
    // being enabled.
    const bool enabled = IsControlEnabled(GetControl(kIdSyncDevicesOn));
    EnableControl(kIdSyncDevicesOn, false);
    const bool ran = dialog.Open(hWindow);
    EnableControl(kIdSyncDevicesOn, enabled);
    m_bBusy = false;
    return ran ? dialog.result : kLProcessFailed;
}

// Resets the two controls; the stored settings and m_bConnected are left to the caller.
void LSyncDevicePage::Unconnected() {
    SetCheck(kIdSyncDevicesOn, false);
    SetRadioCheck(kIdSyncDevicesStorage, false);
}

void LSyncDevicePage::CmSyncDeviceConnect() {
    // 1. (EnableControls gives the button back at every exit.)
    EnableControl(kIdSyncDevicesConnect, false);
    // 2.
    if (!GetRadioCheck(kIdSyncDevicesStorage)) {
        m_pCloud.reset();
        BubbleTipShow(bubbleTip, kIdSyncDevicesStorage, kChooseStorage);
        return;
    }
    // 3. and 4. Signed in, or a sign-in in the browser.
    NewCloudClient();
    // Starts as authorized, so that a check which fails before it sets state is treated as an
    // error and does not lead to the sign-in.
    LCloudAuthResult state = kLCloudAuthorized;
    LProcessResult result = RunStep(kLinkCaption, [&](LProcessInterface& process) {
        // Not being signed in is no error: the sign-in follows.
        LProcessInterfaceErrorKeeper status(process);
        LProcessResult asked = m_pCloud->TestAuthorizationStatus(status, state, 0);
        if (asked == kLProcessFailed && state != kLCloudNotAuthorized)
            status.ReportError();
        return asked;
    });
    // Only a failure together with "not authorized" opens the sign-in. A cancel or another failure
    // ends the connect in the branch below.
    if (result == kLProcessFailed && state == kLCloudNotAuthorized) {
        LCloudSignInJob signIn{m_pCloud.get()};
        LProcessDialog<LCloudSignInJob> dialog(kSignInCaption, signIn);
        if (!dialog.Open(hWindow) || dialog.result != kLProcessDone) {
            Ask(hWindow, kSignInFailed, "ログインに失敗しました", "OK", nullptr);
            Unconnected();
            return;
        }
    } else if (result != kLProcessDone) {
        // The progress window showed why; the page stays as it was.
        return;
    }
    // 5.
    bool exists = false;
    char revision[kLFixedBufferSize];
    // Whether the list exists decides this device's role, so a failed lookup ends the connect;
    // going on would take an existing list for a missing one.
    if (RunStep(kLinkCaption, [&](LProcessInterface& process) {
            return m_pCloud->GetFileState(process, kSyncDevicesFileName, exists, revision);
        }) != kLProcessDone)
        return;
    // 6. to 8.
    bool computePrefix = false;
    // Without a list this device becomes the head, with an empty prefix, once the user agrees.
    // With a list and the head flag already set, it rejoins without a question. Otherwise it joins
    // the group and needs a computed prefix.
    if (!exists) {
        if (Ask(hWindow, kBecomeHead, kCloudCaption, kCloudCaption, "いいえ") !=
            kAlertFirstButton) {
            SetCheck(kIdSyncDevicesOn, false);
            return;
        }
        LUserSettingSetString(kSection, "bIsHeadDevice", "1");
        SetText(kIdSyncDevicesPrefix, "");
    } else if (IsHeadDevice()) {
        SetText(kIdSyncDevicesPrefix, "");
    } else {
        if (Ask(hWindow, kJoinGroup, kCloudCaption, "バックアップせずに同期", "キャンセル") !=
            kAlertFirstButton) {
            SetCheck(kIdSyncDevicesOn, false);
            return;
        }
        computePrefix = true;
    }
    // 9. The prefix and the list, written together.
    char previous[kLFixedBufferSize];
    // The step below may already show a new prefix when the list update fails, so the old one is
    // kept to put back.
    utf8strlcpy(previous, m_szPrefix, sizeof previous);
    // Stays empty for the head device; for the others GetNextPrefixValue fills it inside the step.
    char prefix[kLFixedBufferSize] = {};
    m_bPrefixComputed = computePrefix;
    result = RunStep(kSettingUpCaption, [&](LProcessInterface& process) {
        if (computePrefix) {
            // A failure here leaves the step before the list is touched.
            LProcessResult computed = GetNextPrefixValue(process, prefix);
            if (computed != kLProcessDone)
                return computed;
            SetText(kIdSyncDevicesPrefix, prefix);
        }
        return UpdateDevicesFile(process, prefix);
    });
    if (result != kLProcessDone) {
        // Another device's list stays as it was, and so does this device's prefix.
        utf8strlcpy(m_szPrefix, previous, sizeof m_szPrefix);
        SetText(kIdSyncDevicesPrefix, m_szPrefix);
        return;
    }
    // This marks the page alone as connected; SyncDeviceEnabled is written when CmOk runs.
    m_bConnected = true;
}

LProcessResult LSyncDevicePage::GetNextPrefixValue(LProcessInterface& process, char* prefix) {
    if (!GetRadioCheck(kIdSyncDevicesStorage) || !m_pCloud)
        return kLProcessFailed;
    char folder[kLFixedBufferSize];
    LSyncDevicesLocalFolder(folder);
    std::vector<std::string> held;
    bool exists = false;
    char revision[kLFixedBufferSize];
    LProcessResult result = LSyncDevicesRead(process, *m_pCloud, folder, held, exists, revision);
    if (result != kLProcessDone)
        return result;
    const std::string next = LSyncDevicesNextPrefix(held);
    // An empty answer is a failure, because the empty prefix belongs to the head device and must
    // not be given to a joining one.
    if (next.empty())
        return kLProcessFailed;
    utf8strlcpy(prefix, next.c_str(), kLFixedBufferSize);
    return kLProcessDone;
}

LProcessResult LSyncDevicePage::UpdateDevicesFile(LProcessInterface& process, const char* prefix) {
    if (!GetRadioCheck(kIdSyncDevicesStorage) || !m_pCloud)
        return kLProcessFailed;
    char folder[kLFixedBufferSize];
    LSyncDevicesLocalFolder(folder);
    LSyncDevicesUpdateJob job;
    job.pCloud = m_pCloud.get();
    job.folder = folder;
    // The job gets the prefix held so far beside the new one. m_szPrefix is replaced after
    // success, so a failed update can be tried again with the same previous value.
    job.previousPrefix = m_szPrefix;
    job.prefix = prefix;
    // A prefix computed for this connect is computed again when the list changed.
    job.computePrefix = m_bPrefixComputed;
    LProcessResult result = Process(process, job);
    if (result == kLProcessDone) {
        // Taken from the job rather than from the parameter, since the job may have computed
        // another prefix.
        utf8strlcpy(m_szPrefix, job.prefix.c_str(), sizeof m_szPrefix);
        SetText(kIdSyncDevicesPrefix, m_szPrefix);
    }
    return result;
}

// The setting goes off first, then the sync stops, and after that the authorization is given up,
// so the sync is told to stop before its access goes away.
void LSyncDevicePage::CmSyncDeviceDisconnect() {
    Unconnected();
    LSharedSettingSetString(kSection, "SyncDeviceEnabled", "0");
    LFileStoreSyncStop();
    if (LSharedSettingGet<int>(kSection, "SyncDeviceStoragePlatform", 0) == 0) {
        // InitDialog makes no client, so on a page opened with sync already on m_pCloud is still
        // null here.
        NewCloudClient();
        m_pCloud->DeAuthorizeApplication();
        // A Dropbox cursor marks how far changes have been read; emptying it keeps a later
        // connection from continuing at the old position.
        m_pCloud->SetCursorInRegistry("");
        m_bConnected = false;
        // Swaps the connect and disconnect buttons after m_bConnected has changed.
        EnableControls();
    }
}

bool LSyncDevicePage::CmCheck() {
    if (m_bBusy)
        return false;
    if (GetCheck(kIdSyncDevicesOn) && !GetRadioCheck(kIdSyncDevicesStorage)) {
        BubbleTipShow(bubbleTip, kIdSyncDevicesStorage, kChooseStorage);
        return false;
    }
    return true;
}

// With a storage chosen, the platform and the on/off state are saved. Without one, a ticked box is
// refused, and a cleared box switches a stored "on" to "0".
bool LSyncDevicePage::CmOk() {
    // 1.
    if (m_bBusy)
        return false;
    const bool on = GetCheck(kIdSyncDevicesOn);
    // 2.
    if (GetRadioCheck(kIdSyncDevicesStorage)) {
        LSharedSettingSetString(kSection, "SyncDeviceStoragePlatform", "0");
        LSharedSettingSetString(kSection, "SyncDeviceEnabled", on ? "1" : "0");
        if (on) {
            char prefix[kLFixedBufferSize] = {};
            // The head device skips the field and stores an empty prefix.
            if (!IsHeadDevice())
                GetText(kIdSyncDevicesPrefix, prefix);
            LUserSettingSetString(kSection, "SyncDevicePrefix", prefix);
        }
        return true;
    }
    // 3.
    if (on) {
        BubbleTipShow(bubbleTip, kIdSyncDevicesStorage, kChooseStorage);
        return false;
    }
    // 4.
    if (SyncEnabled())
        LSharedSettingSetString(kSection, "SyncDeviceEnabled", "0");
    return true;
}

void LSyncDevicePage::CmHelp() {
    LOpenHelpPage(hWindow, "syncdevice");
}

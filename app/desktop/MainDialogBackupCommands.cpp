// The main window's backup, restore, settings, start-wizard and web-access commands.

#include "app/data/LCompanyOptions.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOptions.h"
#include "app/desktop/LBackupFolderDialog.h"
#include "app/desktop/LPriorVersionDataImport.h"
#include "app/desktop/LRestoreFolder.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/LStartWizard.h"
#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogRestore.h"
#include "app/desktop/MainDialogRules.h"
#include "app/print/LTemplateMergeNewParameters.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"

#include <ctime>
#include <string>

namespace {

// The status bar's split when cloud sync is not wanted.
constexpr double kStatusSplitWithoutSync = 0.55;
// The main window's background threads run at this priority.
constexpr int kThreadPriorityBackground = 8;

// The options that decide how the link-sync thread connects.
struct LinkSyncOptions {
    std::string key, server, location;
    int port = 0;
    // The defaulted comparison covers all four members, so a new member joins the change test in
    // CmSettings by itself, but it also has to be filled in ReadLinkSyncOptions.
    bool operator==(const LinkSyncOptions&) const = default;
};

// One buffer serves three reads in turn, so each value is copied into its string before the next
// GetString overwrites the text.
LinkSyncOptions ReadLinkSyncOptions(const LProfile& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    char text[kLFixedBufferSize];
    LinkSyncOptions read;
    options.GetString("ClientAuthKey", "", text);
    read.key = text;
    options.GetString("ServerAddress", "", text);
    read.server = text;
    options.GetString("ClientLocation", "", text);
    read.location = text;
    read.port = options.GetInt("ServerPort", 0);
    return read;
}

} // namespace

void MainDialog::CmBackup() {
    char shared[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    // An operation over several records that a crash left half done is finished first,
    // so that the backup holds it whole.
    LQVFinishInterruptedOperations(profile);
    if (!LBackupFolder(hWindow, shared))
        return;
    // Reached after LBackupFolder has returned true; otherwise the earlier last-backup time stays
    // as it was. The time is stored as decimal text.
    LUserSettingSetString(kMainLastBackupSection, kMainLastBackupKey,
                          std::to_string(LClockGetTime()).c_str());
    LAlert alert(hWindow, "バックアップが完了しました", "バックアップが完了しました");
    alert.SetButtonText(1, "OK");
    alert._Run();
}

void MainDialog::CmRestore() {
    char documents[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(documents);
    if (LRestoreFolderRun(hWindow, documents, RestoreVerify) != LRestoreOutcome::kRestored)
        return;
    // The restored data is made to fit this computer, then shown.
    profile.Reload();
    // These steps follow the reload because they take the profile that has just been read again.
    // The templates are merged before the preview thread starts.
    RestoreRewriteSalesPersonList(profile);
    RestoreRepairLogo(profile);
    RestoreRepairSecondaryBusinesses();
    LTemplateMergeNewParameters(profile);
    templatesPreviewLoadThread.StartRun(kThreadPriorityBackground);
    ShowReplacedData();
}

// The static flag limits the offer to once per run of the program. It is set before the import
// dialog opens, so a second call arriving meanwhile returns at once, and a declined offer is not
// repeated.
void MainDialog::OfferPriorVersionData() {
    static bool offered = false;
    if (offered)
        return;
    offered = true;
    if (!LPriorVersionDataImport(hWindow))
        return;
    profile.Reload();
    ShowReplacedData();
}

void MainDialog::ShowReplacedData() {
    SyncFileStore(kStatusSplitWithoutSync);
    UpdateCompanyName();
    UpdateExplorerBar();
    UpdateTodo();
}

// The connection options are read before the dialog opens, since that snapshot is what the later
// comparison needs. Reload, comparison and refresh also run when the dialog is not confirmed; the
// result affects just the "Viewed" mark and the return value.
bool MainDialog::CmSettings(SETTINGS_PAGE page) {
    // 1.
    const LinkSyncOptions before = ReadLinkSyncOptions(profile);
    // 2.
    const bool confirmed = OpenSettingsDialog(profile, hWindow, page, this);
    // 3.
    profile.Reload();
    if (!(ReadLinkSyncOptions(profile) == before))
        UpdateItemSyncThread();
    // 4.
    if (confirmed)
        LUserSettingSetString("Settings", "Viewed", "1");
    // 5.
    SyncFileStore(kStatusSplitWithoutSync);
    // 6.
    UpdateCompanyName();
    UpdateExplorerBar();
    UpdateTodo();
    return confirmed;
}

void MainDialog::CmSettings() {
    CmSettings(kSettingsPageBusiness);
}

// Clearing bStartWizard makes a later call return early. A company with a name goes straight to
// the to-do timer, while an empty name leads to TmWizard, which sets the same timer when it ends.
void MainDialog::OpenStartWizard() {
    if (!bStartWizard)
        return;
    bStartWizard = false;
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    char name[kLFixedBufferSize];
    company.GetOptionText("Name", name);
    if (name[0])
        TimerSet(kMainTimerTodo, 0);
    else
        TmWizard();
}

// A false result from the wizard adds a notice and nothing more: the window is refreshed and the
// timer set either way, because a default company name may now have to be shown.
void MainDialog::TmWizard() {
    if (!LStartWizardRun(profile, hWindow)) {
        char text[kLFixedBufferSize];
        tplsnprintf(text, sizeof text,
                    "ウィザードがキャンセルされました。\n\nデフォルトの会社名が作成されました。後か"
                    "ら社名を変更する場合は%s内のビジネスタブから行います。\n\n",
                    "環境設定");
        LAlert alert(hWindow, text, "ウィザードがキャンセルされました");
        alert.SetButtonText(1, "OK");
        alert._Run();
    }
    UpdateCompanyName();
    UpdateExplorerBar();
    UpdateTodo();
    // The to-do refreshes start as after any start.
    TimerSet(kMainTimerTodo, 0);
}

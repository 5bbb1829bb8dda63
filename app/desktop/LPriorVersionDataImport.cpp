/*
 * Offers to take over the older version's records and, on consent, copies them into the shared
 * data folder. Two saved settings are tested first, then the old folder is checked for records,
 * and after that the user is asked. The copy runs as a job inside a progress dialog, and its
 * result decides between silence, a failure alert and the success mark that ends later offers.
 */
#include "app/desktop/LPriorVersionDataImport.h"

#include "app/desktop/LDataAtRest.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/import/LPriorVersionData.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"

#include <cstring>

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSuccessKey = "StartPriorVersionDataImportSuccess";
constexpr const char* kSkipKey = "StartPriorVersionDataImportSkip";

// A missing setting reads as empty text and lets the offer through, as does "0", which an unticked
// box stores. Other text, such as "1", stops it.
bool SettingStopsOffer(const char* key) {
    char text[kLFixedBufferSize];
    _LUserSettingGetString(kSettingsSection, key, "", text);
    return text[0] && strcmp(text, "0") != 0;
}

// 1 for the import; the check box's state into neverAgain.
int AskToImport(QWidget* parentView, bool currentHoldsRecords, bool& neverAgain) {
    LAlertWithButtonTextAndCheckBox alert(
        parentView,
        currentHoldsRecords
            ? "旧バージョンで保存されたデータが検出されました。インポートしますか?\n\nこれにより、"
              "現在のバージョンの既存のデータがすべて消去されます。"
            : "旧バージョンで保存されたデータが検出されました。インポートしますか?",
        "既存のデータをインポート");
    alert.SetButtonText(1, "インポート");
    alert.SetButtonText(2, "インポートしない");
    // Button 2 is also the cancel answer; the caller takes any answer but 1 as a refusal.
    alert.iCancelButton = 2;
    alert.bCheckBoxShown = true;
    LAlert::SetField(alert.szCheckBoxText, "今後このメッセージを表示しない");
    const int answer = alert._Run();
    neverAgain = alert.bCheckBoxState;
    return answer;
}

void ShowFailure(QWidget* parentView) {
    LAlert alert(parentView, "旧バージョンのデータをコピーできません。",
                 "インポートに失敗しました");
    alert.SetButtonText(1, "OK");
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

} // namespace

bool LPriorVersionDataImport(QWidget* parentView) {
    if (SettingStopsOffer(kSuccessKey) || SettingStopsOffer(kSkipKey))
        return false;
    LRestoreCopyJob job;
    LPriorVersionDataFolder(job.source);
    if (!LPriorVersionDetectExistingRecords(job.source))
        return false;
    LFile::GetSharedDataFolderApp(job.target);
    bool neverAgain = false;
    const int answer =
        AskToImport(parentView, LPriorVersionDetectExistingRecords(job.target), neverAgain);
    // Stored before the answer is looked at, so the tick counts with either button.
    LUserSettingSetString(kSettingsSection, kSkipKey, neverAgain ? "1" : "0");
    if (answer != 1)
        return false;
    LProcessResult result;
    {
        // The block ends the pause as soon as the copy is over, before an alert waits for the
        // user. The result is copied out because the dialog is destroyed at the closing brace.
        LDataAtRest atRest(parentView);
        LProcessDialog<LRestoreCopyJob> progress("データをインポート", job);
        progress.Open(parentView);
        result = progress.result;
    }
    // A stopped copy says nothing; what it left goes before the next copy.
    if (result == kLProcessStopped)
        return false;
    if (result != kLProcessDone) {
        ShowFailure(parentView);
        return false;
    }
    // Written only after a complete copy; a stopped or failed one leaves the key alone.
    LUserSettingSetString(kSettingsSection, kSuccessKey, "1");
    LAlert done(parentView, "データは正常にインポートされました。", "完了");
    done.SetButtonText(1, "OK");
    done._Run();
    return true;
}

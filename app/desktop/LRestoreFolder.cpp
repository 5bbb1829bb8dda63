/*
 * Walks the user through replacing the shared data: a confirmation, a folder choice repeated until
 * verify accepts it, the copy behind a progress dialog, and an alert with the result. The job
 * object carries the source and target folders from these steps into the copy. Each way out has
 * its own LRestoreOutcome, which LRestoreFolder reduces to a bool.
 */
#include "app/desktop/LRestoreFolder.h"

#include "app/desktop/LDataAtRest.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

namespace {

bool ConfirmRestore(QWidget* parentView) {
    LAlertWithButtonTextAndCheckBox alert(
        parentView, "データを復元してもよろしいですか？現在の情報が全てが失われます。",
        "復元します。よろしいですか？");
    alert.SetButtonText(1, "復元しない");
    alert.SetButtonText(2, "バックアップから復元する");
    alert.iStyle = kLAlertStyleWarning;
    // Refusing is button 1 and also the cancel button, so dismissing the alert cannot start a
    // restore.
    alert.iCancelButton = 1;
    return alert._Run() == 2;
}

bool AskForAnotherFolder(QWidget* parentView) {
    LAlertWithButtonTextAndCheckBox alert(
        parentView, "復元に失敗しました。別のフォルダを指定しますか？", "データ復元エラー");
    alert.SetButtonText(1, "フォルダを選択");
    alert.SetButtonText(2, "いいえ");
    alert.iStyle = kLAlertStyleWarning;
    // The buttons stand the other way round than in ConfirmRestore: here 1 goes on and 2 gives up.
    alert.iCancelButton = 2;
    return alert._Run() == 1;
}

void ShowOutcome(QWidget* parentView, bool restored) {
    LAlert alert(parentView,
                 restored ? "データの復元に成功しました。"
                          : "データを復元中にエラーが発生しました。",
                 restored ? "データの復元に成功しました" : "データの復元に失敗しました");
    alert.SetButtonText(1, "OK");
    alert.iStyle = restored ? kLAlertStyleInformational : kLAlertStyleCritical;
    alert._Run();
}

} // namespace

LRestoreOutcome LRestoreFolderRun(QWidget* parentView, const char* startFolder,
                                  LRestoreVerifyFunction verify) {
    if (!ConfirmRestore(parentView))
        return LRestoreOutcome::kNothingRestored;
    LRestoreCopyJob job;
    for (;;) {
        // Cancelling the panel gives kNothingRestored even after a refused folder; kDeclined comes
        // only from the answer to AskForAnotherFolder.
        if (!LFilePanel::BrowseFolder(LMacWindow::GetThisProperty(parentView), job.source,
                                      "フォルダ名を復元する", nullptr, startFolder))
            return LRestoreOutcome::kNothingRestored;
        // A null verify accepts the first folder chosen.
        if (!verify || verify(job.source))
            break;
        if (!AskForAnotherFolder(parentView))
            return LRestoreOutcome::kDeclined;
    }
    LFile::GetSharedDataFolderApp(job.target);
    LProcessResult result;
    {
        // The block ends atRest and the progress dialog before the outcome alert, so neither lasts
        // while that alert waits for the user. The result is declared outside to survive it.
        LDataAtRest atRest(parentView);
        LProcessDialog<LRestoreCopyJob> progress("ファイルを復元", job);
        progress.Open(parentView);
        result = progress.result;
    }
    ShowOutcome(parentView, result == kLProcessDone);
    return result == kLProcessDone ? LRestoreOutcome::kRestored : LRestoreOutcome::kFailed;
}

bool LRestoreFolder(QWidget* parentView, const char* startFolder, LRestoreVerifyFunction verify) {
    // True is no proof of a restore, as kFailed and kNothingRestored give it too.
    return LRestoreFolderRun(parentView, startFolder, verify) != LRestoreOutcome::kDeclined;
}

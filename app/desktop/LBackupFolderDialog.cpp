/*
 * Copies one folder to a network folder, a drive or a disc, as the user chooses. InitDialog
 * restores the last choice and paths from the user settings; CmOk checks the ticked choice, stores
 * it and hands it to LBackupFolder. Folder and drive get the copy directly from an LBackupCopyJob
 * under a progress window; a disc goes through BackupToDisc, which copies to the caches folder
 * first and then runs the burning program. CmOk succeeds only when the last of these jobs was
 * done.
 */
#include "app/desktop/LBackupFolderDialog.h"

#include "app/desktop/LDataAtRest.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/import/LVerifiedFolderCopy.h"
#include "app/layouts/DlgGendlgBACKUPFOLDER.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUser.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LFilePanel.h"

#include <ctime>
#include <string>

namespace {

constexpr int kBubbleError = 2;
constexpr const char* kTextNoFolder = "バックアップ先のフォルダを選択してください。";
constexpr const char* kTextNoDrive = "バックアップ先のドライブを選択してください。";
constexpr const char* kTextNotWritable =
    "出力先フォルダに書き込むことができません。書き込みアクセスを確認してください。";

} // namespace

// The size is not passed, so out must hold kLFixedBufferSize bytes; the same goes for
// LBackupDefaultFolder. The day is local time, with tm_year counted from 1900 and tm_mon from 0:
// 125, 2 and 7 give 2025-03-07. Two backups on one day get the same name.
void LBackupFolderName(char* out, long t) {
    const time_t when = t;
    struct tm local;
    localtime_r(&when, &local);
    char date[32];
    tplsnprintf(date, sizeof date, "%.4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
    tplsnprintf(out, kLFixedBufferSize, "Tallion-バックアップ-%s", date);
}

void LBackupDefaultFolder(char* out) {
    char login[kLFixedBufferSize] = {};
    LGetLoginName(login);
    const std::string media = std::string("/media/") + login;
    // The login must be non-empty, or /media/ itself would be tested in place of a user's folder.
    if (login[0] && LFile::IsFolder(media.c_str())) {
        tplsnprintf(out, kLFixedBufferSize, "%s", media.c_str());
        return;
    }
    const char* home = getenv("HOME");
    tplsnprintf(out, kLFixedBufferSize, "%s", home ? home : "/");
}

// The path is copied into the dialog, so the caller's string need not outlive this call.
LBackupFolderDialog::LBackupFolderDialog(const char* folder) {
    tplsnprintf(szFolder, sizeof szFolder, "%s", folder);
}

void LBackupFolderDialog::InitDialog() {
    SetCaption(kDlgGendlgBACKUPFOLDERCaption);
    const bool burner = LIsProgramInstalled(kLCompanionDiscBurner);
    int option = LUserSettingGet<int>(kBackupSection, "Option", kBackupOptionRemovable);
    // Without the disc-burning program the removable media cannot be chosen.
    if (option == kBackupOptionRemovable && !burner)
        option = kBackupOptionDrive;
    const int radio = option == kBackupOptionNetwork ? kIdBackupNetworkRadio
                      : option == kBackupOptionDrive ? kIdBackupDriveRadio
                                                     : kIdBackupRemovableRadio;
    SetRadioCheck(radio, true);
    EnableControl(kIdBackupRemovableRadio, burner);
    // One default serves both boxes until a path of their own has been stored.
    char fallback[kLFixedBufferSize];
    LBackupDefaultFolder(fallback);
    char text[kLFixedBufferSize];
    LUserSettingGetString(kBackupSection, "NetworkFolder", fallback, text);
    SetText(kIdBackupNetworkFolder, text);
    LUserSettingGetString(kBackupSection, "Drive", fallback, text);
    SetText(kIdBackupDrive, text);
    SetButtonText(kCmOk, "バックアップ");
    // The button row again, measured with the longer label.
    int width = 0, height = 0;
    GetClientSize(width, height);
    LayoutOkCancelHelp(0, 0, width, height);
    // Comes after SetRadioCheck above, since it reads the ticked button to decide which boxes are
    // enabled.
    EnableControls();
}

// Each path box and its browse button follow their own radio button; with the removable choice all
// four are disabled.
void LBackupFolderDialog::EnableControls() {
    const bool network = GetRadioCheck(kIdBackupNetworkRadio);
    const bool drive = GetRadioCheck(kIdBackupDriveRadio);
    EnableControl(kIdBackupNetworkFolder, network);
    EnableControl(kIdBackupBrowseNetwork, network);
    EnableControl(kIdBackupDrive, drive);
    EnableControl(kIdBackupBrowseDrive, drive);
}

void LBackupFolderDialog::Command(int id, int detail) {
    if (id == kIdBackupBrowseNetwork)
        CmBrowseNetworkFolder();
    else if (id == kIdBackupBrowseDrive)
        CmBrowseBackupDrive();
    else
        LDialog::Command(id, detail);
}

// The box's present text is where browsing starts, and the box changes only when a folder was
// chosen, so a cancel keeps what was typed.
void LBackupFolderDialog::Browse(int boxId, const char* title) {
    char start[kLFixedBufferSize];
    GetTextAndTrim(boxId, start);
    char chosen[kLFixedBufferSize] = {};
    if (LFilePanel::BrowseFolder(this, chosen, title, nullptr, start))
        SetText(boxId, chosen);
}

void LBackupFolderDialog::CmBrowseNetworkFolder() {
    Browse(kIdBackupNetworkFolder, "バックアップフォルダを選択");
}

void LBackupFolderDialog::CmBrowseBackupDrive() {
    Browse(kIdBackupDrive, "バックアップドライブを選択");
}

void LBackupFolderDialog::CmHelp() {
    char base[kLWebAddressSize] = {};
    _LUserSettingGetString(kLMakerPagesSection, kBackupKnowledgeBaseKey, "", base);
    if (!base[0])
        return;
    // The return above guarantees a character for back() to read. The slash is added only when
    // missing, so a base stored with or without one gives the same address.
    std::string address = base;
    if (address.back() != '/')
        address += '/';
    address += "kb/jp/" + std::to_string(kBackupHelpPage) + ".html";
    LOpenWebPage(address.c_str());
}

bool LBackupFolderDialog::CmOk() {
    char destination[kLFixedBufferSize] = {};
    // Holds when neither of the other two buttons is ticked; destination then stays empty, as a
    // disc needs no path.
    int option = kBackupOptionRemovable;
    if (GetRadioCheck(kIdBackupNetworkRadio)) {
        GetTextAndTrim(kIdBackupNetworkFolder, destination);
        if (!destination[0]) {
            BubbleTipShow(bubbleTip, kIdBackupBrowseNetwork, kTextNoFolder, kBubbleError);
            return false;
        }
        LUserSettingSetString(kBackupSection, "NetworkFolder", destination);
        option = kBackupOptionNetwork;
    } else if (GetRadioCheck(kIdBackupDriveRadio)) {
        GetTextAndTrim(kIdBackupDrive, destination);
        if (!destination[0]) {
            BubbleTipShow(bubbleTip, kIdBackupBrowseDrive, kTextNoDrive, kBubbleError);
            return false;
        }
        LUserSettingSetString(kBackupSection, "Drive", destination);
        option = kBackupOptionDrive;
    }
    // Stored before the copy is tried, so the choice and path are offered again even after a
    // failed backup.
    LUserSettingSetString(kBackupSection, "Option", std::to_string(option).c_str());
    return LBackupFolder(destination, option);
}

bool LBackupFolderDialog::LBackupFolder(const char* destination, int option) {
    // Has to come before the write test, because destination is empty for a disc.
    if (option == kBackupOptionRemovable)
        return BackupToDisc();
    if (!LFile::TestFolderWritable(destination)) {
        BubbleTipShow(bubbleTip,
                      option == kBackupOptionNetwork ? kIdBackupNetworkFolder : kIdBackupDrive,
                      kTextNotWritable, kBubbleError);
        return false;
    }
    LBackupCopyJob job;
    tplsnprintf(job.source, sizeof job.source, "%s", szFolder);
    tplsnprintf(job.destinationFolder, sizeof job.destinationFolder, "%s", destination);
    LBackupFolderName(job.name, long(LClockGetTime()));
    LDataAtRest atRest(hWindow);
    LProcessDialog<LBackupCopyJob> progress("バックアップファイル", job);
    progress.Open(hWindow);
    return progress.result == kLProcessDone;
}

// The burner gets a verified copy in the caches folder, never the live data, and is
// waited for; the copy goes when it ends.
bool LBackupFolderDialog::BackupToDisc() {
    LBackupCopyJob job;
    tplsnprintf(job.source, sizeof job.source, "%s", szFolder);
    GetUserSpecialFolder(job.destinationFolder, kLFolderCaches, ".cache");
    LFile::CreateFolderTree(job.destinationFolder);
    LBackupFolderName(job.name, long(LClockGetTime()));
    // Declared outside the block so that the result outlives it; the block's end destroys atRest
    // before the burner is started.
    LProcessResult copied;
    {
        LDataAtRest atRest(hWindow);
        LProcessDialog<LBackupCopyJob> progress("バックアップファイル", job);
        progress.Open(hWindow);
        copied = progress.result;
    }
    if (copied != kLProcessDone)
        return false;
    const std::string copy = std::string(job.destinationFolder) + "/" + job.name;
    // The quotes keep a path with spaces together as one argument.
    const std::string arguments = "-type data -burn -exit \"" + copy + "\"";
    LLaunchApplication launch(true, kLCompanionDiscBurner, arguments.c_str(), "co");
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "%sを実行します", kLCompanionDiscBurner);
    LProcessDialog<LLaunchApplication> progress(caption, launch);
    progress.Open(hWindow);
    // Comes after Open because the burner reads from this copy, and before the result is looked
    // at, so the copy also goes when the burn did not finish.
    LFile::DeleteFolderTreeAlways(copy.c_str());
    return progress.result == kLProcessDone;
}

bool LBackupFolder(QWidget* parentView, const char* folder) {
    LBackupFolderDialog dialog(folder);
    LDialog::OpenGenData gen(kDlgGendlgBACKUPFOLDERCaption, kDlgGendlgBACKUPFOLDERWidth,
                             kDlgGendlgBACKUPFOLDERHeight, DlgGendlgBACKUPFOLDER<LDialog>, false);
    return dialog.Open(parentView, gen);
}

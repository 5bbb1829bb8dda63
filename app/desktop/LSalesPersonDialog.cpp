/*
 * Takes a salesperson's name from the user, checks it and saves it as a new record or as a rename.
 * The caller's name buffer decides which: empty means add, filled means edit, and it keeps the old
 * name until the save has gone through. CmOk trims, checks and confirms before it saves, and a
 * refusal appears as a bubble at the name field with the dialog left open. A changed name goes
 * through LSalesPersonRunChangeRef, which can also be called without the dialog and turns the
 * outcome of the progress window into a save result.
 */
#include "app/desktop/LSalesPersonDialog.h"

#include "app/data/LDocumentClaim.h"
#include "app/data/LSalesPersons.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/layouts/DlgGendlgSALESPERSON.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <cstring>

namespace {

constexpr int kBubbleError = 2;
constexpr const char* kNameTakenText =
    "同名の営業担当者が既に存在します。別の名前を入力してください。";
constexpr const char* kSaveFailedText = "営業担当者を保存できませんでした。";

} // namespace

// Only the pointer is kept, so the caller's buffer must outlive the dialog.
LSalesPersonDialog::LSalesPersonDialog(LProfile& business, char* name)
    : m_business(business), m_name(name) {}

void LSalesPersonDialog::InitDialog() {
    if (m_name[0])
        SetText(kIdSalesPersonName, m_name);
    SetButtonText(kCmOk, "保存");
    SetButtonText(kCmCancel, "戻る");
    HandleEditTextChange(kIdSalesPersonName, kIdSalesPersonName);
}

void LSalesPersonDialog::EnableControls() {
    char text[kLFixedBufferSize];
    // A single blank is enough to enable the button, since trimming and the name check wait until
    // CmOk.
    EnableControl(kCmOk, GetText(kIdSalesPersonName, text)[0] != 0);
}

void LSalesPersonDialog::Refuse(const char* text) {
    BubbleTipShow(bubbleTip, kIdSalesPersonName, text, kBubbleError);
}

bool LSalesPersonDialog::ConfirmRename(const char* newName) {
    // The question holds four names, the old and the new twice each, besides its fixed words,
    // hence a buffer of several times the usual size.
    char text[kLFixedBufferSize * 6];
    tplsnprintf(text, sizeof text,
                "営業担当者名を「%s」から「%s」に変更しようとしています。\n変更後は「%s」に関す"
                "るデータは全て「%s」のデータとなります。\n変更を続けますか？",
                m_name, newName, m_name, newName);
    LAlert alert(hWindow, text, "営業担当者名を変更する");
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "続行する");
    alert.SetButtonText(2, "キャンセル");
    return alert._Run() == 1;
}

bool LSalesPersonDialog::CmOk() {
    // The name, trimmed, must make a key.
    // Read into a larger buffer, so that a name too long for a key is refused, not cut.
    char text[kLFixedBufferSize * 2];
    GetText(kIdSalesPersonName, text, sizeof text);
    const char* newName = LStringTrim(text);
    const LSalesPersonNameCheck check = LSalesPersonCheckName(m_business, newName);
    if (check != kLSalesPersonNameOk) {
        Refuse(LSalesPersonNameCheckText(check));
        return false;
    }
    // Taken before the save, while m_name still holds the name the dialog was opened with.
    const bool editing = m_name[0] != 0;
    // A changed name is confirmed.
    if (editing && strcmp(m_name, newName) != 0 && !ConfirmRename(newName))
        return false;
    // Add, or rename the record and what names it as one operation.
    LSalesPersonSaveResult saved;
    // An unchanged name needs no question and no progress window. The comparison is exact, so a
    // change of case alone already counts as a new name.
    if (!editing)
        saved = LSalesPersonAdd(m_business, newName);
    else if (strcmp(m_name, newName) == 0)
        saved = LSalesPersonRename(m_business, m_name, newName);
    else
        saved = LSalesPersonRunChangeRef(hWindow, m_business, m_name, newName, true);
    // The earlier check and the save are separate steps, so the save can still report the name as
    // taken.
    if (saved == kLSalesPersonNameTaken) {
        Refuse(kNameTakenText);
        return false;
    }
    // The record already has its new name here, so this only warns and then continues to the
    // normal end, where the new name is handed back.
    if (saved == kLSalesPersonRenameUnfinished) {
        LAlert alert(hWindow, kSalesPersonChangeRefUnfinishedText, "営業担当者名を変更する");
        alert.iStyle = kLAlertStyleWarning;
        alert._Run();
    } else if (saved != kLSalesPersonSaved) {
        // A salesperson that another user renamed or deleted since the dialog opened.
        if (editing && !LSalesPersonExists(m_business, m_name))
            Refuse(LClaimMessage(LClaimState::kGone, "営業担当者").c_str());
        else
            Refuse(editing ? kSalesPersonChangeRefFailedText : kSaveFailedText);
        return false;
    }
    // Reached only after the record was saved. On every refusal the caller's buffer keeps the old
    // name, which a second attempt needs as its starting point.
    utf8strlcpy(m_name, newName, kLFixedBufferSize);
    return true;
}

void LSalesPersonDialog::CmHelp() {
    LOpenHelpPage(hWindow, "salesperson");
}

bool LOpenSalesPersonDialog(QWidget* parent, LProfile& business, char* name) {
    LSalesPersonDialog dialog(business, name);
    LDialog::OpenGenData gen(kDlgGendlgSALESPERSONCaption, kDlgGendlgSALESPERSONWidth,
                             kDlgGendlgSALESPERSONHeight, DlgGendlgSALESPERSON<LDialog>, false);
    return dialog.Open(parent, gen);
}

LSalesPersonSaveResult LSalesPersonRunChangeRef(QWidget* parent, LProfile& business,
                                                const char* oldName, const char* newName,
                                                bool renameRecord) {
    LSalesPersonChangeRefProcess job(business, oldName, newName, renameRecord);
    LProcessDialog<LSalesPersonChangeRefProcess> progress(kSalesPersonChangeRefCaption, job);
    progress.Open(parent);
    // The order matters. A finished job counts as saved whatever its flags say; otherwise a taken
    // name is reported first, and only then does bRecordRenamed separate a rename with references
    // left over from one that changed no record.
    if (progress.result == kLProcessDone)
        return kLSalesPersonSaved;
    if (job.bNameTaken)
        return kLSalesPersonNameTaken;
    return job.bRecordRenamed ? kLSalesPersonRenameUnfinished : kLSalesPersonSaveFailed;
}

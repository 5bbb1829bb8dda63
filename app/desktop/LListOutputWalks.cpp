/*
 * Carries out printing, mailing, PDF and EDI output for the rows selected in a list.
 * LListOutputRows turns the selection into keys, and each walk hands those keys to a callback that
 * does the real work for one document. Apart from printing, the walks treat a single row
 * differently from several: one row gets its own panel or prompt, several share one question or
 * one folder. The PDF and EDI walks start from the folder remembered in the user settings and
 * store it again after the output.
 */
#include "app/desktop/LListOutputWalks.h"

#include "app/data/LCustomerHelpers.h"
#include "app/data/LEDIFilePath.h"
#include "app/desktop/LEmailMultiDlg.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

namespace {

constexpr const char* kChooseFolderCaption = "保存フォルダを検索";
constexpr const char* kOverwriteButton = "上書きする";
constexpr const char* kCancelButton = "キャンセル";
constexpr const char* kEDIOverwriteText =
    "選択したフォルダ内に同名のEDIファイルがあります。既存のファイルを上書きしますか？";
// Pairs of description and pattern, each ended by a null character. The literal's own final null
// adds the second one that closes the list.
constexpr const char* kEDIFileTypes = "全てのファイル\0*.*\0";
constexpr const char* kEDIExtension = "txt";

// One question for a whole run: its answer holds for every file that exists already,
// while files not yet there are always written.
class OverwriteOnce {
public:
    OverwriteOnce(QWidget* view, const char* text, const char* caption)
        : m_view(view), m_text(text), m_caption(caption) {}

    // Asks at the first file that exists and keeps the answer. If A and C exist and B doesn't,
    // cancelling at A skips A, writes B and skips C without asking again; agreeing at A writes all
    // three.
    bool ShouldWrite(bool exists) {
        if (m_overwriteAll || !exists)
            return true;
        if (m_asked)
            return false;
        m_asked = true;
        LAlertWithButtonTextAndCheckBox alert(m_view, m_text, m_caption);
        alert.iStyle = kLAlertStyleWarning;
        alert.SetButtonText(1, kOverwriteButton);
        alert.SetButtonText(2, kCancelButton);
        m_overwriteAll = alert._Run() == 1;
        return m_overwriteAll;
    }

private:
    QWidget* m_view;
    const char* m_text;
    const char* m_caption;
    bool m_asked = false;
    bool m_overwriteAll = false;
};

// The documents folder is the default handed over for a setting that has no value yet.
void ReadFolder(const LListFolderSetting& setting, char* folder) {
    char documents[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(documents);
    _LUserSettingGetString(setting.section, setting.key, documents, folder);
}

void StoreFolder(const LListFolderSetting& setting, const char* folder) {
    LUserSettingSetString(setting.section, setting.key, folder);
}

// The same buffer gives the panel its starting folder and receives the chosen one.
bool ChooseFolder(LMacWindow& window, char* folder) {
    return LFilePanel::BrowseFolder(&window, folder, kChooseFolderCaption, nullptr, folder);
}

} // namespace

bool LListOutputRows::HasCurrentRow() const {
    return window.LVGetCurSel(listId) >= 0;
}

int LListOutputRows::SelectedCount() const {
    return window.LVGetSelCount(listId);
}

std::string LListOutputRows::CurrentKey() const {
    const int row = window.LVGetCurSel(listId);
    if (row < 0)
        return {};
    LStringLongTemplate<char> key;
    window.LVGetColumnString(listId, row, keyColumn, key);
    return key.c_str();
}

// The keys are copied out before a walk starts its work, so a callback that changes the list can't
// upset the loop. A key can be empty; each walk tests for that itself.
std::vector<std::string> LListOutputRows::SelectedKeys() const {
    std::vector<std::string> keys;
    for (LMacWindow::LVSelectedIterator row(window, listId); row.IsValid(); row.Next()) {
        LStringLongTemplate<char> key;
        window.LVGetColumnString(listId, row.GetListViewID(), keyColumn, key);
        keys.emplace_back(key.c_str());
    }
    return keys;
}

void LListPrintWalk(const LListOutputRows& rows, const std::function<void(const char*)>& print) {
    if (!rows.HasCurrentRow())
        return;
    for (const std::string& key : rows.SelectedKeys()) {
        // An empty key ends the printing here, whereas the other walks skip that row and go on.
        if (key.empty())
            break;
        print(key.c_str());
    }
}

// Sends one mail per selected row through the callback. With nothing selected it does nothing.
void LListEmailWalk(const LListOutputRows& rows, const LListEmailSend& send) {
    char errorText[kLFixedBufferSize] = {};
    // One row: the sender asks for the address and reports its own failures.
    if (rows.SelectedCount() == 1) {
        const std::string key = rows.CurrentKey();
        if (!key.empty())
            send(key.c_str(), "", false, true, true, errorText);
        return;
    }
    if (rows.SelectedCount() < 2)
        return;
    // Several: how they are addressed is asked once.
    LEmailMultiDlg dialog;
    if (!dialog.Open(rows.window.hWindow))
        return;
    const bool allToOne = dialog.bSendAllToOne;
    for (const std::string& key : rows.SelectedKeys()) {
        if (key.empty())
            continue;
        // Cleared for each row, so an error text from one mail isn't carried into the next.
        errorText[0] = 0;
        // With separate addresses a failed row doesn't stop the rest: if the second of three
        // fails, the third is still sent. With one shared address the loop ends at that failure.
        const bool sent = send(key.c_str(), allToOne ? dialog.szAddress : "", allToOne, false,
                               dialog.bPromptIfMissing, errorText);
        // One address that fails fails for every row.
        if (!sent && allToOne)
            break;
    }
}

void LListPDFWalk(LProfile& business, const LListOutputRows& rows, const LListPDFSave& save) {
    if (!rows.HasCurrentRow())
        return;
    char folder[kLFixedBufferSize];
    ReadFolder(save.folder, folder);
    // One row through the save panel.
    if (rows.SelectedCount() == 1) {
        const std::string key = rows.CurrentKey();
        // The folder is remembered only if the save succeeded; a cancelled or failed save leaves
        // the setting as it was.
        if (key.empty() || !save.saveOne(key.c_str(), folder))
            return;
        StoreFolder(save.folder, folder);
        return;
    }
    // Several into one chosen folder.
    if (!ChooseFolder(rows.window, folder))
        return;
    OverwriteOnce overwrite(rows.window.hWindow, save.overwriteText, save.overwriteCaption);
    for (const std::string& key : rows.SelectedKeys()) {
        if (key.empty())
            continue;
        // Without a type name there is no test for an existing file, so each file counts as new
        // and is written without a question.
        const bool exists =
            save.typeName && LQVTestPDFExists(business, key.c_str(), folder, save.typeName);
        if (overwrite.ShouldWrite(exists))
            save.saveInFolder(key.c_str(), folder);
    }
    // Stored once a folder was chosen, even if the overwrite answer meant that some files were
    // skipped.
    StoreFolder(save.folder, folder);
}

void LListEDIWalk(LProfile& business, const LListOutputRows& rows,
                  const LListFolderSetting& setting, const LListEDIExport& exportTo) {
    if (!rows.HasCurrentRow())
        return;
    char folder[kLFixedBufferSize];
    ReadFolder(setting, folder);
    // One row through the save panel, proposing its file name.
    if (rows.SelectedCount() == 1) {
        const std::string key = rows.CurrentKey();
        char path[kLFixedBufferSize];
        // Each step needs the one before: a key, a proposed path, the user's choice in the panel,
        // then the export to that path. If one fails, the remembered folder stays unchanged.
        if (key.empty() || !QVMakeEDIFilePath(business, key.c_str(), folder, path) ||
            !LFilePanel::BrowseSaveFilePath(&rows.window, path, kChooseFolderCaption, folder,
                                            kEDIFileTypes, kEDIExtension) ||
            !exportTo(key.c_str(), path))
            return;
        StoreFolder(setting, folder);
        return;
    }
    // Several into one chosen folder.
    if (!ChooseFolder(rows.window, folder))
        return;
    OverwriteOnce overwrite(rows.window.hWindow, kEDIOverwriteText, kOverwriteButton);
    for (const std::string& key : rows.SelectedKeys()) {
        char path[kLFixedBufferSize];
        if (key.empty() || !QVMakeEDIFilePath(business, key.c_str(), folder, path))
            continue;
        // The path is built from the chosen folder and the row's key, so the test looks at the
        // very file the export would write.
        if (overwrite.ShouldWrite(LFile::TestFileExists(path)))
            exportTo(key.c_str(), path);
    }
    StoreFolder(setting, folder);
}

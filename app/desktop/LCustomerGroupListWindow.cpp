/*
 * Lists the customer groups of the business by name and lets the user add, rename and delete them
 * through the data model's group functions. New and edit share AskName, which hands back a trimmed
 * name that has passed the name check; each then tests for a clash with another group, writes the
 * record, refills the list and selects the row by its name. Delete works on the whole selection
 * and refills once at the end.
 */
#include "app/desktop/LCustomerGroupListWindow.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerGroups.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/desktop/LCustomerGroupListTables.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LStockDialogs.h"

#include <cstring>
#include <vector>

namespace {

constexpr const char* kExistingGroupCaption = "存在するグループ";
constexpr const char* kDeleteGroupCaption = "グループを削除";

// True for the first button.
bool AskAlert(QWidget* view, const char* text, const char* caption, const char* yes, const char* no,
              int style = kLAlertStyleWarning) {
    LAlertWithButtonTextAndCheckBox alert(view, text, caption);
    alert.iStyle = style;
    alert.SetButtonText(1, yes);
    alert.SetButtonText(2, no);
    // Only the first button gives true. The callers take false as a reason to stop, so an alert
    // ended in another way changes nothing.
    return alert._Run() == 1;
}

void ShowError(QWidget* view, const char* text, const char* caption) {
    LAlert alert(view, text, caption);
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

} // namespace

LCustomerGroupListWindow::LCustomerGroupListWindow(LProfile& business, bool selectMode)
    : LListWindowBase(business, selectMode) {}

void LCustomerGroupListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLCustomerGroupListName, 80, 30, 80, 15);
}

const LListWindowTables& LCustomerGroupListWindow::Tables() const {
    return LCustomerGroupListTables(IsSelectMode());
}

LListWindowShape LCustomerGroupListWindow::Shape() const {
    return LListWindowShape::OwnControls();
}

void LCustomerGroupListWindow::InitDialog() {
    LListWindowBase::InitDialog();
    // The tool bar table holds the choose button for both modes, so normal mode has to hide it
    // here.
    if (!IsSelectMode())
        HideToolBarItem(kLListCmChoose, true);
}

std::string LCustomerGroupListWindow::AddRows() {
    const LFileStoreListBase groups(m_profile.GetDataStore(), kLListCustomerGroups, kLListKeyField);
    LForEachRecord<LRecord>(groups, [&](LRecord& group) {
        // A group's name is its primary key, so the row text is also the key that edit and delete
        // later read back through RowKey.
        LVAddRow(kLCustomerGroupListView, group.GetPrimaryKey());
        return true;
    });
    return std::string();
}

void LCustomerGroupListWindow::EnableCommands() {
    const int selected = LVGetSelCount(kLCustomerGroupListView);
    // Edit and choose need exactly one row, while delete takes several: with three rows selected,
    // only delete is enabled.
    const bool one = selected == 1 && LVGetFirstSel(kLCustomerGroupListView) >= 0;
    EnableCommandItem(kLListCmDelete, selected >= 1);
    EnableCommandItem(kLListCmEdit, one);
    EnableCommandItem(kLListCmChoose, one);
}

// The buffer is both the text offered and the result, and must hold kLFixedBufferSize bytes. The
// loop ends with true once the name check accepts the text, or with false when the user cancels
// the prompt or declines to retry. After a false the buffer may hold a refused name, so callers
// must not use it.
bool LCustomerGroupListWindow::AskName(char* name) {
    for (;;) {
        // The name; the buffer's text is offered.
        if (!LTextEdit(name, "新規グループ名を入力", hWindow,
                       "新規グループ名を入力:", "editcustomergroupname", nullptr, "OK"))
            return false;
        // Trimmed, it must make a key.
        char trimmed[kLFixedBufferSize];
        // The trimmed text may lie inside name itself, so it goes through a second buffer; a copy
        // straight back could overlap its own source.
        utf8strlcpy(trimmed, LStringTrim(name), sizeof trimmed);
        utf8strlcpy(name, trimmed, kLFixedBufferSize);
        switch (LCustomerGroupCheckName(m_profile, name)) {
        case LCustomerGroupNameCheck::kOk:
            return true;
        case LCustomerGroupNameCheck::kEmpty:
            if (!AskAlert(hWindow, "取引先グループ名の入力が必要です。入力してください。",
                          "グループ名が入力されていません", "再入力", "キャンセル"))
                return false;
            // This leaves the switch, not the loop, so the prompt comes up again with the refused
            // text in it.
            break;
        case LCustomerGroupNameCheck::kTooLong:
            if (!AskAlert(hWindow, kLCustomerGroupNameTooLongText, "グループ名が長すぎます",
                          "再入力", "キャンセル"))
                return false;
            break;
        }
    }
}

void LCustomerGroupListWindow::CmNew() {
    // Empty for the first prompt only: after a clash the loop keeps the refused name, so the user
    // can amend it instead of typing it again.
    char name[kLFixedBufferSize] = {};
    for (;;) {
        if (!AskName(name))
            return;
        // Another group's name.
        if (LCustomerGroupExists(m_profile, name)) {
            if (!AskAlert(hWindow,
                          "同じグループ名の別のグループが存在します。別のグループ名でもう一度"
                          "やり直しますか？",
                          kExistingGroupCaption, "再試行", "キャンセル"))
                return;
            continue;
        }
        // The record; one made meanwhile under that name is not taken over.
        if (LCustomerGroupAdd(m_profile, name) != LCustomerGroupSaveResult::kSaved) {
            ShowError(hWindow, "取引先グループを保存できませんでした。", "グループを保存");
            return;
        }
        // The refill has to come before the selection, since the new group has no row until then.
        FillList();
        SelectKey(name);
        return;
    }
}

void LCustomerGroupListWindow::CmEdit() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    char oldName[kLFixedBufferSize];
    // The old name is kept apart from the edited one because the clash test, the usage test and
    // the rename all need both or the old one after the prompt has overwritten name.
    utf8strlcpy(oldName, RowKey(row).c_str(), sizeof oldName);
    if (!oldName[0])
        return;
    char name[kLFixedBufferSize];
    utf8strlcpy(name, oldName, sizeof name);
    // The comparison is exact after trimming: "abc" typed as " abc " ends here with nothing
    // written, while "ABC" counts as a change and goes on to the clash test.
    for (;;) {
        // 1-2. The new name; unchanged ends.
        if (!AskName(name) || strcmp(name, oldName) == 0)
            return;
        // Another group's record; the same name in other letter case is free unless a
        // record holds it exactly.
        if (LCustomerGroupRenameTaken(m_profile, oldName, name)) {
            if (!AskAlert(hWindow,
                          "同じ名前の別のグループが既に存在します。別のグループ名でもう一度"
                          "やり直しますか？",
                          kExistingGroupCaption, "再試行", "キャンセル"))
                return;
            continue;
        }
        break;
    }
    // The group's customers move along only when the user agrees.
    const bool used = LCustomerGroupInUse(m_profile, oldName);
    // The question comes up only for a group in use, and cancelling gives up the whole rename, the
    // group's record included. Past this point a true used therefore also means that the user
    // agreed, and it is passed to the rename to bring the customers along.
    if (used && !AskAlert(hWindow,
                          "このグループは他の取引先に使われています。既存の記録を新しい取引先名"
                          "に変更しますか？",
                          "変更する", "変更する", "キャンセル"))
        return;
    // The record, then its customers.
    const LCustomerGroupSaveResult saved = LCustomerGroupRename(m_profile, oldName, name, used);
    // A group that another user renamed or deleted since the list showed it.
    if (saved == LCustomerGroupSaveResult::kMissing)
        ShowError(hWindow, LClaimMessage(LClaimState::kGone, "取引先グループ").c_str(),
                  "グループを保存");
    else if (saved != LCustomerGroupSaveResult::kSaved)
        ShowError(hWindow, "取引先グループ名を変更できませんでした。", "グループを保存");
    // The refill also follows a failed rename, so that the list shows what the store now holds,
    // for example without a group that another user has deleted. In that case there may be no row
    // called name to select.
    FillList();
    SelectKey(name);
}

void LCustomerGroupListWindow::CmDelete() {
    // The count is tested first, so an empty selection ends the command without a question.
    if (LVGetSelCount(kLCustomerGroupListView) < 1 ||
        !AskAlert(hWindow, "選択した取引先グループを削除します。よろしいですか？",
                  "取引先グループを削除", "削除", "キャンセル"))
        return;
    // The names are gathered before the first delete, so the loop below depends neither on row
    // numbers nor on the selection staying put while alerts are shown.
    std::vector<std::string> names;
    for (LVSelectedIterator row(*this, kLCustomerGroupListView); row.IsValid(); row.Next())
        names.push_back(RowKey(row.GetListViewID()));
    // Each refusal is reported and the next group is tried.
    for (const std::string& name : names) {
        switch (LCustomerGroupDelete(m_profile, name.c_str())) {
        case LCustomerGroupDeleteResult::kDefaultGroup:
            ShowError(hWindow, "デフォルトのグループを削除することはできません。",
                      kDeleteGroupCaption);
            break;
        case LCustomerGroupDeleteResult::kInUse: {
            LStringLongTemplate<char> text;
            // The group's name fills both places in the text, so the two arguments must stay in
            // step with the two %s.
            text.sprintf("取引先グループ「%s」が割り当てられました。\nこのグループを削除する場合は"
                         "、削除前に「%s」に割り当てられた取引先がないことを確認してください。",
                         name.c_str(), name.c_str());
            ShowError(hWindow, text.c_str(), kDeleteGroupCaption);
            break;
        }
        case LCustomerGroupDeleteResult::kDeleted:
        case LCustomerGroupDeleteResult::kFailed:
            break;
        }
    }
    // One refill after the loop serves all the deletes; rows of refused groups come back because
    // their records are still there.
    FillList();
}

void LCustomerGroupListWindow::CmHelp() {
    LOpenHelpPage(hWindow, "customergroupslist");
}

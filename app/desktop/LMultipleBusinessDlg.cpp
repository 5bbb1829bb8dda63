/*
 * Lets the user switch the program's LProfile to another business folder, add a folder or delete
 * one. InitList fills the list and m_folders together, and each row carries its index into
 * m_folders, so SelectedFolder still finds the right folder after sorting. CmOk and CmDelete read
 * the businesses anew and look that folder up, because it may have gone since the list was filled.
 * CmAdd and CmDelete end by filling the list again.
 */
#include "app/desktop/LMultipleBusinessDlg.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LProfile.h"
#include "app/desktop/LStartWizard.h"
#include "app/layouts/DlgGendlgMULTIBUSINESS.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <cstring>

namespace {

// Commands the list sends through Command, next to the button ids.
constexpr int kCmDoubleClick = 1001;
constexpr int kCmSelectionChanged = 1002;

const LVColDynamicGlobal kColumns[] = {{"会社", 25, 0, 0}, {nullptr, -1, 0, 0}};

// The listed business of that folder, or none (deleted or become a currency copy
// meanwhile).
const LBusinessFolderInfo* FindByFolder(const std::vector<LBusinessFolderInfo>& businesses,
                                        const std::string& folder) {
    // The result points into the caller's vector and is valid only as long as that vector is. An
    // empty folder, which SelectedFolder gives for no selection, matches nothing.
    for (const LBusinessFolderInfo& business : businesses)
        if (!folder.empty() && business.folder == folder)
            return &business;
    return nullptr;
}

} // namespace

LMultipleBusinessDlg::LMultipleBusinessDlg(LProfile& business) : m_business(business) {}

LMultipleBusinessDlg::~LMultipleBusinessDlg() = default;

void LMultipleBusinessDlg::InitDialog() {
    LVInit(kIdMultiBusinessList, kColumns);
    LVSorterInit(this, kIdMultiBusinessList);
    HandleLVSelChange(kIdMultiBusinessList, kCmSelectionChanged);
    HandleLVDoubleClick(kIdMultiBusinessList, kCmDoubleClick);
    InitList();
}

void LMultipleBusinessDlg::InitList() {
    LVClear(kIdMultiBusinessList);
    const std::vector<LBusinessFolderInfo> businesses = LBusinessFolderBusinesses();
    const std::string open = m_business.GetDatabaseName();
    // A currency copy that is open selects its business.
    const std::string openParent = LBusinessFolderRead(open.c_str()).parent;
    // Each row knows its folder: two rows may read alike.
    m_folders.clear();
    // An index into businesses, not a row. It stays 0, the first business, when no other one
    // matches the open folder or its parent.
    size_t selected = 0;
    for (size_t i = 0; i < businesses.size(); ++i) {
        const LBusinessFolderInfo& business = businesses[i];
        const int row = LVAddRow(kIdMultiBusinessList, business.name.c_str());
        // The index moves with the row when the list is sorted, while the row number does not stay
        // the same.
        LVSetItemData(kIdMultiBusinessList, row, static_cast<unsigned long>(i));
        m_folders.push_back(business.folder);
        if (i > 0 && (business.folder == open || business.folder == openParent))
            selected = i;
    }
    LVSorterSort(0, true);
    int row = 0;
    // Sorting has moved the rows, so the one to select is found by its item data: if the third
    // business is open, selected is 2, yet its row may be 0. Without a match row 0 is taken.
    for (int i = 0; i < LVGetCount(kIdMultiBusinessList); ++i)
        if (LVGetItemData(kIdMultiBusinessList, i) == selected)
            row = i;
    LVSetCurSel(kIdMultiBusinessList, row);
    EnableControls();
}

std::string LMultipleBusinessDlg::SelectedFolder() {
    const int row = LVGetCurSel(kIdMultiBusinessList);
    if (row < 0)
        return "";
    const unsigned long index = LVGetItemData(kIdMultiBusinessList, row);
    return index < m_folders.size() ? m_folders[index] : "";
}

void LMultipleBusinessDlg::DestroyDialog() {
    // The list goes before the base class tears down the dialog.
    LVDestroy(kIdMultiBusinessList, nullptr);
    LDialog::DestroyDialog();
}

bool LMultipleBusinessDlg::CmOk() {
    const std::vector<LBusinessFolderInfo> businesses = LBusinessFolderBusinesses();
    const LBusinessFolderInfo* target = FindByFolder(businesses, SelectedFolder());
    // Deleted in another window meanwhile: the dialog stays.
    if (!target)
        return false;
    const std::string folder = LBusinessFolderOpenTarget(*target);
    // The first business is set as nullptr, not by its folder name. A target was found, so the
    // vector is not empty and front() is valid.
    m_business.SetDatabaseName(folder == businesses.front().folder ? nullptr : folder.c_str());
    return true;
}

// The folder is made first because the wizard needs a database to work on. m_business is not
// switched, so the refilled list selects the business that was open before, not the new one.
void LMultipleBusinessDlg::CmAdd() {
    std::string folder;
    if (!LBusinessFolderCreate(folder)) {
        ::PopupBoxInfo(hWindow, "新しい会社のフォルダーを作成できませんでした。", "複数の会社");
        return;
    }
    bool finished = false;
    {
        // The block ends the new profile's life before its folder may be deleted and the list is
        // read again.
        LProfile added;
        added.SetDatabaseName(folder.c_str());
        finished = LStartWizardRun(added, hWindow);
    }
    if (!finished)
        LBusinessFolderDelete(folder.c_str());
    InitList();
}

void LMultipleBusinessDlg::CmDelete() {
    const std::vector<LBusinessFolderInfo> businesses = LBusinessFolderBusinesses();
    const LBusinessFolderInfo* found = FindByFolder(businesses, SelectedFolder());
    if (!found)
        return;
    // found points into businesses, so comparing addresses tells whether it is the first business,
    // which cannot be deleted.
    if (found == &businesses.front()) {
        ::PopupBoxError("基本の会社は削除できません。", "複数の会社");
        return;
    }
    // The warning is long, Japanese text takes three bytes a character in UTF-8, and the name
    // comes on top, hence the larger buffer.
    char text[kLFixedBufferSize * 4];
    tplsnprintf(text, sizeof text,
                "会社「%s」を完全に削除します。よろしいですか？この会社の請求書、記載記録、入金"
                "およびデータは、通貨のコピーも含めて全て永久に失われます。\n\nこの処理は取り消す"
                "ことができません。ご注意ください。",
                found->name.c_str());
    const int answer = LAlertWithButtonText::DisplayYesNoCancel(
        hWindow, text, "削除する", "削除します", "いいえ", "キャンセル");
    // Only 1, the delete button, goes on; both other answers leave everything as it is.
    if (answer != 1)
        return;
    const std::string open = m_business.GetDatabaseName();
    const std::string folder = found->folder;
    bool wasOpen = open == folder;
    // The open folder may be a currency copy of the one to delete: if the copy's parent is that
    // folder, it counts as open too. This is worked out before the deletion, while the parent can
    // still be read.
    for (const std::string& listed : LBusinessFolderList())
        if (listed == open && LBusinessFolderRead(listed.c_str()).parent == folder)
            wasOpen = true;
    LBusinessFolderDelete(folder.c_str());
    // Returns the program to the first business, so that it does not stay on a deleted folder.
    if (wasOpen)
        m_business.SetDatabaseName(nullptr);
    InitList();
}

void LMultipleBusinessDlg::CmHelp() {
    LOpenHelpPage(hWindow, "multibusiness");
}

void LMultipleBusinessDlg::Command(int id, int detail) {
    switch (id) {
    case kIdMultiBusinessAdd:
        CmAdd();
        return;
    case kIdMultiBusinessDelete:
        CmDelete();
        return;
    case kCmSelectionChanged:
        EnableControls();
        return;
    case kCmDoubleClick:
        // Closes only when CmOk succeeded, so a double click on a business that has gone leaves
        // the dialog open.
        if (CmOk())
            Close(kCmOk);
        return;
    default:
        LDialog::Command(id, detail);
    }
}

void LMultipleBusinessDlg::EnableControls() {
    const int selected = LVGetSelCount(kIdMultiBusinessList);
    EnableControl(kIdMultiBusinessDelete, selected >= 1);
    EnableControl(kCmOk, selected == 1);
}

bool LMultipleBusinessSelect(QWidget* parentView, LProfile& business) {
    LMultipleBusinessDlg dialog(business);
    LDialog::OpenGenData gen(kDlgGendlgMULTIBUSINESSCaption, kDlgGendlgMULTIBUSINESSWidth,
                             kDlgGendlgMULTIBUSINESSHeight, DlgGendlgMULTIBUSINESS<LDialog>, false);
    return dialog.Open(parentView, gen);
}

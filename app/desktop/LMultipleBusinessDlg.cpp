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
#include <strings.h>

namespace {

constexpr int kCmDoubleClick = 1001;
constexpr int kCmSelectionChanged = 1002;

const LVColDynamicGlobal kColumns[] = {{"会社", 25, 0, 0}, {nullptr, -1, 0, 0}};

std::string SelectedName(LMacWindow& window) {
    const int row = window.LVGetCurSel(kIdMultiBusinessList);
    if (row < 0)
        return "";
    LStringLongTemplate<char> text;
    window.LVGetColumnString(kIdMultiBusinessList, row, 0, text);
    return text.c_str();
}

// The business of "MultiBus" named exactly so, or none.
const LBusinessFolderInfo* FindByName(const std::vector<LBusinessFolderInfo>& businesses,
                                      const std::string& name) {
    for (size_t i = 1; i < businesses.size(); ++i)
        if (businesses[i].name == name)
            return &businesses[i];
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
    std::string selected = businesses.front().name;
    for (size_t i = 0; i < businesses.size(); ++i) {
        const LBusinessFolderInfo& business = businesses[i];
        LVAddRow(kIdMultiBusinessList, business.name.c_str());
        if (i > 0 && (business.folder == open || business.folder == openParent))
            selected = business.name;
    }
    LVSorterSort(0, true);
    int row = 0;
    for (int i = 0; i < LVGetCount(kIdMultiBusinessList); ++i) {
        char name[kLFixedBufferSize];
        LVGetColumnString(kIdMultiBusinessList, i, 0, name);
        if (strcasecmp(name, selected.c_str()) == 0)
            row = i;
    }
    LVSetCurSel(kIdMultiBusinessList, row);
    EnableControls();
}

void LMultipleBusinessDlg::DestroyDialog() {
    LVDestroy(kIdMultiBusinessList, nullptr);
    LDialog::DestroyDialog();
}

bool LMultipleBusinessDlg::CmOk() {
    const std::string name = SelectedName(*this);
    const std::vector<LBusinessFolderInfo> businesses = LBusinessFolderBusinesses();
    const LBusinessFolderInfo* target = nullptr;
    if (name == businesses.front().name)
        target = &businesses.front();
    else
        target = FindByName(businesses, name);
    // Renamed or deleted in another window meanwhile: the dialog stays.
    if (!target)
        return false;
    const std::string folder = LBusinessFolderOpenTarget(*target);
    m_business.SetDatabaseName(folder == businesses.front().folder ? nullptr : folder.c_str());
    return true;
}

void LMultipleBusinessDlg::CmAdd() {
    std::string folder;
    if (!LBusinessFolderCreate(folder)) {
        ::PopupBoxInfo(hWindow, "新しい会社のフォルダーを作成できませんでした。", "複数の会社");
        return;
    }
    bool finished = false;
    {
        LProfile added;
        added.SetDatabaseName(folder.c_str());
        finished = LStartWizardRun(added, hWindow);
    }
    if (!finished)
        LBusinessFolderDelete(folder.c_str());
    InitList();
}

void LMultipleBusinessDlg::CmDelete() {
    const std::string name = SelectedName(*this);
    const std::vector<LBusinessFolderInfo> businesses = LBusinessFolderBusinesses();
    const LBusinessFolderInfo* found = FindByName(businesses, name);
    if (!found) {
        if (name == businesses.front().name)
            ::PopupBoxError("基本の会社は削除できません。", "複数の会社");
        return;
    }
    char text[kLFixedBufferSize * 4];
    tplsnprintf(text, sizeof text,
                "会社「%s」を完全に削除します。よろしいですか？この会社の請求書、記載記録、入金"
                "およびデータは、通貨のコピーも含めて全て永久に失われます。\n\nこの処理は取り消す"
                "ことができません。ご注意ください。",
                name.c_str());
    const int answer = LAlertWithButtonText::DisplayYesNoCancel(
        hWindow, text, "削除する", "削除します", "いいえ", "キャンセル");
    if (answer != 1)
        return;
    const std::string open = m_business.GetDatabaseName();
    const std::string folder = found->folder;
    bool wasOpen = open == folder;
    for (const std::string& listed : LBusinessFolderList())
        if (listed == open && LBusinessFolderRead(listed.c_str()).parent == folder)
            wasOpen = true;
    LBusinessFolderDelete(folder.c_str());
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

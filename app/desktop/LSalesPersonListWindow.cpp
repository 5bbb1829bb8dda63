/*
 * Shows the salespersons of a business in a one-column list and lets the user add, rename, delete
 * and find them. Menu, tool bar, mouse and selection events arrive as command ids in Command,
 * which runs the matching method and then brings the controls up to date. The list keeps no copy
 * of the records: changes go through the salesperson dialog or the delete steps, after which
 * FillList reads everything again and restores the selection by name. The name in column 0 is also
 * the record's primary key, so it is what passes between the list and the data functions.
 */
#include "app/desktop/LSalesPersonListWindow.h"

#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSalesPersons.h"
#include "app/desktop/LAppEntry.h"
#include "app/desktop/LSalesPersonDialog.h"
#include "app/desktop/LStartupTables.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaMenu.h"

#include <QCursor>

#include <iterator>
#include <utility>

namespace {

constexpr const char* kColumnWidthsName = "SalesPersonListColumnWidths";
constexpr const char* kSortSettingsName = "SalesPersonListSortSettings";

// The row with the null caption ends the table.
const LVColDynamicGlobal kLSalesPersonListCols[] = {
    {"名前", 30, 0, 1},
    {nullptr, -1, 0, 0},
};

// Searching looks at column 0 only; -1 ends the list.
const int kFindColumns[] = {0, -1};

const LToolBar::ToolBarItem kToolBarItems[] = {
    {0, kLSalesPersonCmNew, 370, "新規", "新規", "新しい営業担当者を追加"},
    {0, kLSalesPersonCmDelete, 372, "削除", "削除", "選択した営業担当者を削除"},
    {0, kLSalesPersonCmEdit, 373, "編集", "編集", "選択した営業担当者の情報を編集"},
};

constexpr LListFindTexts kFindTexts = {
    "営業担当者を検索",
    "「%s」に一致する情報は見つかりませんでした。",
    "営業担当者が見つかりませんでした",
    "「%s」に一致する営業担当者はこれ以上見つかりませんでした。",
};

const LMenuItem kMenu[] = {
    LMenuOpen("営業担当者"),
    LMenuRow(kLSalesPersonCmNew, "新規営業担当者を追加(&N)"),
    LMenuRow(kLSalesPersonCmDelete, "この営業担当者を削除"),
    LMenuRow(kLSalesPersonCmEdit, "この営業担当者を編集"),
    kLMenuSeparator,
    LMenuRow(kLSalesPersonCmFind, "営業担当者を検索"),
    LMenuRow(kLSalesPersonCmFindNext, "次の営業担当者を検索"),
    kLMenuEnd,
};

// Menu, tool bar and context menu all take their keys from this one map, so the shortcuts they
// show agree.
const LKeyToCommandMap* Keys() {
    return LSalesPersonListWindowKeyToCommandMapList;
}

// Taken from the array itself, because the pointer that Keys returns no longer carries its size.
constexpr size_t kKeyCount = std::size(LSalesPersonListWindowKeyToCommandMapList);

bool ConfirmDelete(QWidget* view) {
    LAlert alert(view,
                 "選択した営業担当者を削除します。よろしいですか？この営業担当者に関するデータ"
                 "が全て削除されます。",
                 "営業担当者を削除");
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "削除");
    alert.SetButtonText(2, "キャンセル");
    return alert._Run() == 1;
}

} // namespace

LSalesPersonListWindow::LSalesPersonListWindow(LProfile& business, bool selectMode)
    : LListViewSorterMoneyAndTime(business), m_business(business), m_selectMode(selectMode) {}

void LSalesPersonListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLSalesPersonListName, 110, 30, 95, 15);
}

void LSalesPersonListWindow::InitDialog() {
    // The status bar keeps the banner: this list has no total line.
    const std::string banner = std::string("Tallion ") + kLAppProgramVersion;
    StatusBarSetText(banner.c_str(), 0);
    SetCaption(kLSalesPersonListCaption);
    // The tool bar with the key map.
    SetToolBarName("SalesPersonListWithoutSelect");
    SetMenu(kMenu, std::size(kMenu), Keys(), kKeyCount);
    SetToolBar(*this, kToolBarItems, std::size(kToolBarItems), Keys(), kKeyCount);
    // The list must exist before the calls below set it up, and the sorter must be ready before
    // FillList, which ends by sorting.
    AddList(kLSalesPersonListView, LListFlags{});
    LVInit(kLSalesPersonListView, kLSalesPersonListCols, kColumnWidthsName);
    LVSetMultipleSelection(kLSalesPersonListView, true);
    LVSorterInit(this, kLSalesPersonListView, kSortSettingsName);
    // The three handlers turn mouse and selection events into command ids, so these take the same
    // path through Command as the menu does.
    HandleLVRightClick(kLSalesPersonListView, kLSalesPersonCmContextMenu);
    HandleLVDoubleClick(kLSalesPersonListView, kLSalesPersonCmDoubleClick);
    HandleLVSelChange(kLSalesPersonListView, kLSalesPersonCmSelectionChanged);
    // No filters and no timer.
    FillList();
    EnableControls();
}

void LSalesPersonListWindow::DestroyDialog() {
    // The widths go under the same name that LVInit and LayoutControls use, so all three work on
    // one setting.
    LVDestroy(kLSalesPersonListView, kColumnWidthsName);
}

void LSalesPersonListWindow::LayoutControls(int x, int y, int width, int height) {
    LVMovePixels(kLSalesPersonListView, kLSalesPersonListCols, x, y, width, height,
                 kColumnWidthsName);
}

std::string LSalesPersonListWindow::CurrentName() {
    // With several rows selected this is the first of them; without a selection the name is empty.
    const int row = LVGetFirstSel(kLSalesPersonListView);
    if (row < 0)
        return "";
    char name[kLFixedBufferSize] = {};
    return LVGetColumnString(kLSalesPersonListView, row, 0, name);
}

void LSalesPersonListWindow::FillList(const char* name) {
    // Copied before the view is cleared, because clearing removes the row that CurrentName reads.
    // A null name means keep the present selection.
    const std::string wanted = name ? std::string(name) : CurrentName();
    LVClear(kLSalesPersonListView);
    LForEachRecord<LRecord>(m_business.GetSalesPersons(), [&](LRecord& person) {
        LVAddRow(kLSalesPersonListView, person.GetPrimaryKey());
        // Returning true keeps the walk going to the next record.
        return true;
    });
    LVSorterSort();
    // Looked up after sorting, since sorting moves rows and an earlier row number could point at
    // another person. An empty or vanished name leaves nothing selected.
    const int row = LVFindColumnString(kLSalesPersonListView, 0, wanted.c_str(), 0);
    if (!wanted.empty() && row >= 0) {
        LVSetCurSel(kLSalesPersonListView, row);
        LVEnsureVisible(kLSalesPersonListView, row);
    }
}

void LSalesPersonListWindow::CmNew() {
    // The empty buffer tells the dialog to add. After a save it holds the new name, which FillList
    // then selects.
    char name[kLFixedBufferSize] = {};
    if (LOpenSalesPersonDialog(hWindow, m_business, name))
        FillList(name);
}

void LSalesPersonListWindow::CmEdit() {
    // Checked here as well as in EnableControls, since a double click reaches this method whatever
    // the state of the menu and tool bar.
    if (LVGetSelCount(kLSalesPersonListView) != 1)
        return;
    char name[kLFixedBufferSize] = {};
    // The dialog writes the saved name into the same buffer, so after a rename the list selects
    // the row under its new name.
    utf8strlcpy(name, CurrentName().c_str(), sizeof name);
    if (name[0] && LOpenSalesPersonDialog(hWindow, m_business, name))
        FillList(name);
}

void LSalesPersonListWindow::CmDelete() {
    // The selection is tested first, so the question is not asked when there is nothing to delete.
    if (LVGetFirstSel(kLSalesPersonListView) < 0 || !ConfirmDelete(hWindow))
        return;
    // All names are collected before the first deletion, so the loop below does not depend on the
    // view or its selection.
    std::vector<std::string> names;
    for (LVSelectedIterator row(*this, kLSalesPersonListView); row.IsValid(); row.Next()) {
        char name[kLFixedBufferSize] = {};
        names.push_back(LVGetColumnString(kLSalesPersonListView, row.GetListViewID(), 0, name));
    }
    for (const std::string& name : names) {
        // One already gone is skipped.
        if (!LSalesPersonExists(m_business, name.c_str()))
            continue;
        // A salesperson whose references could not all be cleared stays; the rest is
        // finished later.
        if (LSalesPersonRunChangeRef(hWindow, m_business, name.c_str(), "") != kLSalesPersonSaved) {
            LAlert alert(hWindow, "営業担当者を削除できませんでした。もう一度お試しください。",
                         "営業担当者を削除");
            alert.iStyle = kLAlertStyleWarning;
            alert._Run();
            // One failure does not stop the others: with A, B and C selected and B failing, A and
            // C are deleted, B stays and one alert is shown.
            continue;
        }
        // The record goes last, after the empty new name has cleared what refers to it. The other
        // way round, a failure in between would leave documents naming a salesperson who no longer
        // exists.
        LSalesPersonDelete(m_business, name.c_str());
    }
    // No name is passed, so the first selected name is looked up again. It is found only if its
    // deletion failed; otherwise the list ends up without a selection.
    FillList();
}

void LSalesPersonListWindow::CmContextMenu() {
    LPopupMenu menu;
    menu.Create(this, "");
    auto add = [&](int command, const char* caption) {
        menu.AppendMenuItemWithShortcut(command, caption,
                                        LQVMapCommandToKey(command, Keys(), kKeyCount));
    };
    const int selected = LVGetSelCount(kLSalesPersonListView);
    const bool rows = LVGetCount(kLSalesPersonListView) > 0;
    add(kLSalesPersonCmNew, "新規営業担当者を追加");
    add(kLSalesPersonCmDelete, "この営業担当者を削除");
    add(kLSalesPersonCmEdit, "この営業担当者を編集");
    menu.AppendMenuSeparator();
    add(kLSalesPersonCmFind, "営業担当者を検索");
    add(kLSalesPersonCmFindNext, "次の営業担当者を検索");
    // The same conditions as in EnableControls, set separately because this menu is built anew
    // each time it opens. A change to one belongs in the other too.
    menu.EnableMenuItem(kLSalesPersonCmDelete, selected >= 1);
    menu.EnableMenuItem(kLSalesPersonCmEdit, selected == 1);
    menu.EnableMenuItem(kLSalesPersonCmFind, rows);
    menu.EnableMenuItem(kLSalesPersonCmFindNext, rows && m_finder.HasFindText());
    menu.ShowPopupMenu(*this, nullptr, QCursor::pos(), true);
}

// Both commands follow one condition here, at least one selected row. Command calls EnableControls
// right afterwards, which narrows editing to exactly one: with two rows selected, delete stays
// enabled and edit ends up disabled.
void LSalesPersonListWindow::EnableSelectionCommands() {
    const bool current = LVGetFirstSel(kLSalesPersonListView) >= 0;
    for (int command : {kLSalesPersonCmEdit, kLSalesPersonCmDelete}) {
        EnableToolBarItem(command, current);
        EnableMenuItem(command, current);
    }
}

void LSalesPersonListWindow::EnableControls() {
    // Nothing is touched once the window is no longer valid.
    if (!IsWindowValid())
        return;
    const int selected = LVGetSelCount(kLSalesPersonListView);
    const bool rows = LVGetCount(kLSalesPersonListView) > 0;
    for (auto [command, enable] : {std::pair{kLSalesPersonCmDelete, selected >= 1},
                                   std::pair{kLSalesPersonCmEdit, selected == 1}}) {
        EnableToolBarItem(command, enable);
        EnableMenuItem(command, enable);
    }
    EnableMenuItem(kLSalesPersonCmFind, rows);
    // Find next needs a text from an earlier search as well as rows to search in.
    EnableMenuItem(kLSalesPersonCmFindNext, rows && m_finder.HasFindText());
}

bool LSalesPersonListWindow::CmOk() {
    if (!m_selectMode)
        return true;
    // With nothing selected the chosen name becomes empty, and the window still accepts OK.
    // Outside select mode m_szChosenName is left untouched.
    utf8strlcpy(m_szChosenName, CurrentName().c_str(), sizeof m_szChosenName);
    return true;
}

void LSalesPersonListWindow::Command(int id, int detail) {
    switch (id) {
    case kLSalesPersonCmNew:
        CmNew();
        break;
    case kLSalesPersonCmEdit:
        CmEdit();
        break;
    case kLSalesPersonCmDelete:
        CmDelete();
        break;
    case kLSalesPersonCmDoubleClick:
        // The row is checked first, so a double click without a selected row does nothing.
        if (LVGetFirstSel(kLSalesPersonListView) >= 0)
            CmEdit();
        break;
    case kLSalesPersonCmChoose:
        break;
    case kLSalesPersonCmFind:
        m_finder.Find(*this, kLSalesPersonListView, kFindColumns, kFindTexts);
        break;
    case kLSalesPersonCmFindNext:
        m_finder.FindNext(*this, kLSalesPersonListView, kFindColumns, kFindTexts);
        break;
    case kLSalesPersonCmContextMenu:
        CmContextMenu();
        break;
    case kLSalesPersonCmSelectionChanged:
        EnableSelectionCommands();
        break;
    default:
        LFrameWindow::Command(id, detail);
        // Commands left to the frame return at once and skip the EnableControls call that ends
        // every other case.
        return;
    }
    EnableControls();
}

void LSalesPersonListWindow::CmHelp() {
    LOpenHelpPage(hWindow, "salespersonlist");
}

bool LSalesPersonListWindow::EvKeyDown(LKey key) {
    // The frame sees the key first, and only one it does not use is tested for closing the window.
    if (LFrameWindow::EvKeyDown(key))
        return true;
    if (key == LKey(kLKeyEscape, false) || key == LKey(kLKeyCommand | 'W', false)) {
        // Posted, not called, so the cancel is handled after this key handler has returned.
        PostCommand(kCmCancel);
        return true;
    }
    return false;
}

void LOpenSalesPersonList(QWidget* parentView, LProfile& business) {
    // Opened with select mode off, so closing with OK records no chosen name. The window lives on
    // this stack and ends with this call.
    LSalesPersonListWindow window(business, false);
    window.Open(parentView);
}

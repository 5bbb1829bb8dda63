/*
 * Runs the item list window on top of the shared list base, which calls back into the overrides
 * here for its tables, controls, rows and commands. The text in the search field narrows the rows,
 * and AddRows reads it afresh each time. Commands that change items go through the data helpers
 * and then refill the list, since the rows are text copies of the stored items. Rows are known by
 * item code, so a selection is restored by code after a refill. One class serves both modes:
 * LOpenItemList browses, LSelectItem also returns the chosen code.
 */
#include "app/desktop/LItemListWindow.h"

#include "app/data/LItemListRows.h"
#include "app/data/LProfile.h"
#include "app/data/LQVMultiBusinessCheck.h"
#include "app/desktop/LItemDialog.h"
#include "app/desktop/LItemListImports.h"
#include "app/desktop/LItemListTables.h"
#include "app/desktop/LReportInventory.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kDeleteCaption = "品目を削除";
constexpr double kSearchFieldChars = 17;
constexpr double kSearchRowGapChars = 1.25;
constexpr double kSearchRowLines = 1.23;

const LVExtCol kTaxCell[] = {{kLItemListColTax, kLVColPullDown}, {-1, 0}};

// Button 1 is the delete button; any other answer keeps the items.
bool ConfirmDelete(QWidget* view) {
    LAlertWithButtonTextAndCheckBox alert(view, "選択した品目を削除します。よろしいですか？",
                                          kDeleteCaption);
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "削除");
    alert.SetButtonText(2, "キャンセル");
    return alert._Run() == 1;
}

} // namespace

LItemListWindow::LItemListWindow(LProfile& profile, bool selectMode)
    : LListWindowBase(profile, selectMode) {}

void LItemListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLItemListName, 120, 30, 119, 15);
}

int LItemListWindow::FindCommand() const {
    return kLItemListCmFind;
}

int LItemListWindow::FindNextCommand() const {
    return kLItemListCmFindNext;
}

const LListWindowTables& LItemListWindow::Tables() const {
    return LItemListTables(IsSelectMode());
}

LListWindowShape LItemListWindow::Shape() const {
    return LListWindowShape::OwnControls();
}

void LItemListWindow::InitDialog() {
    LListWindowBase::InitDialog();
    // The tables list the choose command in both modes, so normal mode has to take it out of the
    // tool bar and the menu here, after the base has set them up.
    if (!IsSelectMode()) {
        HideToolBarItem(kLListCmChoose, true);
        windowMenu.RemoveMenuItem(kLListCmChoose);
    }
    EnableMenuItem(kLItemListCmImportBusiness, LQVMultiBusinessCheck());
    LVExtColumnHandlerInitFromWindow(this, kLItemListView, kTaxCell, false);
    LVExtColumnHandlerInitDropDownHandlerFromWindow(this, kLItemListView, kTaxCell);
    LVSetColumnName(kLItemListView, kLItemListColCode, LItemListCodeTitle(m_profile).c_str());
}

void LItemListWindow::CreateOwnControls() {
    AddStatic(kLItemListIdSearchLabel, "品目を検索:");
    AddInput(kLItemListIdSearch, LInputFlags{});
    HandleEditTextChange(kLItemListIdSearch, kLItemListCmSearchChanged);
    AddButton(kLItemListIdClear, "クリア");
}

// Places label, field and clear button in one row and returns the y below it. Adding 0.5 before
// the cast rounds to the nearest pixel. With characters 8 wide and 16 high and y = 0, the gap is
// 10, the height 20, the field 136 wide, the top 5 and the result 35.
int LItemListWindow::LayoutOwnControls(int x, int y, int width) {
    (void)width;
    auto natural = [this](int id) {
        QWidget* control = GetControl(id);
        return control ? control->sizeHint().width() : 0;
    };
    const int gap = int(fCharWidthPixels * kSearchRowGapChars + 0.5);
    const int height = int(fCharHeightPixels * kSearchRowLines + 0.5);
    const int top = y + gap / 2;
    const struct {
        int id;
        int width;
    } row[] = {{kLItemListIdSearchLabel, natural(kLItemListIdSearchLabel)},
               {kLItemListIdSearch, int(fCharWidthPixels * kSearchFieldChars + 0.5)},
               {kLItemListIdClear, natural(kLItemListIdClear)}};
    int left = x + gap;
    for (const auto& control : row) {
        MoveControlPixels(control.id, left, top, control.width, height);
        left += control.width + gap;
    }
    return top + height + gap / 2;
}

// The query does the filtering, so an empty search field passes an empty text. Each row must bring
// six texts, in the order of the columns in LItemListTables.cpp.
std::string LItemListWindow::AddRows() {
    char search[kLFixedBufferSize] = {};
    GetText(kLItemListIdSearch, search);
    for (const LItemListRow& row : LItemListQueryRows(m_profile, search)) {
        const auto& texts = row.texts;
        LVAddRow(kLItemListView, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                 texts[3].c_str(), texts[4].c_str(), texts[5].c_str());
    }
    return std::string();
}

// Delete takes a selection of several rows, while edit and choose need exactly one. The report
// depends on there being rows, not on a selection.
void LItemListWindow::EnableCommands() {
    const bool current = LVGetFirstSel(kLItemListView) >= 0;
    const bool one = current && SingleSelectedRow() >= 0;
    EnableCommandItem(kLListCmDelete, current);
    EnableCommandItem(kLListCmEdit, one);
    EnableCommandItem(kLListCmChoose, one);
    EnableCommandItem(kLItemListCmReport, LVGetCount(kLItemListView) > 0);
}

std::string LItemListWindow::CurrentCode() {
    const int row = LVGetFirstSel(kLItemListView);
    return row >= 0 ? RowKey(row) : std::string();
}

// The entries go in as LItemListTaxChoices orders them; the selection handler relies on that order
// to read an index as a tax.
void LItemListWindow::EvLVDropDownInitData(int, int, int) {
    LVDropDownClear();
    for (const std::string& choice : LItemListTaxChoices(m_profile))
        LVDropDownAddString(choice.c_str());
}

void LItemListWindow::EvLVDropDownSelectionChanged(int, int row, int, int index,
                                                   const char* title) {
    if (row < 0 || row >= LVGetCount(kLItemListView))
        return;
    // The entry's index is the tax it stands for, unless the taxes changed meanwhile.
    const std::vector<std::string> choices = LItemListTaxChoices(m_profile);
    // The index counts only if the title at that place still matches. If the choices are now A, B,
    // C and the entry picked was index 1 titled C, the search by title turns it into 2. A title no
    // longer offered leaves the item unchanged.
    if (index < 0 || size_t(index) >= choices.size() || choices[size_t(index)] != title) {
        const auto named = std::find(choices.begin(), choices.end(), title);
        if (named == choices.end())
            return;
        index = int(named - choices.begin());
    }
    LItemListSetTaxRate(m_profile, RowKey(row).c_str(), index);
    // The cell's editor is still closing: the rows go once it has.
    PostCommand(kLListCmRefill);
}

void LItemListWindow::CmClearSearch() {
    SetText(kLItemListIdSearch, "");
    FillList();
}

// The dialog starts from an empty code and shares the buffer, which afterwards names the row to
// select. The refill comes first because the new item has no row before it.
void LItemListWindow::CmNew() {
    char code[kLFixedBufferSize] = {};
    if (!LOpenItemDialog(hWindow, m_profile, code, false))
        return;
    FillList();
    SelectKey(code);
}

void LItemListWindow::CmEdit() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    // A writable copy of the row's code, since the dialog works on this buffer and its content
    // picks the row to select afterwards.
    char code[kLFixedBufferSize];
    utf8strlcpy(code, RowKey(row).c_str(), sizeof code);
    if (!code[0] || !LOpenItemDialog(hWindow, m_profile, code, false))
        return;
    // The sheet may have moved the item to a new code.
    FillList();
    SelectKey(code);
}

// Deletes the selected items one by one after a single confirmation. The codes are gathered before
// the first delete, so the loop no longer depends on the selection.
void LItemListWindow::CmDelete() {
    if (CurrentCode().empty() || !ConfirmDelete(hWindow))
        return;
    std::vector<std::string> codes;
    for (LVSelectedIterator row(*this, kLItemListView); row.IsValid(); row.Next())
        codes.push_back(RowKey(row.GetListViewID()));
    for (const std::string& code : codes) {
        // Use by a recurring invoice or order stops the run with a message. With A, B and C
        // selected and B refused that way, A has already been handled, C is not tried, and the
        // refill shows what is left.
        LItemDeleteResult result = LItemListDeleteItem(m_profile, code.c_str());
        if (result != LItemDeleteResult::kUsedByRecurringInvoice &&
            result != LItemDeleteResult::kUsedByRecurringOrder)
            continue;
        ::PopupBoxInfo(hWindow, LItemListDeleteRefusedText(code.c_str(), result).c_str(),
                       kDeleteCaption);
        break;
    }
    FillList();
}

void LItemListWindow::CmImportFromBusiness() {
    if (LQVMultiBusinessCheck() && LItemListImportFromBusiness(hWindow, m_profile))
        FillList();
}

// Commands handled here fall out of the switch to EnableControls, so the controls follow the new
// rows. Those passed to the base return at once. The CSV import refills the list whatever the
// wizard returned.
void LItemListWindow::Command(int id, int detail) {
    switch (id) {
    case kLItemListIdClear:
        CmClearSearch();
        break;
    case kLItemListCmSearchChanged:
        FillList();
        break;
    case kLItemListCmImportCSV:
        ImportItemsFromCSV(m_profile, hWindow);
        FillList();
        break;
    case kLItemListCmImportBusiness:
        CmImportFromBusiness();
        break;
    case kLItemListCmReport:
        LReportInventoryRun(hWindow, m_profile);
        break;
    default:
        LListWindowBase::Command(id, detail);
        return;
    }
    EnableControls();
}

void LItemListWindow::CmHelp() {
    LOpenHelpPage(hWindow, "itemslist");
}

void LOpenItemList(QWidget* parentView, LProfile& business) {
    LItemListWindow window(business, false);
    window.Open(parentView);
}

std::string LSelectItem(QWidget* parentView, LProfile& business) {
    LItemListWindow window(business, true);
    window.Open(parentView);
    // The key is read after Open has returned, while the window object still exists.
    return window.GetChosenKey();
}

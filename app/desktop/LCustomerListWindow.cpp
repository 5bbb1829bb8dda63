/*
 * Runs the customer list window on top of the generic list base: it supplies the tables, the
 * filter row and the rows, and answers the commands. A command first goes to OutputCommand, then
 * to the switch in Command, and what neither knows goes to the base. Handlers work on customer
 * keys read from the selected rows, change the records through the data functions, and then refill
 * the rows directly or through kFillTimer. The group pull-down and the inactive check box are read
 * afresh at each fill, so they are the filter's state. m_ready keeps EnableCommands idle outside
 * the time between InitDialog and DestroyDialog.
 */
#include "app/desktop/LCustomerListWindow.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerListRows.h"
#include "app/data/LProfile.h"
#include "app/data/LQVMultiBusinessCheck.h"
#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerGroupList.h"
#include "app/desktop/LCustomerJobs.h"
#include "app/desktop/LCustomerListImports.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LMacAddressBookDlg.h"
#include "app/desktop/LMailClientMessage.h"
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/desktop/LQuoteDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LStockDialogs.h"

#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* kDeleteCaption = "取引先を削除";
constexpr const char* kGroupSection = "CustomerGroup";
constexpr const char* kGroupKey = "LastSelect";
// The layout measures are multiples of the font's character width and line height, so the filter
// row scales with the font.
constexpr double kMarginChars = 2;
constexpr double kGroupFieldChars = 30;
constexpr double kGapChars = 1.25;
constexpr double kGapLines = 0.59;
constexpr double kControlLines = 1.23;
// The pink of an inactive customer's row.
constexpr LGuiColor kInactiveRowColor(0xFF, 0xDD, 0xEE);

// The two columns whose cells open a pull-down; the -1 entry ends the list. EvLVDropDownInitData
// and EvLVDropDownSelectionChanged must cover the same columns.
const LVExtCol kDropDownCells[] = {{kLCustomerListColSalesPerson, kLVColPullDown},
                                   {kLCustomerListColGroup, kLVColPullDown},
                                   {-1, 0}};

// Button 1 carries the destructive action, so any result other than 1 counts as a refusal.
bool AskDelete(QWidget* view, const char* text) {
    LAlertWithButtonTextAndCheckBox alert(view, text, kDeleteCaption);
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "削除");
    alert.SetButtonText(2, "キャンセル");
    return alert._Run() == 1;
}

bool AskRecalculate(QWidget* view) {
    LAlertWithButtonTextAndCheckBox alert(
        view, "選択した取引先の残高を再計算します。よろしいですか？", "取引先の残高を再計算します");
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "再計算");
    alert.SetButtonText(2, "キャンセル");
    return alert._Run() == 1;
}

void ShowNoAddress(QWidget* view) {
    LAlert alert(
        view,
        "この取引先のメールアドレスが設定されていません。編集をクリックしてこの取引先のメー"
        "ルアドレスを入力してください。",
        "メールアドレスがありません");
    alert.iStyle = kLAlertStyleCritical;
    alert._Run();
}

} // namespace

// The report gets a callback, not the rows, so it reads what the list shows at the moment it runs.
// The callback captures this; the window owns the report through m_report, so the report must not
// be handed to anything that outlives the window.
LCustomerListWindow::LCustomerListWindow(LProfile& profile, bool selectMode)
    : LListWindowBase(profile, selectMode),
      m_report(LCustomerListReportCreate(profile, [this] { return ShownRows(); })) {}

void LCustomerListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLCustomerListName, 160, 30, 160, 15);
}

int LCustomerListWindow::FindCommand() const {
    return kLCustomerListCmFind;
}

int LCustomerListWindow::FindNextCommand() const {
    return kLCustomerListCmFindNext;
}

const LListWindowTables& LCustomerListWindow::Tables() const {
    return LCustomerListTables(IsSelectMode());
}

LListWindowShape LCustomerListWindow::Shape() const {
    // Filled once the window is on screen.
    LListWindowShape shape = LListWindowShape::OwnControls();
    shape.timedFill = true;
    return shape;
}

// The base runs first, because the calls below address the list and tool bar by id and need them
// to exist.
void LCustomerListWindow::InitDialog() {
    LListWindowBase::InitDialog();
    // This item exists in the normal menu but not in the selector's.
    if (!IsSelectMode())
        EnableMenuItem(kLCustomerListCmImportBusiness, LQVMultiBusinessCheck());
    // The statement button's arrow offers every way out; the button itself uses the
    // customer's preferred one.
    HandleToolBarItemDropdown(*this, kLCustomerListCmStatement, kLCustomerListCmStatementMenu);
    // Both calls take the same cell table, so the pull-down cells and their handler agree on the
    // columns.
    LVExtColumnHandlerInitFromWindow(this, kLCustomerListView, kDropDownCells, false);
    LVExtColumnHandlerInitDropDownHandlerFromWindow(this, kLCustomerListView, kDropDownCells);
    LListViewAlternateColorHandler().LVAlternateColorInit(this, kLCustomerListView,
                                                          LGuiColor::GetSysWindowBackgroundColor());
    // Set last: until here EnableCommands returns at once, so a call during setup leaves the
    // commands alone.
    m_ready = true;
}

// The group is read and stored before the base tears the window down, while the pull-down still
// has its text. FillCustomerGroupList reads it back at the next opening.
void LCustomerListWindow::DestroyDialog() {
    m_ready = false;
    char group[kLFixedBufferSize] = {};
    PDLGetText(kLCustomerListIdGroup, group);
    LUserSettingSetString(kGroupSection, kGroupKey, group);
    LListWindowBase::DestroyDialog();
}

// The pull-down gets its entries and first selection before its change handler is attached. The
// check box needs no handler: Command receives it under its own control id.
void LCustomerListWindow::CreateOwnControls() {
    AddStatic(kLCustomerListIdGroupLabel, "取引先グループを表示：");
    AddPullDownList(kLCustomerListIdGroup);
    FillCustomerGroupList();
    HandlePDLSelChange(kLCustomerListIdGroup, kLCustomerListCmGroupChanged);
    AddCheckBox(kLCustomerListIdShowInactive, "休眠取引先を表示");
}

void LCustomerListWindow::FillCustomerGroupList() {
    // A refill keeps the group shown, so the pull-down and the rows agree.
    char wanted[kLFixedBufferSize] = {};
    // Entries present mean a refill, so the text shown wins over the stored setting. It has to be
    // read before PDLClear empties the control.
    if (PDLGetCount(kLCustomerListIdGroup) > 0)
        PDLGetText(kLCustomerListIdGroup, wanted);
    else
        LUserSettingGetString(kGroupSection, kGroupKey, kLCustomerGroupAll, wanted);
    PDLClear(kLCustomerListIdGroup);
    int chosen = 0;
    int index = 0;
    for (const std::string& entry : LCustomerListGroupFilters(m_profile)) {
        PDLAddString(kLCustomerListIdGroup, entry.c_str());
        // Entry 0 is the fallback and needs no comparison; the first match after it wins. With the
        // stored group at position 2, chosen becomes 2; if that group has been deleted, nothing
        // matches and entry 0 is selected.
        if (chosen == 0 && index > 0 && LCustomerKeysEqual(entry.c_str(), wanted))
            chosen = index;
        ++index;
    }
    PDLSetCurSel(kLCustomerListIdGroup, chosen);
}

// Places label, pull-down and check box in one row and returns the y below it, where the next
// content starts. With characters 8 wide and 16 high and a label 100 wide, the margin is 16, the
// gap 10 and the height 20. The pull-down then starts at x+126, the check box at x+376, and the
// result is y+38 (9 above, 20, 9 below).
int LCustomerListWindow::LayoutOwnControls(int x, int y, int width) {
    QWidget* label = GetControl(kLCustomerListIdGroupLabel);
    // Adding 0.5 before the cast rounds to the nearest pixel instead of cutting off.
    const int margin = int(fCharWidthPixels * kMarginChars + 0.5);
    const int gap = int(fCharWidthPixels * kGapChars + 0.5);
    const int height = int(fCharHeightPixels * kControlLines + 0.5);
    const int top = y + int(fCharHeightPixels * kGapLines + 0.5);
    const int labelWidth = label ? label->sizeHint().width() : 0;
    const int fieldWidth = int(fCharWidthPixels * kGroupFieldChars + 0.5);
    int left = x + margin;
    MoveControlPixels(kLCustomerListIdGroupLabel, left, top, labelWidth, height);
    left += labelWidth + gap;
    MoveControlPixels(kLCustomerListIdGroup, left, top, fieldWidth, height);
    left += fieldWidth + gap;
    // The check box takes what is left up to the right margin; in a narrow window that would be
    // negative, so it stops at 0.
    MoveControlPixels(kLCustomerListIdShowInactive, left, top,
                      std::max(0, x + width - margin - left), height);
    return top + height + int(fCharHeightPixels * kGapLines + 0.5);
}

// Both filters are read from the controls here, so a caller changes the filter by changing the
// control and filling again.
std::string LCustomerListWindow::AddRows() {
    char group[kLFixedBufferSize] = {};
    PDLGetText(kLCustomerListIdGroup, group);
    const bool showInactive = GetCheck(kLCustomerListIdShowInactive);
    for (const LCustomerListRow& row : LCustomerListQueryRows(m_profile, group, showInactive)) {
        const auto& texts = row.texts;
        const int index =
            LVAddRow(kLCustomerListView, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                     texts[3].c_str(), texts[4].c_str(), texts[5].c_str(), texts[6].c_str());
        // The colour goes to the index LVAddRow returned, not to a counter of this loop.
        if (!row.active)
            LVSetRowColor(kLCustomerListView, index, kInactiveRowColor);
    }
    return std::string();
}

void LCustomerListWindow::EnableCommands() {
    if (!m_ready)
        return;
    // Two levels of selection: current means at least one row is selected, one means exactly one.
    // With three rows selected, delete stays available while edit and the new-document commands
    // are off.
    const bool current = LVGetFirstSel(kLCustomerListView) >= 0;
    const bool one = current && SingleSelectedRow() >= 0;
    for (int id : {kLListCmDelete, kLListCmEdit, kLListCmDoubleClick, kLListCmChoose})
        EnableCommandItem(id, current);
    const int needOne[] = {kLListCmEdit,
                           kLCustomerListCmNewQuote,
                           kLCustomerListCmNewOrder,
                           kLCustomerListCmNewInvoice,
                           kLCustomerListCmNewPayment,
                           kLListCmChoose,
                           kLCustomerListCmStatement};
    // Must come after the loop above: edit and choose are in both lists, and the stricter
    // condition has to have the last word.
    for (int id : needOne)
        EnableCommandItem(id, one);
    // Saving and the report depend on the list having rows, not on a selection.
    const bool rows = LVGetCount(kLCustomerListView) > 0;
    EnableCommandItem(kLCustomerListCmReportSave, rows);
    // The menu bar's own items.
    for (int id :
         {kLCustomerListCmChangeSalesPerson, kLCustomerListCmChangeGroup,
          kLCustomerListCmMailMergeCSV, kLCustomerListCmRecalculate, kLCustomerListCmEnvelopePrint,
          kLCustomerListCmEnvelopePDF, kLCustomerListCmShipLabelPrint,
          kLCustomerListCmShipLabelEmail, kLCustomerListCmShipLabelPDF})
        EnableMenuItem(id, current);
    // These need a single customer, unlike the group before, which also works on several.
    for (int id :
         {kLCustomerListCmEmail, kLCustomerListCmStatementPrint, kLCustomerListCmStatementPreview,
          kLCustomerListCmStatementEmail, kLCustomerListCmStatementFax,
          kLCustomerListCmStatementPDF, kLCustomerListCmEnvelopePreview,
          kLCustomerListCmShipLabelPreview, kLCustomerListCmShipLabelFax})
        EnableMenuItem(id, one);
    // Relies on the report ids from preview to CSV being consecutive; an id inserted between them
    // is switched along with them.
    for (int id = kLCustomerListCmReportPreview; id <= kLCustomerListCmReportCSV; ++id)
        EnableMenuItem(id, rows);
}

std::string LCustomerListWindow::CurrentKey() {
    const int row = LVGetFirstSel(kLCustomerListView);
    return row >= 0 ? RowKey(row) : std::string();
}

std::vector<std::string> LCustomerListWindow::SelectedKeys() {
    std::vector<std::string> keys;
    // The keys are copied out of the rows, so a caller can change or delete records while it walks
    // the result.
    for (LVSelectedIterator row(*this, kLCustomerListView); row.IsValid(); row.Next())
        keys.push_back(RowKey(row.GetListViewID()));
    return keys;
}

// The old entries are cleared first, since the two columns offer different choices. A column other
// than these two gets an empty list.
void LCustomerListWindow::EvLVDropDownInitData(int, int column, int) {
    LVDropDownClear();
    const std::vector<std::string> choices =
        column == kLCustomerListColGroup         ? LCustomerListGroupChoices(m_profile)
        : column == kLCustomerListColSalesPerson ? LCustomerListSalesPersonChoices(m_profile)
                                                 : std::vector<std::string>();
    for (const std::string& choice : choices)
        LVDropDownAddString(choice.c_str());
}

void LCustomerListWindow::EvLVDropDownSelectionChanged(int, int row, int column, int,
                                                       const char* title) {
    // The row is checked against the current count before its key is read, so an event for a row
    // that is gone changes nothing.
    if (row < 0 || row >= LVGetCount(kLCustomerListView))
        return;
    const std::string key = RowKey(row);
    // The else branch takes any other column as the group, which holds because kDropDownCells
    // lists just these two. A third pull-down column needs its own branch here.
    if (column == kLCustomerListColSalesPerson)
        LCustomerListSetSalesPerson(m_profile, key.c_str(), title);
    else
        LCustomerListSetGroup(m_profile, key.c_str(), title);
    // The cell's editor is still closing: the rows go once it has.
    TimerSet(kFillTimer, 0);
}

// The empty key asks the dialog for a new customer, and the buffer then holds the key to select.
// The selection follows the fill because the new row has to be in the list first. The group
// pull-down is refilled too, as the dialog may have brought in a new group.
void LCustomerListWindow::CmNew() {
    char key[kLFixedBufferSize] = {};
    if (!LOpenCustomerDialog(hWindow, m_profile, key, false, 0, false))
        return;
    FillList();
    SelectKey(key);
    FillCustomerGroupList();
}

void LCustomerListWindow::CmEdit() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    char key[kLFixedBufferSize];
    utf8strlcpy(key, RowKey(row).c_str(), sizeof key);
    // An empty key is what CmNew passes for a new customer, so a row without a key must not get
    // through to the dialog.
    if (!key[0] || !LOpenCustomerDialog(hWindow, m_profile, key, false, 0, false))
        return;
    // The sheet may have renamed the customer.
    FillList();
    // Uses the buffer the dialog was given, not the key read from the row, so a renamed customer
    // is found again.
    SelectKey(key);
    FillCustomerGroupList();
}

// One question covers the whole selection; a customer with a balance above zero gets a second one
// of its own. A refusal or a failed delete ends the loop, and customers already deleted stay
// deleted. With three selected and the second refused, the first is gone and the other two remain.
// The refill at the end runs in each of these cases, so the rows match the records.
void LCustomerListWindow::CmDelete() {
    if (CurrentKey().empty() || !AskDelete(hWindow, "選択した取引先を削除します。よろしいですか？"))
        return;
    for (const std::string& key : SelectedKeys()) {
        if (LCustomerListBalance(m_profile, key.c_str()) > 0 &&
            !AskDelete(hWindow, LCustomerListUnpaidDeleteText(key.c_str()).c_str()))
            break;
        if (!LCustomerListDelete(m_profile, key.c_str())) {
            LTellDocumentBusy(hWindow);
            break;
        }
    }
    FillList();
}

// Serves both the salesperson and the group command, told apart by column. The dialog starts with
// the value of the first selected row, but the choice is written to every selected customer,
// overwriting differing values.
void LCustomerListWindow::CmChangeField(int column) {
    const int row = LVGetFirstSel(kLCustomerListView);
    if (row < 0 || RowKey(row).empty())
        return;
    const bool salesPerson = column == kLCustomerListColSalesPerson;
    LStringLongTemplate<char> current;
    LVGetColumnString(kLCustomerListView, row, column, current);
    char chosen[kLFixedBufferSize];
    // The dialog edits this buffer in place, so it starts as a copy of the cell and holds the
    // choice afterwards.
    utf8strlcpy(chosen, current.c_str(), sizeof chosen);
    LComboBoxSelectDlg dialog;
    dialog.SetOwnedItems(salesPerson ? LCustomerListSalesPersonChoices(m_profile)
                                     : LCustomerListGroupChoices(m_profile));
    if (salesPerson)
        dialog.LComboBoxSelectInit(chosen, nullptr, nullptr, "営業担当者を変更",
                                   "新規営業担当者を選択", false, "changesalesperson");
    else
        dialog.LComboBoxSelectInit(chosen, nullptr, nullptr, "取引先名グループを変更",
                                   "新規取引先グループを選択", false, "changecustomergroup");
    if (!dialog.Open(hWindow))
        return;
    for (const std::string& key : SelectedKeys()) {
        if (salesPerson)
            LCustomerListSetSalesPerson(m_profile, key.c_str(), chosen);
        else
            LCustomerListSetGroup(m_profile, key.c_str(), chosen);
    }
    TimerSet(kFillTimer, 0);
}

// The key is read before an editor opens, so it is the name the customer had then. The invoice
// case refills on its own result and returns; the other three share the rename check at the end.
void LCustomerListWindow::CmNewDocument(int id) {
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    const std::string key = RowKey(row);
    bool recorded = false;
    switch (id) {
    case kLCustomerListCmNewInvoice:
        if (LOpenInvoiceDialog(hWindow, m_profile, "", key.c_str(), false, false, false, false))
            FillList();
        return;
    case kLCustomerListCmNewOrder:
        recorded = LOpenOrderDialog(hWindow, m_profile, "", key.c_str(), false, false);
        break;
    case kLCustomerListCmNewQuote:
        recorded = LOpenQuoteDialog(hWindow, m_profile, "", key.c_str(), false, false);
        break;
    // Any id without a case of its own opens the payment dialog. Command passes four ids, so this
    // is kLCustomerListCmNewPayment; a new document type needs a case above.
    default: {
        char payment[kLFixedBufferSize] = {};
        recorded = LOpenPaymentDialog(hWindow, m_profile, payment, key.c_str(), "", false);
        break;
    }
    }
    LStringLongTemplate<char> lastInvoice;
    // The cell still shows what the last fill put there, which gives the check below an older
    // value to compare with the record.
    LVGetColumnString(kLCustomerListView, row, kLCustomerListColLastInvoice, lastInvoice);
    // A cancelled editor may still have renamed the customer.
    if (recorded || LCustomerListRenamedSince(m_profile, key.c_str(), lastInvoice.c_str()))
        FillList();
}

void LCustomerListWindow::CmEmail() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    const std::string address = LCustomerListEmail(m_profile, RowKey(row).c_str());
    // Only a well-formed address is handed to the mail client.
    if (address.empty() || !LEmail::ValidateAddress(address.c_str())) {
        ShowNoAddress(hWindow);
        return;
    }
    LMailClientOpenMessage(hWindow, address.c_str(), "<title>", "<message>");
}

void LCustomerListWindow::CmRecalculate() {
    if (CurrentKey().empty() || !AskRecalculate(hWindow))
        return;
    // The job holds plain pointers to the profile and this window. Job and progress dialog are
    // locals, so both must be finished when this method returns.
    ProcessCLCalculateBalanceDueDate job{&m_profile, this};
    LProcessDialog<ProcessCLCalculateBalanceDueDate> progress(kLCustomerBalanceJobCaption, job);
    progress.Open(hWindow);
    FillList();
}

void LCustomerListWindow::CmGroups() {
    LViewCustomerGroupList(hWindow, m_profile);
    // The pull-down comes before the rows, because AddRows filters by its text: after a group was
    // deleted, the rows then follow the entry newly selected.
    FillCustomerGroupList();
    FillList();
}

void LCustomerListWindow::Command(int id, int detail) {
    // Output commands are taken first; OutputCommand returns false for others, which then reach
    // the switch.
    if (OutputCommand(id)) {
        EnableControls();
        return;
    }
    switch (id) {
    case kLCustomerListCmChangeSalesPerson:
        CmChangeField(kLCustomerListColSalesPerson);
        break;
    case kLCustomerListCmChangeGroup:
        CmChangeField(kLCustomerListColGroup);
        break;
    // Changing the group refills through the timer, while the check box below refills at once.
    case kLCustomerListCmGroupChanged:
        TimerSet(kFillTimer, 0);
        break;
    case kLCustomerListIdShowInactive:
        FillList();
        break;
    case kLCustomerListCmNewInvoice:
    case kLCustomerListCmNewOrder:
    case kLCustomerListCmNewQuote:
    case kLCustomerListCmNewPayment:
        CmNewDocument(id);
        break;
    case kLCustomerListCmEmail:
        CmEmail();
        break;
    case kLCustomerListCmGroups:
        CmGroups();
        break;
    case kLCustomerListCmImportCSV:
        LCustomerListImportFromCSV(hWindow, m_profile);
        FillList();
        break;
    case kLCustomerListCmImportBusiness:
        // The condition that enables the menu item is tested again, so the command does nothing if
        // it arrives some other way.
        if (LQVMultiBusinessCheck() && LCustomerListImportFromBusiness(hWindow, m_profile))
            FillList();
        break;
    case kLCustomerListCmImportAddressBook:
        if (LOpenMacAddressBookDlg(hWindow, m_profile))
            FillList();
        break;
    case kLCustomerListCmRecalculate:
        CmRecalculate();
        break;
    default:
        // Commands not listed here belong to the base, and the call returns without the
        // EnableControls that follows the cases above.
        LListWindowBase::Command(id, detail);
        return;
    }
    EnableControls();
}

void LCustomerListWindow::CmHelp() {
    LOpenHelpPage(hWindow, "customerslist");
}

void LOpenCustomerList(QWidget* parentView, LProfile& business) {
    LCustomerListWindow window(business, false);
    window.Open(parentView);
}

// The key is read after Open has returned, while the window object still exists, and is handed
// back by value.
std::string LSelectCustomer(QWidget* parentView, LProfile& business) {
    LCustomerListWindow window(business, true);
    window.Open(parentView);
    return window.GetChosenKey();
}

/*
 * Carries out what lists of sales documents share: commands, row bookkeeping and the customer
 * filter. The derived class supplies the menus, output functions, conversion rules and sum line.
 * Command offers an id to OutputCommand first, then to its own switch, and last to the base
 * classes. ShowRows keeps the query result in m_rows and stamps each list row with its index
 * there. SelectionLine and QueryRow go back through that index, so they stay right when the view
 * is sorted. Output and conversion work from the keys of the list view's rows instead.
 */
#include "app/desktop/LSalesListWindow.h"

#include "app/data/LCustomerHelpers.h"
#include "app/data/LListFilter.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesListRules.h"
#include "app/desktop/LCustomerSelectDlg.h"
#include "llib/gen/LCharsets.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LNotYetAvailable.h"

#include <QCursor>
#include <cstdio>

namespace {

constexpr const char* kDeleteButton = "削除";
constexpr const char* kCancelButton = "キャンセル";
constexpr const char* kYesButton = "はい";

// Questions of two buttons are informational; true for the first.
bool AskTwoButtons(QWidget* view, const char* text, const char* caption, const char* first) {
    LAlertWithButtonTextAndCheckBox alert(view, text, caption);
    alert.iStyle = kLAlertStyleInformational;
    alert.SetButtonText(1, first);
    alert.SetButtonText(2, kCancelButton);
    // Button 1 alone counts as consent; every other result is taken as a refusal.
    return alert._Run() == 1;
}

} // namespace

LSalesListWindow::LSalesListWindow(LProfile& profile, bool selectMode)
    : LListWindowBase(profile, selectMode) {}

void LSalesListWindow::Command(int id, int detail) {
    // True means that the id was an output command, not that a document was output, so the
    // controls are refreshed even when nothing was selected.
    if (OutputCommand(id, Output())) {
        EnableControls();
        return;
    }
    switch (id) {
    case kLListCmChoose:
        // Choosing needs select mode.
        if (IsSelectMode())
            LListWindowBase::Command(id, detail);
        // Outside select mode the command ends here as well and does not reach the base list.
        return;
    case kLSalesListCmImportCSV:
        // The list is read again only when the import reports that it ran. With this class's own
        // ImportFromCSV, which returns false, only the controls are refreshed.
        if (ImportFromCSV())
            FillList();
        EnableControls();
        return;
    case kLListCmSyncCloud:
        // Calls LFrameWindow directly, past LListWindowBase, so the base list's own handling of
        // this id does not run.
        LFrameWindow::Command(id, detail);
        return;
    default:
        LListWindowBase::Command(id, detail);
        return;
    }
}

bool LSalesListWindow::ImportFromCSV() {
    LShowNotYetAvailable(hWindow);
    return false;
}

bool LSalesListWindow::Choose() {
    // The base list decides first. When it refuses, m_chosenKeys keeps what an earlier choice left
    // in it.
    if (!LListWindowBase::Choose())
        return false;
    m_chosenKeys.clear();
    for (const std::string& key : SelectedKeys()) {
        if (!m_chosenKeys.empty())
            m_chosenKeys += ",";
        // The comma goes in front of each key after the first: A1, A2 and A3 become "A1,A2,A3",
        // without a trailing comma.
        m_chosenKeys += key;
    }
    return true;
}

// Replaces m_rows as a whole, which ends the life of pointers handed out by QueryRow. Rows are
// only added to the view here, not cleared, so the caller must empty it first; otherwise old list
// rows would carry indexes into the new result.
void LSalesListWindow::ShowRows(LSalesListRows rows) {
    m_rows = std::move(rows);
    const int list = Tables().listId;
    std::vector<const char*> texts;
    for (size_t i = 0; i < m_rows.rows.size(); ++i) {
        texts.clear();
        for (const std::string& text : m_rows.rows[i].texts)
            texts.push_back(text.c_str());
        // LVAddRowTexts gets no count, so a null pointer ends the texts: a row of three texts
        // passes four entries. The pointers borrow from the strings in m_rows, which stay in place
        // during the call.
        texts.push_back(nullptr);
        // The returned list row can differ from i, so the index is attached to that row. When the
        // result is negative nothing is stored, and the later rows still get their own query
        // index.
        const int row = LVAddRowTexts(list, texts.data());
        // Rows move when sorted: each remembers its query row for the selection's sum.
        if (row >= 0)
            LVSetItemData(list, row, i);
    }
}

std::string LSalesListWindow::SelectionLine() {
    const int list = Tables().listId;
    std::vector<const LSalesListRow*> selected;
    for (LVSelectedIterator row(*this, list); row.IsValid(); row.Next()) {
        // The stored index is used, not the list row's position: when sorting brings query row 4
        // to the top, list row 0 still yields 4.
        const unsigned long index = LVGetItemData(list, row.GetListViewID());
        if (index < m_rows.rows.size())
            selected.push_back(&m_rows.rows[index]);
    }
    // These pointers reach into m_rows and hold only until the next ShowRows, so SelectionLineOf
    // must not keep them.
    return SelectionLineOf(selected);
}

const LSalesListRow* LSalesListWindow::QueryRow(int listRow) {
    if (listRow < 0)
        return nullptr;
    const unsigned long index = LVGetItemData(Tables().listId, listRow);
    return index < m_rows.rows.size() ? &m_rows.rows[index] : nullptr;
}

void LSalesListWindow::CreateCustomerFilter() {
    AddStatic(kLListIdSearchLabel, "取引先：");
    AddPullDownList(kLListIdSearch);
}

void LSalesListWindow::FillCustomerFilter(const char* filterKey, const std::string& fixedCustomer) {
    char stored[kLFixedBufferSize] = {};
    // A fixed customer takes the place of the stored setting, which is then not read at all. Both
    // cases end in the same buffer, so one comparison below serves for either.
    if (fixedCustomer.empty()) {
        LOptions options;
        LOptionRecordOpen(m_profile, options);
        options.GetString(filterKey, "", stored);
    } else {
        LCharsetsCopyCut(stored, sizeof stored, fixedCustomer.c_str(), fixedCustomer.size());
    }
    PDLClear(kLListIdSearch);
    PDLAddString(kLListIdSearch, kLListAllCustomers);
    // The entry for all customers is selected beforehand, so it remains when no name was stored or
    // the stored customer no longer exists.
    PDLSetCurSel(kLListIdSearch, 0);
    // Entry 0 is the one for all customers, so the first customer has index 1. The count relies on
    // entries staying in the order they are added.
    int index = 1;
    for (const std::string& name : LCustomerKeys(m_profile, false)) {
        PDLAddString(kLListIdSearch, name.c_str());
        if (stored[0] && name == stored)
            PDLSetCurSel(kLListIdSearch, index);
        ++index;
    }
    EnableControl(kLListIdSearch, fixedCustomer.empty());
}

void LSalesListWindow::CustomerFilterChanged(const char* filterKey) {
    char customer[kLFixedBufferSize] = {};
    PDLGetText(kLListIdSearch, customer);
    // The key is the list's name and "FilterCustomer"; the browser's lists store it alike.
    static constexpr char kSuffix[] = "FilterCustomer";
    // Only the length of the suffix is cut off; the ending itself is not compared, so filterKey
    // must end in it. "OrderListFilterCustomer" has 23 characters and the suffix 14, which leaves
    // "OrderList". The subtraction of 1 leaves out the terminating null that sizeof counts.
    std::string list = filterKey;
    if (list.size() > sizeof kSuffix - 1)
        list.resize(list.size() - (sizeof kSuffix - 1));
    LListFilterStoreCustomer(m_profile, list.c_str(), customer);
    // The new choice is already stored at this point, so a refill sees it whether it comes from
    // the timer or from the direct call.
    if (Shape().timedFill)
        TimerSet(kFillTimer, 0);
    else
        FillList();
}

std::string LSalesListWindow::CustomerFilter(const std::string& fixedCustomer) {
    if (!fixedCustomer.empty())
        return fixedCustomer;
    // Decided by index, not by text: 0 is the entry for all customers and a negative value means
    // no entry, and both give an empty filter.
    if (PDLGetCurSel(kLListIdSearch) <= 0)
        return {};
    char customer[kLFixedBufferSize] = {};
    PDLGetText(kLListIdSearch, customer);
    return customer;
}

std::vector<std::string> LSalesListWindow::SelectedKeys() {
    std::vector<std::string> keys;
    for (LVSelectedIterator row(*this, Tables().listId); row.IsValid(); row.Next())
        keys.push_back(RowKey(row.GetListViewID()));
    return keys;
}

std::string LSalesListWindow::OneRowKey() {
    // SingleSelectedRow gives a negative row when there is no single selected row, which becomes
    // an empty key. Callers test for that instead of a row number.
    const int row = SingleSelectedRow();
    return row >= 0 ? RowKey(row) : std::string();
}

// Unlike OneRowKey this takes the view's current row without asking that it be the only one
// selected.
std::string LSalesListWindow::CurrentRowKey() {
    const int row = LVGetCurSel(Tables().listId);
    return row >= 0 ? RowKey(row) : std::string();
}

bool LSalesListWindow::AskDeleteSelection(const char* one, const char* many, const char* oneCaption,
                                          const char* manyCaption) {
    const int count = LVGetSelCount(Tables().listId);
    if (count < 1)
        return false;
    if (count == 1)
        return AskTwoButtons(hWindow, one, oneCaption, kDeleteButton);
    char text[kLFixedBufferSize];
    // The caller's text serves as the format, so it must take exactly one int. With three rows
    // selected its %d becomes 3; a result longer than the buffer is cut.
    snprintf(text, sizeof text, many, count);
    return AskTwoButtons(hWindow, text, manyCaption, kDeleteButton);
}

void LSalesListWindow::Convert(const LSalesListConversion& conversion) {
    const int list = Tables().listId;
    // One row: its editor.
    if (LVGetSelCount(list) < 2) {
        const std::string key = CurrentRowKey();
        if (key.empty())
            return;
        // openEditor returns nothing that tells whether a document was saved, so the list is read
        // again in either case.
        conversion.openEditor(key.c_str(), "");
        FillList();
        return;
    }
    // Several: asked, then their keys and customers in list order.
    if (!AskTwoButtons(hWindow, conversion.question, conversion.caption, kYesButton))
        return;
    std::vector<LListKeyAndCustomer> rows;
    for (LVSelectedIterator row(*this, list); row.IsValid(); row.Next()) {
        char customer[kLFixedBufferSize] = {};
        // The customer is read from the text shown in the list, so customerColumn must be the
        // index of the column that shows it.
        LVGetColumnString(list, row.GetListViewID(), conversion.customerColumn, customer);
        rows.push_back({RowKey(row.GetListViewID()), customer});
    }
    const LListCustomerChoice choice = LListCollectCustomers(rows);
    // Documents of different customers.
    if (choice.mixed && conversion.mixedAlert) {
        // One button only, and its result is not used: the warning informs, and the conversion
        // goes on to the customer choice.
        LAlertWithButtonTextAndCheckBox alert(hWindow, conversion.mixedAlert, "請求書");
        alert.iStyle = kLAlertStyleWarning;
        alert.SetButtonText(1, "OK");
        alert._Run();
    }
    // The customer confirmed or changed.
    char customer[kLFixedBufferSize] = {};
    // The buffer goes into the dialog holding the proposed customer and is afterwards passed to
    // the editor. Leaving the dialog without a choice ends the conversion before any editor opens.
    LCharsetsCopyCut(customer, sizeof customer, choice.proposed.c_str(), choice.proposed.size());
    const LStringLongTemplate<char> names(choice.customers.c_str());
    if (!LCustomerSelectDialogOpen(hWindow, customer, names))
        return;
    // One editor for every key.
    conversion.openEditor(choice.keys.c_str(), customer);
    FillList();
}

// The walks and key lookups choose the rows, and the lambdas add the profile and the view that the
// document type's functions need. Each output case returns true even without a suitable row, so
// the command is not passed on to the base list.
bool LSalesListWindow::OutputCommand(int id, const LSalesListOutput& output) {
    const LListWindowTables& tables = Tables();
    LListOutputRows rows{*this, tables.listId, tables.keyColumn};
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    switch (id) {
    case kLSalesListCmPrint:
        LListPrintWalk(rows, [&](const char* key) { output.print(business, view, key); });
        return true;
    case kLSalesListCmPreview:
        // Preview needs exactly one row, and the list is read again after it.
        if (const std::string key = OneRowKey(); !key.empty()) {
            output.preview(view, business, key.c_str());
            FillList();
        }
        return true;
    case kLSalesListCmEmail:
        // Besides adding the profile and view, this reorders the arguments: the walk starts with
        // the key and ends with the error text, with the view placed just before it.
        LListEmailWalk(rows, [&](const char* key, const char* address, bool useGiven, bool always,
                                 bool ifInvalid, char* errorText) {
            return output.email(business, key, address, useGiven, always, ifInvalid, view,
                                errorText);
        });
        return true;
    case kLSalesListCmFax:
        // Fax takes the current row, so with several rows selected it still handles one document.
        if (const std::string key = CurrentRowKey(); !key.empty()) {
            char errorText[kLFixedBufferSize] = {};
            output.fax(business, key.c_str(), view, errorText);
        }
        return true;
    case kLSalesListCmSavePDF:
        // Two ways of saving are handed over: savePDF receives a folder buffer it may write to,
        // while savePDFInFolder takes the folder as given.
        LListPDFWalk(business, rows,
                     {output.folder, output.typeName, output.overwriteText, output.overwriteCaption,
                      [&](const char* key, char* folder) {
                          return output.savePDF(business, key, view, folder);
                      },
                      [&](const char* key, const char* folder) {
                          return output.savePDFInFolder(business, key, view, folder);
                      }});
        return true;
    default:
        return false;
    }
}

void LSalesListWindow::CmContextMenu() {
    const LListWindowTables& tables = Tables();
    const int list = tables.listId;
    const int selected = LVGetSelCount(list);
    const bool rows = LVGetCount(list) > 0;
    const LSalesListMenus& menus = Menus();
    // Select mode is tested first, so its menu appears whether or not rows are selected.
    const LSalesMenuRows& items = IsSelectMode()  ? menus.select
                                  : selected == 0 ? menus.nothingSelected
                                                  : menus.rowsSelected;
    LPopupMenu menu;
    menu.Create(this, "");
    for (size_t i = 0; i < items.count; ++i) {
        const LSalesMenuRow& item = items.rows[i];
        // A separator has no command, so it must skip the shortcut and enabling steps below.
        if (!item.caption) {
            menu.AppendMenuSeparator();
            continue;
        }
        if (item.shortcut)
            menu.AppendMenuItemWithShortcut(
                item.command, item.caption,
                LQVMapCommandToKey(item.command, tables.keys, tables.keyCount));
        else
            menu.AppendMenuItem(item.command, item.caption);
        // Enabling works on an item already in the menu, so it follows the append. An item that
        // needs nothing keeps the state it was appended with.
        switch (item.needs) {
        case LSalesMenuNeeds::kOne:
            menu.EnableMenuItem(item.command, selected == 1);
            break;
        case LSalesMenuNeeds::kConversion:
            // True tells ConversionAllowed that a menu asks; EnableSalesCommands passes false for
            // the same command.
            menu.EnableMenuItem(item.command, ConversionAllowed(item.command, true));
            break;
        case LSalesMenuNeeds::kFind:
            menu.EnableMenuItem(item.command, rows);
            break;
        case LSalesMenuNeeds::kFindNext:
            menu.EnableMenuItem(item.command, rows && HasFindText());
            break;
        case LSalesMenuNeeds::kNothing:
            break;
        }
    }
    menu.ShowPopupMenu(*this, nullptr, QCursor::pos(), true);
}

void LSalesListWindow::EnableSalesCommands(int editCommand, int copyCommand,
                                           std::initializer_list<int> conversions) {
    const int list = Tables().listId;
    const bool one = SingleSelectedRow() >= 0;
    // In select mode only the choose command is set here, and the others keep their state.
    if (IsSelectMode()) {
        EnableCommandItem(kLListCmChoose, one);
        return;
    }
    const bool current = LVGetFirstSel(list) >= 0;
    EnableCommandItem(kLListCmDelete, current);
    EnableCommandItem(editCommand, one);
    // A copyCommand of 0 means that the list has no copy command.
    if (copyCommand)
        EnableCommandItem(copyCommand, one);
    for (int command : conversions)
        EnableCommandItem(command, ConversionAllowed(command, false));
    // The loop depends on the output ids being consecutive, 1011 to 1015. It also covers preview,
    // 1014, so the line after it must come later: with three rows selected preview is first
    // enabled, then disabled again.
    for (int id = kLSalesListCmPrint; id <= kLSalesListCmSavePDF; ++id)
        EnableCommandItem(id, current);
    EnableCommandItem(kLSalesListCmPreview, one);
}

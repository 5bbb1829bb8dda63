/*
 * Runs the invoice list both as a working list and as a selector that hands back a key. AddRows
 * fetches the shared rows into m_rows and gives each list row its index there, which SelectionLine
 * later uses to find the selected invoices. Command tries import, settings and document output
 * before its own cases and leaves the rest to the base class. Commands that may have changed
 * invoices call FillList afterwards, so the list does not keep showing old rows.
 */
#include "app/desktop/LInvoiceListWindow.h"

#include "app/data/LDocuments.h"
#include "app/data/LInvoiceSearchRows.h"
#include "app/data/LProfile.h"
#include "app/desktop/LEditorDocument.h"
#include "app/desktop/LImportCSVDrivers.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceLogDialog.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LMacWindowListViews.h"
#include "llib/qt/LMainWindow.h"

#include <cstdio>

namespace {

// Compared with the status column's text, so it must equal what the rows write there for a paid
// invoice. If the two differed, payment and credit note would stay enabled on paid rows.
constexpr const char* kPaidStatus = "入金済み";
constexpr const char* kDeleteCaption = "請求書を削除";
constexpr const char* kDeleteButton = "削除";
constexpr const char* kCancelButton = "キャンセル";

// The main window's command that refreshes it after the settings changed.
constexpr int kMainCmSettingsChanged = 5033;

// The settings pages of the list's "請求書の環境設定..." menu.
struct SettingsCommand {
    int id;
    SETTINGS_PAGE page;
};
// An id missing from this table is not treated as a settings command and goes on through Command.
constexpr SettingsCommand kSettingsCommands[] = {
    {kLInvoiceListCmInvoiceOther, kSettingsPageInvoiceOther},
    {kLInvoiceListCmCompanyLogo, kSettingsPageLogo},
    {kLInvoiceListCmInvoiceTemplate, kSettingsPageInvoiceTemplate},
    {kLInvoiceListCmInvoiceText, kSettingsPageInvoiceText},
    {kLInvoiceListCmInvoiceCustomize, kSettingsPageInvoiceCustomize},
};

// An alert of the two delete buttons; true for "削除".
bool AskDelete(QWidget* view, const char* text) {
    LAlertWithButtonTextAndCheckBox alert(view, text, kDeleteCaption);
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, kDeleteButton);
    alert.SetButtonText(2, kCancelButton);
    // Button 1 is the delete button; every other result counts as a refusal.
    return alert._Run() == 1;
}

} // namespace

// A null customer or excluded key becomes an empty string, because std::string must not be built
// from a null pointer; LOpenInvoiceList does pass a null customer.
LInvoiceListWindow::LInvoiceListWindow(LProfile& profile, bool selectMode, LInvoiceTypes types,
                                       bool lockTypes, const char* customer,
                                       const char* excludedKey)
    : LListWindowBase(profile, selectMode), m_types(types), m_lockTypes(lockTypes),
      m_customer(customer ? customer : ""), m_excludedKey(excludedKey ? excludedKey : "") {}

void LInvoiceListWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLInvoiceListName, 140, 30, 135, 15);
}

const LListWindowTables& LInvoiceListWindow::Tables() const {
    return LInvoiceListTables(IsSelectMode());
}

const char* const* LInvoiceListWindow::TypeEntries() const {
    return kLListTypeEntries;
}

// Picks just the pull-down's starting entry, with recorded invoices as the fallback. AddRows still
// gives the query both m_types and the current filter.
int LInvoiceListWindow::DefaultTypeEntry() const {
    switch (m_types) {
    case kLInvoiceTypesDrafts:
        return kLInvoiceListTypeDrafts;
    case kLInvoiceTypesAll:
        return kLInvoiceListTypeAll;
    default:
        return kLInvoiceListTypeRecorded;
    }
}

std::string LInvoiceListWindow::AddRows() {
    LInvoiceListQuery query;
    query.types = m_types;
    query.filter = CurrentFilter();
    query.customer = m_customer;
    query.excludedKey = m_excludedKey;
    query.searchWord = SearchWord();
    // The rows and their money texts are shared with the other openings while no invoice
    // changed and the currency format is the same.
    query.moneyTexts = true;
    // Let go of the last ones first: rows no one holds are followed in place.
    m_rows.reset();
    m_rows = LInvoiceListQuerySharedRows(m_profile, query);
    // The list shows the shared rows' texts in place; it holds them until it is cleared.
    LQVLVAddSharedRows(*this, kLInvoiceListView, m_rows, m_rows->rows.size(), kLInvoiceListColCount,
                       [this](size_t i, uint64_t& data) {
                           // Rows move when sorted: each remembers its query row for the
                           // selection's sum.
                           data = i;
                           return m_rows->rows[i].texts.data();
                       });
    return LInvoiceListTotalLine(m_profile, *m_rows);
}

std::string LInvoiceListWindow::SelectionLine() {
    std::vector<const LInvoiceListRow*> selected;
    for (LVSelectedIterator row(*this, kLInvoiceListView); row.IsValid(); row.Next()) {
        // The item data is the index stored by AddRows, not the position on screen: after a sort
        // the top row may carry 7, and its invoice is then m_rows->rows[7].
        const unsigned long index = LVGetItemData(kLInvoiceListView, row.GetListViewID());
        if (m_rows && index < m_rows->rows.size())
            selected.push_back(&m_rows->rows[index]);
    }
    return LInvoiceListSelectionLine(m_profile, selected);
}

// Reads the text on screen instead of opening the invoice. It also answers false when there is no
// single selected row, so callers must test for that themselves; CmApplyPayment checks the status
// again from the record.
bool LInvoiceListWindow::SelectedIsPaid() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return false;
    char status[kLFixedBufferSize] = {};
    LVGetColumnString(kLInvoiceListView, row, kLInvoiceListColStatus, status);
    return std::string(status) == kPaidStatus;
}

// Works with three conditions: at least one row selected, a single row, and a single unpaid row.
// With two rows selected, delete and print are enabled while edit, copy, preview and payment are
// not.
void LInvoiceListWindow::EnableCommands() {
    if (IsSelectMode()) {
        EnableCommandItem(kLListCmChoose, SingleSelectedRow() >= 0);
        return;
    }
    const bool current = LVGetFirstSel(kLInvoiceListView) >= 0;
    const bool one = SingleSelectedRow() >= 0;
    // Without the test of one, payment would be enabled with nothing selected, since
    // SelectedIsPaid is false then too.
    const bool unpaid = one && !SelectedIsPaid();
    EnableCommandItem(kLListCmDelete, current);
    EnableCommandItem(kLListCmEdit, one);
    EnableCommandItem(kLListCmCopy, one);
    // Print, e-mail, fax and PDF accept several rows, unlike preview and EDI below.
    for (int id : {1011, 1012, 1013, 1015})
        EnableCommandItem(id, current);
    EnableCommandItem(kLInvoiceListCmPreview, one);
    EnableCommandItem(kLInvoiceListCmSaveEDI, one);
    EnableCommandItem(kLInvoiceListCmPayment, unpaid);
    EnableCommandItem(kLInvoiceListCmApplyCreditNote, unpaid);
    EnableCommandItem(kLInvoiceListCmPackingSlip, one);
    EnableMenuItem(kLInvoiceListCmShowLog, one);
    // The 1050s are packing slips, the 1060s shipping labels and the 2050s delivery statements.
    // Whether several rows will do is decided per id by LInvoiceListOutputNeedsOneRow.
    for (int id :
         {1050, 1051, 1052, 1053, 1054, 1060, 1061, 1062, 1063, 1064, 2050, 2051, 2052, 2053, 2054})
        EnableMenuItem(id, LInvoiceListOutputNeedsOneRow(id) ? one : current);
}

// Refills whatever the dialog returns, unlike CmEdit and CmCopy, which refill on true.
void LInvoiceListWindow::CmNew() {
    LOpenInvoiceDialog(hWindow, m_profile, "", "", false, false, false, false);
    FillList();
}

void LInvoiceListWindow::CmEdit() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    const std::string key = RowKey(row);
    // An empty key is what CmNew passes to start a new invoice, so an edit must not get through
    // with one.
    if (!key.empty() &&
        LOpenInvoiceDialog(hWindow, m_profile, key.c_str(), "", false, false, false, false))
        FillList();
}

void LInvoiceListWindow::CmCopy() {
    const int row = SingleSelectedRow();
    if (row < 0)
        return;
    const std::string key = RowKey(row);
    char customer[kLFixedBufferSize] = {};
    LVGetColumnString(kLInvoiceListView, row, kLInvoiceListColCustomer, customer);
    // The seventh argument, true here and false in CmEdit, makes this a copy of the invoice under
    // the key instead of an edit of it.
    if (LOpenInvoiceDialog(hWindow, m_profile, key.c_str(), customer, false, false, true, false))
        FillList();
}

void LInvoiceListWindow::CmShowLog() {
    const int row = SingleSelectedRow();
    if (row >= 0)
        LOpenInvoiceLog(hWindow, m_profile, RowKey(row).c_str());
}

bool LInvoiceListWindow::ConfirmDelete(int count) {
    char showAgain[kLFixedBufferSize] = {};
    _LUserSettingGetString("Settings", kLDeleteInvoiceShowAgainKey, "", showAgain);
    // Despite the key's name, "1" means do not ask. Empty or "0" brings up the question; other
    // values delete without asking and are rewritten as "1".
    if (showAgain[0] && std::string(showAgain) != "0") {
        LUserSettingSetString("Settings", kLDeleteInvoiceShowAgainKey, "1");
        return true;
    }
    char text[kLFixedBufferSize];
    if (count == 1)
        snprintf(text, sizeof text, "選択した請求書を削除します。よろしいですか？");
    else
        snprintf(text, sizeof text, "選択した%d通の請求書を削除します。よろしいですか？", count);
    LAlertWithButtonTextAndCheckBox alert(hWindow, text, kDeleteCaption);
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, kDeleteButton);
    alert.SetButtonText(2, kCancelButton);
    alert.bCheckBoxShown = true;
    LAlert::SetField(alert.szCheckBoxText, "今後このメッセージを表示しない");
    if (alert._Run() != 1)
        return false;
    // Saved after a confirmed delete only: ticking the box and then cancelling leaves the setting
    // as it was.
    LUserSettingSetString("Settings", kLDeleteInvoiceShowAgainKey,
                          alert.bCheckBoxState ? "1" : "0");
    return true;
}

// One question for the first selected invoice that has payments applied.
bool LInvoiceListWindow::ConfirmDeletePaid() {
    const int count = LVGetSelCount(kLInvoiceListView);
    LInvoiceList recorded(m_profile, "Invoices");
    for (LVSelectedIterator row(*this, kLInvoiceListView); row.IsValid(); row.Next()) {
        LInvoice invoice;
        // Drafts are not among the recorded invoices, so they fail to open here and are passed
        // over.
        if (!recorded.Open(invoice, RowKey(row.GetListViewID()).c_str()) ||
            invoice.GetAmountPaid(m_profile) <= 0)
            continue;
        return AskDelete(hWindow, count == 1
                                      ? "この請求書は入金処理済みです。この請求書を削除してもよろし"
                                        "いですか？"
                                      : "選択した請求書は入金処理済みです。この請求書を削除しても"
                                        "よろしいですか？");
    }
    return true;
}

void LInvoiceListWindow::CmDelete() {
    const int count = LVGetSelCount(kLInvoiceListView);
    // Both questions come before the job starts, so refusing either one leaves all invoices in
    // place.
    if (count < 1 || !ConfirmDelete(count) || !ConfirmDeletePaid())
        return;
    // The job lives in this function and points to the profile and this window; its bBusy is read
    // once the progress dialog has returned.
    ProcessILDeleteInvoice job{&m_profile, this};
    LProcessDialog<ProcessILDeleteInvoice> progress("請求書を削除しています", job);
    progress.Open(hWindow);
    if (job.bBusy)
        LTellDocumentBusy(hWindow);
    // Runs after a busy document too, as part of the selection may already be deleted.
    FillList();
}

// Returns whether the id was a settings command, which tells Command to stop there.
bool LInvoiceListWindow::CmSettingsPage(int id) {
    for (const SettingsCommand& command : kSettingsCommands) {
        if (command.id != id)
            continue;
        // The cast gives null when there is no main window or it is not a MainDialog.
        OpenSettingsDialog(m_profile, hWindow, command.page,
                           dynamic_cast<MainDialog*>(LMainWindow::pInstance));
        // Reloaded before the main window is told, so that its refresh finds the new settings.
        m_profile.Reload();
        if (LMainWindow::pInstance)
            LMainWindow::pInstance->PostCommand(kMainCmSettingsChanged);
        return true;
    }
    return false;
}

// New, edit and delete have no case here because they are overrides of the base class's virtual
// methods. The settings and default paths return without calling EnableControls here.
void LInvoiceListWindow::Command(int id, int detail) {
    if (id == kLInvoiceListCmImportCSV) {
        if (ImportInvoicesFromCSV(m_profile, hWindow))
            FillList();
        EnableControls();
        return;
    }
    if (CmSettingsPage(id))
        return;
    if (OutputCommand(id)) {
        EnableControls();
        return;
    }
    switch (id) {
    case kLListCmCopy:
        CmCopy();
        break;
    case kLInvoiceListCmShowLog:
        CmShowLog();
        break;
    case kLInvoiceListCmPayment:
        CmApplyPayment();
        break;
    case kLInvoiceListCmApplyCreditNote:
        CmApplyCreditNote();
        break;
    case kLInvoiceListCmCreateCreditNote:
        CmCreateCreditNote();
        break;
    default:
        LListWindowBase::Command(id, detail);
        return;
    }
    EnableControls();
}

void LOpenInvoiceList(QWidget* parentView, LProfile& business) {
    LInvoiceListWindow window(business, false, kLInvoiceTypesByPullDown, false, nullptr, "");
    window.Open(parentView);
}

// Locks the type to the caller's choice. The key has to be read after Open, which returns once the
// window has closed.
std::string LSelectInvoice(QWidget* parentView, LProfile& business, LInvoiceTypes types,
                           const char* customer, const char* excludedKey) {
    LInvoiceListWindow window(business, true, types, true, customer, excludedKey);
    window.Open(parentView);
    return window.GetChosenKey();
}

/*
 * Shows one customer's stored balances, and lists the customer's invoices only when a search is
 * asked for. InitDialog sets up the list and fills the fields from the customer record; from then
 * on Command routes the buttons, list double-clicks and focus changes to the handlers. The two
 * focus commands share m_openingAtFocus and m_bOpeningReentered, which decide whether a typed
 * opening balance is reformatted. CmOk parses the field again on its own, so it doesn't depend on
 * that reformatting having run.
 */
#include "app/desktop/LCustomerInfoPage.h"

#include "app/data/LBusinessDates.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LProfile.h"
#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LRecordSheetSave.h"
#include "app/desktop/MainDialogTables.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LListViewHandlers.h"

#include <string>

namespace {

constexpr const char* kSortSettings = "CustomerInfoPage";
constexpr int kAmountColumn = 3;
// Must point at the "請求書" entry of kInvoiceColumns: its text is the key used to open an invoice
// and to find its row again.
constexpr int kInvoiceKeyColumn = 1;

// The entry with a null caption ends the table. Moving a column means changing kAmountColumn and
// kInvoiceKeyColumn with it.
const LVColDynamicGlobal kInvoiceColumns[] = {{"日付", 11, 0, 0},
                                              {"請求書", 8, 0, 0},
                                              {"営業担当者", 14, 0, 1},
                                              {"金額 ", 12, 1, 0},
                                              {nullptr, -1, 0, 0}};

std::string TrimmedText(LMacWindow& window, int id) {
    char text[kLFixedBufferSize];
    window.GetTextAndTrim(id, text);
    return text;
}

} // namespace

// The list is initialised first because the column fitting, sorter, placeholder text and
// double-click calls all address it.
void LCustomerInfoPage::InitDialog() {
    LVInit(kIdCustomerInvoices, kInvoiceColumns);
    LFitAmountColumns(*this, kIdCustomerInvoices, m_profile, {kAmountColumn});
    LVSorterInit(this, kIdCustomerInvoices, kSortSettings);
    AddMoneyColumn(kAmountColumn);
    LVSetStyleDefaultText(kIdCustomerInvoices,
                          "この取引先宛ての全ての請求書を表示するには「請求書を検索」ボタンをクリッ"
                          "クしてください。");
    HandleLVDoubleClick(kIdCustomerInvoices, kCmCustomerViewInvoice);
    ShowCustomer();
    HandleEditTextFocusSet(kIdCustomerOpeningBalance, kCmCustomerOpeningEntered);
    HandleEditTextFocusLost(kIdCustomerOpeningBalance, kCmCustomerOpeningLeft);
}

// Leaves the fields as they are when the customer record can't be opened. The amounts are
// formatted in the business's own currency profile, with 0 standing in for a missing balance.
void LCustomerInfoPage::ShowCustomer() {
    LCustomer customer;
    if (!LFileStoreListBase(m_profile.GetDataStore(), kLListCustomers, kLListKeyField)
             .Open(customer, m_shared.key))
        return;
    char text[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(),
                                customer.GetInt64("OpeningBalance", 0), text, "", false);
    SetText(kIdCustomerOpeningBalance, text);
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), customer.GetInt64("Balance", 0),
                                text, "", false);
    SetText(kIdCustomerBalance, text);
    char oldestDue[kLFixedBufferSize];
    customer.GetString("OldestDue", "", oldestDue);
    // The buffer still holds the formatted balance from above; clearing it makes the due date
    // field blank when the customer has no oldest due date.
    text[0] = 0;
    if (oldestDue[0])
        LQVFormatDate(m_profile, oldestDue, text);
    SetText(kIdCustomerOldestDue, text);
    customer.GetString("LastInvoice", "", text);
    SetText(kIdCustomerLastInvoice, text);
}

void LCustomerInfoPage::DestroyDialog() {
    LVDestroy(kIdCustomerInvoices);
}

void LCustomerInfoPage::Command(int id, int detail) {
    switch (id) {
    case kCmCustomerViewInvoice:
        CmViewSearchInvoice();
        return;
    case kIdCustomerSearchInvoices:
        CmSearchInvoices();
        return;
    case kCmCustomerOpeningEntered:
        // Remembers the text as it was on entry, so that leaving the field can tell an edit from a
        // mere visit.
        m_openingAtFocus = TrimmedText(*this, kIdCustomerOpeningBalance);
        m_bOpeningReentered = true;
        return;
    case kCmCustomerOpeningLeft:
        EvOpeningBalanceKillFocus();
        return;
    case kCmMainWakeItemSync:
        // An invoice opened from the list changed stock: the main window syncs it.
        PostParentCommand(id);
        return;
    default:
        LPropertyPage::Command(id, detail);
    }
}

// Rewrites an edited amount in the currency format when the field loses focus. Entering with "0"
// and leaving with "1500" finds a difference, so the text is parsed and written back formatted,
// and the flag is cleared. A further focus loss with no entry between them skips the rewrite and
// only sets the flag again.
void LCustomerInfoPage::EvOpeningBalanceKillFocus() {
    const std::string text = TrimmedText(*this, kIdCustomerOpeningBalance);
    if (text != m_openingAtFocus && m_bOpeningReentered) {
        char shown[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(
            m_profile.GetCurrencyProfile(),
            LLocaleFormatTextToCurrency(m_profile.GetCurrencyProfile(), text.c_str()), shown, "",
            false);
        SetText(kIdCustomerOpeningBalance, shown);
        m_bOpeningReentered = false;
        return;
    }
    m_bOpeningReentered = true;
}

void LCustomerInfoPage::CmSearchInvoices() {
    ProcessSearchInvoices job(*this, m_shared.key, m_profile);
    LProcessDialog<ProcessSearchInvoices> progress("請求書の検索", job);
    progress.Open(hWindow);
}

// Opens the invoice of the selected row. When the dialog answers true the search runs again, and
// the row is looked up by its key, since its position may have changed; if the key is no longer
// listed, nothing is reselected here. This relies on CmSearchInvoices having refilled the list by
// the time it returns.
void LCustomerInfoPage::CmViewSearchInvoice() {
    const int row = LVGetCurSel(kIdCustomerInvoices);
    if (row < 0)
        return;
    char key[kLFixedBufferSize];
    LVGetColumnString(kIdCustomerInvoices, row, kInvoiceKeyColumn, key);
    if (!LOpenInvoiceDialog(hWindow, m_profile, key, "", false, false, false, false))
        return;
    CmSearchInvoices();
    const int again = LVFindColumnString(kIdCustomerInvoices, kInvoiceKeyColumn, key, 0);
    if (again >= 0)
        LVSetCurSel(kIdCustomerInvoices, again);
}

// Returns true when there is nothing to ask, when the user declines, and after the store step;
// only a save that isn't allowed returns false. The first check just decides whether to put the
// question.
bool LCustomerInfoPage::CmOk() {
    const long long opening = LLocaleFormatTextToCurrency(
        m_profile.GetCurrencyProfile(), TrimmedText(*this, kIdCustomerOpeningBalance).c_str());
    long long computed = 0;
    if (!LCustomerOpeningBalanceAsks(m_profile, m_shared.key, opening, computed))
        return true;
    // Stored only when the user agrees.
    LAlertWithButtonTextAndCheckBox alert(
        hWindow,
        "Tallion 請求書作成ソフト "
        "この取引先の残高を再計算し、未払い残高を更新しました。新規残高を保存しますか？",
        kCustomerBalanceCaption);
    alert.SetButtonText(1, kCustomerBalanceSave);
    alert.SetButtonText(2, kCustomerBalanceDiscard);
    // Anything but button 1 counts as discarding: the stored balance stays as it was and OK still
    // goes through.
    if (alert._Run() != 1)
        return true;
    // Computed again under the claim that payments take too, so that one recorded meanwhile
    // is in the balance stored.
    LRecordSheetSave save(m_profile, kLListCustomers, m_shared.key, m_shared.key, m_shared.version,
                          kCustomerKindName);
    if (!save.Allowed(hWindow))
        return false;
    // Done is reached only if the balance still needs storing on this second look and the store
    // succeeds.
    if (LCustomerOpeningBalanceAsks(m_profile, m_shared.key, opening, computed) &&
        LCustomerStoreOpeningBalance(m_profile, m_shared.key, opening, computed))
        save.Done(m_shared.key);
    return true;
}

void LCustomerInfoPage::CmHelp() {
    LOpenHelpPage(hWindow, "customerinfo");
}

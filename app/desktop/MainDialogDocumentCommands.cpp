// The main window's document, list and master-record commands: each runs its window
// over the open business and then refreshes what the main window shows of it, since
// nothing else tells the main window of changes. The business and currency choosers come
// with their own parts of the program; until then their commands say they are not
// available.

#include "app/desktop/LCreditNoteDialog.h"
#include "app/desktop/LCreditNoteListWindow.h"
#include "app/desktop/LCurrencyDialogs.h"
#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LItemDialog.h"
#include "app/desktop/LItemListWindow.h"
#include "app/desktop/LMultipleBusinessDlg.h"
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LOrderListWindow.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/desktop/LPaymentListWindow.h"
#include "app/desktop/LQInvoiceDialog.h"
#include "app/desktop/LQuoteDialog.h"
#include "app/desktop/LQuoteListWindow.h"
#include "app/desktop/LRecurringListWindow.h"
#include "app/desktop/LRefundsReturns.h"
#include "app/desktop/LSalesPersonListWindow.h"
#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogRules.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"

void MainDialog::CmInvoiceNew() {
    LOpenInvoiceDialog(hWindow, profile, "", "", false, false, false, false);
    UpdateCompanyName();
    UpdateExplorerBar();
    UpdateTodo();
    UpdateInfoBar();
}

void MainDialog::CmQuoteNew() {
    LOpenQuoteDialog(hWindow, profile, "", "", false, false);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmOrderNew() {
    LOpenOrderDialog(hWindow, profile, "", "", false, false);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmCreditNoteNew() {
    LOpenCreditNoteDialog(hWindow, profile, "", "", false, false);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmInvoicePayment() {
    char key[kLFixedBufferSize] = {};
    LOpenPaymentDialog(hWindow, profile, key, "", "", false);
    UpdateExplorerBar();
}

void MainDialog::CmCustomerNew() {
    char name[kLFixedBufferSize] = {};
    LOpenCustomerDialog(hWindow, profile, name, false, 0, false);
    UpdateExplorerBar();
}

void MainDialog::CmItemNew() {
    char code[kLFixedBufferSize] = {};
    LOpenItemDialog(hWindow, profile, code, false);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmQuickInvoiceNew() {
    LOpenQInvoiceDialog(hWindow, profile);
    MainQuickEntryRecordUse(LClockGetTime());
    UpdateExplorerBar();
    UpdateTodo();
    UpdateInfoBar();
}

void MainDialog::CmRefundsAndReturns() {
    LOpenRefundsReturns(hWindow, profile);
}

void MainDialog::CmMultipleBusinesses() {
    const std::string before = profile.GetDatabaseName();
    LMultipleBusinessSelect(hWindow, profile);
    // The next start opens the business chosen; choosing the same one writes nothing.
    if (before != profile.GetDatabaseName()) {
        LUserSettingSetString("MultipleBusiness", "WorkingFolder", profile.GetDatabaseName());
        StartListWarm();
        WarnUnfinishedDigitsChange();
    }
    UpdateTodo();
    UpdateCompanyName();
    UpdateExplorerBar();
    UpdateItemSyncThread();
}

void MainDialog::CmMultipleCurrencies() {
    const std::string before = profile.GetDatabaseName();
    MultipleCurrenciesSelect(hWindow, profile);
    UpdateTodo();
    UpdateCompanyName();
    UpdateExplorerBar();
    UpdateItemSyncThread();
    if (before != profile.GetDatabaseName()) {
        LUserSettingSetString("MultipleBusiness", "WorkingFolder", profile.GetDatabaseName());
        StartListWarm();
    }
}

void MainDialog::CmViewInvoices() {
    LOpenInvoiceList(hWindow, profile);
    UpdateExplorerBar();
    UpdateTodo();
    UpdateInfoBar();
}

void MainDialog::CmViewQuotes() {
    LOpenQuoteList(hWindow, profile);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmViewOrders() {
    LOpenOrderList(hWindow, profile);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmViewCustomers() {
    LOpenCustomerList(hWindow, profile);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmViewPayments(bool refunds) {
    LOpenPaymentList(hWindow, profile, "", refunds);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmViewItems() {
    LOpenItemList(hWindow, profile);
    UpdateExplorerBar();
    UpdateTodo();
    UpdateInfoBar();
}

void MainDialog::CmViewRecurring() {
    LRecurringListOpen(profile, hWindow);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmViewRecurringOrders() {
    LRecurringOrderListOpen(profile, hWindow);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmViewCreditNotes() {
    LOpenCreditNoteList(hWindow, profile);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmViewSalesPeople() {
    LOpenSalesPersonList(hWindow, profile);
    UpdateExplorerBar();
    UpdateTodo();
}

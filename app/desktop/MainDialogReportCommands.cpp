// The main window's report, recurring-run and statement commands.

#include "app/data/LRecurring.h"
#include "app/desktop/LAutoStatementDlg.h"
#include "app/desktop/LAutoStatementRun.h"
#include "app/desktop/LCustomerStatementsDialog.h"
#include "app/desktop/LRecurringGenerateWindow.h"
#include "app/desktop/LRecurringRuns.h"
#include "app/desktop/LReportRuns.h"
#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogReports.h"
#include "app/desktop/MainDialogRules.h"
#include "llib/qt/LAlert.h"

namespace {

constexpr const char* kNoRecurringInvoicesText = "記録予定の定期請求はありません。";
constexpr const char* kNoRecurringOrdersText = "記録予定の定期注文はありません。";

void RunReport(MainDialog& window, int command) {
    const MainReportCommand* report = MainFindReportCommand(command);
    if (report && report->needsInvoices &&
        !MainListHasAtLeast(window.GetProfile().GetInvoices(), 1)) {
        PopupBoxInfo(window.hWindow, kMainNoReportDataText, kMainReportCaption);
        return;
    }
    if (report)
        LReportRun(window.hWindow, window.GetProfile(), *report);
}

} // namespace

void MainDialog::CmReportUnpaidAccounts() {
    RunReport(*this, 1201);
}

void MainDialog::CmReportInvoices() {
    RunReport(*this, 1202);
}

void MainDialog::CmReportQuotes() {
    RunReport(*this, 1203);
}

void MainDialog::CmReportOrders() {
    RunReport(*this, 1204);
}

void MainDialog::CmReportPayments() {
    RunReport(*this, 1205);
}

void MainDialog::CmReportSalesPerson() {
    RunReport(*this, 1206);
}

void MainDialog::CmReportItemSales() {
    RunReport(*this, 1207);
}

void MainDialog::CmReportInventory() {
    RunReport(*this, 1208);
}

void MainDialog::CmReportCustomers() {
    RunReport(*this, 1209);
}

void MainDialog::CmReportItemPerCustomer() {
    RunReport(*this, 1211);
}

void MainDialog::CmReportCustomerSales() {
    RunReport(*this, 1212);
}

void MainDialog::CmReportAccountsReceivableAgingReport() {
    RunReport(*this, 1213);
}

void MainDialog::CmReportSalesTax() {
    RunReport(*this, 1214);
}

void MainDialog::CmRecurringRun() {
    if (LRecurringTest(profile))
        LRecurringGenerateOpen(profile, hWindow);
    else
        infoBar.Show(kNoRecurringInvoicesText);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmRecurringOrdersRun() {
    if (!LRecurringOrderTest(profile) ||
        LRecurringRunAllOrders(hWindow, profile) == kLProcessFailed)
        infoBar.Show(kNoRecurringOrdersText);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmAutoStatementRun() {
    bool email = false, print = false;
    if (!LAutoStatementDlgRun(hWindow, email, print))
        return;
    LAutoStatementRun(profile, hWindow, email, print);
    UpdateExplorerBar();
    UpdateTodo();
}

void MainDialog::CmGenerateCustomerStatements() {
    LCustomerStatementsRun(hWindow, profile);
}

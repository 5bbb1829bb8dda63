#include "app/desktop/MainDialogReports.h"

#include "app/print/LReportAging.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportItems.h"

namespace {

template <class Report>
void Titles(LStringListTemplate<char>& titles) {
    for (const LVColDynamicGlobal* column = Report::reportCols; column->title; ++column)
        titles.Add(column->title);
}

void SalesTaxTypes(LStringListTemplate<char>& titles) {
    for (const char* type : kMainSalesTaxReportTypes)
        titles.Add(type);
}

} // namespace

const MainReportCommand kMainReportCommands[kMainReportCommandCount] = {
    {1201, Titles<LReportUnpaidInvoices>, 0, kMainPromptSortColumn, false, false},
    {1202, Titles<LReportInvoices>, 7, kMainPromptPeriodSortColumnCustomers, true, false},
    {1203, Titles<LReportQuotes>, 5, kMainPromptPeriodSortColumnCustomers, false, false},
    {1204, Titles<LReportOrders>, 5, kMainPromptPeriodSortColumnCustomers, false, false},
    {1205, Titles<LReportPayments>, 4, kMainPromptPeriodSortColumnCustomers, false, false},
    {1206, Titles<LReportSalesPerson>, 2, kMainPromptPeriodSortColumn, false, false},
    {1207, Titles<LReportItems>, 2, kMainPromptPeriodSortColumn, false, false},
    {1208, Titles<LReportInventory>, 2, kMainPromptSortColumn, false, false},
    {1209, Titles<LReportCustomers>, 2, kMainPromptSortColumn, true, false},
    {1211, Titles<LReportItemsPerCustomer>, 2, kMainPromptPeriodSortColumnCustomer, false, false},
    {1212, Titles<LReportCustomerSales>, 1, kMainPromptPeriodSortColumnCustomers, false, true},
    {1213, Titles<LReportAccountsReceivableAgingReport>, 6, kMainPromptSortColumnCustomers, true,
     true},
    {1214, SalesTaxTypes, 0, kMainPromptPeriodAndType, false, false},
};

const MainReportCommand* MainFindReportCommand(int command) {
    for (const MainReportCommand& report : kMainReportCommands)
        if (report.command == command)
            return &report;
    return nullptr;
}

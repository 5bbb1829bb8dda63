/*
 * Turns a report command into a report window. The number in entry.command selects both the prompt
 * to run and the report class to build. The prompt writes its answers into local variables, and
 * Show passes them on to the report's constructor, so a cancelled prompt builds nothing. The
 * inventory command is handed over whole to its own function instead.
 */
#include "app/desktop/LReportRuns.h"

#include "app/data/LDTPeriod.h"
#include "app/desktop/LReportInventory.h"
#include "app/desktop/LReportPrompts.h"
#include "app/desktop/LReportView.h"
#include "app/desktop/MainDialogReports.h"
#include "app/print/LReportAging.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportItems.h"
#include "app/print/LReportSalesTax.h"

namespace {

constexpr int kCashBasis = 1;

// The report built by make, turned to landscape where the main window prints it so.
template <class Report, class... Args>
void Show(QWidget* parentView, const MainReportCommand& entry, Args&&... args) {
    // The report lives in this stack frame while the window works on a reference to it. That holds
    // because LReportView returns only after its window has closed.
    Report report(args...);
    // The or keeps a landscape setting made by the report's constructor: entry can turn a report
    // to landscape but not back to portrait.
    report.bLandscape = report.bLandscape || entry.landscape;
    LReportView(report, parentView);
}

} // namespace

void LReportRun(QWidget* parentView, LProfile& business, const MainReportCommand& entry) {
    LStringListTemplate<char> columns;
    entry.columnTitles(columns);
    // Starting values for the prompts: the entry's default column with ascending off. A confirmed
    // prompt overwrites them.
    int sortColumn = entry.defaultColumn;
    bool ascending = false;
    LDTPeriod period;
    LStringListTemplate<char> customers;
    // The three lambdas capture by reference, so the answers land in the locals above before a
    // case passes them to its report.
    const auto periodAndCustomers = [&] {
        return LPromptForPeriodSortColumnCustomers(parentView, business, period, columns,
                                                   sortColumn, ascending, customers);
    };
    const auto periodOnly = [&] {
        return LPromptForPeriodSortColumn(parentView, business, period, columns, sortColumn,
                                          ascending);
    };
    const auto sortOnly = [&] {
        return LPromptForSortColumn(parentView, business, columns, sortColumn, ascending);
    };
    switch (entry.command) {
    case 1201:
        if (sortOnly())
            Show<LReportUnpaidInvoices>(parentView, entry, business, sortColumn, ascending);
        break;
    case 1202:
        if (periodAndCustomers())
            Show<LReportInvoices>(parentView, entry, business, period, sortColumn, ascending,
                                  customers);
        break;
    case 1203:
        if (periodAndCustomers())
            Show<LReportQuotes>(parentView, entry, business, period, sortColumn, ascending,
                                customers);
        break;
    case 1204:
        if (periodAndCustomers())
            Show<LReportOrders>(parentView, entry, business, period, sortColumn, ascending,
                                customers);
        break;
    case 1205:
        if (periodAndCustomers())
            Show<LReportPayments>(parentView, entry, business, period, sortColumn, ascending,
                                  customers);
        break;
    case 1206:
        if (periodOnly())
            Show<LReportSalesPerson>(parentView, entry, business, period, sortColumn, ascending);
        break;
    case 1207:
        if (periodOnly())
            Show<LReportItems>(parentView, entry, business, period, sortColumn, ascending);
        break;
    case 1208:
        // Neither entry nor the locals above go along, so entry's landscape flag and default
        // column play no part in this call.
        LReportInventoryRun(parentView, business, true);
        break;
    case 1209:
        if (sortOnly())
            Show<LReportCustomers>(parentView, entry, business, sortColumn, ascending);
        break;
    case 1211: {
        // This report takes one customer instead of a list. The prompt needs a buffer of
        // kLFixedBufferSize bytes, which starts out as an empty string.
        char customer[kLFixedBufferSize] = {};
        if (LPromptForPeriodSortColumnCustomer(parentView, business, period, columns, sortColumn,
                                               ascending, customer))
            Show<LReportItemsPerCustomer>(parentView, entry, business, period,
                                          static_cast<const char*>(customer), sortColumn,
                                          ascending);
        break;
    }
    case 1212:
        if (periodAndCustomers())
            Show<LReportCustomerSales>(parentView, entry, business, period, sortColumn, ascending,
                                       customers);
        break;
    case 1213:
        if (LPromptForSortColumnCustomers(parentView, business, columns, sortColumn, ascending,
                                          customers))
            Show<LReportAccountsReceivableAgingReport>(parentView, entry, business, sortColumn,
                                                       ascending, customers);
        break;
    case 1214: {
        // Here the entry's column titles serve as the kinds to choose from, so the answer is a
        // position among them: 1 builds QVReportCashSalesTax, any other value LReportSalesTax.
        int kind = 0;
        if (!LPromptForPeriodAndType(parentView, business, period, columns, kind))
            break;
        if (kind == kCashBasis)
            Show<QVReportCashSalesTax>(parentView, entry, business, period);
        else
            Show<LReportSalesTax>(parentView, entry, business, period);
        break;
    }
    // A command without a case, 1210 for example, ends here with no prompt and no report.
    default:
        break;
    }
}

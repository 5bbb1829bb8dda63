/*
 * Reads the names of the selected customers from the list view and passes them on as one batch.
 */
#include "app/desktop/LCustomerJobs.h"

#include "app/data/LCustomerBalanceJob.h"
#include "llib/qt/LMacWindow.h"

#include <string>
#include <vector>

// Matches the extern template in the header; without it the progress dialog's code would be
// missing at link time.
template class LProcessDialog<ProcessCLCalculateBalanceDueDate>;

LProcessResult Process(LProcessInterface& process, ProcessCLCalculateBalanceDueDate& job) {
    std::vector<std::string> customers;
    LMacWindow& window = *job.pWindow;
    const int rows = window.LVGetCount(kLCustomerListView);
    for (int row = 0; row < rows; ++row) {
        if (!window.LVGetSel(kLCustomerListView, row))
            continue;
        char name[kLFixedBufferSize] = {};
        customers.push_back(
            window.LVGetColumnString(kLCustomerListView, row, kLCustomerListKeyColumn, name));
    }
    return LCustomerCalculateBalanceDueDate(process, *job.pProfile, customers);
}

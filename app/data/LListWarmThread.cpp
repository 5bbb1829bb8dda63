#include "app/data/LListWarmThread.h"

#include "app/data/LCustomerListRows.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LListFilter.h"
#include "app/data/LProfile.h"

#include <string>
#include <system_error>
#include <thread>

void LListWarmBusiness(const char* folder, const LListWarmInvoiceRows& invoiceRows,
                       const std::function<bool()>& toStop) {
    LProfile business;
    business.SetDatabaseName(folder);
    if (toStop())
        return;
    // The payments and credit notes that the invoice list sums for invoices without a
    // stored amount paid are read beside the invoices: on a cold disk their reads wait side
    // by side, and neither list waits for the other's reading.
    std::jthread allocations;
    try {
        allocations = std::jthread([name = std::string(folder)] {
            LProfile sameBusiness;
            sameBusiness.SetDatabaseName(name.c_str());
            const LKeptAllocationsLock kept(sameBusiness);
        });
    } catch (const std::system_error&) {
    }
    invoiceRows(business);
    if (allocations.joinable())
        allocations.join();
    if (toStop())
        return;
    LCustomerListQueryRows(business, kLCustomerGroupAll, true);
    if (toStop())
        return;
    const LKeptAllocationsLock allocationsKept(business);
}

void LListWarmDesktopInvoiceRows(LProfile& business) {
    // The invoice list's rows as its window first asks for them (the stored filter, money
    // texts in the business's format), kept: that opening finds them made.
    LInvoiceListQuery invoices;
    LListFilterRead(business, kLInvoiceListName, invoices.filter);
    LInvoiceListQuerySharedRows(business, invoices);
}

void LListWarmThread::ThreadFunction() {
    for (const std::string& folder : m_folders) {
        if (IsToStop())
            return;
        LListWarmBusiness(folder.c_str(), m_invoiceRows, [this] { return IsToStop(); });
    }
}

#include "app/data/LListWarmThread.h"

#include "app/data/LCustomerListRows.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LListFilter.h"
#include "app/data/LProfile.h"

void LListWarmBusiness(const char* folder, const LListWarmInvoiceRows& invoiceRows,
                       const std::function<bool()>& toStop) {
    LProfile business;
    business.SetDatabaseName(folder);
    if (toStop())
        return;
    invoiceRows(business);
    if (toStop())
        return;
    LCustomerListQueryRows(business, kLCustomerGroupAll, true);
    if (toStop())
        return;
    const LKeptAllocationsLock allocations(business);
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

#include "app/desktop/LListWarmThread.h"

#include "app/data/LCustomerListRows.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LListFilter.h"
#include "app/data/LProfile.h"

void LListWarmBusiness(const char* folder, const std::function<bool()>& toStop) {
    LProfile business;
    business.SetDatabaseName(folder);
    if (toStop())
        return;
    // The invoice list's rows as its window first asks for them (the stored filter, money
    // texts in the business's format), kept: that opening finds them made. Making them makes
    // the facts that every query of the list uses.
    LInvoiceListQuery invoices;
    LListFilterRead(business, kLInvoiceListName, invoices.filter);
    LInvoiceListQuerySharedRows(business, invoices);
    if (toStop())
        return;
    LCustomerListQueryRows(business, kLCustomerGroupAll, true);
    if (toStop())
        return;
    const LKeptAllocationsLock allocations(business);
}

void LListWarmThread::ThreadFunction() {
    LListWarmBusiness(m_folder.c_str(), [this] { return IsToStop(); });
}

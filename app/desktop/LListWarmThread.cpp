#include "app/desktop/LListWarmThread.h"

#include "app/data/LCustomerListRows.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LKeptAllocations.h"
#include "app/data/LProfile.h"

void LListWarmBusiness(const char* folder, const std::function<bool()>& toStop) {
    LProfile business;
    business.SetDatabaseName(folder);
    if (toStop())
        return;
    // Any query of the list makes the facts that every query of it uses.
    LInvoiceListQuery invoices;
    invoices.moneyTexts = false;
    LInvoiceListQueryRows(business, invoices);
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

#pragma once
// The customer and salesperson reports: what customers still owe, the customer list with
// balances and contacts, invoiced and paid amounts per customer in a period, and sales
// per salesperson in a period with each one's share.

#include "app/data/LDTPeriod.h"
#include "app/print/LReportBase.h"
#include "app/print/LReportGenerate.h"
#include "app/print/LReportSubtotaler.h"
#include "llib/gen/LStringList.h"

class LInvoice;

class LReportUnpaidInvoices : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    LReportUnpaidInvoices(LProfile& profile, int sortColumn, bool ascending);
    void GenerateReport() override;

private:
    bool bAscending;
};

class LReportCustomers : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    LReportCustomers(LProfile& profile, int sortColumn, bool ascending);
    void GenerateReport() override;

private:
    bool bAscending;
};

class LReportCustomerSales : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    struct CustomerData {
        char name[kLFixedBufferSize] = {};
        long long invoiced = 0;
        long long paid = 0;
    };

    LReportCustomerSales(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending,
                         LStringListTemplate<char>& customers);
    void GenerateReport() override;
    bool IsCustomerInList(LStringListTemplate<char>& customers, const char* name) const;
    void AddCustomer(const char* name, long long invoiced, long long paid);

private:
    LDTPeriod* pPeriod;
    LDTPeriodDays m_days;
    LStringListTemplate<char>* pCustomers;
    bool bAscending;
    LReportEntries<CustomerData> customerList;
    LReportCustomerFilter m_customerFilter;
};

class LReportSalesPerson : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    LReportSalesPerson(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending);
    void GenerateReport() override;
    // For an invoice of the period: adds "Total" less "ShippingCosts" to its salesperson's
    // subtotal and answers it; 0 for another invoice.
    long long AddInvoice(LInvoice& invoice);

private:
    LDTPeriod* pPeriod;
    LDTPeriodDays m_days;
    bool bAscending;
    LReportSubtotaler subtotaler;
};

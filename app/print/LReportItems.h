#pragma once
// The item reports: sales per item over a period from the lines of recorded invoices,
// the quantities one customer bought over a period, and the stock with unit prices and
// its total worth. Lines of one item merge into one entry: by code ignoring case, or by
// description when a line has no code.

#include "app/data/LDTPeriod.h"
#include "app/data/LReportAmounts.h"
#include "app/print/LReportBase.h"
#include "app/print/LReportGenerate.h"

class LInvoice;

class LReportItems : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    // The amounts are minor currency units, as the invoice's lines compute them.
    struct ItemData {
        char code[kLFixedBufferSize] = {};
        LStringLongTemplate<char> description;
        double quantity = 0;
        long long gross = 0;
        long long net = 0;
    };

    LReportItems(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending);
    void GenerateReport() override;
    // Gathers the lines of an invoice of the period and gives back "Total" less
    // "ShippingCosts"; false for another invoice.
    bool AddInvoice(LInvoice& invoice, long long& amount);
    void AddItem(const char* code, const char* description, double quantity, long long gross,
                 long long net);

private:
    LDTPeriod* pPeriod;
    LDTPeriodDays m_days;
    bool bAscending;
    LReportEntries<ItemData> itemList;
};

class LReportItemsPerCustomer : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    struct ItemPerCustomerData {
        char code[kLFixedBufferSize] = {};
        LStringLongTemplate<char> description;
        double quantity = 0;
    };

    LReportItemsPerCustomer(LProfile& profile, LDTPeriod& period, const char* customer,
                            int sortColumn, bool ascending);
    void GenerateReport() override;
    bool AddInvoice(LInvoice& invoice);
    void AddItem(const char* code, const char* description, double quantity);

private:
    const char* szCustomer;
    bool bAscending;
    LDTPeriod* pPeriod;
    LDTPeriodDays m_days;
    LReportEntries<ItemPerCustomerData> itemList;
};

class LReportInventory : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    struct ItemData {
        char code[kLFixedBufferSize] = {};
        LStringLongTemplate<char> description;
        double quantity = 0;
        long long value = 0;
        int digits = 0;
    };

    LReportInventory(LProfile& profile, int sortColumn, bool ascending, bool managedOnly);
    void GenerateReport() override;
    void AddItem(const char* code, const char* description, double quantity, long long value,
                 int digits);

private:
    bool bAscending;
    bool bManagedOnly;
    LReportEntries<ItemData> itemList;
};

#pragma once
// The document reports: the recorded invoices, orders, quotes and payments (refunds
// included) of a period for a chosen set of customers, one row per document, sorted, with
// a totals row and two summary pairs; the payments report adds a subtotal per payment
// method. The period and the customer list are held by pointer: the caller keeps them
// alive while the report lives.

#include "app/data/LDTPeriod.h"
#include "app/print/LReportBase.h"
#include "app/print/LReportGenerate.h"
#include "app/print/LReportSubtotaler.h"
#include "llib/gen/LStringList.h"

class LInvoice;
class LOrder;
class LPayment;
class LQuote;
class LRecord;

// What the four have in common: the period, the customers and the direction.
class LReportDocumentsBase : public LReportBase {
protected:
    LReportDocumentsBase(LProfile& profile, const LVColDynamicGlobal* columns, const char* title,
                         LDTPeriod& period, int sortColumn, bool ascending,
                         LStringListTemplate<char>& customers);
    bool Admits(const LRecord& document) const;

    LDTPeriod* pPeriod;
    LDTPeriodDays m_days;
    LStringListTemplate<char>* pCustomers;
    bool bAscending;
    LReportCustomerFilter m_customerFilter;
};

class LReportInvoices : public LReportDocumentsBase {
public:
    static const LVColDynamicGlobal reportCols[];
    LReportInvoices(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending,
                    LStringListTemplate<char>& customers);
    void GenerateReport() override;
    bool AddInvoice(LInvoice& invoice, long long& amount, long long& tax, bool parentheses);
};

class LReportOrders : public LReportDocumentsBase {
public:
    static const LVColDynamicGlobal reportCols[];
    LReportOrders(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending,
                  LStringListTemplate<char>& customers);
    void GenerateReport() override;
    bool AddOrder(LOrder& order, long long& amount, bool parentheses);
};

class LReportQuotes : public LReportDocumentsBase {
public:
    static const LVColDynamicGlobal reportCols[];
    LReportQuotes(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending,
                  LStringListTemplate<char>& customers);
    void GenerateReport() override;
    bool AddQuote(LQuote& quote, long long& amount, bool parentheses);
};

class LReportPayments : public LReportDocumentsBase {
public:
    static const LVColDynamicGlobal reportCols[];
    LReportPayments(LProfile& profile, LDTPeriod& period, int sortColumn, bool ascending,
                    LStringListTemplate<char>& customers);
    void GenerateReport() override;
    bool AddPayment(LPayment& payment, long long& amount);

private:
    LReportSubtotaler subtotaler;
};

#pragma once
// The accounts-receivable aging report: for each chosen customer with open invoices, what
// is not yet due and what is overdue by age band, as of the moment the report runs.
// Unapplied credit comes off the current column and the customer's total only.

#include "app/print/LReportBase.h"
#include "app/print/LReportGenerate.h"
#include "llib/gen/LStringList.h"

#include <ctime>
#include <string>
#include <unordered_map>

class LInvoice;

// The bands of lateness x, the seconds past the end of an invoice's term.
inline constexpr long long kLAgingBand31 = 2678401;
inline constexpr long long kLAgingBand60 = 5184001;
inline constexpr long long kLAgingBand90 = 7776001;

class LReportAccountsReceivableAgingReport : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    struct AgingData {
        char name[kLFixedBufferSize] = {};
        long long current = 0;
        long long outstanding = 0;
        long long days1to31 = 0;
        long long days32to60 = 0;
        long long days61to90 = 0;
        long long over90 = 0;
    };

    LReportAccountsReceivableAgingReport(LProfile& profile, int sortColumn, bool ascending,
                                         LStringListTemplate<char>& customers);
    void GenerateReport() override;
    bool IsCustomerInList(LStringListTemplate<char>& customers, const char* name) const;
    void AddCustomer(const char* name, long long current, long long outstanding,
                     long long days1to31, long long days32to60, long long days61to90,
                     long long over90);
    // Over the credit notes of the customer (named exactly): "Total" less what is applied.
    long long GetCreditNoteTotalUnappliedAmount(const char* name) const;

private:
    void AddInvoice(LInvoice& invoice, time_t now);
    void ReadCreditNotes();
    time_t DayStart(const char* date);

    LStringListTemplate<char>* pCustomers;
    bool bAscending;
    LReportEntries<AgingData> agingList;
    LReportCustomerFilter m_customerFilter;
    std::unordered_map<std::string, long long> m_unappliedCredit;
    std::unordered_map<std::string, time_t> m_dayStarts;
};

#pragma once
// The sales tax reports: the taxes of a period per tax name, less the taxes of the credit
// notes of the period, ending with the tax still owed. On the accrual basis the invoices
// dated in the period count in full; on the cash basis each invoice counts by the share
// that the payments of the period settle.

#include "app/data/LDTPeriod.h"
#include "app/print/LReportBase.h"
#include "llib/gen/LMap.h"

class LReportSalesTaxBase : public LReportBase {
public:
    static const LVColDynamicGlobal reportCols[];
    void GenerateReport() override;

protected:
    using TaxSums = LMap<LMapStringKeyTemplate<char>, long long>;
    LReportSalesTaxBase(LProfile& profile, LDTPeriod& period, const char* titleFormat);
    // The invoices' part: adds each counted tax amount to the collected total and to the
    // sum of its name.
    virtual void CollectInvoiceTaxes(TaxSums& sums, long long& collected) = 0;
    static void AddTax(TaxSums& sums, const char* name, long long amount, long long& total);
    bool CombinedSeparately() const { return m_bCombinedSeparately; }

    LDTPeriod* pPeriod;
    LDTPeriodDays m_days;

private:
    bool m_bCombinedSeparately = true;
};

// Accrual basis.
class LReportSalesTax : public LReportSalesTaxBase {
public:
    LReportSalesTax(LProfile& profile, LDTPeriod& period);

protected:
    void CollectInvoiceTaxes(TaxSums& sums, long long& collected) override;
};

// Cash basis.
class QVReportCashSalesTax : public LReportSalesTaxBase {
public:
    QVReportCashSalesTax(LProfile& profile, LDTPeriod& period);

protected:
    void CollectInvoiceTaxes(TaxSums& sums, long long& collected) override;
};

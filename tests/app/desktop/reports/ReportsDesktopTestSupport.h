#pragma once
// The report window tests' business: company "テスト商会", two customers with invoices of
// this month (March 2026) and one of last month, the SMTP stand-in (refusing one address)
// as the mail route and a print server of the test's own as the default queue.

#include "app/desktop/LReportPromptDialogs.h"
#include "tests/app/desktop/statements/StatementsTestSupport.h"

namespace tallion_test {

class ReportsDesktopTest : public StatementsTest {
protected:
    void SetUp() override {
        StatementsTest::SetUp();
        // Every dialog class opens on this month, as after a start.
        for (LReportRememberedPeriod* remembered :
             {&LDTPeriodSortColumnDlg::remembered, &LDTPeriodSortColumnCustomersDlg::remembered,
              &LDTPeriodSortColumnCustomerDlg::remembered, &LDTPeriodAndTypeDlg::remembered})
            *remembered = LReportRememberedPeriod();
        LDTPeriodAndTypeDlg::iSelectedType = 0;
        SetOption("Options", "CurrencySymbol", "¥");
        SetOption("Options", "CurrencyDigits", "0");
        SetOption("Options", "ThousandsSymbol", ",");
        MakeRecord("Customers", "青木商店", {{"Name", "青木商店"}, {"Balance", "3300"}});
        MakeRecord("Customers", "伊藤商店", {{"Name", "伊藤商店"}, {"Balance", "0"}});
        MakeInvoice("1001", "青木商店", "2026-03-02", 1100, 100, 0);
        MakeInvoice("1002", "伊藤商店", "2026-03-10", 2200, 200, 2200);
        MakeInvoice("1003", "青木商店", "2026-03-12", 3300, 300, 0);
        MakeInvoice("0999", "青木商店", "2026-02-27", 5500, 500, 0);
        Profile().Reload();
    }
    void MakeInvoice(const char* number, const char* customer, const char* date, long long total,
                     long long tax, long long paid) {
        MakeRecord("Invoices", number,
                   {{"Customer", customer},
                    {"Date", date},
                    {"Total", std::to_string(total)},
                    {"TaxAmountCount", "1"},
                    {"TaxAmount1", std::to_string(tax)},
                    {"TaxAmountName1", "消費税"},
                    {"AmountPaid", std::to_string(paid)}});
    }
};

} // namespace tallion_test

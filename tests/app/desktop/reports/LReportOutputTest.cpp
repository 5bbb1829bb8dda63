// The names the report's save panels propose. (The report classes' column record and the
// list views' share a name, so this file sees no list view.)

#include "app/desktop/LReportOutput.h"
#include "app/data/LDTPeriod.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportSalesTax.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <string>

namespace tallion_test {
namespace {

class ReportOutputTest : public DesktopTest {};

// "company title", every '/' made '-', the name cut at 49 characters.
TEST_F(ReportOutputTest, ProposedFileNames) {
    LDTPeriod period = LDTPeriod::GetThisMonth();
    LStringListTemplate<char> customers;
    LReportInvoices report(Profile(), period, 0, true, customers);
    char name[kLFixedBufferSize];
    SetOption("Company", "Name", "A/B商会");
    LReportOutputProposedName(report, "csv", name);
    EXPECT_STREQ(name, "A-B商会 請求書.csv");
    // 49 characters of three bytes each, never half of the 50th.
    const std::string longName = "株式会社日本橋中央卸売市場総合サービス"
                                 "株式会社日本橋中央卸売市場総合サービス"
                                 "株式会社日本橋中央卸売市場";
    SetOption("Company", "Name", longName.c_str());
    LReportOutputProposedName(report, nullptr, name);
    EXPECT_EQ(std::string(name), longName.substr(0, 49 * 3));

    // The two kinds of tax report are named by their kind, whole.
    SetOption("Company", "Name", "株式会社テスト工房");
    SetOption("Options", "SalesTaxLabel", "消費税");
    LReportSalesTax accrual(Profile(), period);
    QVReportCashSalesTax cash(Profile(), period);
    LReportOutputProposedName(accrual, nullptr, name);
    EXPECT_STREQ(name, "株式会社テスト工房 消費税報告書- 見越計上");
    LReportOutputProposedName(cash, "csv", name);
    EXPECT_STREQ(name, "株式会社テスト工房 消費税報告書- 現金.csv");
}

} // namespace
} // namespace tallion_test

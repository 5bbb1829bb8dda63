// The names the report's save panels propose. (The report classes' column record and the
// list views' share a name, so this file sees no list view.)

#include "app/desktop/LReportOutput.h"
#include "app/data/LDTPeriod.h"
#include "app/print/LReportDocuments.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

namespace tallion_test {
namespace {

class ReportOutputTest : public DesktopTest {};

// "company title", every '/' made '-', the name cut at 49 bytes on a whole character.
TEST_F(ReportOutputTest, ProposedFileNames) {
    LDTPeriod period = LDTPeriod::GetThisMonth();
    LStringListTemplate<char> customers;
    LReportInvoices report(Profile(), period, 0, true, customers);
    char name[kLFixedBufferSize];
    SetOption("Company", "Name", "A/B商会");
    LReportOutputProposedName(report, "csv", name);
    EXPECT_STREQ(name, "A-B商会 請求書.csv");
    // Three bytes a character: 49 bytes hold 16 of them, not half of the 17th.
    SetOption("Company", "Name", "株式会社日本橋中央卸売市場総合サービス");
    LReportOutputProposedName(report, nullptr, name);
    EXPECT_STREQ(name, "株式会社日本橋中央卸売市場総合サ");
}

} // namespace
} // namespace tallion_test

// The reports where their rules are sharp: the aging bands at their edges, the cash-basis
// share, the item amounts as the invoice computes them, the order and merging of gathered
// entries, the empty sales tax report, and records that do not parse.

#include "app/print/LReportAging.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportItems.h"
#include "app/print/LReportSalesTax.h"
#include "app/print/LReportSubtotaler.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LMoneyFormat.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/reports/ReportsTestSupport.h"

#include <gtest/gtest.h>

using print_test::LocalTime;
using report_test::ReportBusinessTest;

namespace {

class ReportEdgeTest : public ReportBusinessTest {
protected:
    // The first cells of the row whose first cell reads so; empty when none.
    static std::string RowOf(const LReportBase& report, const std::string& first) {
        std::string rows = Rows(report), prefix = first + "|";
        for (size_t at = 0; at < rows.size();) {
            size_t end = rows.find('\n', at);
            std::string line = rows.substr(at, end - at);
            if (line.compare(0, prefix.size(), prefix) == 0)
                return line;
            at = end + 1;
        }
        return "";
    }
};

// An invoice of 2,200 yen dated 2024-03-01 (midnight t0), 30 days' terms; the clock set
// to t0 + span + x. Exactly one band (or the current column) holds the amount.
TEST_F(ReportEdgeTest, AgingBandsAtTheirEdges) {
    struct Case {
        long long x;
        const char* terms;
        const char* row;
    } cases[] = {
        {-1, "2", "T|¥2,200|¥0|¥0|¥0|¥0|¥2,200"},
        {0, "2", "T|¥0|¥2,200|¥0|¥0|¥0|¥2,200"},
        {2678400, "2", "T|¥0|¥2,200|¥0|¥0|¥0|¥2,200"},
        {2678401, "2", "T|¥0|¥0|¥2,200|¥0|¥0|¥2,200"},
        {5184000, "2", "T|¥0|¥0|¥2,200|¥0|¥0|¥2,200"},
        {5184001, "2", "T|¥0|¥0|¥0|¥2,200|¥0|¥2,200"},
        {7776000, "2", "T|¥0|¥0|¥0|¥2,200|¥0|¥2,200"},
        {7776001, "2", "T|¥0|¥0|¥0|¥0|¥2,200|¥2,200"},
        // Cash on delivery: due a day after its date whatever its days say.
        {0, "1", "T|¥0|¥2,200|¥0|¥0|¥0|¥2,200"},
    };
    WriteInvoice("Invoices", "A-1", 1, {{"Customer", "T"}, {"Date", "2024-03-01"}});
    LStringListTemplate<char> customers;
    customers.Add("T");
    const time_t t0 = LocalTime(2024, 3, 1);
    for (const Case& c : cases) {
        Write("Invoices", "A-1", {{"PaymentTerms", c.terms}});
        const long long span = std::string(c.terms) == "1" ? 86400 : 30 * 86400;
        LClockSetFixedTime(t0 + span + c.x);
        LReportAccountsReceivableAgingReport report(Profile(), 0, true, customers);
        report.GenerateReport();
        EXPECT_EQ(RowOf(report, "T"), c.row) << c.x << " terms " << c.terms;
    }
}

// Partly paid counts its remainder; two invoices of one customer in two bands make one
// row; credit above the current amount makes it negative but leaves the bands alone; a
// paid and a zero invoice count nothing.
TEST_F(ReportEdgeTest, AgingRemaindersCreditAndOneRowPerCustomer) {
    WriteInvoice("Invoices", "B-1", 1,
                 {{"Customer", "T"}, {"Date", "2024-06-15"}, {"AmountPaid", "200"}});
    WriteInvoice("Invoices", "B-2", 1, {{"Customer", "T"}, {"Date", "2024-04-01"}});
    WriteInvoice("Invoices", "B-3", 1,
                 {{"Customer", "T"}, {"Date", "2024-01-01"}, {"AmountPaid", "2200"}});
    WriteInvoice("Invoices", "B-4", 0, {{"Customer", "T"}, {"Date", "2024-01-01"}, {"Total", "0"}});
    Write("CreditNotes", "C-1",
          {{"Customer", "T"},
           {"Total", "3000"},
           {"InvoiceNumbers", "B-2"},
           {"InvoiceAmounts", "\"500\""}});
    LStringListTemplate<char> customers;
    customers.Add("T");
    LReportAccountsReceivableAgingReport report(Profile(), 0, true, customers);
    report.GenerateReport();
    // 2,000 current less 2,500 credit; B-2 is 50 days past its 30-day term.
    EXPECT_EQ(RowOf(report, "T"), "T|-¥500|¥0|¥2,200|¥0|¥0|¥1,700");
    EXPECT_EQ(report.iCount, 1);
}

// Cash basis: the share of an invoice's 1,000 yen tax (total 11,000) that the payments of
// May settle.
TEST_F(ReportEdgeTest, CashBasisShares) {
    struct Payment {
        const char* date;
        long long amount;
    };
    struct Case {
        const char* name;
        std::vector<Payment> payments;
        const char* tax;
    } cases[] = {
        {"paid in full in the period", {{"2024-05-10", 11000}}, "¥1,000"},
        {"half paid", {{"2024-05-10", 5500}}, "¥500"},
        {"a third: 0.3333", {{"2024-05-10", 3667}}, "¥333"},
        {"rest of what was paid before", {{"2024-04-10", 4000}, {"2024-05-10", 7000}}, "¥1,000"},
        {"paid before beyond the total", {{"2024-04-10", 12000}, {"2024-05-10", 100}}, "¥1,000"},
        {"on the first day counts in the period", {{"2024-05-01", 5500}}, "¥500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Write("Invoices", "K-1",
              {{"Customer", "T"},
               {"Date", "2024-03-01"},
               {"Total", "11000"},
               {"TaxAmountCount", "1"},
               {"TaxAmount1", "1000"},
               {"TaxAmountName1", "消費税"}});
        for (size_t i = 0; i < c.payments.size(); ++i)
            WritePayment(("K-P" + std::to_string(i)).c_str(), "T", c.payments[i].date,
                         c.payments[i].amount, "振込", "K-1",
                         ("\"" + std::to_string(c.payments[i].amount) + "\"").c_str());
        // The fixture's own payments of May settle INV-1 (200) and a share of INV-2 (90).
        QVReportCashSalesTax report(Profile(), May());
        report.GenerateReport();
        long long expected =
            290 + LLocaleFormatTextToCurrency(Profile().GetCurrencyProfile(), c.tax);
        char text[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(Profile().GetCurrencyProfile(), expected, text, "", false);
        EXPECT_EQ(RowOf(report, "消費税"), std::string("消費税|") + text);
    }
}

TEST(LReportAmounts, CashShareRoundsToFourDecimalsAndTruncatesParts) {
    struct Case {
        long long paid, base, ratio, amount, part;
    } cases[] = {
        {1, 3, 3333, 1000, 333},    {2, 3, 6667, 1000, 666},   {1, 0, 10000, 77, 77},
        {-1, 3, -3333, 1000, -333}, {1, 20000, 1, 123456, 12}, {1, 40000, 0, 100, 0},
    };
    for (const Case& c : cases) {
        long long ratio = 0, part = 0;
        ASSERT_TRUE(LQVCashShareRatio(c.paid, c.base, ratio));
        EXPECT_EQ(ratio, c.ratio) << c.paid << "/" << c.base;
        ASSERT_TRUE(LQVCashSharePart(c.amount, ratio, part));
        EXPECT_EQ(part, c.part);
    }
}

// A line's price and sales are its amounts before and after its discount, as the invoice
// computes them: 1.15 x 100 is 115, a 10 % discount takes 10 % off the sales only, a unit
// value of three decimals is exact.
TEST_F(ReportEdgeTest, ItemAmountsAsTheInvoiceComputesThem) {
    Write("Invoices", "L-1",
          {{"Customer", "T"},
           {"Date", "2024-05-05"},
           {"ItemCount", "3"},
           {"Item1Code", "Q1"},
           {"Item1Qty", "1.15"},
           {"Item1UnitValue", "100"},
           {"Item2Code", "Q2"},
           {"Item2Qty", "3"},
           {"Item2UnitValue", "1000"},
           {"Item2Discount", "10"},
           {"Item3Code", "Q3"},
           {"Item3Qty", "2"},
           {"Item3UnitValue", "12345"},
           {"Item3UnitValueDigits", "3"}});
    LReportItems report(Profile(), May(), 0, true);
    report.GenerateReport();
    EXPECT_EQ(RowOf(report, "Q1"), "Q1||1.15|¥115|¥115");
    EXPECT_EQ(RowOf(report, "Q2"), "Q2||3|¥3,000|¥2,700");
    EXPECT_EQ(RowOf(report, "Q3"), "Q3||2|¥25|¥25");
}

// A fixed discount shared over two taxes: each tax's discount line stays a line of its own
// under its own name, and the header's total sales are the total row's sales.
TEST_F(ReportEdgeTest, DiscountLinesOfEachTaxStayApartAndTheHeaderAddsUpTheLines) {
    Write("Invoices", "D-1", {{"Customer", "T"},          {"Date", "2024-05-06"},
                              {"ItemCount", "4"},         {"Item1Code", "R1"},
                              {"Item1Qty", "1"},          {"Item1UnitValue", "1000"},
                              {"Item1TaxName", "軽減"},   {"Item1Discount", "10"},
                              {"Item2Code", "S1"},        {"Item2Qty", "1"},
                              {"Item2UnitValue", "3000"}, {"Item2TaxName", "消費税"},
                              {"Item3Code", "割引"},      {"Item3Description", "割引（軽減）"},
                              {"Item3Qty", "1"},          {"Item3UnitValue", "-100"},
                              {"Item4Code", "割引"},      {"Item4Description", "割引（消費税）"},
                              {"Item4Qty", "1"},          {"Item4UnitValue", "-300"}});
    LDTPeriod days = LDTPeriod::FromDates("2024-05-06", "2024-05-06");
    LReportItems report(Profile(), days, -1, false);
    report.GenerateReport();
    EXPECT_EQ(Rows(report), "R1||1|¥1,000|¥900\n"
                            "S1||1|¥3,000|¥3,000\n"
                            "割引|割引（軽減）|1|-¥100|-¥100\n"
                            "割引|割引（消費税）|1|-¥300|-¥300\n"
                            "合計|||¥3,600|¥3,500\n");
    EXPECT_STREQ(report.szSummaryLabel[1], "総売上高：");
    EXPECT_STREQ(report.szSummaryValue[1], "¥3,500");
}

// Entries merge by code ignoring case, the description following the last line; a line
// without code joins the first entry of its description, even one with a code; customers
// and payment methods merge ignoring case under the name first met.
TEST_F(ReportEdgeTest, MergingByCase) {
    LReportSubtotaler methods;
    methods.Add("Cash", 100, 0);
    methods.Add("振込", 5, 0);
    methods.Add("CASH", -30, 0);
    // One invoice, so that its lines arrive in their order.
    Write("Invoices", "M-1",
          {{"Customer", "T"},
           {"Date", "1990-01-01"},
           {"ItemCount", "5"},
           {"Item1Code", "ab-1"},
           {"Item1Description", "ペン"},
           {"Item1Qty", "1"},
           {"Item1UnitValue", "100"},
           {"Item1Discount", "10"},
           {"Item2Code", "AB-1"},
           {"Item2Description", "ペン（青）"},
           {"Item2Qty", "2"},
           {"Item2UnitValue", "100"},
           {"Item3Description", "ペン（青）"},
           {"Item3Qty", "1"},
           {"Item3UnitValue", "100"},
           {"Item4Description", "消しゴム"},
           {"Item4Qty", "1"},
           {"Item4UnitValue", "50"},
           {"Item5Description", "けしゴム"},
           {"Item5Qty", "1"},
           {"Item5UnitValue", "50"}});
    LDTPeriod none = LDTPeriod::FromDates("1990-01-01", "1990-01-02");
    LReportItems empty(Profile(), none, -1, false);
    empty.GenerateReport();
    EXPECT_EQ(Rows(empty), "ab-1|ペン（青）|4|¥400|¥390\n"
                           "|消しゴム|1|¥50|¥50\n"
                           "|けしゴム|1|¥50|¥50\n"
                           "合計|||¥500|¥490\n");
    LReportCustomerSales sales(Profile(), none, -1, false, Customers());
    sales.AddCustomer("Acme", 100, 10);
    sales.AddCustomer("ACME", 200, 20);
    sales.GenerateReport();
    EXPECT_EQ(Rows(sales), "Acme|¥300|¥30\n合計|¥300|¥30\n");
    const LReportSubtotalerItem* first = methods.GetFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->szName, "Cash");
    EXPECT_EQ(first->first, 70);
    ASSERT_NE(first->pNext, nullptr);
    EXPECT_STREQ(first->pNext->szName, "振込");
    EXPECT_EQ(first->pNext->pNext, nullptr);
}

// Tax lines in reverse order of first appearance within invoices and within credit
// notes; names differing in case stay apart; a tax-exempt document counts nothing.
TEST_F(ReportEdgeTest, SalesTaxLinesAndExemptDocuments) {
    Write("Invoices", "INV-1",
          {{"TaxAmountCount", "3"},
           {"TaxAmount1", "10"},
           {"TaxAmountName1", "A"},
           {"TaxAmount2", "20"},
           {"TaxAmountName2", "B"},
           {"TaxAmount3", "30"},
           {"TaxAmountName3", "a"}});
    Write("Invoices", "INV-2", {{"TaxRate", "1"}});
    Write("Invoices", "INV-4", {{"TaxAmountCount", "0"}});
    Write("Invoices", "INV-6", {{"TaxAmountCount", "0"}});
    Write("CreditNotes", "CN-1",
          {{"TaxAmountCount", "2"}, {"TaxAmount2", "5"}, {"TaxAmountName2", "B"}});
    SetOptions("Options", {{"UseParenthesesForNegative", "1"}, {"SalesTaxLabel", "消費税等"}});
    LReportSalesTax report(Profile(), May());
    report.GenerateReport();
    EXPECT_EQ(Rows(report), "a|¥30\nB|¥20\nA|¥10\n"
                            "請求書から回収済みの消費税等|¥60\n"
                            "B|¥5\n消費税|¥100\n"
                            "貸方票から支払済みの消費税等|(¥105)\n"
                            "|\n"
                            "今期の売上等産出額中、未払いの消費税等|(¥45)\n");
    EXPECT_STREQ(report.szTitle, "消費税等報告書- 見越計上");
    EXPECT_EQ(report.iCount, 4);
}

// A period without taxes still has its total lines but counts as empty.
TEST_F(ReportEdgeTest, EmptyReportsCountZero) {
    LDTPeriod none = LDTPeriod::FromDates("1990-01-01", "1990-01-31");
    LReportSalesTax tax(Profile(), none);
    tax.GenerateReport();
    EXPECT_EQ(tax.iCount, 0);
    EXPECT_EQ(tax.table.GetRowCount(), 4);
    LStringListTemplate<char> nobody;
    LReportInvoices invoices(Profile(), May(), 0, true, nobody);
    invoices.GenerateReport();
    EXPECT_EQ(invoices.iCount, 0);
    EXPECT_STREQ(invoices.szSummaryValue[0], "0");
}

// Fields that do not parse: every report still generates, reads nothing past a record and
// writes nothing.
TEST_F(ReportEdgeTest, BadRecordsGenerateAndWriteNothing) {
    Write("Invoices", "INV-1",
          {{"TaxAmountCount", "2147483647"}, {"PaymentTermsDays", "-40"}, {"Date", "2024-5x"}});
    Write("Invoices", "INV-2", {{"TaxAmountCount", "-3"}, {"PaymentTermsDays", "99999999999"}});
    Write("Invoices", "INV-6", {{"Item1UnitValueDigits", "17"}, {"ItemCount", "1"}});
    WritePayment("P-9", "Acme", "2024-05-30", 500, "振込", "INV-2,NOPE,INV-1", "\"x\",\"7\"");
    WritePayment("P-8", "Acme", "2024-05-30", 500, "振込", "GONE", "\"500\"");
    Write("Items", "P102", {{"ValueDigits", "42"}, {"Quantity", "abc"}});
    Write("Customers", std::string(60, 'n').c_str(), {{"Balance", "5"}, {"OldestDue", "garbage"}});
    auto before = print_test::Snapshot(Profile().GetDatabaseName());
    LStringListTemplate<char> all;
    all.Add(print_test::kCustomerName);
    all.Add(report_test::kAcme);
    std::vector<std::unique_ptr<LReportBase>> reports;
    reports.push_back(std::make_unique<LReportInvoices>(Profile(), May(), 0, true, all));
    reports.push_back(std::make_unique<LReportPayments>(Profile(), May(), 0, true, all));
    reports.push_back(std::make_unique<LReportUnpaidInvoices>(Profile(), 0, true));
    reports.push_back(std::make_unique<LReportCustomers>(Profile(), 0, true));
    reports.push_back(std::make_unique<LReportItems>(Profile(), May(), 0, true));
    reports.push_back(std::make_unique<LReportInventory>(Profile(), 0, true, false));
    reports.push_back(
        std::make_unique<LReportAccountsReceivableAgingReport>(Profile(), 0, true, all));
    reports.push_back(std::make_unique<LReportSalesTax>(Profile(), May()));
    reports.push_back(std::make_unique<QVReportCashSalesTax>(Profile(), May()));
    for (auto& report : reports)
        report->GenerateReport();
    EXPECT_EQ(print_test::Snapshot(Profile().GetDatabaseName()), before);
    // The unreadable due date leaves the days empty.
    EXPECT_EQ(RowOf(*reports[2], std::string(60, 'n')), std::string(60, 'n') + "|¥5|garbage|||");
}

} // namespace

// Each report of the fixture business saved as CSV and compared whole with its golden
// file. TALLION_UPDATE_GOLDEN=1 writes the files instead (read them before committing).

#include "app/data/ProcessChangeCurrencyFormat.h"
#include "app/print/LReportAging.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportItems.h"
#include "app/print/LReportSalesTax.h"
#include "tests/app/print/reports/ReportsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// The golden files in this clone (written by the build).
extern const char kReportGoldenDir[];

using report_test::ReportBusinessTest;

namespace {

class ReportGoldenTest : public ReportBusinessTest {};

struct GoldenCase {
    const char* file;
    std::function<std::unique_ptr<LReportBase>(LProfile&, LDTPeriod&, LStringListTemplate<char>&)>
        make;
};

// Every report of the fixture, with the name of its golden file.
std::vector<GoldenCase> Reports() {
    using P = LProfile&;
    using D = LDTPeriod&;
    using C = LStringListTemplate<char>&;
    return {
        {"invoices",
         [](P p, D d, C c) { return std::make_unique<LReportInvoices>(p, d, 0, true, c); }},
        {"invoices-by-total-descending",
         [](P p, D d, C c) { return std::make_unique<LReportInvoices>(p, d, 7, false, c); }},
        {"orders", [](P p, D d, C c) { return std::make_unique<LReportOrders>(p, d, 1, true, c); }},
        {"quotes", [](P p, D d, C c) { return std::make_unique<LReportQuotes>(p, d, 1, true, c); }},
        {"payments",
         [](P p, D d, C c) { return std::make_unique<LReportPayments>(p, d, 0, true, c); }},
        {"unpaid", [](P p, D, C) { return std::make_unique<LReportUnpaidInvoices>(p, 0, true); }},
        {"customers", [](P p, D, C) { return std::make_unique<LReportCustomers>(p, 0, true); }},
        {"customer-sales",
         [](P p, D d, C c) { return std::make_unique<LReportCustomerSales>(p, d, 0, true, c); }},
        {"salespeople",
         [](P p, D d, C) { return std::make_unique<LReportSalesPerson>(p, d, 0, true); }},
        {"items", [](P p, D d, C) { return std::make_unique<LReportItems>(p, d, 0, true); }},
        {"items-per-customer",
         [](P p, D d, C) {
             return std::make_unique<LReportItemsPerCustomer>(p, d, "Acme", 0, true);
         }},
        {"inventory",
         [](P p, D, C) { return std::make_unique<LReportInventory>(p, 0, true, true); }},
        {"inventory-every-item",
         [](P p, D, C) { return std::make_unique<LReportInventory>(p, 0, true, false); }},
        {"aging",
         [](P p, D, C c) {
             return std::make_unique<LReportAccountsReceivableAgingReport>(p, 0, true, c);
         }},
        {"sales-tax-accrual", [](P p, D d, C) { return std::make_unique<LReportSalesTax>(p, d); }},
        {"sales-tax-cash",
         [](P p, D d, C) { return std::make_unique<QVReportCashSalesTax>(p, d); }},
    };
}

} // namespace

TEST_F(ReportGoldenTest, EveryReportSavedAsCSV) {
    const bool update = getenv("TALLION_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : Reports()) {
        std::unique_ptr<LReportBase> report = c.make(Profile(), May(), Customers());
        std::string csv = GenerateCSV(*report);
        std::string golden = std::string(kReportGoldenDir) + "/" + c.file + ".csv";
        if (update) {
            std::ofstream(golden, std::ios::binary) << csv;
            continue;
        }
        EXPECT_EQ(csv, report_test::ReadFile(golden)) << c.file;
    }
}

// The amounts of a report's text in yen, and the text with each amount as "¥".
std::vector<double> AmountsOf(std::string& text) {
    static const std::regex amount("¥([0-9,]+(\\.[0-9]+)?)");
    std::vector<double> amounts;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), amount);
         it != std::sregex_iterator(); ++it) {
        std::string digits = (*it)[1].str();
        std::erase(digits, ',');
        amounts.push_back(std::stod(digits));
    }
    text = std::regex_replace(text, amount, "¥");
    return amounts;
}

// The business's amounts moved from no digits to two: every report gives the same figures
// (stored amounts exactly; what a report computes anew, such as a line of a finer price or
// a cash-basis share, within the yen the old digits rounded away).
TEST_F(ReportGoldenTest, EveryReportGivesTheSameFiguresAfterTheDigitsChange) {
    // The rows and the header's figures of every report.
    const auto figures = [&](const GoldenCase& c) {
        std::unique_ptr<LReportBase> report = c.make(Profile(), May(), Customers());
        report->GenerateReport();
        std::string text = Rows(*report);
        for (const char* value : report->szSummaryValue)
            text += std::string(value) + "\n";
        return text;
    };
    std::vector<std::string> before;
    for (const GoldenCase& c : Reports())
        before.push_back(figures(c));
    ProcessChangeCurrencyFormat job{&Profile(), 0, 2, 500};
    LProcessInterfaceVoid quiet;
    ASSERT_EQ(Process(quiet, job), kLProcessDone);
    const std::vector<GoldenCase> reports = Reports();
    int exact = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(reports[i].file);
        std::string was = before[i], is = figures(reports[i]);
        const std::vector<double> old = AmountsOf(was), now = AmountsOf(is);
        EXPECT_EQ(is, was);
        ASSERT_EQ(now.size(), old.size());
        bool same = true;
        for (size_t k = 0; k < old.size(); ++k) {
            EXPECT_LT(std::abs(now[k] - old[k]), 1.0) << now[k] << " was " << old[k];
            same = same && now[k] == old[k];
        }
        exact += same ? 1 : 0;
    }
    EXPECT_GE(exact, int(reports.size()) - 3) << "only computed shares may differ";
}

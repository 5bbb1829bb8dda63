// Each report of the fixture business saved as CSV and compared whole with its golden
// file. TALLION_UPDATE_GOLDEN=1 writes the files instead (read them before committing).

#include "app/print/LReportAging.h"
#include "app/print/LReportCustomers.h"
#include "app/print/LReportDocuments.h"
#include "app/print/LReportItems.h"
#include "app/print/LReportSalesTax.h"
#include "tests/app/print/reports/ReportsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

using report_test::ReportBusinessTest;

namespace {

class ReportGoldenTest : public ReportBusinessTest {};

struct GoldenCase {
    const char* file;
    std::function<std::unique_ptr<LReportBase>(LProfile&, LDTPeriod&, LStringListTemplate<char>&)>
        make;
};

} // namespace

TEST_F(ReportGoldenTest, EveryReportSavedAsCSV) {
    using P = LProfile&;
    using D = LDTPeriod&;
    using C = LStringListTemplate<char>&;
    const GoldenCase cases[] = {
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
    const bool update = getenv("TALLION_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : cases) {
        std::unique_ptr<LReportBase> report = c.make(Profile(), May(), Customers());
        std::string csv = GenerateCSV(*report);
        std::string golden = std::string(TALLION_REPORT_GOLDEN_DIR "/") + c.file + ".csv";
        if (update) {
            std::ofstream(golden, std::ios::binary) << csv;
            continue;
        }
        EXPECT_EQ(csv, report_test::ReadFile(golden)) << c.file;
    }
}

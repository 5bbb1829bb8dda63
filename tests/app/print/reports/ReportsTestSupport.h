#pragma once
// A small business for the report tests, written through the record store: yen, two
// customers and an inactive third that owes nothing, invoices in and around May 2024 (one
// of a customer whose name differs only in case), orders, quotes, payments with a refund,
// a credit note and items; the clock stands at 2024-06-20 12:00 in Tokyo. Lists are walked
// in the order of their folder listing, which differs between file systems: whatever a
// report keeps in order of first arrival has one entry here, and its order is tested
// through the reports' own adders.

#include "app/data/LDTPeriod.h"
#include "app/print/LReportBase.h"
#include "llib/gen/LStringList.h"
#include "tests/app/print/InvoiceTestSupport.h"

#include <string>
#include <vector>

namespace report_test {

using print_test::Fields;

inline constexpr const char* kAcme = "Acme";

class ReportBusinessTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override;

    void Write(const char* list, const char* key, const Fields& fields);
    // A payment (refund) applied to the invoices with the amounts.
    void WritePayment(const char* key, const char* customer, const char* date, long long amount,
                      const char* method, const char* invoices = "", const char* amounts = "",
                      bool refund = false);
    // May 2024.
    LDTPeriod& May() { return m_may; }
    // The two customers of the fixture.
    LStringListTemplate<char>& Customers() { return m_customers; }

    // The report generated and saved as CSV; the file's text.
    std::string GenerateCSV(LReportBase& report);
    // The cells of the rows, one row per line, cells joined by "|".
    static std::string Rows(const LReportBase& report);

private:
    LDTPeriod m_may;
    LStringListTemplate<char> m_customers;
};

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

} // namespace report_test

#pragma once
// A small business for the invoice tests, written through the record store: yen without
// decimals, a company, a customer with an extra text, and invoices of any number of
// lines with their totals.

#include "app/data/LDocuments.h"
#include "tests/app/print/HeaderTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"

#include <string>

namespace print_test {

inline constexpr const char* kCustomerName = "山田商店";
inline constexpr const char* kCompanyName = "タリオン商事";

class InvoiceBusinessTest : public BusinessTest {
protected:
    void SetUp() override;
    // A test may fix the clock (LClockSetFixedTime); it runs on after the test.
    void TearDown() override;

    // Changes fields of an option record of "Misc" and saves it.
    void SetOptions(const char* record, const Fields& fields);
    // An invoice of the list ("Invoices", "InvoicesDrafts", ...) dated 2024-05-10, due
    // 30 days later, to the customer, with lines of 2 x 1,000 yen and 10 % tax; more
    // fields are set last (they may replace these).
    void WriteInvoice(const char* list, const char* key, int lines, const Fields& more = {});
    // The stored invoice of the list.
    bool OpenInvoice(const char* list, const char* key, LInvoice& invoice);
    // The total of an invoice of that many lines.
    static long long TotalOf(int lines) { return lines * 2200LL; }
};

} // namespace print_test

/*
 * Fills the test home's record store before each test and turns generated reports into text that
 * can be compared. SetUp runs the base fixture first, since Write needs the profile's data store,
 * then pins the clock and stores the records, with WritePayment as a thin layer over Write.
 * GenerateCSV generates the report itself and goes through its file export, while Rows reads cells
 * from a table that the caller must already have generated. The dates, amounts and names are
 * shared by all tests on this fixture, so changing one record can move many expected figures.
 */
#include "tests/app/print/reports/ReportsTestSupport.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LFileStore.h"
#include "tests/app/print/ComposerTestSupport.h"

#include <fstream>
#include <sstream>

namespace report_test {

void ReportBusinessTest::SetUp() {
    InvoiceBusinessTest::SetUp();
    // Keeps figures that depend on today's date the same on each run. 20 June lies after every
    // dated record written below, the latest being P-3 of 2 June.
    LClockSetFixedTime(print_test::LocalTime(2024, 6, 20, 12));
    m_may = LDTPeriod::FromDates("2024-05-01", "2024-05-31");
    // The third customer written below, ゼロ商会, is not added to this list.
    m_customers.Add(print_test::kCustomerName);
    m_customers.Add(kAcme);

    Write("Customers", print_test::kCustomerName,
          {{"Balance", "3300"},
           {"OldestDue", "2024-05-10"},
           {"LastInvoice", "INV-6"},
           {"SalesPerson", "佐藤"},
           {"Phone", "06-1111-2222"},
           {"Address", "梅田2-2"},
           {"City", "大阪市"},
           {"State", "大阪府"},
           {"ZIPCode", "530-0001"}});
    Write("Customers", kAcme,
          {{"Balance", "4400"}, {"LastInvoice", "INV-2"}, {"Phone", "03-0000-0000"}});
    Write("Customers", "ゼロ商会", {{"Balance", "-100"}, {"Active", "0"}});

    // May: paid in full, partly paid on the last day, a zero total; June, another case of
    // the name and an undated one are left out of the May reports.
    WriteInvoice("Invoices", "INV-1", 1,
                 {{"Date", "2024-05-10"}, {"SalesPerson", "佐藤"}, {"AmountPaid", "2200"}});
    WriteInvoice("Invoices", "INV-2", 2,
                 {{"Customer", kAcme},
                  {"Date", "2024-05-31"},
                  {"SalesPerson", "鈴木"},
                  {"ShippingCosts", "500"},
                  {"AmountPaid", "1000"}});
    WriteInvoice("Invoices", "INV-3", 1, {{"Customer", kAcme}, {"Date", "2024-06-01"}});
    WriteInvoice("Invoices", "INV-4", 1, {{"Customer", "ACME"}, {"Date", "2024-05-15"}});
    WriteInvoice("Invoices", "INV-5", 1, {{"Date", ""}});
    WriteInvoice("Invoices", "INV-6", 0,
                 {{"Date", "2024-05-20"}, {"Total", "0"}, {"TaxAmount1", "0"}});

    Write("Orders", "ORD-1",
          {{"Customer", print_test::kCustomerName},
           {"Date", "2024-05-02"},
           {"Status", "1"},
           {"Total", "1100"}});
    Write("Orders", "ORD-2", {{"Customer", kAcme}, {"Date", "2024-05-31"}, {"Total", "3300"}});
    Write("Quotes", "Q-1",
          {{"Customer", kAcme}, {"Date", "2024-05-03"}, {"Status", "2"}, {"Total", "500"}});
    Write("Quotes", "Q-2",
          {{"Customer", kAcme}, {"Date", "2024-05-04"}, {"Status", "1"}, {"Total", "700"}});
    Write("Quotes", "Q-3",
          {{"Customer", print_test::kCustomerName}, {"Date", "2024-05-05"}, {"Total", "900"}});

    // The invoice amounts carry quote characters of their own, so the stored text is "2200" with
    // the quotes, while Amount is the bare number.
    WritePayment("P-1", print_test::kCustomerName, "2024-05-12", 2200, "振込", "INV-1", "\"2200\"");
    WritePayment("P-2", kAcme, "2024-05-31", 1000, "振込", "INV-2", "\"1000\"");
    // A refund keeps a positive amount; only IsRefund tells it from a payment. This one names no
    // invoice.
    WritePayment("R-1", kAcme, "2024-05-20", 300, "振込", "", "", true);
    // The only payment by Cash, and dated after May, so Cash in a list of May payments would mean
    // that the period was not applied.
    WritePayment("P-3", kAcme, "2024-06-02", 900, "Cash");

    Write("CreditNotes", "CN-1",
          {{"Customer", kAcme},
           {"Date", "2024-05-25"},
           {"Total", "1100"},
           {"TaxAmountCount", "1"},
           {"TaxAmount1", "100"},
           {"TaxAmountName1", "消費税"},
           {"InvoiceNumbers", ""},
           {"InvoiceAmounts", ""}});

    Write("Items", "P101",
          {{"Description", "ボールペン1"},
           {"Quantity", "10"},
           {"Value", "1000"},
           {"ManageInventory", "1"}});
    // The only item with a ValueDigits field, and the only one with a fractional quantity.
    Write("Items", "P102",
          {{"Description", "替え芯"},
           {"Quantity", "2.5"},
           {"Value", "12345"},
           {"ValueDigits", "3"},
           {"ManageInventory", "1"}});
    Write("Items", "X9", {{"Description", "サービス"}, {"Quantity", "0"}, {"Value", "5000"}});
}

// Opens the record under the key and creates it only when that fails, so a second call with the
// same key works on the stored record.
void ReportBusinessTest::Write(const char* list, const char* key, const Fields& fields) {
    LRecord record;
    LFileStoreListBase store(Profile().GetDataStore(), list);
    if (!store.Open(record, key))
        store.CreateNewRecord(record, key);
    print_test::SetFields(record, fields);
    // A fatal assertion leaves only this helper: SetUp goes on with the next record, and
    // googletest then skips the test body.
    ASSERT_TRUE(record.Flush());
}

void ReportBusinessTest::WritePayment(const char* key, const char* customer, const char* date,
                                      long long amount, const char* method, const char* invoices,
                                      const char* amounts, bool refund) {
    Write("Payments", key,
          {{"Customer", customer},
           {"Date", date},
           {"Amount", std::to_string(amount)},
           {"IsRefund", refund ? "1" : "0"},
           {"PaymentMethod", method},
           {"InvoiceNumber", invoices},
           {"InvoiceAmounts", amounts}});
}

std::string ReportBusinessTest::GenerateCSV(LReportBase& report) {
    report.GenerateReport();
    std::string path = Home().Path("report.csv");
    // A fatal assertion cannot be used in a function that returns a value, so a failed save is
    // recorded and the read below still runs.
    EXPECT_TRUE(report.table.SaveToCSV(path.c_str()));
    return ReadFile(path);
}

// Cells A, B and C give the line "A|B|C". The separator is added only when another cell follows,
// so an empty cell in the middle still shows, as "A||C".
std::string ReportBusinessTest::Rows(const LReportBase& report) {
    std::string out;
    for (const LReportTableRow* row = report.table.GetFirstRow(); row; row = row->pNext) {
        for (const LReportTableCell* cell = row->GetFirstCell(); cell; cell = cell->pNext)
            out += std::string(cell->GetText()) + (cell->pNext ? "|" : "");
        out += "\n";
    }
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Binary mode keeps CR LF as it is stored. If the file did not open, nothing is inserted and
    // the result is an empty string.
    text << in.rdbuf();
    return text.str();
}

} // namespace report_test

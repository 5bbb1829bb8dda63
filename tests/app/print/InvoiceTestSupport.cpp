/*
 * Fills the business of each test with currency options, a company and one customer, and writes
 * invoices whose amounts follow from the number of lines. Everything goes through records that are
 * set and then flushed, so the code under test reads it from the store. A failed flush is a fatal
 * test failure, but it ends only the helper it happens in, not the function that called it.
 */
#include "tests/app/print/InvoiceTestSupport.h"

#include "app/data/LOptionRecord.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFileStore.h"

namespace print_test {

void InvoiceBusinessTest::SetUp() {
    BusinessTest::SetUp();
    SetOptions("Options", {{"CurrencySymbol", "¥"},
                           {"CurrencyDigits", "0"},
                           {"CurrencyOrder", "0"},
                           {"ThousandsSymbol", ","}});
    // The profile was opened by the base SetUp, before these options were written, so it is
    // reloaded after them.
    Profile().Reload();
    SetOptions("Company", {{"Name", kCompanyName},
                           {"Address", "東京都千代田区丸の内1-2-3"},
                           {"Contact", "03-1234-5678"}});
    LRecord customer;
    // The name is also the record's key, and WriteInvoice puts the same string into an invoice's
    // Customer field.
    LFileStoreListBase(Profile().GetDataStore(), "Customers")
        .CreateNewRecord(customer, kCustomerName);
    customer.SetString("Name", kCustomerName);
    customer.SetString("AdditionalInfo", "経理部御中");
    ASSERT_TRUE(customer.Flush());
}

void InvoiceBusinessTest::TearDown() {
    // Runs whether or not the test fixed the clock, so a fixed time does not carry over to the
    // next test.
    LClockUseSystemTime();
    BusinessTest::TearDown();
}

void InvoiceBusinessTest::SetOptions(const char* record, const Fields& fields) {
    LRecord options;
    LOptionRecordOpen(Profile(), options, record);
    SetFields(options, fields);
    ASSERT_TRUE(options.Flush());
}

void InvoiceBusinessTest::WriteInvoice(const char* list, const char* key, int lines,
                                       const Fields& more) {
    LRecord invoice;
    LFileStoreListBase(Profile().GetDataStore(), list).CreateNewRecord(invoice, key);
    // Each line is 2 x 1,000 = 2,000 yen plus 200 tax. Three lines give a tax of 600 and a total
    // of 6,600. The totals are written as given, so a test that changes items through more must
    // pass matching totals too.
    Fields fields = {{"Customer", kCustomerName},  {"Address", "大阪府大阪市北区梅田2-2"},
                     {"Date", "2024-05-10"},       {"PaymentTerms", "2"},
                     {"PaymentTermsDays", "30"},   {"ItemCount", std::to_string(lines)},
                     {"TaxAmountCount", "1"},      {"TaxAmount1", std::to_string(lines * 200LL)},
                     {"TaxAmountName1", "消費税"}, {"Total", std::to_string(TotalOf(lines))},
                     {"AmountPaid", "0"}};
    for (int n = 1; n <= lines; ++n) {
        std::string item = "Item" + std::to_string(n);
        fields.push_back({item + "Code", "P" + std::to_string(100 + n)});
        fields.push_back({item + "Description", "ボールペン" + std::to_string(n)});
        fields.push_back({item + "Qty", "2.000000"});
        fields.push_back({item + "UnitValue", "1000"});
        fields.push_back({item + "TaxName", "消費税"});
    }
    fields.insert(fields.end(), more.begin(), more.end());
    SetFields(invoice, fields);
    ASSERT_TRUE(invoice.Flush());
}

// A failure to open is returned, not asserted, so the test has to check the result before it uses
// the invoice.
bool InvoiceBusinessTest::OpenInvoice(const char* list, const char* key, LInvoice& invoice) {
    return LFileStoreListBase(Profile().GetDataStore(), list).Open(invoice, key);
}

} // namespace print_test

#include "app/data/LInvoiceRecording.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LTaxOptions.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using ExpectedFields = std::vector<std::pair<const char*, const char*>>;

class LInvoiceRecordingTest : public tallion_test::DocumentTest {
protected:
    // Each field of the record as stored ("(none)": not stored).
    void ExpectFields(const char* list, const char* key, const ExpectedFields& fields) {
        for (const auto& [field, value] : fields)
            EXPECT_EQ(Field(list, key, field), value) << key << " " << field;
    }
};

// Stock moves only for managed items that keep a quantity; a change of 0 writes nothing.
TEST_F(LInvoiceRecordingTest, StockChangesOnceForManagedItems) {
    MakeItem("P", 10);
    MakeItem("Q", 10, false);
    MakeItem("R", -1);
    LQVItemQuantityMap changes;
    changes.SetValue("P", -3.5);
    changes.SetValue("Q", -1);
    changes.SetValue("R", 2);
    changes.SetValue("missing", 1);
    LItemChangeQuantities(Profile(), changes);
    EXPECT_EQ(Field("Items", "P", "Quantity"), "6.500000");
    EXPECT_EQ(Field("Items", "Q", "Quantity"), "10.000000");
    EXPECT_EQ(Field("Items", "R", "Quantity"), "(none)");
    EXPECT_FALSE(List("Items").TestRecordExists("missing"));
}

// The counter follows the number that ends a key, whatever its prefix.
TEST_F(LInvoiceRecordingTest, NumberAfterARecordedKey) {
    struct Case {
        const char* key;
        bool set;
        const char* number;
    } cases[] = {{"INV10001", true, "10002"},
                 {"2000000000", true, "2000000001"},
                 {"INV", false, "2000000001"},
                 {"RCR7", true, "8"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LInvoiceSetNumberAfter(Profile(), c.key), c.set) << c.key;
        EXPECT_EQ(Field("Misc", "Invoice", "Number"), c.number) << c.key;
    }
}

// A number another process took after the editor checked it: the draft is recorded under
// the next free number and the counter follows the key recorded.
TEST_F(LInvoiceRecordingTest, NumberTakenMeanwhile) {
    SetOption("Invoice", "Number", "10004");
    MakeRecord("Invoices", "10004", {{"Customer", "他社"}});
    LInvoice draft;
    ASSERT_TRUE(LInvoiceCreateDraft(Profile(), draft));
    draft.SetString("Customer", "Acme");
    ASSERT_TRUE(draft.Flush());
    char key[kLFixedBufferSize];
    snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
    draft.Invalidate();
    ASSERT_TRUE(LInvoiceRecord(Profile(), key, false, "10004", false));
    EXPECT_STREQ(key, "10005");
    ASSERT_TRUE(LInvoiceSetNumberAfter(Profile(), key));
    EXPECT_EQ(Field("Invoices", "10005", "Customer"), "Acme");
    EXPECT_EQ(Field("Invoices", "10004", "Customer"), "他社");
    EXPECT_EQ(Field("Misc", "Invoice", "Number"), "10006");
}

// A new customer gets its name, salesperson and country; an existing one is made active
// and keeps what the invoice does not write; LastMethod 2 is never changed. Only a
// recorded invoice becomes the customer's latest one.
TEST_F(LInvoiceRecordingTest, CustomerFromInvoice) {
    SetOption("Options", "CountryCode", "JP");
    MakeRecord("Invoices", "10000", {{"Customer", "Acme"}});
    MakeRecord("Invoices", "10001", {{"Customer", "山田"}});
    LInvoiceCustomerFields fields;
    fields.name = "Acme";
    fields.salesPerson = "鈴木";
    fields.billTo = "東京都1-1";
    fields.shipTo = "";
    fields.sameAsBilling = true;
    fields.paymentTerms = 2;
    fields.paymentTermsDays = 45;
    fields.recordMethod = 4;
    fields.invoiceKey = "10000";
    ASSERT_TRUE(LCustomerSaveFromInvoice(Profile(), fields));
    ExpectFields("Customers", "Acme",
                 {{"Name", "Acme"},
                  {"SalesPerson", "鈴木"},
                  {"CustomerCountryCode", "JP"},
                  {"FullAddress", "東京都1-1"},
                  {"FullShipAddress", "(none)"},
                  {"UseForShipping", "1"},
                  {"PaymentTermsDays", "45"},
                  {"LastMethod", "5"},
                  {"LastInvoice", "10000"}});

    MakeRecord("Customers", "山田", {{"Name", "山田"}, {"Balance", "500"}, {"LastMethod", "2"}});
    fields.name = "山田";
    fields.paymentTerms = 1;
    fields.recordMethod = 1;
    fields.invoiceKey = "10001";
    ASSERT_TRUE(LCustomerSaveFromInvoice(Profile(), fields));
    ExpectFields("Customers", "山田",
                 {{"Active", "1"},
                  {"Balance", "500"},
                  {"SalesPerson", "(none)"},
                  {"PaymentTermsDays", "(none)"},
                  {"LastMethod", "2"},
                  {"LastInvoice", "10001"}});

    // A recurring template's and a draft's keys, and a number not (or no longer) recorded.
    MakeRecord("InvoicesRecurring", "RCR1", {{"Customer", "山田"}});
    MakeRecord("InvoicesDrafts", "10002", {{"Customer", "山田"}});
    for (const char* key : {"RCR1", "10002", "10003"}) {
        fields.invoiceKey = key;
        ASSERT_TRUE(LCustomerSaveFromInvoice(Profile(), fields));
        EXPECT_EQ(Field("Customers", "山田", "LastInvoice"), "10001") << key;
    }
}

// The shipping tax is found by its name, whatever order a pull-down showed the taxes in: a
// combined tax keeps both its rates, a plain one its own, a name no longer held none.
TEST(LInvoiceShippingTax, WrittenFromTheNamedTax) {
    LTaxOptions tax;
    const LTaxRate rows[] = {{"消費税", 10}, {"PST", 7}, {"GST", 5}, {"HST", 5, 7, false, "GST+PST"}};
    LTaxOptionsSetRates(tax, rows, 4);
    struct Case {
        const char* name;
        const char* rate;
        const char* combined;
    } cases[] = {{"HST", "5.000000/7.000000/0", "GST+PST"},
                 {"GST", "5.000000/0/0", "(none)"},
                 {"消費税", "10.000000/0/0", "(none)"},
                 {"無し", "0.000000/0/0", "(none)"},
                 {"旧税", "0.000000/0/0", "(none)"}};
    for (const Case& c : cases) {
        LRecord invoice;
        LInvoiceWriteShippingTax(tax, invoice, c.name);
        char text[kLFixedBufferSize];
        invoice.GetString("ShippingTaxName", "(none)", text);
        EXPECT_STREQ(text, c.name);
        invoice.GetString("ShippingTaxRate", "(none)", text);
        EXPECT_STREQ(text, c.rate) << c.name;
        invoice.GetString("ShippingCombinedTaxName", "(none)", text);
        EXPECT_STREQ(text, c.combined) << c.name;
    }
}

TEST(LInvoiceStoredMethod, ByRecordMethod) {
    const int expected[] = {0, 1, 2, 0, 5, 4, 0, 0, 0, 0, 10, 0};
    for (int method = 0; method < 12; ++method)
        EXPECT_EQ(LInvoiceStoredMethodOf(method), expected[method]) << method;
}

} // namespace

#include "app/data/LChangeRefProcess.h"

#include "llib/gen/LCharsets.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::RecordingProcess;

// Every document list, recurring templates included, and one more list.
std::vector<const char*> WithDocumentLists(const char* other) {
    return {"Invoices", "InvoicesDrafts", "InvoicesRecurring", "Quotes",      "QuotesDrafts",
            "Orders",   "OrdersDrafts",   "OrdersRecurring",   "CreditNotes", "CreditNotesDrafts",
            other};
}

class LChangeRefProcessTest : public tallion_test::DocumentTest {
protected:
    // A document with one line per tax name pair, and shipping taxes.
    void MakeTaxedDocument(const char* list, const char* key,
                           std::initializer_list<std::pair<const char*, const char*>> lines) {
        LRecord document;
        List(list).CreateNewRecord(document, key);
        int n = 0;
        for (const auto& [name, combined] : lines) {
            document.SetString(LQVItemField(n, "TaxName"), name);
            document.SetString(LQVItemField(n, "CombinedTaxName"), combined);
            ++n;
        }
        document.SetInt("ItemCount", n);
        document.SetString("ShippingTaxName", "VAT");
        document.SetString("ShippingCombinedTaxName", "VAT+PST");
        ASSERT_TRUE(document.Flush());
    }
    void MakeReference(const char* list, const char* key, const char* field, const char* value) {
        MakeRecord(list, key, {{field, value}});
    }
};

TEST_F(LChangeRefProcessTest, TaxRenameReplacesWholeNamesOnly) {
    MakeTaxedDocument("Invoices", "I1",
                      {{"VAT", ""}, {"VAT2", "*VAT2+VAT"}, {"HST", "VATX+PST"}, {"XVAT", "VAT"}});
    MakeTaxedDocument("InvoicesRecurring", "RCR1", {{"VAT", ""}});
    MakeTaxedDocument("Quotes", "Q1", {{"VAT", "PST+VAT"}});
    MakeTaxedDocument("OrdersDrafts", "DFT1", {{"VAT", ""}});
    MakeTaxedDocument("OrdersRecurring", "RCR1", {{"VAT", ""}});
    MakeTaxedDocument("CreditNotes", "C1", {{"VAT", ""}});

    // Asked to stop before it starts, the job changes nothing.
    ProcessChangeTaxName job(Profile(), "VAT", "GST");
    RecordingProcess stopped(0);
    EXPECT_EQ(Process(stopped, job), kLProcessStopped);
    EXPECT_EQ(Field("Invoices", "I1", "Item1TaxName"), "VAT");

    // Once started it runs to its end.
    RecordingProcess process(1);
    EXPECT_EQ(Process(process, job), kLProcessDone);
    EXPECT_EQ(process.asked, 1);
    EXPECT_TRUE(process.ProgressIsOrdered());
    EXPECT_EQ(process.progress.back(), 1.0);
    EXPECT_EQ(Fields("Invoices", "I1"),
              (tallion_test::FieldList{{"Item1TaxName", "GST"},
                                       {"Item1CombinedTaxName", ""},
                                       {"Item2TaxName", "VAT2"},
                                       {"Item2CombinedTaxName", "*VAT2+GST"},
                                       {"Item3TaxName", "HST"},
                                       {"Item3CombinedTaxName", "VATX+PST"},
                                       {"Item4TaxName", "XVAT"},
                                       {"Item4CombinedTaxName", "GST"},
                                       {"ItemCount", "4"},
                                       {"ShippingTaxName", "GST"},
                                       {"ShippingCombinedTaxName", "GST+PST"}}));
    // Templates are renamed too; shipping taxes only on invoices.
    EXPECT_EQ(Field("InvoicesRecurring", "RCR1", "ShippingTaxName"), "GST");
    EXPECT_EQ(Field("Quotes", "Q1", "Item1CombinedTaxName"), "PST+GST");
    EXPECT_EQ(Field("Quotes", "Q1", "ShippingTaxName"), "VAT");
    for (auto [list, key] : {std::pair{"InvoicesRecurring", "RCR1"},
                             {"OrdersDrafts", "DFT1"},
                             {"OrdersRecurring", "RCR1"},
                             {"CreditNotes", "C1"}})
        EXPECT_EQ(Field(list, key, "Item1TaxName"), "GST") << list;

    // A combined name that grows beyond 259 bytes is cut at a whole character.
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "税";
    ProcessChangeTaxName grow(Profile(), "PST", longName.c_str());
    RecordingProcess quiet;
    EXPECT_EQ(Process(quiet, grow), kLProcessDone);
    std::string combined = Field("Invoices", "I1", "Item3CombinedTaxName");
    EXPECT_EQ(combined.rfind("VATX+税税", 0), 0u);
    EXPECT_LE(combined.size(), 259u);
    EXPECT_EQ(LCharsetsUTF8CompleteLength(combined.c_str(), combined.size()), combined.size());
}

TEST_F(LChangeRefProcessTest, CustomerRenameReachesTemplatesAndPayments) {
    std::vector<const char*> lists = WithDocumentLists("Payments");
    for (const char* list : lists)
        MakeReference(list, "K1", "Customer", "Sato");
    // Keys are compared byte for byte: another case is another customer.
    MakeReference("Invoices", "K2", "Customer", "sato");
    MakeReference("Customers", "Other", "Customer", "Sato");

    LCustomerChangeRefProcess job(Profile(), "Sato", "佐藤");
    RecordingProcess stopped(0);
    EXPECT_EQ(Process(stopped, job), kLProcessStopped);
    EXPECT_EQ(Field("Payments", "K1", "Customer"), "Sato");
    RecordingProcess process(1);
    EXPECT_EQ(Process(process, job), kLProcessDone);
    EXPECT_TRUE(process.ProgressIsOrdered());
    for (const char* list : lists)
        EXPECT_EQ(Field(list, "K1", "Customer"), "佐藤") << list;
    EXPECT_EQ(Field("Invoices", "K2", "Customer"), "sato");
    EXPECT_EQ(Field("Customers", "Other", "Customer"), "Sato");
}

TEST_F(LChangeRefProcessTest, SalespersonRenameAndDeletion) {
    std::vector<const char*> lists = WithDocumentLists("Customers");
    for (const char* list : lists)
        MakeReference(list, "K1", "SalesPerson", "Ito");
    MakeReference("Payments", "K1", "SalesPerson", "Ito");
    MakeReference("Invoices", "K2", "SalesPerson", "Itoh");

    LSalesPersonChangeRefProcess job(Profile(), "Ito", "");
    LProcessInterfaceVoid process;
    EXPECT_EQ(Process(process, job), kLProcessDone);
    for (const char* list : lists)
        EXPECT_EQ(Field(list, "K1", "SalesPerson"), "") << list;
    EXPECT_EQ(Field("Payments", "K1", "SalesPerson"), "Ito");
    EXPECT_EQ(Field("Invoices", "K2", "SalesPerson"), "Itoh");
}

} // namespace

#include "app/data/LChangeRefProcess.h"

#include "app/data/LDocumentLifeCycle.h"

#include "llib/gen/LCharsets.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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

// A writer renaming a customer is killed at random moments; the next operation on the
// business finishes the rename, so that the records never name the customer two ways.
TEST_F(LChangeRefProcessTest, AKilledRenameIsFinished) {
    constexpr int kDocuments = 40;
    auto listOf = [](int i) { return i % 2 ? "Invoices" : "Payments"; };
    for (int i = 0; i < kDocuments; ++i)
        MakeReference(listOf(i), std::to_string(i).c_str(), "Customer", "A");
    std::mt19937 random(3);
    int finished = 0;
    std::string name = "A";
    for (int round = 0; round < 8; ++round) {
        std::string newName = name == "A" ? "B" : "A";
        pid_t pid = fork();
        if (pid == 0) {
            LCustomerChangeRefProcess job(Profile(), name.c_str(), newName.c_str());
            LProcessInterfaceVoid process;
            _exit(Process(process, job) == kLProcessDone ? 0 : 1);
        }
        usleep(static_cast<useconds_t>(1000 + random() % 40000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        finished += tallion_test::ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        name = Field(listOf(0), "0", "Customer");
        for (int i = 0; i < kDocuments; ++i)
            ASSERT_EQ(Field(listOf(i), std::to_string(i).c_str(), "Customer"), name)
                << "round " << round << " record " << i;
    }
    printf("%d renames finished after a kill\n", finished);
}

} // namespace

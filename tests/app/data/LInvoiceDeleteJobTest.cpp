/*
 * Deletes invoices through LInvoiceDeleteKeys and checks what has to follow: goods queued for
 * return, the customer's balance lowered and payments moved to other invoices. MakeInvoice stores
 * an invoice with fixed lines, and Queued reads the resulting changes back from the SyncItems
 * folder. The return value tells whether any goods were queued.
 */
#include "app/data/LInvoiceDeleteJob.h"

#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class LInvoiceDeleteJobTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetCurrencyDigits(0);
    }
    // The given fields are written after the lines, so a case may override what WriteLines stored.
    // Code X appears twice, with 2 and with the default quantity 1, so its return has to be added
    // up to one change of 3.
    void MakeInvoice(const char* list, const char* key,
                     std::initializer_list<std::pair<const char*, std::string>> fields) {
        LInvoice invoice;
        List(list).CreateNewRecord(invoice, key);
        WriteLines(invoice, {{.code = "X", .qty = 2}, {.code = "Y", .qty = 3}, {.code = "X"}});
        for (const auto& [name, value] : fields)
            invoice.SetString(name, value.c_str());
        ASSERT_TRUE(invoice.Flush());
    }
    // The queued changes as "code quantity", sorted.
    std::vector<std::string> Queued() {
        std::vector<std::string> changes;
        for (const std::string& file : tallion_test::ListFolder(SharedFolder() + "/SyncItems")) {
            // The record's key is its file name without the four characters of the extension.
            std::string key = file.substr(0, file.size() - 4);
            changes.push_back(Field("SyncItems", key.c_str(), "Name") + " " +
                              Field("SyncItems", key.c_str(), "Qty"));
        }
        // Change keys carry no order the tests rely on; sorting makes the lists comparable.
        std::sort(changes.begin(), changes.end());
        return changes;
    }
};

TEST_F(LInvoiceDeleteJobTest, QueuesTheGoodsOfRecordedInvoicesNotMadeFromAnExistingOrder) {
    const std::vector<std::string> kReturned = {"X 3.000000", "Y 3.000000"};
    struct Case {
        const char* name;
        const char* list;
        const char* key;
        const char* order;   // "OrderNumber"; "O1" exists
        const char* isDraft; // null: not stored
        bool linkOn;
        bool queued;
    } cases[] = {
        {"recorded", "Invoices", "1001", "", nullptr, true, true},
        {"link client off", "Invoices", "1001", "", nullptr, false, false},
        {"made from an order on file", "Invoices", "1001", "O1", nullptr, true, false},
        {"made from an order since deleted", "Invoices", "1001", "O9", nullptr, true, true},
        {"draft by its key", "InvoicesDrafts", "DFT4", "", nullptr, true, false},
        {"draft by its flag", "InvoicesDrafts", "D4", "", "1", true, false},
        {"recorded whatever its key", "Invoices", "DFT5", "", "0", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one business, so the option is written each time, and the loop at the
        // end empties the queue before the next case counts it.
        SetOption("Options", "ClientEnabled", c.linkOn ? "1" : "0");
        MakeRecord("Orders", "O1", {{"Customer", "A"}});
        if (c.isDraft)
            MakeInvoice(c.list, c.key,
                        {{"Customer", "A"}, {"OrderNumber", c.order}, {"IsDraft", c.isDraft}});
        else
            MakeInvoice(c.list, c.key, {{"Customer", "A"}, {"OrderNumber", c.order}});

        EXPECT_EQ(LInvoiceDeleteKeys(Profile(), {c.key}), c.queued);
        // No fields left means the record is gone. This holds in every case, also where nothing is
        // queued.
        EXPECT_EQ(Fields(c.list, c.key), tallion_test::FieldList{});
        EXPECT_EQ(Queued(), c.queued ? kReturned : std::vector<std::string>{});
        for (const std::string& file : tallion_test::ListFolder(SharedFolder() + "/SyncItems"))
            List("SyncItems").Delete(file.substr(0, file.size() - 4).c_str());
    }
}

// Keys go in order, one that names nothing is passed over, and each invoice's payments go
// to the customer's other invoices.
TEST_F(LInvoiceDeleteJobTest, DeletesEveryKeyLowersTheBalanceAndAppliesPaymentsAgain) {
    SetOption("Options", "ClientEnabled", "1");
    // The balance is the sum of the three invoices, 100, 200 and 300. Deleting the first and the
    // last leaves the 200 of invoice 1002.
    MakeCustomer("A", 600);
    // The slash and percent sign could not pass unchanged through every file name or escaped text,
    // so this key also checks that deletion finds such a record.
    MakeInvoice("Invoices", "請求/1%",
                {{"Customer", "A"}, {"Total", "100"}, {"AmountPaid", "100"}});
    MakeInvoice("Invoices", "1002", {{"Customer", "A"}, {"Total", "200"}, {"AmountPaid", "0"}});
    MakeInvoice("Invoices", "1003", {{"Customer", "A"}, {"Total", "300"}, {"AmountPaid", "0"}});
    MakeRecord("Payments", "P1",
               {{"Customer", "A"},
                {"Amount", "100"},
                {"IsRefund", "0"},
                {"InvoiceNumber", "請求/1%"},
                {"InvoiceAmounts", "\"100\""}});

    EXPECT_TRUE(LInvoiceDeleteKeys(Profile(), {"請求/1%", "gone", "1003"}));
    EXPECT_EQ(Fields("Invoices", "請求/1%"), tallion_test::FieldList{});
    EXPECT_EQ(Fields("Invoices", "1003"), tallion_test::FieldList{});
    EXPECT_EQ(Field("Customers", "A", "Balance"), "200");
    // The payment of 100 belonged to the first deleted invoice. It ends on 1002, the one invoice
    // that remains, whose paid amount rises from 0 to 100.
    EXPECT_EQ(Field("Payments", "P1", "InvoiceNumber"), "1002");
    EXPECT_EQ(Field("Payments", "P1", "InvoiceAmounts"), "\"100\"");
    EXPECT_EQ(Field("Invoices", "1002", "AmountPaid"), "100");
    // Both invoices gave their goods back.
    EXPECT_EQ(Queued(),
              (std::vector<std::string>{"X 3.000000", "X 3.000000", "Y 3.000000", "Y 3.000000"}));
}

} // namespace

// The bulk balance and oldest-due job over a small business: the sums, the due dates of
// open dated invoices, names matched byte for byte, and a stop that writes nothing.
#include "app/data/LCustomerBalanceJob.h"

#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::RecordingProcess;

class LCustomerBalanceJobTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        MakeRecord("Customers", "Acme", {{"OpeningBalance", "1000"}, {"Balance", "1"}});
        MakeRecord("Customers", "acme", {{"Balance", "1"}});
        MakeRecord("Customers", "Idle", {{"Balance", "99"}, {"OldestDue", "2020-01-01"}});
        MakeRecord("Customers", "Other", {{"Balance", "42"}});
        // Acme: an open invoice due 30 days after its date, one paid in full and an older
        // one of no amount; a payment, a refund.
        MakeInvoice("1", "Acme", "5000", "2024-03-01", "0", "2");
        MakeInvoice("2", "Acme", "3000", "2024-01-05", "3000", "2");
        MakeInvoice("3", "Acme", "0", "2023-12-01", "0", "2");
        MakeRecord("Payments", "P1", {{"Customer", "Acme"}, {"Amount", "4000"}});
        MakeRecord("Payments", "P2", {{"Customer", "Acme"}, {"Amount", "500"}, {"IsRefund", "1"}});
        // acme: another customer; due on its date with terms 1; a credit note.
        MakeInvoice("4", "acme", "700", "2024-02-10", "0", "1");
        MakeRecord("CreditNotes", "C1", {{"Customer", "acme"}, {"Total", "100"}});
        // An undated invoice counts but gives no due date.
        MakeInvoice("5", "Idle", "0", "", "0", "2");
        MakeInvoice("6", "Other", "900", "2024-01-01", "0", "2");
    }
    void MakeInvoice(const char* key, const char* customer, const char* total, const char* date,
                     const char* paid, const char* terms) {
        MakeRecord("Invoices", key,
                   {{"Customer", customer},
                    {"Total", total},
                    {"Date", date},
                    {"AmountPaid", paid},
                    {"PaymentTerms", terms},
                    {"PaymentTermsDays", "30"}});
    }
};

TEST_F(LCustomerBalanceJobTest, BalancesAndDueDatesOfTheNamedCustomers) {
    RecordingProcess process;
    EXPECT_EQ(
        LCustomerCalculateBalanceDueDate(process, Profile(), {"Acme", "acme", "Idle", "Gone"}),
        kLProcessDone);
    struct Expected {
        const char* customer;
        const char* balance;
        const char* oldestDue;
    };
    const Expected table[] = {
        {"Acme", "5500", "2024-03-31"}, // 1,000 + 5,000 + 3,000 - 4,000 + 500
        {"acme", "600", "2024-02-10"},  // names differ in case: another customer
        {"Idle", "0", ""},
        {"Other", "42", "(none)"}, // not named: untouched
    };
    for (const Expected& row : table) {
        EXPECT_EQ(Field("Customers", row.customer, "Balance"), row.balance) << row.customer;
        EXPECT_EQ(Field("Customers", row.customer, "OldestDue"), row.oldestDue) << row.customer;
    }
    EXPECT_FALSE(List("Customers").TestRecordExists("Gone")) << "a missing customer is not made";
    EXPECT_TRUE(process.ProgressIsOrdered());
    EXPECT_EQ(process.progress.back(), 1.0);
}

TEST_F(LCustomerBalanceJobTest, AStopWhileReadingWritesNothing) {
    for (int stopAt : {0, 5, 9}) {
        RecordingProcess process(stopAt);
        EXPECT_EQ(LCustomerCalculateBalanceDueDate(process, Profile(), {"Acme", "Idle"}),
                  kLProcessStopped)
            << stopAt;
        EXPECT_EQ(Field("Customers", "Acme", "Balance"), "1") << stopAt;
        EXPECT_EQ(Field("Customers", "Idle", "OldestDue"), "2020-01-01") << stopAt;
    }
}

} // namespace

#include "app/data/LSortedInvoiceList.h"

#include "app/data/LPaymentAllocation.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    std::string key;
    long long applied;
    long long refundApplied;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.key << ":" << row.applied << "/" << row.refundApplied;
}

class LSortedInvoiceListTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetCurrencyDigits(0);
        time_t now = 0;
        LDateTime::SetDateTime(now, "2024-12-01", "12:00:00");
        LClockSetFixedTime(now);
    }
    void TearDown() override {
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }
    // Due 30 days after the date.
    void MakeInvoice(const char* key, const char* date, long long total, long long paid,
                     const char* customer = "A", long long refunded = 0) {
        MakeRecord("Invoices", key,
                   {{"Customer", customer},
                    {"Date", date},
                    {"Total", std::to_string(total)},
                    {"AmountPaid", std::to_string(paid)},
                    {"AmountRefunded", std::to_string(refunded)}});
    }
    // Twelve fully paid invoices of 2023 (P01 to P12, one a month) and two unpaid ones due
    // on the same day.
    void MakeOldPaidAndTwoUnpaid() {
        for (int month = 1; month <= 12; ++month) {
            char key[8], date[16];
            snprintf(key, sizeof key, "P%02d", month);
            snprintf(date, sizeof date, "2023-%02d-05", month);
            MakeInvoice(key, date, 100, 100);
        }
        MakeInvoice("U9", "2024-11-01", 100, 0);
        MakeInvoice("U10", "2024-11-01", 100, 40);
    }
    static std::vector<std::string> Keys(LSortedInvoiceList& list) {
        std::vector<std::string> keys;
        for (LSortedInvoice* row = list.GetInvoices().GetFirst(); row; row = row->pNext)
            keys.push_back(row->szKey);
        return keys;
    }
    static std::vector<Row> Rows(LSortedInvoiceList& list) {
        std::vector<Row> rows;
        for (LSortedInvoice* row = list.GetInvoices().GetFirst(); row; row = row->pNext)
            rows.push_back({row->szKey, row->iApplied, row->iRefundApplied});
        return rows;
    }
    static std::vector<std::string> PriorityKeys(LSortedInvoiceList& list) {
        std::vector<std::string> keys;
        for (LPrioritySortedInvoice* element = list.GetPriorityList().GetList().GetFirst(); element;
             element = element->pNext)
            keys.push_back(element->pInvoice->szKey);
        return keys;
    }
};

TEST_F(LSortedInvoiceListTest, UnpaidFirstThenTheLatestPaidOnes) {
    MakeOldPaidAndTwoUnpaid();
    // Never offered: no total, another customer, a customer key of another case.
    MakeInvoice("Z", "2024-11-01", 0, 0);
    MakeInvoice("B1", "2024-11-01", 100, 0, "B");
    MakeInvoice("a1", "2024-11-01", 100, 0, "a");

    LSortedInvoiceList list(Profile());
    list.LoadInvoices("A");
    // Unpaid ones due the same day go by key, byte for byte; of the paid ones due long
    // ago only the eight latest are offered, latest first.
    std::vector<std::string> expected = {"U10", "U9",  "P12", "P11", "P10",
                                         "P09", "P08", "P07", "P06", "P05"};
    EXPECT_EQ(Keys(list), expected);
    EXPECT_EQ(PriorityKeys(list), expected);

    // Paid invoices that fell due within 180 days are all offered.
    for (int day = 1; day <= 10; ++day) {
        char key[8], date[16];
        snprintf(key, sizeof key, "R%02d", day);
        snprintf(date, sizeof date, "2024-10-%02d", day);
        MakeInvoice(key, date, 50, 50);
    }
    list.LoadInvoices("A");
    expected = {"U10", "U9", "R10", "R09", "R08", "R07", "R06", "R05", "R04", "R03", "R02", "R01"};
    EXPECT_EQ(Keys(list), expected);

    // Unpaid invoices: the earliest due first, none fully paid or without total.
    list.LoadUnpaidInvoices("A");
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"U10", "U9"}));
    // By key: any customer, paid or not, total or not; missing keys are left out.
    list.LoadInvoicesById("P01,GONE,Z,B1,P02");
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"B1", "Z", "P02", "P01"}));
    // A key named again is one row (each row pays what its invoice owed when loaded).
    list.LoadInvoicesById("U9,Z,U9,U9,Z");
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"U9", "Z"}));
}

TEST_F(LSortedInvoiceListTest, APaymentsOwnInvoicesComeFirstAndStay) {
    MakeOldPaidAndTwoUnpaid();
    MakeRecord("Payments", "PAY",
               {{"Customer", "A"},
                {"Amount", "150"},
                {"InvoiceNumber", "P01,U9"},
                {"InvoiceAmounts", "\"100\",\"50\""}});
    LPayment payment;
    ASSERT_TRUE(List("Payments").Open(payment, "PAY"));
    LSortedInvoiceList list(Profile());
    list.LoadInvoices(payment);
    std::vector<Row> rows = Rows(list);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], (Row{"U9", 50, 0}));
    EXPECT_EQ(rows[1], (Row{"P01", 100, 0}));
    EXPECT_EQ(rows[2], (Row{"U10", 0, 0}));
    EXPECT_EQ(rows[3].key, "P12");
    EXPECT_EQ(rows[10].key, "P05");
}

TEST_F(LSortedInvoiceListTest, SpreadingAndTheRowsEditedLast) {
    MakeInvoice("A1", "2024-10-01", 100, 0, "A", 10);
    MakeInvoice("A2", "2024-10-02", 100, 30);
    MakeInvoice("A3", "2024-10-03", 100, 0);
    LSortedInvoiceList list(Profile());
    list.LoadInvoices("A");
    // Each row takes up to what it still owes; a refund up to what was paid and not yet
    // refunded (A1 had 10 refunded of nothing paid: none).
    list.ApplyPayment(150, false);
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"A1", 100, 10}, {"A2", 50, 0}, {"A3", 0, 0}}));
    list.ApplyPayment(95, true);
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"A1", 100, 0}, {"A2", 50, 30}, {"A3", 0, 0}}));

    // Row A1 edited, then A2: a smaller total is taken first from A3, never edited, then
    // from A1 before A2.
    list.ApplyPayment(200, false);
    list.GetPriorityList().Initialise(list);
    list.GetPriorityList().SetAppliedAmount("A1", 80);
    list.GetPriorityList().SetAppliedAmount("A2", 60);
    EXPECT_EQ(PriorityKeys(list), (std::vector<std::string>{"A2", "A1", "A3"}));
    list.GetPriorityList().ApplyPayment(100, false);
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"A1", 40, 0}, {"A2", 60, 30}, {"A3", 0, 0}}));
    list.GetPriorityList().SetRefundedAppliedAmount("A1", 70);
    EXPECT_EQ(PriorityKeys(list), (std::vector<std::string>{"A1", "A2", "A3"}));
    list.GetPriorityList().ApplyPayment(50, true);
    EXPECT_EQ(Rows(list), (std::vector<Row>{{"A1", 40, 50}, {"A2", 0, 0}, {"A3", 0, 0}}));

    // Nothing to spread clears every row.
    for (long long amount : {0LL, -5LL}) {
        list.ApplyPayment(150, false);
        list.ApplyPayment(amount, false);
        EXPECT_EQ(Rows(list), (std::vector<Row>{{"A1", 0, 0}, {"A2", 0, 0}, {"A3", 0, 0}}));
        list.ApplyPayment(150, false);
        list.GetPriorityList().ApplyPayment(amount, true);
        EXPECT_EQ(Rows(list), (std::vector<Row>{{"A1", 0, 0}, {"A2", 0, 0}, {"A3", 0, 0}}));
    }
}

// A payment that already pays part of an invoice of the list applies only the rest to it,
// and the rest of its amount goes on to the next invoice.
TEST_F(LSortedInvoiceListTest, ApplyingAPaymentToSelectedInvoices) {
    MakeInvoice("I1", "2024-10-01", 100, 30);
    MakeInvoice("I2", "2024-10-02", 100, 0);
    MakeRecord("Payments", "P",
               {{"Customer", "A"},
                {"Amount", "150"},
                {"InvoiceNumber", "I1"},
                {"InvoiceAmounts", "\"30\""}});
    LPayment payment;
    ASSERT_TRUE(List("Payments").Open(payment, "P"));
    LSortedInvoiceList list(Profile());
    list.LoadInvoicesById("I2,I1");
    LPaymentApplySelectedInvoices(payment, Profile(), list);
    ASSERT_TRUE(payment.Flush());
    EXPECT_EQ(Field("Payments", "P", "InvoiceNumber"), "I1,I2");
    EXPECT_EQ(Field("Payments", "P", "InvoiceAmounts"), "\"100\",\"50\"");
    EXPECT_EQ(Field("Invoices", "I1", "AmountPaid"), "100");
    EXPECT_EQ(Field("Invoices", "I2", "AmountPaid"), "50");
    // Nothing left: nothing more happens.
    LPaymentApplySelectedInvoices(payment, Profile(), list);
    EXPECT_EQ(Field("Invoices", "I2", "AmountPaid"), "50");
}

// A row with a refund-applied amount takes the negated share, and the negated share is
// taken from what is left: what is left grows, and the credit note is applied beyond its
// total.
TEST_F(LSortedInvoiceListTest, ApplyingACreditNoteToARefundedRow) {
    MakeInvoice("R", "2024-10-01", 100, 50, "A", 40);
    MakeInvoice("U", "2024-10-02", 100, 0);
    MakeRecord(
        "CreditNotes", "N",
        {{"Customer", "A"}, {"Total", "100"}, {"InvoiceNumbers", ""}, {"InvoiceAmounts", ""}});
    LCreditNote creditNote;
    ASSERT_TRUE(List("CreditNotes").Open(creditNote, "N"));
    LSortedInvoiceList list(Profile());
    list.LoadInvoices("A");
    LCreditNoteApplySelectedInvoices(creditNote, Profile(), list);
    EXPECT_EQ(Field("CreditNotes", "N", "InvoiceNumbers"), "R,U");
    EXPECT_EQ(Field("CreditNotes", "N", "InvoiceAmounts"), "\"-40\",\"100\"");
    EXPECT_EQ(Field("Invoices", "R", "AmountRefunded"), "0");
    EXPECT_EQ(Field("Invoices", "U", "AmountPaid"), "100");
    EXPECT_EQ(creditNote.GetTotalAppliedAmount(Profile()), 140);
}

} // namespace

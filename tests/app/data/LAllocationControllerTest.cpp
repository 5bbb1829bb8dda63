#include "app/data/LAllocationController.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LAllocationControllerTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        time_t now = 0;
        LDateTime::SetDateTime(now, "2024-12-01", "12:00:00");
        LClockSetFixedTime(now);
        // Due 30 days after the date: I1 first, then I2, then I3.
        MakeInvoice("I1", "2024-09-01", 2000, 0);
        MakeInvoice("I2", "2024-10-01", 2000, 0);
        MakeInvoice("I3", "2024-11-01", 3000, 1000);
        MakeInvoice("P1", "2024-08-01", 500, 500);
    }
    void TearDown() override {
        LClockUseSystemTime();
        DocumentTest::TearDown();
    }
    void MakeInvoice(const char* key, const char* date, long long total, long long paid,
                     long long refunded = 0) {
        MakeRecord("Invoices", key,
                   {{"Customer", "A"},
                    {"Date", date},
                    {"Total", std::to_string(total)},
                    {"AmountPaid", std::to_string(paid)},
                    {"AmountRefunded", std::to_string(refunded)}});
    }
    // The applied amount of every row, in list order.
    static std::vector<long long> Applied(LAllocationController& controller) {
        std::vector<long long> applied;
        for (LSortedInvoice* row = controller.GetList().GetInvoices().GetFirst(); row;
             row = row->pNext)
            applied.push_back(controller.GetApplied(*row));
        return applied;
    }
    static std::vector<std::string> Keys(LAllocationController& controller) {
        std::vector<std::string> keys;
        for (LSortedInvoice* row = controller.GetList().GetInvoices().GetFirst(); row;
             row = row->pNext)
            keys.push_back(row->szKey);
        return keys;
    }
};

// Unpaid rows by due date, then the paid one; each row takes what it owes, in list order.
TEST_F(LAllocationControllerTest, SpreadsInListOrder) {
    struct Case {
        long long amount;
        std::vector<long long> applied;
        long long left;
    } cases[] = {{5000, {2000, 2000, 1000, 0}, 0},
                 {2500, {2000, 500, 0, 0}, 0},
                 {7000, {2000, 2000, 2000, 0}, 1000},
                 {0, {0, 0, 0, 0}, 0}};
    LAllocationController controller(Profile(), false);
    controller.LoadCustomer("A");
    ASSERT_EQ(Keys(controller), (std::vector<std::string>{"I1", "I2", "I3", "P1"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        controller.SetAmount(c.amount);
        controller.Spread();
        EXPECT_EQ(Applied(controller), c.applied);
        EXPECT_EQ(controller.GetAmountLeft(true, true), c.left);
    }
}

// After a cell edit the amount is served in priority order: the row edited keeps its value,
// the others fill from the front of the list, and a smaller amount is taken from the rows
// edited longest ago first.
TEST_F(LAllocationControllerTest, ServesInPriorityOrderAfterACellEdit) {
    LAllocationController controller(Profile(), false);
    controller.LoadCustomer("A");
    controller.SetAmount(5000);
    controller.Spread();
    ASSERT_EQ(controller.Edit("I2", "￥500", false), LAllocationEdit::kAccepted);
    EXPECT_EQ(Applied(controller), (std::vector<long long>{2000, 500, 1000, 0}));
    EXPECT_EQ(controller.GetAmountLeft(true, true), 1500);
    struct Case {
        long long amount;
        std::vector<long long> applied;
    } cases[] = {{1000, {500, 500, 0, 0}}, {400, {0, 400, 0, 0}}, {5000, {0, 400, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        controller.SetAmount(c.amount);
        controller.Serve();
        EXPECT_EQ(Applied(controller), c.applied);
    }
    // A fresh spread forgets the hand-set rows.
    controller.Spread();
    EXPECT_EQ(Applied(controller), (std::vector<long long>{2000, 2000, 1000, 0}));
}

TEST_F(LAllocationControllerTest, RefusesEditsInOrder) {
    struct Case {
        const char* key;
        const char* text;
        bool refusePaidRows;
        LAllocationEdit result;
    } cases[] = {
        {"P1", "1", true, LAllocationEdit::kRefusedPaidInvoice},
        {"P1", "0", true, LAllocationEdit::kAccepted},
        {"P1", "1", false, LAllocationEdit::kAccepted},
        {"I1", "-1", false, LAllocationEdit::kRefusedNegative},
        {"I1", "2001", false, LAllocationEdit::kRefusedAboveInvoice},
        {"I3", "2,500", false, LAllocationEdit::kAccepted},
        {"I3", "3001", false, LAllocationEdit::kRefusedAboveInvoice},
        {"I1", "1000", false, LAllocationEdit::kAccepted},
        {"I1", "５００", false, LAllocationEdit::kAccepted},
        {"I1", "12abc", false, LAllocationEdit::kRefusedNotAnAmount},
        {"I1", "  ", false, LAllocationEdit::kAccepted},
        {"GONE", "1", false, LAllocationEdit::kUnknownInvoice},
    };
    LAllocationController controller(Profile(), false);
    controller.LoadCustomer("A");
    controller.SetAmount(2500);
    controller.Spread();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        std::vector<long long> before = Applied(controller);
        EXPECT_EQ(controller.Edit(c.key, c.text, c.refusePaidRows), c.result);
        if (c.result != LAllocationEdit::kAccepted) {
            EXPECT_EQ(Applied(controller), before);
        }
    }
    // Above the amount shared out.
    EXPECT_EQ(controller.Edit("I3", 2501, false), LAllocationEdit::kRefusedAboveAmount);
    LAllocationEditMessage message =
        LAllocationEditGetMessage(LAllocationEdit::kRefusedAboveAmount);
    EXPECT_STREQ(message.text, "実勢の入金額より大きい金額で入金処理を行うことはできません。");
    EXPECT_STREQ(message.title, "入金金額が大きすぎます");
}

// A refund row may be given at most what was paid on it and not yet refunded.
TEST_F(LAllocationControllerTest, RefundRowsAreCappedByWhatWasPaid) {
    MakeInvoice("R1", "2024-07-01", 3000, 3000, 1000);
    LAllocationController controller(Profile(), true);
    controller.LoadCustomer("A");
    controller.KeepOnly("R1,I3");
    EXPECT_EQ(Keys(controller), (std::vector<std::string>{"I3", "R1"}));
    controller.SetAmount(5000);
    // Spread, as typed by hand: I3 was paid 1000 of its 3000, R1 has 2000 paid and not
    // refunded.
    controller.Spread();
    EXPECT_EQ(Applied(controller), (std::vector<long long>{1000, 2000}));
    EXPECT_EQ(controller.GetAmountLeft(false, true), 2000);
    EXPECT_EQ(controller.Edit("R1", 2001, false), LAllocationEdit::kRefusedAboveInvoice);
    EXPECT_EQ(controller.Edit("R1", 2000, false), LAllocationEdit::kAccepted);
    EXPECT_EQ(controller.Edit("I3", 1001, false), LAllocationEdit::kRefusedAboveInvoice);
    EXPECT_TRUE(controller.ClearsEveryInvoiceItCan());
}

// An amount that reaches what every invoice owes must clear every invoice.
TEST_F(LAllocationControllerTest, AnAmountThatCanClearEveryInvoiceMustClearEveryOne) {
    struct Case {
        long long amount;
        const char* edited; // set to 0 by hand, or none
        bool clears;
    } cases[] = {{6000, "", true},    {7000, "", true},   {6000, "I2", false},
                 {9000, "I1", false}, {5999, "I2", true}, {0, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + c.edited);
        LAllocationController controller(Profile(), false);
        controller.LoadCustomer("A");
        controller.SetAmount(c.amount);
        controller.Spread();
        if (c.edited[0]) {
            ASSERT_EQ(controller.Edit(c.edited, 0LL, false), LAllocationEdit::kAccepted);
        }
        EXPECT_EQ(controller.ClearsEveryInvoiceItCan(), c.clears);
    }
}

// Given invoices join the top, each applied in full; the sum is the amount.
TEST_F(LAllocationControllerTest, GivenInvoicesAreAppliedInFull) {
    MakeInvoice("OTHER", "2024-11-01", 800, 0);
    MakeRecord("Invoices", "B1", {{"Customer", "B"}, {"Date", "2024-11-01"}, {"Total", "700"}});
    LAllocationController controller(Profile(), false);
    controller.LoadCustomer("A");
    controller.ApplyInvoices("I3,B1,GONE");
    EXPECT_EQ(controller.GetAmount(), 2700);
    ASSERT_EQ(Keys(controller).front(), "B1");
    EXPECT_EQ(controller.GetList().Find("I3")->iApplied, 2000);
    EXPECT_EQ(controller.GetList().Find("B1")->iApplied, 700);
    EXPECT_EQ(controller.GetList().Find("I1")->iApplied, 0);
    // A lower amount takes from the lowest priority first: I3 was set before B1.
    controller.SetAmount(1000);
    controller.Serve();
    EXPECT_EQ(controller.GetList().Find("B1")->iApplied, 700);
    EXPECT_EQ(controller.GetList().Find("I3")->iApplied, 300);
}

// A changed amount keeps the rows' priorities: a lower one takes from the rows of lowest
// priority, a higher one fills the given invoice up to what it owes before the others take
// the rest in priority order, and what nobody owes is left over.
TEST_F(LAllocationControllerTest, AChangedAmountFillsTheGivenInvoiceFirst) {
    LAllocationController controller(Profile(), false);
    controller.LoadCustomer("A");
    controller.ApplyInvoices("I3");
    ASSERT_EQ(Keys(controller), (std::vector<std::string>{"I1", "I2", "I3", "P1"}));
    struct Case {
        long long amount;
        std::vector<long long> applied;
        long long left;
    } cases[] = {
        {500, {0, 0, 500, 0}, 0},
        {1500, {0, 0, 1500, 0}, 0},
        {4500, {2000, 500, 2000, 0}, 0},
        {1000, {0, 0, 1000, 0}, 0},
        {10000, {2000, 2000, 2000, 0}, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        controller.SetAmount(c.amount);
        controller.ServeAndTopUp();
        EXPECT_EQ(Applied(controller), c.applied);
        EXPECT_EQ(controller.GetAmountLeft(true, true), c.left);
    }
}

// An edited payment's own shares count as owed again when its amount is spread anew; a
// key beyond the shorter of its two lists, or an amount that does not parse, does not
// hide an invoice.
TEST_F(LAllocationControllerTest, AnEditedPaymentSpreadsItsOwnSharesAgain) {
    MakeInvoice("I1", "2024-09-01", 2000, 2000);
    MakeInvoice("I2", "2024-10-01", 2000, 500);
    MakeRecord("Payments", "PAY",
               {{"Customer", "A"},
                {"Amount", "2500"},
                {"InvoiceNumber", "I1,I2,I3,GONE"},
                {"InvoiceAmounts", "\"2000\",\"500\",\"x\""}});
    LPayment payment;
    ASSERT_TRUE(List("Payments").Open(payment, "PAY"));
    LAllocationController controller(Profile(), false);
    controller.LoadPayment(payment);
    EXPECT_EQ(Keys(controller), (std::vector<std::string>{"I2", "I1", "I3", "P1"}));
    EXPECT_EQ(Applied(controller), (std::vector<long long>{500, 2000, 0, 0}));
    controller.SetAmount(4500);
    controller.Spread();
    EXPECT_EQ(Applied(controller), (std::vector<long long>{2000, 2000, 500, 0}));
    EXPECT_TRUE(controller.ClearsEveryInvoiceItCan());
}

} // namespace

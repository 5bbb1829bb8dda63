// The payment taken for one invoice at once, without a window: a key another writer holds
// is passed over, nothing is written for an amount not above 0, a writer killed half-way
// leaves a payment that is whole once the business opens, and typed amounts are read in
// the business's own money format.
#include "app/data/LInvoicePayment.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LTypedAmount.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

class LInvoicePaymentTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetCurrencyDigits(0);
        MakeCustomer("A", 900);
        MakeRecord("Invoices", "I1", {{"Customer", "A"}, {"Date", "2026-01-05"}, {"Total", "900"}});
    }
    std::vector<std::string> Payments() {
        std::vector<std::string> keys;
        for (std::string name : tallion_test::ListFolder(SharedFolder() + "/Payments"))
            keys.push_back(name.substr(0, name.size() - 4));
        return keys;
    }
};

TEST_F(LInvoicePaymentTest, PassesOverAKeyAnotherWriterHolds) {
    SetOption("Receipt", "Number", "500");
    MakeRecord("Payments", "500", {{"Customer", "B"}, {"Amount", "7"}});
    LInvoice invoice;
    ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, "I1"));
    char key[kLFixedBufferSize];
    ASSERT_TRUE(LInvoiceRecordPayment(Profile(), invoice, 900, "現金", "", key));
    EXPECT_STREQ(key, "501");
    EXPECT_EQ(Field("Payments", "500", "Customer"), "B");
    EXPECT_EQ(Field("Payments", "500", "Amount"), "7");
    EXPECT_EQ(Field("Payments", "501", "Amount"), "900");
    EXPECT_EQ(Field("Customers", "A", "Balance"), "0");
}

TEST_F(LInvoicePaymentTest, WritesNothingForAnAmountNotAboveZero) {
    for (long long amount : {0LL, -900LL}) {
        LInvoice invoice;
        ASSERT_TRUE(LInvoiceOpen(Profile(), invoice, "I1"));
        char key[kLFixedBufferSize] = "stale";
        EXPECT_FALSE(LInvoiceRecordPayment(Profile(), invoice, amount, "現金", "", key));
        EXPECT_STREQ(key, "");
    }
    EXPECT_TRUE(Payments().empty());
    EXPECT_EQ(Field("Customers", "A", "Balance"), "900");
}

// Kills a writer that takes payments for invoices, pay-now and card charges of recurring
// runs, at random moments; opening the business then finishes what it left: a payment
// that exists is applied (or settles its invoice) and lowered the balance exactly once,
// and none is written twice. TALLION_KILL_ROUNDS sets the number of kills.
TEST_F(LInvoicePaymentTest, AKilledPaymentIsWholeOnceTheBusinessOpens) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    const int killCount = rounds ? atoi(rounds) : 12;
    std::mt19937 random(17);
    long long expected = 900;
    int left = 0;
    for (int round = 0; round < killCount; ++round) {
        const bool settles = round % 2 == 1;
        const std::string invoiceKey = "K" + std::to_string(round);
        const std::string tag = "T" + std::to_string(round);
        MakeRecord("Invoices", invoiceKey.c_str(),
                   {{"Customer", "A"}, {"Date", "2026-01-06"}, {"Total", "100"}});
        ASSERT_TRUE(tallion_test::KillWriterDuringItsWork(random, 20000, [&](int step) {
            if (step == 1) {
                LInvoice invoice;
                char key[kLFixedBufferSize];
                if (!LInvoiceOpen(Profile(), invoice, invoiceKey.c_str()) ||
                    !(settles ? LInvoiceRecordSettlingPayment(Profile(), invoice, tag.c_str(), key)
                              : LInvoiceRecordPayment(Profile(), invoice, 100, "現金", tag.c_str(),
                                                      key)))
                    _exit(1);
            }
            return step < 2;
        }));
        left += tallion_test::ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LProfile opened;
        ASSERT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty()) << round;
        int written = 0;
        for (const std::string& key : Payments())
            written +=
                Field("Payments", key.c_str(), settles ? "PaymentMethod" : "PayRefNumber") == tag;
        ASSERT_LE(written, 1) << "round " << round;
        if (written == 1) {
            expected -= 100;
            ASSERT_EQ(Field("Invoices", invoiceKey.c_str(), "AmountPaid"), "100") << round;
        } else {
            ASSERT_NE(Field("Invoices", invoiceKey.c_str(), "AmountPaid"), "100") << round;
        }
        ASSERT_EQ(Field("Customers", "A", "Balance"), std::to_string(expected)) << round;
    }
    printf("%d kills, %d left a payment to finish\n", killCount, left);
}

// Cents with "," as the decimal symbol and "." between thousands; full-width forms fold.
TEST_F(LInvoicePaymentTest, ReadsTypedAmountsInTheBusinessFormat) {
    SetOption("Options", "CurrencySymbol", "€");
    SetOption("Options", "CurrencyOrder", "0");
    SetOption("Options", "DecimalSymbol", ",");
    SetOption("Options", "ThousandsSymbol", ".");
    SetCurrencyDigits(2);
    struct Case {
        const char* typed;
        bool read;
        long long amount;
    } cases[] = {{"1.234,5", true, 123450}, {"€ 12", true, 1200}, {"１２，３４", true, 1234},
                 {"-3,10", true, -310},     {"12,3x", false, 0},  {"", false, 0},
                 {"   ", false, 0},         {"1e5", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        long long amount = -1;
        EXPECT_EQ(LQVReadTypedAmount(Profile(), c.typed, amount), c.read);
        EXPECT_EQ(amount, c.read ? c.amount : -1);
    }
    char shown[kLFixedBufferSize];
    LQVFormatTypedAmount(Profile(), 123450, shown);
    EXPECT_STREQ(shown, "€1.234,50");
}

} // namespace

// The payment taken for one invoice at once, without a window: a key another writer holds
// is passed over, nothing is written for an amount not above 0, and typed amounts are read
// in the business's own money format.
#include "app/data/LInvoicePayment.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LTypedAmount.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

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

// The payment dialog typed through with Tab as a typist goes through it: from the date down
// the payment's fields in the order they stand, then the invoices; the amount typed is
// the amount recorded and the reference lands in its own field.
#include "tests/app/desktop/kit/TabWalk.h"
#include "tests/app/desktop/payments/PaymentTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallion_test {
namespace {

TEST_F(PaymentTest, TabFollowsTheFieldsAsLaidOut) {
    PassFirstUse();
    const std::vector<TabWalkStop> stops = {
        // Tab goes through the date's three parts before it leaves the date.
        {kIdPaymentDate, ""},
        {kIdPaymentDate, ""},
        {kIdPaymentDate, ""},
        {kIdPaymentCustomer, ""},
        {kIdPaymentCustomerList, ""},
        {kIdPaymentEditCustomer, ""},
        {kIdPaymentAmount, "3,000"},
        {kIdPaymentMethod, ""},
        {kIdPaymentReference, "振込 0312"},
        {kIdPaymentInvoices, ""},
        {kIdPaymentShowPaid, ""},
    };
    char key[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunPayment(key, "A", "", false, [&](UserSteps& user) {
        TypeThroughWithTab(Kit(), user, stops);
        user.Press(kCmOk);
    }));
    const StoredRecord payment = Stored("Payments", key);
    EXPECT_EQ(payment.Get("Amount"), "3000");
    EXPECT_EQ(payment.Get("PayRefNumber"), "振込 0312");
    EXPECT_EQ(payment.Get("InvoiceNumber"), "I1,I2");
}

} // namespace
} // namespace tallion_test

// The payment dialog typed through with Tab as a typist goes through it, as a payment and as
// a refund: from the date down the payment's fields in the order they stand, then (for a
// payment) the invoices; the amount typed is the amount recorded and the reference lands
// in its own field.
#include "tests/app/desktop/kit/TabWalk.h"
#include "tests/app/desktop/payments/PaymentTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallion_test {
namespace {

TEST_F(PaymentTest, TabFollowsTheFieldsAsLaidOut) {
    PassFirstUse();
    // Tab goes through the date's three parts before it leaves the date.
    const std::vector<TabWalkStop> form = {
        {kIdPaymentDate, ""},
        {kIdPaymentDate, ""},
        {kIdPaymentDate, ""},
        {kIdPaymentCustomer, ""},
        {kIdPaymentCustomerList, ""},
        {kIdPaymentEditCustomer, ""},
        {kIdPaymentAmount, "3,000"},
        {kIdPaymentMethod, ""},
        {kIdPaymentReference, "振込 0312"},
    };
    const struct {
        const char* customer;
        bool refund;
        std::vector<TabWalkStop> after; // the stops after the reference
        const char* invoices;           // the invoices paid, as stored
    } cases[] = {
        {"A", false, {{kIdPaymentInvoices, ""}, {kIdPaymentShowPaid, ""}}, "I1,I2"},
        {"C", true, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refund ? "refund" : "payment");
        std::vector<TabWalkStop> stops = form;
        stops.insert(stops.end(), c.after.begin(), c.after.end());
        char key[kLFixedBufferSize] = {};
        EXPECT_TRUE(RunPayment(key, c.customer, "", c.refund, [&](UserSteps& user) {
            TypeThroughWithTab(Kit(), user, stops);
            user.Press(kCmOk);
        }));
        const StoredRecord payment = Stored("Payments", key);
        EXPECT_EQ(payment.Get("Amount"), "3000");
        EXPECT_EQ(payment.Get("IsRefund"), c.refund ? "1" : "0");
        EXPECT_EQ(payment.Get("PayRefNumber"), "振込 0312");
        if (!c.refund) {
            EXPECT_EQ(payment.Get("InvoiceNumber"), c.invoices);
        }
    }
}

} // namespace
} // namespace tallion_test

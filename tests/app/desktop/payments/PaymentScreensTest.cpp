// The payment dialog in payment mode, with a cell set by hand, and in refund mode, grabbed
// for review with their Japanese texts.
#include "tests/app/desktop/payments/PaymentTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tallion_test::PaymentTest;
using tallion_test::UserSteps;

TEST_F(PaymentTest, PaymentScreens) {
    PassFirstUse();
    MakeInvoice("P1", "A", "2025-12-01", 1200, 1200);
    char key[kLFixedBufferSize] = {};
    EXPECT_FALSE(RunPayment(key, "A", "", false, [&](UserSteps& user) {
        user.Type(kIdPaymentAmount, "5000");
        user.Focus(kIdPaymentMethod);
        user.EditCell(kIdPaymentInvoices, 2, 6, "3000");
        user.Type(kIdPaymentReference, "振込 0042");
        Grab(user, "payment");
        user.Press(kCmCancel);
    }));
    EXPECT_FALSE(RunPayment(key, "C", "", true, [&](UserSteps& user) {
        Grab(user, "refund");
        user.Press(kCmCancel);
    }));
}

} // namespace

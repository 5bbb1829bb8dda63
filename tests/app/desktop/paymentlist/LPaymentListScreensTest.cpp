// The payment and refund lists grabbed for review with their Japanese texts.
#include "tests/app/desktop/paymentlist/PaymentListTestSupport.h"

namespace tallion_test {
namespace {

TEST_F(LPaymentListTest, PaymentListScreens) {
    OpenList(false, [&](UserSteps& list) {
        list.SelectRows(kPaymentList, {0});
        Grab(list, "payment_list");
    });
    OpenList(true, [&](UserSteps& list) { Grab(list, "refund_list"); });
}

} // namespace
} // namespace tallion_test

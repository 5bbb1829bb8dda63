// The customer list in normal mode with its inactive customer shown (and its statement
// button reached by Tab), and in select mode, grabbed for review with its Japanese texts.
#include "tests/app/desktop/customerlist/CustomerListTestSupport.h"

#include <gtest/gtest.h>

namespace tallion_test {
namespace {

TEST_F(CustomerListTest, CustomerListScreens) {
    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.Tick(kLCustomerListIdShowInactive);
        list.SelectRows(kCustomerList, {RowOf(list, "ABC商事")});
        Grab(list, "customer_list");
        // The statement button reached by Tab, its menu a key away.
        if (list.TabToToolBarButton("明細書"))
            Grab(list, "customer_list_statement_focused");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenCustomerList(Kit().HostView(), Profile()); });

    Kit().When(kLCustomerListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kCustomerList, {0});
        Grab(list, "customer_list_select");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LSelectCustomer(Kit().HostView(), Profile()); });
}

} // namespace
} // namespace tallion_test

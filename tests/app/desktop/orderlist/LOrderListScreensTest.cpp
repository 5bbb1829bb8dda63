// The order and quote lists grabbed for review with their Japanese texts.
#include "tests/app/desktop/orderlist/OrderListTestSupport.h"

namespace tallion_test {
namespace {

TEST_F(LSalesListWindowTest, OrderAndQuoteListScreens) {
    OpenOrders([&](UserSteps& list) {
        list.Choose(kLListIdType, "全て");
        list.SelectRows(kList, {1, 2});
        Grab(list, "order_list");
    });
    SetOption("Quote", "QuoteConversionTracking", "1");
    OpenQuotes([&](UserSteps& list) {
        list.Type(kLListIdSearch, "部品");
        list.SelectRows(kList, {0});
        Grab(list, "quote_list");
    });
    Kit().When(kQuoteCaption, [&](UserSteps& list) {
        Grab(list, "quote_list_select");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LSelectQuotes(Kit().HostView(), Profile(), true); });
}

} // namespace
} // namespace tallion_test

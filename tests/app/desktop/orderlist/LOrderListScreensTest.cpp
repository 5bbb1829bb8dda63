// The order and quote lists grabbed for review with their Japanese texts; on a screen of
// 1024 pixels or more every cell shown whole (dates among them) at the size they open with.
#include "tests/app/desktop/kit/TextFit.h"
#include "tests/app/desktop/orderlist/OrderListTestSupport.h"

#include <QWidget>

namespace tallion_test {
namespace {

void ExpectWholeCells(UserSteps& list) {
    QWidget* top = list.Control(kList)->window();
    if (ScreenWidthOf(top) >= 1024)
        for (const std::string& cut : CutCellsIn(top))
            ADD_FAILURE() << list.Caption() << ": " << cut;
}

TEST_F(LSalesListWindowTest, OrderAndQuoteListScreens) {
    OpenOrders([&](UserSteps& list) {
        list.Choose(kLListIdType, "全て");
        list.SelectRows(kList, {1, 2});
        Grab(list, "order_list");
        ExpectWholeCells(list);
    });
    SetOption("Quote", "QuoteConversionTracking", "1");
    OpenQuotes([&](UserSteps& list) {
        list.Type(kLListIdSearch, "部品");
        list.SelectRows(kList, {0});
        Grab(list, "quote_list");
        ExpectWholeCells(list);
    });
    Kit().When(kQuoteCaption, [&](UserSteps& list) {
        Grab(list, "quote_list_select");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LSelectQuotes(Kit().HostView(), Profile(), true); });
}

} // namespace
} // namespace tallion_test

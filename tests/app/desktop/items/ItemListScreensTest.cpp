// The item list in normal and in select mode, grabbed for review with its Japanese texts.
#include "tests/app/desktop/items/ItemListTestSupport.h"

#include <gtest/gtest.h>

namespace tallion_test {
namespace {

TEST_F(ItemListTest, ItemListScreens) {
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kItemList, {1, 2});
        Grab(list, "item_list");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });

    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.Type(kLItemListIdSearch, "WID");
        list.SelectRows(kItemList, {0});
        Grab(list, "item_list_select");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LSelectItem(Kit().HostView(), Profile()); });
}

} // namespace
} // namespace tallion_test

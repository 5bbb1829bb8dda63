// The item sheet typed through with Tab as a typist goes through it: each tab's fields in
// the order they stand, every text landing in its own field, the stock box ticked with
// the space bar before the levels it opens.
#include "tests/app/desktop/items/ItemSheetTestSupport.h"
#include "tests/app/desktop/kit/TabWalk.h"

#include <gtest/gtest.h>

#include <vector>

namespace tallion_test {
namespace {

TEST_F(ItemSheetTest, TabFollowsTheFieldsAsLaidOut) {
    const struct {
        int tab;
        std::vector<TabWalkStop> stops;
    } walks[] = {
        {kItemTab,
         {{kIdItemCode, "WID-01"},
          {kIdItemDescription, "ウィジェット 大 (青)"},
          {kIdItemPrice, "1,500"},
          {kIdItemTax, ""}}},
        {kInventoryTab,
         {{kIdInventoryManage, " "},
          {kIdInventoryQuantity, "12"},
          {kIdInventoryIdeal, "20"},
          {kIdInventoryWarn, "5"}}},
    };
    char code[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunSheet(code, [&](UserSteps& sheet) {
        for (const auto& walk : walks) {
            UserSteps page = Tab(sheet, walk.tab);
            TypeThroughWithTab(Kit(), page, walk.stops);
        }
        sheet.Press(kCmOk);
    }));
    EXPECT_STREQ(code, "WID-01");
    EXPECT_EQ(Field(code, "Description"), "ウィジェット 大 (青)");
    EXPECT_EQ(Field(code, "Value"), "1500");
    EXPECT_EQ(Field(code, "ManageInventory"), "1");
    EXPECT_EQ(Field(code, "Quantity"), "12.000000");
    EXPECT_EQ(Field(code, "IdealQuantity"), "20.000000");
    EXPECT_EQ(Field(code, "WarnQuantity"), "5.000000");
}

} // namespace
} // namespace tallion_test

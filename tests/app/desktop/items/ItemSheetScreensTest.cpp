// Both tabs of the item sheet on an existing item, and a new item's placeholders, grabbed
// for review with their Japanese texts.
#include "tests/app/desktop/items/ItemSheetTestSupport.h"

#include <gtest/gtest.h>

namespace tallion_test {
namespace {

TEST_F(ItemSheetTest, ItemSheetScreens) {
    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減税率", 8)}, 1);
    MakeRecord("Items", "RINGO-L",
               {{"Description", "青森産りんご（大玉）\n化粧箱入り"},
                {"Value", "3980"},
                {"TaxRate", "3"},
                {"Quantity", "1250.000000"},
                {"IdealQuantity", "2000.000000"},
                {"WarnQuantity", "300.000000"},
                {"ManageInventory", "1"}});
    char code[kLFixedBufferSize] = "RINGO-L";
    EXPECT_FALSE(RunSheet(code, [&](UserSteps& sheet) {
        Tab(sheet, kItemTab);
        Grab(sheet, "item_sheet_item");
        Tab(sheet, kInventoryTab);
        Grab(sheet, "item_sheet_inventory");
        sheet.Press(kCmCancel);
    }));
    char fresh[kLFixedBufferSize] = {};
    EXPECT_FALSE(RunSheet(fresh, [&](UserSteps& sheet) {
        Grab(sheet, "item_sheet_new");
        sheet.Press(kCmCancel);
    }));
}

} // namespace
} // namespace tallion_test

// The item sheet driven as a user drives it: the item tab's checks and what it stores,
// labels, taxes and the price shown back, renames, the inventory tab's levels, and the
// line dialog's edit-item button that opens the sheet.
#include "app/data/LItemSheetRules.h"
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "tests/app/desktop/items/ItemSheetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tallion_test {
namespace {

// The item tab's checks on a new item: a refusal keeps the sheet open with a bubble at
// the field, an accepted entry is stored with the price's own decimals.
TEST_F(ItemSheetTest, NewItemChecks) {
    SetCurrencyDigits(2);
    std::string kanji34;
    for (int i = 0; i < 34; ++i)
        kanji34 += "品";
    const std::string code100(100, 'C');
    struct Case {
        std::string code;
        const char* description;
        const char* price;
        int bubble;
        const char* message;
        const char* value = "";
        const char* valueDigits = "";
    } cases[] = {
        {code100, "百バイト", "1", -1, "", "100", "2"},
        {kanji34, "三十四文字", "1", kIdItemCode, kLItemCodeTooLong},
        {"", "コードなし", "1", kIdItemCode, kLItemCodeMissing},
        {"WID2", "ウィジェット", "12.3456", -1, "", "123456", "4"},
        {"WID3", "全角", "１２．５", -1, "", "1250", "2"},
        {"WID4", "   ", "1", kIdItemDescription, kLItemDescriptionMissing},
        {"WID5", "文字入り", "12abc", kIdItemPrice, kLItemPriceInvalid},
        {"WID6", "空の価格", "", kIdItemPrice, kLItemPriceInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + " / " + c.price);
        char code[kLFixedBufferSize] = {};
        const bool saved = RunSheet(code, [&](UserSteps& sheet) {
            UserSteps item = Tab(sheet, kItemTab);
            item.Type(kIdItemCode, c.code);
            item.Type(kIdItemDescription, c.description);
            item.Type(kIdItemPrice, c.price);
            sheet.Press(kCmOk);
            if (c.bubble < 0)
                return;
            ASSERT_TRUE(sheet.IsOpen());
            EXPECT_EQ(item.BubbleId(), c.bubble);
            EXPECT_EQ(item.BubbleText(), c.message);
            EXPECT_EQ(item.BubbleKind(), 2);
            sheet.Press(kCmCancel);
        });
        EXPECT_EQ(saved, c.bubble < 0);
        if (c.bubble >= 0) {
            EXPECT_STREQ(code, "");
            if (!c.code.empty()) {
                EXPECT_FALSE(Stored("Items", c.code).Exists());
            }
            continue;
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Field(code, "Description"), c.description);
        EXPECT_EQ(Field(code, "Value"), c.value);
        EXPECT_EQ(Field(code, "ValueDigits"), c.valueDigits);
        EXPECT_EQ(Field(code, "TaxRate"), "0");
        EXPECT_EQ(Field(code, "Quantity"), "(none)");
    }
}

// Labels come from the invoice's column titles; the tax pull-down holds only "無し",
// disabled, without taxes, else the default, none and the taxes; the price is shown back
// with its own decimals when the focus leaves it.
TEST_F(ItemSheetTest, LabelsTaxesAndThePriceShownBack) {
    SetOption("Invoice", "ItemcodeColumnTitle", "商品番号");
    SetOption("Tax", "TaxSystem", "0");
    char code[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunSheet(code, [&](UserSteps& sheet) {
        EXPECT_EQ(sheet.Caption(), "品目");
        UserSteps item = Tab(sheet, kItemTab);
        EXPECT_EQ(item.Text(kIdItemCodeLabel), "商品番号：");
        EXPECT_EQ(item.Text(kIdItemDescriptionLabel), "品名：");
        EXPECT_EQ(item.Text(kIdItemPriceLabel), "単価：");
        EXPECT_EQ(item.Text(kIdItemTaxLabel), "税金：");
        EXPECT_EQ(item.Entries(kIdItemTax), std::vector<std::string>{"無し"});
        EXPECT_FALSE(item.Enabled(kIdItemTax));
        EXPECT_FALSE(item.Enabled(kIdItemTaxLabel));
        item.Type(kIdItemPrice, "1234.5");
        item.Focus(kIdItemCode);
        EXPECT_EQ(item.Text(kIdItemPrice), "￥1,234.5 ");
        item.Type(kIdItemPrice, "12abc");
        item.Focus(kIdItemCode);
        EXPECT_EQ(item.Text(kIdItemPrice), "12abc");
        Enter(sheet, "NOTAX", "税なし", "500");
    }));
    EXPECT_EQ(Field("NOTAX", "TaxRate"), "0");

    SetTaxes({LTaxRate("消費税", 10), LTaxRate("軽減税率", 8)}, 1);
    MakeRecord("Items", "RINGO",
               {{"Description", "りんご\n青森産"},
                {"Value", "123456"},
                {"ValueDigits", "4"},
                {"TaxRate", "3"}});
    char ringo[kLFixedBufferSize] = "RINGO";
    EXPECT_TRUE(RunSheet(ringo, [&](UserSteps& sheet) {
        UserSteps item = Tab(sheet, kItemTab);
        EXPECT_EQ(item.Text(kIdItemCode), "RINGO");
        EXPECT_EQ(item.Text(kIdItemDescription), "りんご\n青森産");
        EXPECT_EQ(item.Text(kIdItemPrice), "￥12.3456 ");
        EXPECT_EQ(item.Entries(kIdItemTax),
                  (std::vector<std::string>{"デフォルト", "無し", "消費税", "軽減税率"}));
        EXPECT_EQ(item.Text(kIdItemTax), "軽減税率");
        item.Choose(kIdItemTax, "無し");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field("RINGO", "TaxRate"), "1");
    EXPECT_EQ(Field("RINGO", "Value"), "123456");
    EXPECT_EQ(Field("RINGO", "ValueDigits"), "4");
}

// A changed code moves the record and comes back in the buffer; a code that another
// record holds exactly is refused, even when it differs from the item's own only in
// letter case.
TEST_F(ItemSheetTest, RenameMovesTheItem) {
    MakeRecord("Items", "wid2",
               {{"Description", "ウィジェット"}, {"Value", "500"}, {"Quantity", "4.000000"}});
    char code[kLFixedBufferSize] = "wid2";
    EXPECT_TRUE(RunSheet(code, [&](UserSteps& sheet) {
        UserSteps item = Tab(sheet, kItemTab);
        item.Type(kIdItemCode, "WID2");
        sheet.Press(kCmOk);
    }));
    EXPECT_STREQ(code, "WID2");
    EXPECT_FALSE(Stored("Items", "wid2").Exists());
    EXPECT_EQ(Field("WID2", "Description"), "ウィジェット");
    EXPECT_EQ(Field("WID2", "Quantity"), "4.000000");

    MakeRecord("Items", "wid2", {{"Description", "別の品目"}});
    EXPECT_FALSE(RunSheet(code, [&](UserSteps& sheet) {
        UserSteps item = Tab(sheet, kItemTab);
        item.Type(kIdItemCode, "wid2");
        item.Type(kIdItemDescription, "変更");
        sheet.Press(kCmOk);
        ASSERT_TRUE(sheet.IsOpen());
        EXPECT_EQ(item.BubbleId(), kIdItemCode);
        EXPECT_EQ(item.BubbleText(), kLItemCodeTaken);
        sheet.Press(kCmCancel);
    }));
    EXPECT_STREQ(code, "WID2");
    EXPECT_EQ(Field("WID2", "Description"), "ウィジェット");
    EXPECT_EQ(Field("wid2", "Description"), "別の品目");
}

// The inventory tab shows managed levels grouped, enables them with the box, removes an
// emptied level and refuses a reorder point above an empty ideal quantity; left unopened
// it leaves the levels alone.
TEST_F(ItemSheetTest, InventoryTabLevels) {
    MakeRecord("Items", "WID2",
               {{"Description", "ウィジェット"},
                {"Value", "500"},
                {"Quantity", "1500.000000"},
                {"IdealQuantity", "20.000000"},
                {"WarnQuantity", "5.000000"},
                {"ManageInventory", "1"}});
    char code[kLFixedBufferSize] = "WID2";
    EXPECT_TRUE(RunSheet(code, [&](UserSteps& sheet) {
        Tab(sheet, kItemTab).Type(kIdItemDescription, "ウィジェット改");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field("WID2", "Description"), "ウィジェット改");
    EXPECT_EQ(Field("WID2", "Quantity"), "1500.000000");

    EXPECT_TRUE(RunSheet(code, [&](UserSteps& sheet) {
        UserSteps stock = Tab(sheet, kInventoryTab);
        EXPECT_TRUE(stock.Checked(kIdInventoryManage));
        EXPECT_EQ(stock.Text(kIdInventoryQuantity), "1,500");
        EXPECT_EQ(stock.Text(kIdInventoryIdeal), "20");
        EXPECT_EQ(stock.Text(kIdInventoryWarn), "5");
        EXPECT_EQ(stock.Text(kIdInventoryWarnLabel), "発注点在庫数：");
        stock.Tick(kIdInventoryManage, false);
        for (int id = kIdInventoryQuantity; id <= kIdInventoryWarnLabel; ++id)
            EXPECT_FALSE(stock.Enabled(id)) << id;
        stock.Tick(kIdInventoryManage, true);
        EXPECT_TRUE(stock.Enabled(kIdInventoryQuantity));
        stock.Type(kIdInventoryQuantity, "");
        stock.Type(kIdInventoryIdeal, "");
        sheet.Press(kCmOk);
        ASSERT_TRUE(sheet.IsOpen());
        EXPECT_EQ(stock.BubbleId(), kIdInventoryWarn);
        EXPECT_EQ(stock.BubbleText(), kLItemReorderAboveIdeal);
        stock.Type(kIdInventoryIdeal, "-3");
        sheet.Press(kCmOk);
        EXPECT_EQ(stock.BubbleId(), kIdInventoryIdeal);
        EXPECT_EQ(stock.BubbleText(), kLItemStockNotPositive);
        stock.Type(kIdInventoryIdeal, "1,200");
        sheet.Press(kCmOk);
    }));
    EXPECT_EQ(Field("WID2", "Quantity"), "(none)");
    EXPECT_EQ(Field("WID2", "IdealQuantity"), "1200.000000");
    EXPECT_EQ(Field("WID2", "WarnQuantity"), "5.000000");
    EXPECT_EQ(Field("WID2", "ManageInventory"), "1");

    // A new item with stock: the item tab saves it first, under its code.
    char fresh[kLFixedBufferSize] = {};
    EXPECT_TRUE(RunSheet(fresh, [&](UserSteps& sheet) {
        UserSteps stock = Tab(sheet, kInventoryTab);
        EXPECT_FALSE(stock.Checked(kIdInventoryManage));
        EXPECT_FALSE(stock.Enabled(kIdInventoryQuantity));
        EXPECT_EQ(stock.Text(kIdInventoryQuantity), "");
        stock.Tick(kIdInventoryManage);
        stock.Type(kIdInventoryQuantity, "12.5");
        Enter(sheet, "GAD1", "ガジェット", "980");
    }));
    EXPECT_STREQ(fresh, "GAD1");
    EXPECT_EQ(Field("GAD1", "Quantity"), "12.500000");
    EXPECT_EQ(Field("GAD1", "IdealQuantity"), "(none)");
    EXPECT_EQ(Field("GAD1", "ManageInventory"), "1");
}

// The line dialog's edit-item button opens the sheet on the line's code; a rename there
// comes back into the line.
TEST_F(ItemSheetTest, LineDialogOpensTheSheet) {
    MakeRecord("Items", "A-1", {{"Description", "旧品名"}, {"Value", "100"}});
    LEditInvoiceItemDlg dialog(Profile(), false);
    dialog.addedLine = false;
    std::strcpy(dialog.itemCode, "A-1");
    dialog.description = "旧品名";
    Kit().When(kItemSheetCaption, [&](UserSteps& sheet) {
        UserSteps item = Tab(sheet, kItemTab);
        EXPECT_EQ(item.Text(kIdItemCode), "A-1");
        item.Type(kIdItemCode, "A-2");
        item.Type(kIdItemDescription, "新品名");
        sheet.Press(kCmOk);
    });
    Kit().When("品目を編集", [&](UserSteps& user) {
        user.Press(kIdItemDlgEditItem);
        EXPECT_EQ(user.Text(kIdItemDlgCode), "A-2");
        EXPECT_EQ(user.Text(kIdItemDlgDescription), "新品名");
        EXPECT_EQ(user.Entries(kIdItemDlgCode), std::vector<std::string>{"A-2"});
        user.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_FALSE(Stored("Items", "A-1").Exists());
}

} // namespace
} // namespace tallion_test

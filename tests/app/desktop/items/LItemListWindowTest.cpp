// The item list driven as a user drives it: the search field and "クリア", the tax cell,
// deleting with a recurring invoice in the way, choosing in select mode, the last-used
// sort, the context menu, new and edit through the item sheet, and the line dialog's
// item list button.
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "tests/app/desktop/items/ItemListTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tallion_test {
namespace {

// Rows sorted by code as the list opens; the search narrows by code or description
// with letter case counting; "クリア" empties the field and shows every item again.
TEST_F(ItemListTest, SearchAndClear) {
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"BOLT", "NUT", "WID-1", "wid-4"}));
        EXPECT_EQ(list.Cell(kItemList, 2, kLItemListColTax), "消費税");
        EXPECT_EQ(list.Cell(kItemList, 2, kLItemListColPrice), "￥3,980 ");
        EXPECT_EQ(list.Cell(kItemList, 2, kLItemListColQuantity), "1,250");
        list.Type(kLItemListIdSearch, "W");
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"BOLT", "WID-1"}));
        list.TypeMore(kLItemListIdSearch, "ID");
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"BOLT", "WID-1"}));
        list.Type(kLItemListIdSearch, "小");
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"wid-4"}));
        list.Press(kLItemListIdClear);
        EXPECT_EQ(list.Text(kLItemListIdSearch), "");
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"BOLT", "NUT", "WID-1", "wid-4"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
}

// "無し" stores TaxRate 1 and the cell shows the no-tax name; "デフォルト" stores 0; the
// item's row stays selected. Without taxes "デフォルト" is still offered.
TEST_F(ItemListTest, TaxCellStoresTheChosenTax) {
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        const int row = RowOf(list, "WID-1");
        list.ChooseCell(kItemList, row, kLItemListColTax, "無し");
        EXPECT_EQ(Field("WID-1", "TaxRate"), "1");
        EXPECT_EQ(list.Cell(kItemList, row, kLItemListColTax), "無し");
        EXPECT_EQ(list.Cell(kItemList, list.Window().LVGetFirstSel(kItemList), 0), "WID-1");
        list.ChooseCell(kItemList, RowOf(list, "NUT"), kLItemListColTax, "軽減税率");
        EXPECT_EQ(Field("NUT", "TaxRate"), "3");
        list.ChooseCell(kItemList, row, kLItemListColTax, "デフォルト");
        EXPECT_EQ(Field("WID-1", "TaxRate"), "0");
        EXPECT_EQ(list.Cell(kItemList, row, kLItemListColTax), "デフォルト");
        EXPECT_EQ(Field("WID-1", "Value"), "3980");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });

    SetTaxes({}, 0);
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.ChooseCell(kItemList, RowOf(list, "NUT"), kLItemListColTax, "デフォルト");
        EXPECT_EQ(Field("NUT", "TaxRate"), "0");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
}

// Three selected items, the second used by a recurring invoice: the first is deleted,
// the second refused with its message, the third left; the list shows the first gone.
TEST_F(ItemListTest, DeleteStopsAtAnItemOfARecurringInvoice) {
    MakeRecurringInvoice("RCR1", {"NUT"});
    Kit().Answer("選択した品目を削除します。よろしいですか？", "削除");
    Kit().Answer("定期請求に使われている可能性があるため、品目「NUT」を削除することができません。",
                 "OK");
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kItemList, {0, 1, 2});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"NUT", "WID-1", "wid-4"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
    EXPECT_EQ(StoredItems(), (std::vector<std::string>{"NUT", "WID-1", "wid-4"}));
    const AskedQuestion& refused = Kit().Questions().back();
    EXPECT_EQ(refused.caption, "品目を削除");
    EXPECT_EQ(refused.choices, std::vector<std::string>{"OK"});
}

// An item of a recurring order template is refused the same way, with the order named.
TEST_F(ItemListTest, DeleteRefusedForAnItemOfARecurringOrder) {
    MakeRecurringInvoice("RCR1", {"NUT"}, "OrdersRecurring");
    Kit().Answer("選択した品目を削除します。よろしいですか？", "削除");
    Kit().Answer("定期注文に使われている可能性があるため、品目「NUT」を削除することができません。",
                 "OK");
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kItemList, {RowOf(list, "NUT")});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
    EXPECT_TRUE(Stored("Items", "NUT").Exists());
    const AskedQuestion& refused = Kit().Questions().back();
    EXPECT_EQ(refused.text,
              "定期注文に使われている可能性があるため、品目「NUT」を削除することができません。");
    EXPECT_EQ(refused.caption, "品目を削除");
}

// Return chooses the selected item in select mode and does nothing in normal mode;
// Escape closes the selector with nothing chosen.
TEST_F(ItemListTest, ReturnChoosesOnlyInSelectMode) {
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        EXPECT_TRUE(ToolBar(list).isItemVisible(kLListCmChoose));
        EXPECT_FALSE(ToolBar(list).isItemEnabled(kLListCmChoose));
        list.SelectRows(kItemList, {RowOf(list, "NUT")});
        EXPECT_TRUE(ToolBar(list).isItemEnabled(kLListCmChoose));
        list.Key(Qt::Key_Return);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectItem(Kit().HostView(), Profile()); }), "NUT");

    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kItemList, {0});
        list.Key(Qt::Key_Escape);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectItem(Kit().HostView(), Profile()); }), "");

    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        EXPECT_FALSE(ToolBar(list).isItemVisible(kLListCmChoose));
        EXPECT_FALSE(ToolBar(list).isItemEnabled(kLListCmEdit));
        EXPECT_TRUE(ToolBar(list).isItemEnabled(kLItemListCmReport));
        list.SelectRows(kItemList, {0, 1});
        EXPECT_TRUE(ToolBar(list).isItemEnabled(kLListCmDelete));
        EXPECT_FALSE(ToolBar(list).isItemEnabled(kLListCmEdit));
        list.SelectRows(kItemList, {0});
        EXPECT_TRUE(ToolBar(list).isItemEnabled(kLListCmEdit));
        list.Key(Qt::Key_Return);
        EXPECT_TRUE(list.IsOpen());
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
    EXPECT_TRUE(Kit().Questions().empty());
}

// The last-used column compares its dates as amounts whose hyphens make them negative:
// ascending puts the latest first, after the item never used.
TEST_F(ItemListTest, LastUsedAscendingListsTheLatestFirst) {
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        auto* window = dynamic_cast<LItemListWindow*>(&list.Window());
        ASSERT_NE(window, nullptr);
        window->LVSorterSort(kLItemListColLastUsed, true);
        Kit().RunUntilIdle();
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"NUT", "BOLT", "WID-1", "wid-4"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
}

// The context menu by mode: in select mode its first item chooses; in normal mode it
// offers the item commands, find and the imports.
TEST_F(ItemListTest, ContextMenuByMode) {
    Kit().Answer("この品目を選択\tReturn", "この品目を選択\tReturn");
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kItemList, {RowOf(list, "BOLT")});
        list.Window().SendCommand(kLListCmRightClick);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectItem(Kit().HostView(), Profile()); }), "BOLT");

    Kit().Answer("CSVから品目をインポート", "CSVから品目をインポート");
    Kit().When("CSVインポートウィザード", [](UserSteps& wizard) { wizard.Key(Qt::Key_Escape); });
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        list.Window().SendCommand(kLListCmRightClick);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
    const AskedQuestion& menu = Kit().Questions().back();
    EXPECT_EQ(menu.choices,
              (std::vector<std::string>{"新規品目を追加\tCtrl+N", "この品目を削除\tCtrl+Backspace",
                                        "この品目を編集\tAlt+Return", "", "品目を検索\tCtrl+F",
                                        "次の品目を検索\tCtrl+G", "", "CSVから品目をインポート",
                                        "他の会社から品目をインポート"}));
}

// New and edit run the item sheet and select the item's row under its new code; the
// report asks for its sort column.
TEST_F(ItemListTest, NewAndEditSelectTheItem) {
    Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
        Kit().When(kItemSheetCaption, [&](UserSteps& sheet) { Enter(sheet, "AXE", "斧", "900"); });
        list.Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"AXE", "BOLT", "NUT", "WID-1", "wid-4"}));
        EXPECT_EQ(list.Window().LVGetFirstSel(kItemList), 0);

        list.SelectRows(kItemList, {RowOf(list, "NUT")});
        Kit().When(kItemSheetCaption,
                   [&](UserSteps& sheet) { Enter(sheet, "ZNUT", "ナット", "30"); });
        list.Key(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(Codes(list), (std::vector<std::string>{"AXE", "BOLT", "WID-1", "wid-4", "ZNUT"}));
        EXPECT_EQ(list.Window().LVGetFirstSel(kItemList), 4);
        bool prompted = false;
        Kit().When("並べ替えの基準値を選択", [&](UserSteps& prompt) {
            prompted = true;
            prompt.Key(Qt::Key_Escape);
        });
        ClickToolBar(list, "報告書");
        EXPECT_TRUE(prompted);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenItemList(Kit().HostView(), Profile()); });
    EXPECT_EQ(Field("AXE", "Value"), "900");
}

// The line dialog's item list button opens the list as a selector; the chosen item
// fills the line.
TEST_F(ItemListTest, LineDialogTakesTheChosenItem) {
    LEditInvoiceItemDlg dialog(Profile(), false);
    dialog.addedLine = true;
    Kit().When("品目を追加", [&](UserSteps& line) {
        Kit().When(kLItemListCaptionText, [&](UserSteps& list) {
            list.SelectRows(kItemList, {RowOf(list, "WID-1")});
            list.Key(Qt::Key_Return);
        });
        line.Press(kIdItemDlgSelectItem);
        EXPECT_EQ(line.Text(kIdItemDlgCode), "WID-1");
        EXPECT_EQ(line.Text(kIdItemDlgDescription), "ウィジェット大");
        EXPECT_EQ(line.Text(kIdItemDlgTax), "消費税");
        EXPECT_EQ(line.Text(kIdItemDlgPrice), "￥3,980");
        line.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_STREQ(dialog.itemCode, "WID-1");
}

} // namespace
} // namespace tallion_test

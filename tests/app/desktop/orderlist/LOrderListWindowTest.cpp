// The order and quote lists driven as a user drives them: rows and status lines under the
// filters, the customer filter found again on reopening, the search narrowing at every
// keystroke, the selectors, deleting, and combined conversions up to the customer choice.
#include "app/desktop/MainDialogTables.h"
#include "tests/app/desktop/orderlist/OrderListTestSupport.h"

#include <algorithm>

namespace tallion_test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(LSalesListWindowTest, OrderRowsFollowTypeAndCustomer) {
    OpenOrders([&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (Strings{"2003", "2001", "2002"}))
            << "recorded orders by date; no customer chosen yet";
        EXPECT_EQ(list.Entries(kLListIdSearch), (Strings{"全て", "ACME Corp", "山田商店"}));
        EXPECT_EQ(list.Text(kLListIdTypeLabel), "表示する注文書：");
        list.Choose(kLListIdType, "全て");
        EXPECT_EQ(Status(list), "全4通　　合計金額：￥18,500");
        EXPECT_EQ(list.Cell(kList, 0, kLOrderListColStatus), "請求済み");
        list.Choose(kLListIdSearch, "山田商店");
        EXPECT_EQ(Keys(list), (Strings{"2003", "2002"}));
        list.SelectRows(kList, {0, 1});
        EXPECT_EQ(Status(list), "2通の注文書を選択しました　　合計：￥5,700");
    });
    OpenOrders([&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdSearch), "山田商店");
        EXPECT_EQ(Keys(list), (Strings{"2003", "2002"}));
        list.Choose(kLListIdSearch, "全て");
    });
    EXPECT_EQ(Stored("Misc", "Options").Get("OrderListFilterCustomer"), "全て");
    OpenOrders([&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdSearch), "全て");
        EXPECT_EQ(Keys(list), (Strings{"2003", "2001", "2002", "DFT1"}));
    });
}

// The invoice editor's selector: recorded orders not yet invoiced whatever type was stored,
// the pull-down locked; the chosen keys come back, Escape hands back nothing.
TEST_F(LSalesListWindowTest, OrderSelectorHandsBackTheChosenKeys) {
    SetOption("Options", "OrderListFilterType", "全て");
    Kit().When(kOrderCaption, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdType), "記録済み");
        EXPECT_FALSE(list.Enabled(kLListIdType));
        EXPECT_EQ(Keys(list), (Strings{"2001", "2002"}));
        list.SelectRows(kList, {1});
        list.Key(Qt::Key_Return);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectOrders(Kit().HostView(), Profile()); }), "2002");

    Kit().When(kOrderCaption, [&](UserSteps& list) { list.Key(Qt::Key_Escape); });
    EXPECT_EQ(Kit().Run([&] { return LSelectOrders(Kit().HostView(), Profile()); }), "");
}

// An invoiced order goes without a word to the inventory link; an open one wakes it.
TEST_F(LSalesListWindowTest, DeletingOrdersWakesTheItemSyncOnlyForStock) {
    SetOption("Options", "ClientEnabled", "1");
    Kit().Answer("選択した注文書を削除します。よろしいですか？", "削除");
    OpenOrders([&](UserSteps& list) {
        list.SelectRows(kList, {0});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), (Strings{"2001", "2002"}));
    });
    const std::vector<int>& commands = Kit().HostCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kCmMainWakeItemSync), 0);

    Kit().Answer("合計2通の選択した注文書を削除します。よろしいですか？", "キャンセル");
    Kit().Answer("合計2通の選択した注文書を削除します。よろしいですか？", "削除");
    OpenOrders([&](UserSteps& list) {
        list.SelectRows(kList, {0, 1});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), (Strings{"2001", "2002"})) << "cancelled";
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), Strings{});
    });
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kCmMainWakeItemSync), 1);
    EXPECT_EQ(StoredKeys("SyncItems").size(), 2u);
    EXPECT_EQ(StoredKeys("OrdersDrafts"), (Strings{"DFT1"}));
}

// Two orders of different customers: the question, the mismatch warning, then the
// customer choice, which takes a typed name; the invoice editor opens for that customer
// and, thrown away, leaves both orders open. A cancelled choice of two quotes' customers
// ends the conversion, and quotes give no mismatch warning.
TEST_F(LSalesListWindowTest, CombinedConversionOfTwoCustomers) {
    Kit().Answer("選択した注文書から請求書を作成しますか？", "はい");
    Kit().Answer("請求書作成に、別の取引先の注文書が選択されました。", "OK");
    Kit().When("取引先を選択", [this](UserSteps& choice) {
        EXPECT_FALSE(choice.Text(101).empty());
        choice.Type(101, "山田商店");
        choice.Press(kCmOk);
    });
    Kit().When("新規請求書", [this](UserSteps& invoice) {
        EXPECT_EQ(invoice.Text(108), "山田商店");
        Kit().Answer("この請求書を下書きとして保存しますか？", "破棄");
        invoice.Press(kCmCancel);
    });
    OpenOrders([&](UserSteps& list) {
        list.SelectRows(kList, {1, 2});
        list.Window().SendCommand(kLOrderListCmCreateInvoice);
    });
    ASSERT_GE(Kit().Questions().size(), 2u);
    EXPECT_EQ(Kit().Questions()[0].caption, "この注文書を請求書に変換");
    EXPECT_EQ(Kit().Questions()[1].caption, "請求書");
    for (const char* order : {"2001", "2002"})
        EXPECT_NE(Stored("Orders", order).Get("Status"), "1") << order;

    const size_t asked = Kit().Questions().size();
    Kit().Answer("選択した見積書から注文書を作成しますか？", "はい");
    Kit().When("取引先を選択", [this](UserSteps& choice) { choice.Press(kCmCancel); });
    OpenQuotes([&](UserSteps& list) {
        list.SelectRows(kList, {0, 3});
        list.Window().SendCommand(kLQuoteListCmCreateOrder);
    });
    EXPECT_EQ(Kit().Questions().size(), asked + 1) << "no mismatch warning for an order";
    EXPECT_TRUE(StoredKeys("Orders").size() == 3u) << "no order made";
}

// The context menu by mode and selection: the selector's first item chooses; the list
// without a selection offers new, find and the import.
TEST_F(LSalesListWindowTest, ContextMenuByModeAndSelection) {
    Kit().Answer("見積書を選択\tReturn", "見積書を選択\tReturn");
    Kit().When(kQuoteCaption, [&](UserSteps& list) {
        list.SelectRows(kList, {1});
        list.Window().SendCommand(kLListCmRightClick);
    });
    EXPECT_EQ(Kit().Run([&] { return LSelectQuotes(Kit().HostView(), Profile(), false); }), "3002");

    Kit().Answer("CSVから注文書をインポート", "CSVから注文書をインポート");
    Kit().When("CSVインポートウィザード", [](UserSteps& wizard) { wizard.Key(Qt::Key_Escape); });
    OpenOrders([&](UserSteps& list) { list.Window().SendCommand(kLListCmRightClick); });
    const AskedQuestion& menu = Kit().Questions().back();
    EXPECT_EQ(menu.choices, (Strings{"新規注文書\tCtrl+N", "", "注文書検索\tCtrl+F",
                                     "次の注文書を検索\tCtrl+G", "", "CSVから注文書をインポート"}));
}

// Every keystroke narrows the quotes: the customer ignoring case, a line as written.
TEST_F(LSalesListWindowTest, QuoteSearchNarrowsAtEveryKeystroke) {
    OpenQuotes([&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (Strings{"3001", "3002", "3003", "3004"}));
        list.TypeMore(kLListIdSearch, "a");
        EXPECT_EQ(Keys(list), (Strings{"3001", "3002"}));
        list.TypeMore(kLListIdSearch, "cme");
        EXPECT_EQ(Keys(list), (Strings{"3001", "3002"}))
            << "not 3003, whose line holds the word in capitals";
        list.TypeMore(kLListIdSearch, "x");
        EXPECT_EQ(Keys(list), Strings{});
        EXPECT_EQ(Status(list), "0通の見積書。合計金額：￥0");
    });
}

// The order editor's selector hides ordered and invoiced quotes; the invoice editor's
// shows the ordered ones.
TEST_F(LSalesListWindowTest, QuoteSelectorsHideWhatTheirEditorCannotUse) {
    for (bool hideOrdered : {true, false}) {
        Kit().When(kQuoteCaption, [&](UserSteps& list) {
            const Strings expected =
                hideOrdered ? Strings{"3001", "3004"} : Strings{"3001", "3002", "3004"};
            EXPECT_EQ(Keys(list), expected);
            list.SelectRows(kList, {0});
            list.Key(Qt::Key_Return);
        });
        EXPECT_EQ(
            Kit().Run([&] { return LSelectQuotes(Kit().HostView(), Profile(), hideOrdered); }),
            "3001");
    }
}

// With conversion tracking the rate and done columns follow; deleting asks once.
TEST_F(LSalesListWindowTest, QuoteTrackingColumnsAndDelete) {
    SetOption("Quote", "QuoteConversionTracking", "1");
    Kit().Answer("選択した2通の見積書を削除します。よろしいですか？", "削除");
    OpenQuotes([&](UserSteps& list) {
        EXPECT_EQ(list.Cell(kList, 0, kLQuoteListColDone), "Open");
        EXPECT_NE(list.Cell(kList, 0, kLQuoteListColRate).find('%'), std::string::npos);
        list.SelectRows(kList, {0, 1});
        EXPECT_EQ(Status(list), "2通の見積書を選択しました。合計 ￥3,000");
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), (Strings{"3003", "3004"}));
    });
    EXPECT_EQ(StoredKeys("Quotes"), (Strings{"3003", "3004"}));
}

} // namespace
} // namespace tallion_test

namespace tallion_test {
namespace {

// New, copy, a one-row conversion to an order and edit reach the editors, without a
// question of the list's own; editors thrown away leave the lists as they were.
TEST_F(LSalesListWindowTest, EditorsOpenFromTheListsCommands) {
    std::vector<std::string> opened;
    const auto closeAs = [&](const char* name, bool hasLines) {
        return [this, &opened, name, hasLines](UserSteps& editor) {
            opened.push_back(name);
            if (hasLines)
                Kit().Answer("下書きとして保存しますか？", "破棄");
            editor.Press(kCmCancel);
        };
    };
    Kit().When("新規注文書", closeAs("new order", false));
    OpenOrders([&](UserSteps& list) { list.Key(Qt::Key_N, Qt::ControlModifier); });

    Kit().When("新規見積書", closeAs("copied quote", true));
    Kit().When("新規注文書", closeAs("order from the quote", true));
    Kit().When("見積書編集 [3001]", closeAs("edited quote", false));
    // The quote's stored rates differ from the business's: its editor asks which to use.
    Kit().Answer("税率が変更されました", "新しいものを使う");
    OpenQuotes([&](UserSteps& list) {
        list.SelectRows(kList, {0});
        list.Window().SendCommand(kLQuoteListCmCopy);
        list.Window().SendCommand(kLQuoteListCmCreateOrder);
        list.Key(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"3001", "3002", "3003", "3004"}));
    });
    EXPECT_EQ(opened, (std::vector<std::string>{"new order", "copied quote", "order from the quote",
                                                "edited quote"}));
    EXPECT_EQ(StoredKeys("Orders"), (std::vector<std::string>{"2001", "2002", "2003"}));
}

} // namespace
} // namespace tallion_test

// The invoice list driven as a user drives it over a business of a few invoices and a
// draft: its rows and status lines under the filters and the search word, the filters
// found again on reopening, the selector handing back a key, and deleting two invoices.
#include "tests/app/desktop/invoicelist/InvoiceListTestSupport.h"

#include "app/data/LKeptRecordFacts.h"
#include "app/data/LListWarmThread.h"

namespace tallion_test {
namespace {

// Every invoice and the draft by date; the search word matches the customer ignoring
// case and a line's description; the period narrows to this month; two selected rows
// show their sum.
TEST_F(LInvoiceListWindowTest, RowsAndStatusLinesFollowTheFilters) {
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1003", "1001", "1002", "1004"}))
            << "a business that never chose shows the recorded invoices of every period";
        EXPECT_FALSE(list.Enabled(kLListIdStart));
        list.Choose(kLListIdType, "全て");
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1003", "1001", "1002", "1004", "DFT1"}));
        EXPECT_EQ(Status(list), "5通の請求書。合計金額：￥21,500");
        EXPECT_EQ(list.Cell(kList, 4, kLInvoiceListColBalance), "") << "a draft owes nothing";
        EXPECT_EQ(list.Cell(kList, 1, kLInvoiceListColBalance), "￥12,000");

        list.Type(kLListIdSearch, "acme");
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1003", "1001", "1002", "DFT1"}));
        list.Choose(kLListIdPeriod, "今月");
        EXPECT_TRUE(list.Enabled(kLListIdStart));
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1001", "1002", "DFT1"}));
        EXPECT_EQ(Status(list), "3通の請求書。合計金額：￥17,800");
        list.SelectRows(kList, {0, 1});
        EXPECT_EQ(Status(list), "2通の請求書を選択しました　　計：￥17,000");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });

    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(list.Text(kLListIdType), "全て");
        EXPECT_EQ(list.Text(kLListIdPeriod), "今月");
        EXPECT_EQ(list.Text(kLListIdSearch), "") << "the search word is not kept";
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1001", "1002", "1004", "DFT1"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
}

// The facts the desktop makes in the background when a business opens: the list opened
// afterwards shows its rows without reading a record.
TEST_F(LInvoiceListWindowTest, TheListOpenedAfterTheBackgroundFactsReadsNoRecord) {
    LListWarmThread warm({Profile().GetDatabaseName()}, LListWarmDesktopInvoiceRows);
    warm.Start(kLThreadPriorityNormal);
    ASSERT_TRUE(warm.GetFinishedSignal().WaitSignal(60000));
    const unsigned long long before = LKeptRecordsReadCount();
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1003", "1001", "1002", "1004"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    EXPECT_EQ(LKeptRecordsReadCount(), before);
}

// The window shows rows shared with the other lists: an invoice written while it is open
// comes in at the next fill, with its money texts, and the selection sums the new rows.
TEST_F(LInvoiceListWindowTest, AnInvoiceWrittenWhileOpenComesInAtTheNextFill) {
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1003", "1001", "1002", "1004"}));
        list.SelectRows(kList, {0, 1});
        EXPECT_EQ(Status(list), "2通の請求書を選択しました　　計：￥12,700");
        MakeInvoice("Invoices", "1005", "2026-03-11", "鈴木工業", "1000", "部品");
        list.Choose(kLListIdType, "全て");
        EXPECT_EQ(Keys(list),
                  (std::vector<std::string>{"1003", "1001", "1002", "1004", "1005", "DFT1"}));
        EXPECT_EQ(Status(list), "6通の請求書。合計金額：￥22,500");
        EXPECT_EQ(list.Cell(kList, 4, kLInvoiceListColAmount), "￥1,000 ");
        EXPECT_EQ(list.Cell(kList, 4, kLInvoiceListColBalance), "￥1,000");
        list.SelectRows(kList, {3, 4});
        EXPECT_EQ(Status(list), "2通の請求書を選択しました　　計：￥4,000");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
}

// The money texts kept with the shared rows follow the currency format: a format changed
// while the list was closed shows at the next opening, in the rows and the status line.
TEST_F(LInvoiceListWindowTest, AChangedCurrencyFormatShowsAtTheNextOpening) {
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(list.Cell(kList, 1, kLInvoiceListColAmount), "￥12,000 ");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    UseYen("$");
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(list.Cell(kList, 1, kLInvoiceListColAmount), "$12,000 ");
        EXPECT_EQ(list.Cell(kList, 1, kLInvoiceListColBalance), "$12,000");
        EXPECT_EQ(Status(list), "4通の請求書。合計金額：$20,700");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
}

// The drafts show only documents: no row for a draft without a date (a reservation no
// editor saved) or without a customer and lines; a draft the operator saved with lines
// but no customer yet stays reachable.
TEST_F(LInvoiceListWindowTest, DraftsShowNoRowWithoutACustomerOrADate) {
    MakeRecord("InvoicesDrafts", "DFT5", {{"Customer", "山田商店"}, {"IsDraft", "1"}});
    MakeRecord("InvoicesDrafts", "DFT6", {{"Date", "2026-03-12"}, {"IsDraft", "1"}});
    MakeRecord("InvoicesDrafts", "DFT7", {{"Customer", ""}, {"Date", "2026-03-12"}});
    MakeInvoice("InvoicesDrafts", "DFT8", "2026-03-13", "", "300", "部品");
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.Choose(kLListIdType, "下書き");
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"DFT1", "DFT8"}));
        for (int row = 0; row < list.Rows(kList); ++row)
            EXPECT_NE(list.Cell(kList, row, kLInvoiceListColDate), "") << row;
        EXPECT_EQ(Status(list), "2通の請求書。合計金額：￥1,100");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
}

// The selector lists only what its opener allows and hands back the chosen key; closed
// with Escape it hands back nothing.
TEST_F(LInvoiceListWindowTest, SelectModeHandsBackTheKey) {
    MakeInvoice("InvoicesDrafts", "DFT2", "2026-03-13", "鈴木工業", "100", "部品");
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"DFT1"}))
            << "the editor's own draft is left out";
        EXPECT_FALSE(list.Enabled(kLListIdType));
        list.SelectRows(kList, {0});
        list.Key(Qt::Key_Return);
    });
    EXPECT_EQ(Kit().Run([&] {
        return LSelectInvoice(Kit().HostView(), Profile(), kLInvoiceTypesDrafts, nullptr, "DFT2");
    }),
              "DFT1");

    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kList, {0});
        list.Key(Qt::Key_Escape);
    });
    EXPECT_EQ(Kit().Run([&] {
        return LSelectInvoice(Kit().HostView(), Profile(), kLInvoiceTypesByPullDown, nullptr, "");
    }),
              "");
}

// Two selected rows, "削除" answered with the box ticked: both files are gone, the list
// refills, and the next delete asks nothing.
TEST_F(LInvoiceListWindowTest, DeleteTwoSelectedInvoices) {
    Kit().Answer("選択した2通の請求書を削除します。よろしいですか？", "削除", true);
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kList, {0, 2});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1001", "1004"}));
        list.SelectRows(kList, {0});
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1004"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    EXPECT_EQ(StoredKeys("Invoices"), (std::vector<std::string>{"1004"}));
    EXPECT_EQ(StoredKeys("InvoicesDrafts"), (std::vector<std::string>{"DFT1"}));
}

// The context menu: in select mode its first item chooses; in normal mode without a
// selection it offers new, find and the import.
TEST_F(LInvoiceListWindowTest, ContextMenuByModeAndSelection) {
    Kit().Answer("請求書を選択\tReturn", "請求書を選択\tReturn");
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kList, {1});
        list.Window().SendCommand(kLListCmRightClick);
    });
    EXPECT_EQ(Kit().Run([&] {
        return LSelectInvoice(Kit().HostView(), Profile(), kLInvoiceTypesByPullDown, nullptr, "");
    }),
              "1001");

    Kit().Answer("CSVから請求書をインポート", "CSVから請求書をインポート");
    Kit().When("CSVインポートウィザード", [](UserSteps& wizard) { wizard.Key(Qt::Key_Escape); });
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.Window().SendCommand(kLListCmRightClick);
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    const AskedQuestion& menu = Kit().Questions().back();
    EXPECT_EQ(menu.choices, (std::vector<std::string>{
                                "新規請求書\tCtrl+N", "", "請求書を検索\tCtrl+F",
                                "次の請求書を検索\tCtrl+G", "", "CSVから請求書をインポート"}));
}

} // namespace
} // namespace tallion_test

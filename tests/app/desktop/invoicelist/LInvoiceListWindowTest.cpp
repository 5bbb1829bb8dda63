// The invoice list driven as a user drives it over a business of a few invoices and a
// draft: its rows and status lines under the filters and the search word, the filters
// found again on reopening, the selector handing back a key, and deleting two invoices.
#include "app/desktop/LInvoiceListWindow.h"

#include "app/data/LDocuments.h"
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LInvoiceListTables.h"
#include "llib/qt/LStatusBar.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

namespace {

using tallion_test::DesktopTest;
using tallion_test::StoredRecord;
using tallion_test::UserSteps;

constexpr int kList = kLInvoiceListView;

class LInvoiceListWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        UseYen();
        MakeInvoice("Invoices", "1001", "2026-03-02", "ACME Corp", "12000", "部品");
        MakeInvoice("Invoices", "1002", "2026-03-05", "山田商店", "5000", "acme widgets");
        MakeInvoice("Invoices", "1003", "2026-02-20", "acme", "700", "部品");
        MakeInvoice("Invoices", "1004", "2026-03-10", "鈴木工業", "3000", "部品");
        MakeInvoice("InvoicesDrafts", "DFT1", "2026-03-12", "ACME Corp", "800", "部品");
    }
    void MakeInvoice(const char* list, const char* key, const char* date, const char* customer,
                     const char* total, const char* description) {
        LInvoice invoice;
        List(list).CreateNewRecord(invoice, key);
        WriteLines(invoice, {{.code = "P-1", .qty = 1}});
        invoice.SetString(LQVItemField(0, "Description"), description);
        invoice.SetString("Date", date);
        invoice.SetString("Customer", customer);
        invoice.SetString("Total", total);
        ASSERT_TRUE(invoice.Flush());
    }
    static std::vector<std::string> Keys(UserSteps& user) {
        std::vector<std::string> keys;
        for (int row = 0; row < user.Rows(kList); ++row)
            keys.push_back(user.Cell(kList, row, kLInvoiceListColNumber));
        return keys;
    }
    static std::string Status(UserSteps& user) {
        LStatusBar* bar = LStatusBar::FromView(user.Window().hWindow);
        return bar ? bar->GetPart(0).text : "";
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
    std::vector<std::string> StoredKeys(const char* list) {
        return StoredRecord::Keys(SharedFolder(), list);
    }
};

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
        Grab(list, "invoice_list");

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

// The selector lists only what its opener allows and hands back the chosen key; closed
// with Escape it hands back nothing.
TEST_F(LInvoiceListWindowTest, SelectModeHandsBackTheKey) {
    MakeInvoice("InvoicesDrafts", "DFT2", "2026-03-13", "鈴木工業", "100", "部品");
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"DFT1"}))
            << "the editor's own draft is left out";
        EXPECT_FALSE(list.Enabled(kLListIdType));
        Grab(list, "invoice_list_select");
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

} // namespace

// The recurring lists and the generate window driven as a user drives them.
#include "tests/app/desktop/recurring/RecurringTestSupport.h"

namespace tallion_test {
namespace {

// The rows with their schedule texts, "?" for an interval outside the table and prices
// taken from the items on listing; the date columns sort as dates; Return does nothing,
// delete takes the selected template away after the question.
TEST_F(RecurringTest, InvoiceListShowsSchedulesAndSortsDatesAsDates) {
    MakeTemplate(
        "InvoicesRecurring", "RCR1",
        {{"RecurStart", "2025-12-05"}, {"RecurLast", "2026-03-05"}, {"RecurInterval", "2"}});
    MakeTemplate("InvoicesRecurring", "RCR2",
                 {{"RecurStart", "2026-01-20"}, {"RecurInterval", "11"}});
    MakeTemplate(
        "InvoicesRecurring", "RCR10",
        {{"RecurStart", "2026-02-01"}, {"RecurInterval", "0"}, {"RecurUpdatePrices", "1"}});
    Kit().Answer("選択した請求書を削除します。よろしいですか？", "削除");
    Kit().When(kLRecurringInvoiceListCaption, [&](UserSteps& list) {
        EXPECT_EQ(Column(list, kLRecurringColKey),
                  (std::vector<std::string>{"RCR1", "RCR2", "RCR10"}));
        EXPECT_EQ(Column(list, kLRecurringColInterval),
                  (std::vector<std::string>{"毎月", "?", "毎週"}));
        EXPECT_EQ(Column(list, kLRecurringColDue),
                  (std::vector<std::string>{"2026-04-05", "", "2026-02-01"}));
        EXPECT_EQ(list.Cell(kLRecurringListView, 2, kLRecurringColTotal), "￥1,200 ");
        auto& window = dynamic_cast<LRecurringInvoiceListWindow&>(list.Window());
        window.LVSorterSort(kLRecurringColStart, false);
        EXPECT_EQ(Column(list, kLRecurringColStart),
                  (std::vector<std::string>{"2026-02-01", "2026-01-20", "2025-12-05"}));
        window.LVSorterSort(kLRecurringColDue, true);
        EXPECT_EQ(Column(list, kLRecurringColKey),
                  (std::vector<std::string>{"RCR2", "RCR10", "RCR1"}));
        list.SelectRows(kLRecurringListView, {2});
        list.Key(Qt::Key_Return);
        list.Key(Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(Column(list, kLRecurringColKey), (std::vector<std::string>{"RCR2", "RCR10"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LRecurringListOpen(Profile(), Kit().HostView()); });
    EXPECT_EQ(Stored("InvoicesRecurring", "RCR10").Get("Item1UnitValue"), "1200");
    EXPECT_EQ(Stored("InvoicesRecurring", "RCR10").Get("Total"), "1200");
    EXPECT_EQ(Keys("InvoicesRecurring"), (std::vector<std::string>{"RCR10", "RCR2"}));
}

// Run now catches the selected template up and says how many invoices it made.
TEST_F(RecurringTest, RunNowReportsTheInvoicesMade) {
    MakeTemplate("InvoicesRecurring", "RCR1", {{"RecurStart", "2026-01-13"}});
    Kit().When(kLRecurringInvoiceListCaption, [&](UserSteps& list) {
        list.SelectRows(kLRecurringListView, {0});
        list.Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(list.Cell(kLRecurringListView, 0, kLRecurringColLast), "2026-03-13");
        EXPECT_STREQ(dynamic_cast<LFrameWindow&>(list.Window()).infoBar.GetMessageText(),
                     " 3通の請求書を作成しました。");
        list.Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_STREQ(dynamic_cast<LFrameWindow&>(list.Window()).infoBar.GetMessageText(),
                     "選択した期間の定期請求は既に作成済みです。");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LRecurringListOpen(Profile(), Kit().HostView()); });
    EXPECT_EQ(Keys("Invoices").size(), 3u);
}

// The generate window lists the due templates, all checked; a row unchecked before a
// refill stays unchecked and a new row comes unchecked; running makes the invoices of the
// checked rows and reports their sum.
TEST_F(RecurringTest, GenerateWindowKeepsCheckedRowsAcrossRefills) {
    MakeTemplate("InvoicesRecurring", "RCR1", {{"RecurStart", "2026-02-13"}});
    MakeTemplate("InvoicesRecurring", "RCR2", {{"RecurStart", "2026-03-01"}});
    MakeTemplate("InvoicesRecurring", "RCR3", {{"RecurStart", "2026-03-13"}});
    MakeTemplate(
        "InvoicesRecurring", "RCR4",
        {{"RecurStart", "2026-01-01"}, {"RecurLast", "2026-03-13"}, {"RecurInterval", "0"}});
    Kit().Answer(" 3通の請求書を作成しました。", "OK");
    Kit().When("発行する定期請求を選択", [&](UserSteps& list) {
        auto& window = dynamic_cast<LRecurringInvoiceGenerateWindow&>(list.Window());
        EXPECT_EQ(Column(list, kLRecurringColKey),
                  (std::vector<std::string>{"RCR1", "RCR2", "RCR3"}));
        EXPECT_EQ(window.CheckedKeys(), (std::vector<std::string>{"RCR1", "RCR2", "RCR3"}));
        window.LVSetCheck(kLRecurringListView, 1, false);
        MakeTemplate("InvoicesRecurring", "RCR5", {{"RecurStart", "2026-03-02"}});
        window.FillList();
        EXPECT_EQ(Column(list, kLRecurringColKey),
                  (std::vector<std::string>{"RCR1", "RCR2", "RCR3", "RCR5"}));
        EXPECT_EQ(window.CheckedKeys(), (std::vector<std::string>{"RCR1", "RCR3"}));
        list.Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(Column(list, kLRecurringColKey), (std::vector<std::string>{"RCR2", "RCR5"}));
        EXPECT_TRUE(window.CheckedKeys().empty());
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LRecurringGenerateOpen(Profile(), Kit().HostView()); });
    EXPECT_EQ(Keys("Invoices").size(), 3u);
    EXPECT_EQ(Kit().HostCommands(), std::vector<int>{kLListCmWakeItemSync});
}

} // namespace
} // namespace tallion_test

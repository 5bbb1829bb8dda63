// The schedule dialogs: what they show, what OK writes, and the question before a new
// start resets an invoice template's run.
#include "tests/app/desktop/recurring/RecurringTestSupport.h"

namespace tallion_test {
namespace {

std::string PickedDay(UserSteps& dialog) {
    char day[kLFixedBufferSize] = {};
    LDateTime::GetDateYYYYHMMHDD(dialog.Window().DTPGetDateTime(kIdRecurringStart).t, day);
    return day;
}

// A new start asked about: cancelling keeps the dialog open and the file as it was;
// going on clears the last run, so the schedule starts again at the new date.
TEST_F(RecurringTest, InvoiceScheduleAsksBeforeANewStartResetsTheRun) {
    MakeTemplate("InvoicesRecurring", "RCR1",
                 {{"RecurStart", "2026-01-10"}, {"RecurLast", "2026-02-10"}, {"RecurAction", "2"}});
    Kit().Answer("新しい開始日が入力されました。", "キャンセル");
    Kit().Answer("新しい開始日が入力されました。", "続行する");
    Kit().When(kDlgGendlgRECURRINGDIALOGCaption, [&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kCmOk), "保存");
        EXPECT_EQ(PickedDay(dialog), "2026-01-10");
        EXPECT_EQ(dialog.Entries(kIdRecurringInterval),
                  (std::vector<std::string>{"毎週", "隔週", "毎月", "隔月", "四半期", "半年毎",
                                            "毎年", "隔年"}));
        EXPECT_EQ(dialog.Text(kIdRecurringInterval), "毎月");
        EXPECT_EQ(dialog.Text(kIdRecurringAction), "電子メールで送信");
        EXPECT_FALSE(dialog.Checked(kIdRecurringUpdatePrices));
        dialog.SetDate(kIdRecurringStart, 2026, 4, 1);
        dialog.Choose(kIdRecurringInterval, "毎週");
        dialog.Tick(kIdRecurringUpdatePrices);
        dialog.Press(kCmOk);
        ASSERT_TRUE(dialog.IsOpen()) << "cancelled";
        EXPECT_EQ(Stored("InvoicesRecurring", "RCR1").Get("RecurLast"), "2026-02-10");
        EXPECT_FALSE(Stored("InvoicesRecurring", "RCR1").Has("RecurInterval"));
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LRecurringEditSchedule(Profile(), "RCR1", Kit().HostView(), nullptr); }));
    const StoredRecord stored = Stored("InvoicesRecurring", "RCR1");
    EXPECT_FALSE(stored.Has("RecurLast"));
    EXPECT_EQ(stored.Get("RecurStart"), "2026-04-01");
    EXPECT_EQ(stored.Get("RecurInterval"), "0");
    EXPECT_EQ(stored.Get("RecurAction"), "2");
    EXPECT_EQ(stored.Get("RecurUpdatePrices"), "1");
    // The item's price came in with its total.
    EXPECT_EQ(stored.Get("Item1UnitValue"), "1200");
    EXPECT_EQ(stored.Get("Total"), "1200");
}

// The editor's start date is shown instead of the stored one and, for a template that
// has none yet, saved without a question; the order dialog never asks and keeps its last
// run, so its next due date still follows the last generated order.
TEST_F(RecurringTest, StartDateFromTheEditorAndTheOrderScheduleKeepsItsLastRun) {
    MakeTemplate("InvoicesRecurring", "RCR1", {});
    Kit().When(kDlgGendlgRECURRINGDIALOGCaption, [&](UserSteps& dialog) {
        EXPECT_EQ(PickedDay(dialog), "2026-05-20");
        EXPECT_EQ(dialog.Text(kIdRecurringAction), "記録のみ");
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LRecurringEditSchedule(Profile(), "RCR1", Kit().HostView(), "2026-05-20"); }));
    EXPECT_EQ(Stored("InvoicesRecurring", "RCR1").Get("RecurStart"), "2026-05-20");
    EXPECT_TRUE(Kit().Questions().empty());

    MakeTemplate(
        "OrdersRecurring", "RCR1",
        {{"RecurStart", "2026-01-10"}, {"RecurLast", "2026-02-10"}, {"RecurInterval", "9"}});
    Kit().When(kDlgGendlgRECURRINGORDERDIALOGCaption, [&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kIdRecurringInterval), "毎月") << "outside the table";
        dialog.SetDate(kIdRecurringStart, 2026, 3, 1);
        dialog.Press(kCmOk);
    });
    EXPECT_EQ(Kit().Run([&] {
        return LRecurringOrderEditSchedule(Profile(), "RCR1", Kit().HostView(), nullptr);
    }),
              1);
    const StoredRecord order = Stored("OrdersRecurring", "RCR1");
    EXPECT_EQ(order.Get("RecurStart"), "2026-03-01");
    EXPECT_EQ(order.Get("RecurLast"), "2026-02-10");
    EXPECT_EQ(order.Get("RecurInterval"), "2");
    EXPECT_TRUE(Kit().Questions().empty());

    // Cancel saves nothing.
    Kit().When(kDlgGendlgRECURRINGORDERDIALOGCaption,
               [&](UserSteps& dialog) { dialog.Press(kCmCancel); });
    EXPECT_EQ(Kit().Run([&] {
        return LRecurringOrderEditSchedule(Profile(), "RCR1", Kit().HostView(), "2026-07-01");
    }),
              0);
    EXPECT_EQ(Stored("OrdersRecurring", "RCR1").Get("RecurStart"), "2026-03-01");
}

} // namespace
} // namespace tallion_test

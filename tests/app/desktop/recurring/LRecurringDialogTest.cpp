// The schedule dialogs: what they show, what OK writes, and the question before a new
// start resets an invoice template's run.
#include "tests/app/desktop/recurring/RecurringTestSupport.h"

#include "llib/qt/LCocoaTooltip.h"

#include <QDateTimeEdit>
#include <QLocale>

#include <string>

namespace tallion_test {
namespace {

std::string PickedDay(UserSteps& dialog) {
    char day[kLFixedBufferSize] = {};
    LDateTime::GetDateYYYYHMMHDD(dialog.Window().DTPGetDateTime(kIdRecurringStart).t, day);
    return day;
}

// The start date typed with the keys into the field with any of its parts selected, or
// pasted over it: the date typed, whole, or a message at the field that it does not exist
// and the date shown before; Escape takes the typing back. A date refused as the focus
// leaves for OK holds OK once, with the message shown again; one the user has clicked past
// holds nothing.
TEST_F(RecurringTest, TypedStartDatesAreTakenWholeByKeys) {
    MakeTemplate("InvoicesRecurring", "RCR1", {{"RecurStart", "2026-01-10"}});
    constexpr int kYear = QDateTimeEdit::YearSection, kMonth = QDateTimeEdit::MonthSection,
                  kDay = QDateTimeEdit::DaySection;
    Kit().Answer("新しい開始日が入力されました。", "続行する");
    Kit().When(kDlgGendlgRECURRINGDIALOGCaption, [&](UserSteps& dialog) {
        // The field as a Japanese system shows it; the tests run in the C locale.
        auto* picker = qobject_cast<QDateTimeEdit*>(dialog.Control(kIdRecurringStart));
        ASSERT_TRUE(picker);
        picker->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        constexpr int kPasted = -1; // pasted over the whole field
        const struct {
            const char* typed;
            int section;
            const char* day; // after Tab; the message when refused
            bool refused;
        } steps[] = {
            {"2026/08/31", kYear, "2026-08-31", false},
            {"2026/02/28", kMonth, "2026-02-28", false},
            {"2026/02/30", kDay, "2026-02-28", true},
            {"2026/02/30", kYear, "2026-02-28", true},
            {"2026/13/01", kMonth, "2026-02-28", true},
            {"0000/00/00", kYear, "2026-02-28", true},
            {"15", kDay, "2026-02-15", false},
            {"4", kMonth, "2026-04-15", false},
            {"2026/02/30", kPasted, "2026-04-15", true},
            {"2026/13/01", kPasted, "2026-04-15", true},
            {"2027/02/29", kPasted, "2026-04-15", true},
            {"2026/04/31", kPasted, "2026-04-15", true},
            {"2026/00/10", kPasted, "2026-04-15", true},
            {"2026/05/00", kPasted, "2026-04-15", true},
            {"10000/01/01", kPasted, "2026-04-15", true},
            {"2026/05/06/07", kPasted, "2026-04-15", true},
            {"明日", kPasted, "2026-04-15", true},
            {"2028/02/29", kPasted, "2028-02-29", false},
            {"2026年5月6日", kPasted, "2026-05-06", false},
            {"２０２６／０９／３０", kDay, "2026-09-30", false},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(step.typed) + " in section " + std::to_string(step.section));
            if (step.section == kPasted)
                dialog.PasteDate(kIdRecurringStart, step.typed);
            else
                dialog.TypeDate(kIdRecurringStart, step.section, step.typed);
            dialog.Key(Qt::Key_Tab);
            EXPECT_EQ(PickedDay(dialog), step.day);
            if (step.refused) {
                EXPECT_EQ(dialog.BubbleId(), kIdRecurringStart);
                EXPECT_EQ(dialog.BubbleText(),
                          "「" + std::string(step.typed) + "」という日付はありません。");
                // Nothing of the refused text is left for a click to bring back.
                dialog.ClickDate(kIdRecurringStart, kDay);
                dialog.ClickDate(kIdRecurringStart, kYear);
                EXPECT_EQ(PickedDay(dialog), step.day);
            } else {
                EXPECT_EQ(dialog.BubbleId(), -1);
            }
        }
        // A longer refusal, of a pasted text, stays on one line however wide.
        dialog.TypeDate(kIdRecurringStart, kDay, "2026/09/31");
        dialog.Key(Qt::Key_Tab);
        LCocoaTooltipImpl* tip = dialog.Window().bubbleTip.pPanel;
        ASSERT_TRUE(tip && tip->isShown());
        const int oneLine = tip->height();
        dialog.PasteDate(kIdRecurringStart, "２０２６年０９月３１日（木曜日）の正午");
        dialog.Key(Qt::Key_Tab);
        EXPECT_EQ(dialog.BubbleText(), "「2026年09月31日(木曜日)の正午」という日付はありません。");
        EXPECT_EQ(tip->height(), oneLine);
        if (const std::string path = ScreenshotPath("recurring_date_refusal_tip"); !path.empty())
            tip->grab().save(QString::fromStdString(path));
        dialog.TypeDate(kIdRecurringStart, kYear, "2027/01/01");
        dialog.Key(Qt::Key_Escape);
        EXPECT_EQ(PickedDay(dialog), "2026-09-30");
        EXPECT_TRUE(dialog.IsOpen()) << "Escape took the typing back, not the dialog";
        dialog.TypeDate(kIdRecurringStart, kDay, "2026/09/31");
        dialog.Press(kCmOk);
        ASSERT_TRUE(dialog.IsOpen());
        EXPECT_EQ(dialog.BubbleText(), "「2026/09/31」という日付はありません。");
        // The day of a refused date is not kept for the next step of the month.
        dialog.TypeDate(kIdRecurringStart, kDay, "15");
        dialog.Key(Qt::Key_Tab);
        dialog.TypeDate(kIdRecurringStart, kYear, "2026/02/29");
        dialog.Key(Qt::Key_Tab);
        EXPECT_EQ(PickedDay(dialog), "2026-09-15");
        dialog.ClickDate(kIdRecurringStart, kMonth);
        dialog.Key(Qt::Key_Up);
        EXPECT_EQ(PickedDay(dialog), "2026-10-15");
        // Refused, the message clicked past: OK acts at once, on the date shown.
        dialog.PasteDate(kIdRecurringStart, "2026/02/30");
        dialog.Key(Qt::Key_Tab);
        EXPECT_EQ(dialog.BubbleId(), kIdRecurringStart);
        dialog.Click(kIdRecurringStartLabel);
        EXPECT_EQ(dialog.BubbleId(), -1);
        dialog.Press(kCmOk);
        EXPECT_FALSE(dialog.IsOpen());
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LRecurringEditSchedule(Profile(), "RCR1", Kit().HostView(), nullptr); }));
    EXPECT_EQ(Stored("InvoicesRecurring", "RCR1").Get("RecurStart"), "2026-10-15");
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

// The report prompts as a user answers them: the presets at a fixed clock, the refusals
// and their order, the periods each dialog class remembers, and the two ways of checking
// every customer.

#include "app/desktop/LReportPrompts.h"
#include "app/desktop/LReportPromptDialogs.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMN.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERS.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODTYPE.h"
#include "app/layouts/DlgGendlgREPORTAGINGACCOUNTSRECEIVABLE.h"
#include "app/layouts/DlgGendlgREPORTITEMSPERCUSTOMER.h"
#include "llib/gen/LClock.h"
#include "tests/app/desktop/reports/ReportsDesktopTestSupport.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace tallion_test {
namespace {

time_t LocalTime(int year, int month, int day, int hour) {
    time_t t = 0;
    LDateTime::SetDateTime(t, year, month, day, hour, 0, 0);
    return t;
}

class ReportPromptsTest : public ReportsDesktopTest {
protected:
    static std::string Dates(const LDTPeriod& period) {
        char first[kLFixedBufferSize], last[kLFixedBufferSize];
        LDateTime::GetDateYYYYHMMHDD(period.start.t, first);
        LDateTime::GetDateYYYYHMMHDD(period.end.t, last);
        return std::string(first) + "～" + last;
    }
    // The period the sort-column dialog hands back after the steps.
    std::string PeriodSortColumn(const std::function<void(UserSteps&)>& steps) {
        LDTPeriod period;
        LStringListTemplate<char> columns;
        columns.Add("日付");
        int sortColumn = 0;
        bool ascending = false;
        Kit().When(kDlgGendlgDATETIMEPERIODSORTCOLUMNCaption, [&](UserSteps& dialog) {
            steps(dialog);
            dialog.Press(kCmOk);
        });
        bool ok = Kit().Run([&] {
            return LPromptForPeriodSortColumn(Kit().HostView(), Profile(), period, columns,
                                              sortColumn, ascending);
        });
        return ok ? Dates(period) : "(cancelled)";
    }
};

// "今月" on 31 December ends that day; "先月" in January is December; entry 0 of the
// sort-column dialog is this month; a period of one day is accepted.
TEST_F(ReportPromptsTest, PresetsAtAFixedClock) {
    LClockSetFixedTime(LocalTime(2026, 12, 31, 22));
    EXPECT_EQ(PeriodSortColumn([](UserSteps&) {}), "2026-12-01～2026-12-31");
    EXPECT_EQ(PeriodSortColumn([](UserSteps& d) { d.Choose(kIdPeriodPresets, "今年"); }),
              "2026-01-01～2026-12-31");
    LClockSetFixedTime(LocalTime(2027, 1, 5, 9));
    EXPECT_EQ(PeriodSortColumn([](UserSteps& d) { d.Choose(kIdPeriodPresets, "先月"); }),
              "2026-12-01～2026-12-31");
    EXPECT_EQ(PeriodSortColumn([](UserSteps& d) {
                  d.Choose(kIdPeriodPresets, "去年");
                  d.Choose(kIdPeriodPresets, "期間を選択");
              }),
              "2027-01-01～2027-01-31");
    EXPECT_EQ(PeriodSortColumn([](UserSteps& d) {
                  d.SetDate(kIdPeriodStart, 2027, 1, 3);
                  d.SetDate(kIdPeriodEnd, 2027, 1, 3);
              }),
              "2027-01-03～2027-01-03");
}

// Each class remembers its own last period while the program runs.
TEST_F(ReportPromptsTest, PeriodsRememberedPerClass) {
    EXPECT_EQ(PeriodSortColumn([](UserSteps& d) { d.Choose(kIdPeriodPresets, "去年"); }),
              "2025-01-01～2025-12-31");
    LClockSetFixedTime(LocalTime(2026, 5, 1, 9));
    Kit().When(kDlgGendlgDATETIMEPERIODSORTCOLUMNCaption, [](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kIdPeriodPresets), "去年");
        dialog.Press(kCmCancel);
    });
    LDTPeriod period;
    LStringListTemplate<char> kinds, columns;
    kinds.Add("見越計上(支払い済み/未払い)");
    kinds.Add("現金（支払済み）");
    columns.Add("日付");
    int sortColumn = 0, kind = 0;
    bool ascending = false;
    Kit().Run([&] {
        return LPromptForPeriodSortColumn(Kit().HostView(), Profile(), period, columns, sortColumn,
                                          ascending);
    });
    // Another class opens on this month, and remembers the kind.
    Kit().When(kDlgGendlgDATETIMEPERIODTYPECaption, [](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kIdTypePresets), "今月");
        // Every kind shows whole, the longest too, and so do the labels.
        for (const int id : {kIdTypeKind, kIdTypePresets, kIdTypeKindLabel, kIdTypePresetsLabel})
            if (QWidget* control = dialog.Control(id))
                EXPECT_GE(control->width(), control->sizeHint().width()) << id;
        dialog.Choose(kIdTypeKind, "現金（支払済み）");
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LPromptForPeriodAndType(Kit().HostView(), Profile(), period, kinds, kind); }));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(Dates(period), "2026-05-01～2026-05-31");
}

// An end before the start is refused at the end date; without a customer the list is
// refused; in the items-per-customer dialog the customer is checked first.
TEST_F(ReportPromptsTest, Refusals) {
    LDTPeriod period;
    LStringListTemplate<char> columns, customers;
    columns.Add("品目コード");
    int sortColumn = 0;
    bool ascending = false;
    Kit().When(kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption, [](UserSteps& dialog) {
        dialog.SetDate(kIdPeriodEnd, 2026, 2, 1);
        dialog.Press(kCmOk);
        EXPECT_EQ(dialog.BubbleId(), kIdPeriodEnd);
        EXPECT_EQ(dialog.BubbleText(), "終了日は開始日以降でなければなりません。");
        dialog.SetDate(kIdPeriodEnd, 2026, 3, 31);
        dialog.Tick(kIdPeriodCheckAll, false);
        dialog.Press(kCmOk);
        EXPECT_EQ(dialog.BubbleId(), kIdPeriodCustomers);
        EXPECT_EQ(dialog.BubbleText(), "取引先を選択してください");
        dialog.Press(kCmCancel);
    });
    EXPECT_FALSE(Kit().Run([&] {
        return LPromptForPeriodSortColumnCustomers(Kit().HostView(), Profile(), period, columns,
                                                   sortColumn, ascending, customers);
    }));
    char customer[kLFixedBufferSize] = {};
    Kit().When(kDlgGendlgREPORTITEMSPERCUSTOMERCaption, [](UserSteps& dialog) {
        EXPECT_EQ(dialog.Entries(kIdItemsPresets).front(), "選択");
        dialog.SetDate(kIdItemsEnd, 2026, 2, 1);
        dialog.Press(kCmOk);
        EXPECT_EQ(dialog.BubbleId(), kIdItemsCustomer);
        dialog.Choose(kIdItemsCustomer, "青木商店");
        dialog.Press(kCmOk);
        EXPECT_EQ(dialog.BubbleId(), kIdItemsEnd);
        dialog.SetDate(kIdItemsEnd, 2026, 3, 20);
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] {
        return LPromptForPeriodSortColumnCustomer(Kit().HostView(), Profile(), period, columns,
                                                  sortColumn, ascending, customer);
    }));
    EXPECT_STREQ(customer, "青木商店");
    EXPECT_EQ(Dates(period), "2026-03-01～2026-03-20");
}

// The period dialog's box follows the rows (checked when every row is); the aging
// dialog's box only clears itself when a row changes, and re-checks every row when ticked.
TEST_F(ReportPromptsTest, CheckAllBehaviours) {
    LDTPeriod period;
    LStringListTemplate<char> columns, customers;
    columns.Add("取引先");
    int sortColumn = 0;
    bool ascending = false;
    Kit().When(kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption, [](UserSteps& dialog) {
        dialog.Tick(kIdPeriodCheckAll, false);
        EXPECT_FALSE(dialog.Window().LVGetCheck(kIdPeriodCustomers, 0));
        dialog.Window().LVSetCheck(kIdPeriodCustomers, 0, true);
        dialog.Window().SendCommand(1002);
        EXPECT_FALSE(dialog.Checked(kIdPeriodCheckAll));
        dialog.Window().LVSetCheck(kIdPeriodCustomers, 1, true);
        dialog.Window().SendCommand(1002);
        EXPECT_TRUE(dialog.Checked(kIdPeriodCheckAll));
        dialog.Window().LVSetCheck(kIdPeriodCustomers, 1, false);
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] {
        return LPromptForPeriodSortColumnCustomers(Kit().HostView(), Profile(), period, columns,
                                                   sortColumn, ascending, customers);
    }));
    ASSERT_EQ(customers.GetCount(), 1u);

    Kit().When(kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLECaption, [](UserSteps& dialog) {
        dialog.Window().LVSetCheck(kIdAgingCustomers, 0, false);
        dialog.Window().SendCommand(1003);
        EXPECT_FALSE(dialog.Checked(kIdAgingCheckAll));
        EXPECT_TRUE(dialog.Window().LVGetCheck(kIdAgingCustomers, 1));
        dialog.Tick(kIdAgingCheckAll, true);
        EXPECT_TRUE(dialog.Window().LVGetCheck(kIdAgingCustomers, 0));
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] {
        return LPromptForSortColumnCustomers(Kit().HostView(), Profile(), columns, sortColumn,
                                             ascending, customers);
    }));
    EXPECT_EQ(customers.GetCount(), 2u);
}

} // namespace
} // namespace tallion_test

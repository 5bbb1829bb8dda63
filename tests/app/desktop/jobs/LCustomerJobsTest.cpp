// The balance job under its progress window, started from a small window holding the
// customer list's list view: only the selected customers are recomputed.
#include "app/desktop/LCustomerJobs.h"
#include "app/desktop/LAmountColumns.h"

#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

namespace {

using tallion_test::DesktopTest;
using tallion_test::UserSteps;

constexpr int kRecalculate = 301;

void CustomerWindowLayout(LDialog& d, int x, int y, bool) {
    d.AddList(kLCustomerListView, LListFlags(), x + 10, y + 10, 440, 120);
    d.AddPushButton(kRecalculate, "再計算", x + 10, y + 140, 100, 21);
    d.AddPushButton(kCmOk, "OK", x + 350, y + 140, 100, 21);
}

// Holds the list view whose selection tells the job which customers to work on, and keeps the
// job's outcome so the test can check it after the window has closed.
class CustomerWindow : public LDialog {
public:
    explicit CustomerWindow(LProfile& profile) : m_profile(profile) {}

    bool Open(QWidget* parent) {
        OpenGenData gen("取引先", 460, 180, CustomerWindowLayout, true);
        return LDialog::Open(parent, gen);
    }
    void InitDialog() override {
        // The null title ends the column table. Column 1, the balance, is the one handed to
        // LFitAmountColumns below.
        static const LVColDynamicGlobal kColumns[] = {
            {"取引先", 16, 0, 1}, {"残高 ", 10, 1, 0}, {nullptr, -1, 0, 0}};
        LVInit(kLCustomerListView, kColumns);
        LFitAmountColumns(*this, kLCustomerListView, m_profile, {1});
        // The test selects by row number, so this order matters: 0 is Acme, 1 is Beta, 2 is acme.
        for (const char* name : {"Acme", "Beta", "acme"})
            LVAddRow(kLCustomerListView, name, "");
    }
    void Command(int id, int detail) override {
        // Other ids, OK among them, must go on to the base class, or the window could not be
        // closed with its button.
        if (id != kRecalculate)
            return LDialog::Command(id, detail);
        ProcessCLCalculateBalanceDueDate job{&m_profile, this};
        LProcessDialog<ProcessCLCalculateBalanceDueDate> progress(kLCustomerBalanceJobCaption, job);
        progress.Open(hWindow);
        // Read only after Open has returned, when the progress window is done with the job.
        result = progress.result;
    }

    // Starts as failed, so kLProcessDone can only come from a job that ran.
    LProcessResult result = kLProcessFailed;

private:
    LProfile& m_profile;
};

class LCustomerJobsTest : public DesktopTest {};

TEST_F(LCustomerJobsTest, TheSelectedCustomersAreRecomputed) {
    // The stored 7 fits no customer's records (opening balance plus invoices gives 310, 60 and
    // 50), so a balance still at 7 was not recomputed.
    for (const char* name : {"Acme", "Beta", "acme"})
        MakeRecord("Customers", name, {{"Balance", "7"}, {"OpeningBalance", "10"}});
    MakeRecord("Invoices", "1", {{"Customer", "Acme"}, {"Total", "300"}, {"Date", "2026-03-01"}});
    MakeRecord("Invoices", "2", {{"Customer", "Beta"}, {"Total", "50"}});
    // Two customers differ only in letter case. If their invoices were pooled, both would come to
    // 10 + 300 + 40 = 350 instead of 310 and 50.
    MakeRecord("Invoices", "3", {{"Customer", "acme"}, {"Total", "40"}});
    CustomerWindow window(Profile());
    Kit().When("取引先", [&](UserSteps& steps) {
        steps.SelectRows(kLCustomerListView, {0, 2});
        steps.Press(kRecalculate);
        steps.Press(kCmOk);
    });
    Kit().Run([&] { return window.Open(Kit().HostView()); });
    EXPECT_EQ(window.result, kLProcessDone);
    EXPECT_EQ(Stored("Customers", "Acme").Get("Balance"), "310");
    // Invoice 1 stores no due date; the expected day is 30 days after its date, 2026-03-01.
    EXPECT_EQ(Stored("Customers", "Acme").Get("OldestDue"), "2026-03-31");
    EXPECT_EQ(Stored("Customers", "acme").Get("Balance"), "50");
    EXPECT_EQ(Stored("Customers", "Beta").Get("Balance"), "7") << "not selected";
}

} // namespace

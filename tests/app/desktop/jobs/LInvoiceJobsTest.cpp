// The invoice search and delete jobs under their progress windows, started from a small
// window that holds the list views they work on, over a business folder.
#include "app/desktop/LInvoiceJobs.h"
#include "app/desktop/LAmountColumns.h"

#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"
#include "tests/app/data/LProcessTestSupport.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tallion_test::DesktopTest;
using tallion_test::UserSteps;

constexpr int kSearch = 301;
constexpr int kDelete = 302;
// Must equal the command id the delete job sends to the main window; the delete test counts it
// among the host's commands.
constexpr int kWakeItemSync = 5555;

void JobWindowLayout(LDialog& d, int x, int y, bool) {
    d.AddList(kLInvoiceSearchListView, LListFlags(), x + 10, y + 10, 440, 120);
    d.AddList(kLInvoiceListView, LListFlags(), x + 10, y + 140, 440, 120);
    d.AddPushButton(kSearch, "検索", x + 10, y + 270, 100, 21);
    d.AddPushButton(kDelete, "削除", x + 120, y + 270, 100, 21);
    d.AddPushButton(kCmOk, "OK", x + 350, y + 270, 100, 21);
}

// The customer sheet's invoice page and the invoice list in one: its buttons start the
// jobs as those windows do.
class JobWindow : public LDialog {
public:
    JobWindow(LProfile& profile, std::vector<std::vector<std::string>> invoiceRows)
        : m_profile(profile), m_invoiceRows(std::move(invoiceRows)) {}

    bool Open(QWidget* parent) {
        OpenGenData gen("請求書", 460, 300, JobWindowLayout, true);
        return LDialog::Open(parent, gen);
    }
    void InitDialog() override {
        static const LVColDynamicGlobal kColumns[] = {{"日付", 10, 0, 0},
                                                      {"請求書番号", 10, 0, 0},
                                                      {"営業担当者", 10, 0, 0},
                                                      {"合計", 10, 1, 1},
                                                      {nullptr, -1, 0, 0}};
        LVInit(kLInvoiceSearchListView, kColumns);
        LVInit(kLInvoiceListView, kColumns);
        for (int list : {kLInvoiceSearchListView, kLInvoiceListView})
            LFitAmountColumns(*this, list, m_profile, {3});
        // A leftover from an earlier search. The search test expects exactly its own hits, so the
        // job has to clear the list before filling it.
        LVAddRow(kLInvoiceSearchListView, "古い行", "", "", "");
        // Each row needs at least three values: date, number and total. The total goes to column
        // 3, with the salesperson's column left empty.
        for (const auto& row : m_invoiceRows)
            LVAddRow(kLInvoiceListView, row[0].c_str(), row[1].c_str(), "", row[2].c_str());
    }
    void Command(int id, int detail) override {
        if (id == kSearch) {
            ProcessSearchInvoices job(*this, customer.c_str(), m_profile);
            LProcessDialog<ProcessSearchInvoices> progress("請求書の検索", job);
            progress.Open(hWindow);
            // The job has finished, and its rows are in the list, by the time Open returns, so a
            // test can check both right after pressing the button.
            result = progress.result;
            return;
        }
        if (id == kDelete) {
            ProcessILDeleteInvoice job{&m_profile, this};
            LProcessDialog<ProcessILDeleteInvoice> progress("請求書を削除しています", job);
            progress.Open(hWindow);
            result = progress.result;
            return;
        }
        LDialog::Command(id, detail);
    }

    std::string customer;
    // Starts as failed, so a job that never ran cannot pass for a finished one.
    LProcessResult result = kLProcessFailed;

private:
    LProfile& m_profile;
    std::vector<std::vector<std::string>> m_invoiceRows;
};

class LInvoiceJobsTest : public DesktopTest {
protected:
    // Creates the invoice in the named list, recorded or draft, with two lines: two of X and one
    // of Y. The delete test relies on there being two different codes when it counts what is
    // queued for the sync.
    void MakeInvoice(const char* list, const char* key,
                     std::initializer_list<std::pair<const char*, std::string>> fields) {
        LInvoice invoice;
        List(list).CreateNewRecord(invoice, key);
        WriteLines(invoice, {{.code = "X", .qty = 2}, {.code = "Y", .qty = 1}});
        // Set after the lines, so a value given here wins over one the lines may have left under
        // the same name.
        for (const auto& [name, value] : fields)
            invoice.SetString(name, value.c_str());
        ASSERT_TRUE(invoice.Flush());
    }
    // Joins the four cells of each row with "|" so that one comparison covers content, row count
    // and order. An empty cell still shows, as in "2026-03-05|DFT1||abc", which has no
    // salesperson.
    std::vector<std::string> Rows(UserSteps& user, int list) {
        std::vector<std::string> rows;
        for (int row = 0; row < user.Rows(list); ++row)
            rows.push_back(user.Cell(list, row, 0) + "|" + user.Cell(list, row, 1) + "|" +
                           user.Cell(list, row, 2) + "|" + user.Cell(list, row, 3));
        return rows;
    }
    // Counts the records waiting in SyncItems, which lives in the shared folder.
    size_t Queued() { return tallion_test::StoredRecord::Keys(SharedFolder(), "SyncItems").size(); }
};

TEST_F(LInvoiceJobsTest, SearchListsTheCustomersInvoicesOrSaysThereAreNone) {
    MakeInvoice("Invoices", "1001",
                {{"Customer", "ACME"},
                 {"Date", "2026-03-01"},
                 {"SalesPerson", "佐藤"},
                 {"Total", "12000"}});
    MakeInvoice("Invoices", "1002", {{"Customer", "Other"}, {"Total", "1"}});
    // The draft's customer differs from the searched "Acme" in letter case, as does the recorded
    // invoice's "ACME", and both must be found. Its total is no number and has to appear as
    // stored, without a currency sign.
    MakeInvoice("InvoicesDrafts", "DFT1",
                {{"Customer", "acme"}, {"Date", "2026-03-05"}, {"Total", "abc"}});
    JobWindow window(Profile(), {});
    // Set up before the window runs, though only the second search asks it; the check after the
    // first search makes sure that one stayed silent.
    Kit().Answer("請求書が見つかりません", "続行する");
    Kit().When("請求書", [&](UserSteps& user) {
        window.customer = "Acme";
        user.Press(kSearch);
        EXPECT_EQ(window.result, kLProcessDone);
        EXPECT_EQ(
            Rows(user, kLInvoiceSearchListView),
            (std::vector<std::string>{"2026-03-01|1001|佐藤|￥12,000", "2026-03-05|DFT1||abc"}));
        EXPECT_TRUE(Kit().Questions().empty());

        // No hits still counts as a finished job: the result is done, the previous two rows are
        // gone and the message appears.
        window.customer = "nobody";
        user.Press(kSearch);
        EXPECT_EQ(window.result, kLProcessDone);
        EXPECT_EQ(user.Rows(kLInvoiceSearchListView), 0);

        // Asked to stop before it began: the list stays empty and nobody is told.
        window.customer = "ACME";
        // Runs the job directly on a process that asks it to stop, without a progress window or
        // the search button.
        tallion_test::RecordingProcess stopping(0);
        ProcessSearchInvoices job(window, "ACME", Profile());
        EXPECT_EQ(Process(stopping, job), kLProcessStopped);
        EXPECT_EQ(user.Rows(kLInvoiceSearchListView), 0);
        user.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return window.Open(Kit().HostView()); }));
    // One question for three searches: only the one for "nobody" asked.
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].caption, "検索結果");
    EXPECT_EQ(Kit().Questions()[0].choices, std::vector<std::string>{"続行する"});
    // Two rather than three, as the stopped search had no progress window.
    EXPECT_EQ(std::count(Kit().ShownWindows().begin(), Kit().ShownWindows().end(), "請求書の検索"),
              2);
}

// Only goods that left through a recorded invoice not made from an order on file go back
// to the inventory server, and only then is the main window's sync woken.
TEST_F(LInvoiceJobsTest, DeleteRemovesTheSelectedInvoicesAndWakesTheSyncOnlyWhenGoodsReturn) {
    SetOption("Options", "ClientEnabled", "1");
    MakeCustomer("A", 1000);
    // Invoice 1002 names this order, and the order must exist for that invoice to count as made
    // from one on file.
    MakeRecord("Orders", "O1", {{"Customer", "A"}});
    MakeInvoice("Invoices", "1001", {{"Customer", "A"}, {"Total", "300"}, {"AmountPaid", "100"}});
    MakeInvoice("Invoices", "1002", {{"Customer", "A"}, {"Total", "200"}, {"OrderNumber", "O1"}});
    MakeInvoice("InvoicesDrafts", "DFT1", {{"Customer", "A"}, {"Total", "50"}});
    // Never selected for deletion: it stays behind as the customer's open invoice that can take
    // over the payment of 1001.
    MakeInvoice("Invoices", "1004", {{"Customer", "A"}, {"Total", "500"}});
    MakeRecord("Payments", "P1",
               {{"Customer", "A"},
                {"Amount", "100"},
                {"IsRefund", "0"},
                {"InvoiceNumber", "1001"},
                {"InvoiceAmounts", "\"100\""}});
    // Shown afresh in each run, so row numbers hold even after records are deleted: in the second
    // run row 0 is still 1001.
    const std::vector<std::vector<std::string>> rows = {{"2026-03-01", "1001", "￥300"},
                                                        {"2026-03-02", "1002", "￥200"},
                                                        {"2026-03-03", "DFT1", "￥50"},
                                                        {"2026-03-04", "1004", "￥500"}};
    struct Run {
        std::vector<int> selected;
        std::vector<std::string> gone;
        // The order of the runs matters. Nothing here empties the sync queue, so the run that
        // expects it empty has to come before the one that fills it.
        bool woken;
    } runs[] = {{{1, 2}, {"1002", "DFT1"}, false}, {{0}, {"1001"}, true}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.gone[0]);
        Kit().ClearHost();
        JobWindow window(Profile(), rows);
        Kit().When("請求書", [&](UserSteps& user) {
            user.SelectRows(kLInvoiceListView, run.selected);
            user.Press(kDelete);
            EXPECT_EQ(window.result, kLProcessDone);
            user.Press(kCmOk);
        });
        EXPECT_TRUE(Kit().Run([&] { return window.Open(Kit().HostView()); }));
        for (const std::string& key : run.gone) {
            // Looked up in both lists, so an invoice that merely moved from one to the other would
            // not pass as deleted.
            EXPECT_FALSE(Stored("Invoices", key).Exists()) << key;
            EXPECT_FALSE(Stored("InvoicesDrafts", key).Exists()) << key;
        }
        EXPECT_EQ(
            std::count(Kit().HostCommands().begin(), Kit().HostCommands().end(), kWakeItemSync),
            run.woken ? 1 : 0);
        // Two entries for invoice 1001, one for each of its lines X and Y. The first run adds
        // none: 1002 came from order O1 and DFT1 is only a draft.
        EXPECT_EQ(Queued(), run.woken ? 2u : 0u);
    }
    // The deleted totals leave the balance (the draft never was in it); the payment went
    // to the invoice that is left.
    EXPECT_EQ(Stored("Customers", "A").Get("Balance"), "500");
    // Payment P1 was made on 1001, which the second run deletes. Its 100 now counts as paid on
    // 1004, which had no paid amount before.
    EXPECT_EQ(Stored("Payments", "P1").Get("InvoiceNumber"), "1004");
    EXPECT_EQ(Stored("Invoices", "1004").Get("AmountPaid"), "100");
}

} // namespace

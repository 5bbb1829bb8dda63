// Making the previewed invoice or order recurring: the template copied from it, what a
// confirmed or cancelled schedule keeps, and the invoice run at once when the schedule just
// entered is already due.
#include "app/layouts/DlgGendlgRECURRINGDIALOG.h"
#include "app/layouts/DlgGendlgRECURRINGORDERDIALOG.h"
#include "tests/app/desktop/previewrecord/PreviewRecordTestSupport.h"

namespace tallion_test {
namespace {

constexpr const char* kRunCaption = "請求書を作成しています";

// Confirms or cancels the schedule dialog of that caption; inside it, check sees the
// template as it was stored before the schedule was asked for.
void ScriptSchedule(DesktopKit& kit, const char* caption, bool confirm,
                    const std::function<void()>& check = nullptr) {
    kit.When(caption, [=](UserSteps& dialog) {
        if (check)
            check();
        dialog.Press(confirm ? kCmOk : kCmCancel);
    });
}

// The copy of a recorded invoice pays nothing, is no draft, has run on the invoice's date
// and names no order, whose status stays; a cancelled schedule takes it away, a confirmed
// one keeps it and turns the command off. A shown template is never copied or removed.
TEST_F(PreviewRecordTest, RecurringCopyOfARecordedInvoice) {
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        for (const std::string& key : Keys("InvoicesRecurring"))
            List("InvoicesRecurring").Delete(key.c_str());
        MakeDocument("Orders", "20001", "2026-03-01", {{"Status", "1"}});
        MakeDocument("Invoices", "10001", "2026-03-10",
                     {{"AmountPaid", "2500"}, {"OrderNumber", "20001"}, {"IsDraft", "0"}});
        const StoredRecord invoiceBefore = Stored("Invoices", "10001");
        std::string copyKey;
        ScriptSchedule(Kit(), kDlgGendlgRECURRINGDIALOGCaption, confirm, [&] {
            const std::vector<std::string> keys = Keys("InvoicesRecurring");
            ASSERT_EQ(keys.size(), 1u);
            copyKey = keys[0];
            const StoredRecord copy = Stored("InvoicesRecurring", copyKey);
            EXPECT_EQ(copy.Get("AmountPaid"), "0");
            EXPECT_EQ(copy.Get("IsDraft"), "0");
            EXPECT_EQ(copy.Get("RecurLast"), "2026-03-10");
            EXPECT_EQ(copy.Get("OrderNumber"), "");
            EXPECT_EQ(copy.Get("Customer"), kPreviewCustomer);
            EXPECT_EQ(copy.Get("Total"), "10000");
        });
        RecordingPreviewHost host(Kit().HostView());
        Kit().Run([&] { LPreviewCmSetAsRecurring(host, Profile(), "請求書", "10001"); });

        EXPECT_EQ(copyKey.rfind("RCR", 0), 0u) << copyKey;
        EXPECT_EQ(Keys("InvoicesRecurring"),
                  confirm ? std::vector<std::string>{copyKey} : std::vector<std::string>{});
        const std::vector<std::pair<int, bool>> offered =
            confirm ? std::vector<std::pair<int, bool>>{{1009, false}}
                    : std::vector<std::pair<int, bool>>{};
        EXPECT_EQ(host.enabled, offered);
        EXPECT_EQ(Stored("Invoices", "10001").Dump(), invoiceBefore.Dump());
        EXPECT_EQ(Stored("Orders", "20001").Get("Status"), "1");
        // Due on 2026-04-10: nothing is made yet.
        EXPECT_EQ(Keys("Invoices"), std::vector<std::string>{"10001"});
    }

    MakeDocument("InvoicesRecurring", "RCR7", "2026-03-10", {{"RecurStart", "2026-04-01"}});
    ScriptSchedule(Kit(), kDlgGendlgRECURRINGDIALOGCaption, false);
    RecordingPreviewHost host(Kit().HostView());
    Kit().Run([&] { LPreviewCmSetAsRecurring(host, Profile(), "Recurring Invoice", "RCR7"); });
    EXPECT_TRUE(Stored("InvoicesRecurring", "RCR7").Has("RecurStart"));
    EXPECT_EQ(Keys("InvoicesRecurring").size(), 2u);
}

// A draft source goes only once the schedule is confirmed; a cancelled schedule leaves it,
// and the orders it names, as they were. An order template made from a recorded order
// names it as its parent; one made from a draft has no parent and no last run, and neither
// is a draft.
TEST_F(PreviewRecordTest, DraftSourcesGoOnlyWithAConfirmedSchedule) {
    struct Case {
        const char* what;
        const char* kind;
        const char* sourceList;
        const char* sourceKey;
        bool confirm;
        bool sourceKept;
        std::string parent, last;
        std::string orderStatus; // of order 20001, which an invoice source names
    } cases[] = {
        {"draft invoice, cancelled", "請求書", "InvoicesDrafts", "DFT1", false, true, "", "", "1"},
        {"draft invoice, confirmed", "請求書", "InvoicesDrafts", "DFT1", true, false, "", "", "0"},
        {"draft order, cancelled", "Order", "OrdersDrafts", "DFT1", false, true, "", "", ""},
        {"draft order, confirmed", "Order", "OrdersDrafts", "DFT1", true, false, "", "", ""},
        {"recorded order, confirmed", "Order", "Orders", "20002", true, true, "20002", "2026-03-20",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool invoice = std::string(c.kind) == "請求書";
        const char* recurringList = invoice ? "InvoicesRecurring" : "OrdersRecurring";
        for (const std::string& key : Keys(recurringList))
            List(recurringList).Delete(key.c_str());
        MakeDocument("Orders", "20001", "2026-03-01", {{"Status", "1"}});
        if (invoice)
            MakeDocument(c.sourceList, c.sourceKey, "2026-03-20", {{"OrderNumber", "20001"}});
        else
            MakeDocument(c.sourceList, c.sourceKey, "2026-03-20");
        ScriptSchedule(Kit(),
                       invoice ? kDlgGendlgRECURRINGDIALOGCaption
                               : kDlgGendlgRECURRINGORDERDIALOGCaption,
                       c.confirm);
        RecordingPreviewHost host(Kit().HostView());
        Kit().Run([&] { LPreviewCmSetAsRecurring(host, Profile(), c.kind, c.sourceKey); });

        EXPECT_EQ(List(c.sourceList).TestRecordExists(c.sourceKey), c.sourceKept);
        const std::vector<std::string> templates = Keys(recurringList);
        ASSERT_EQ(templates.size(), c.confirm ? 1u : 0u);
        if (!c.confirm) {
            EXPECT_EQ(Stored("Orders", "20001").Get("Status"), "1");
            continue;
        }
        const StoredRecord made = Stored(recurringList, templates[0]);
        EXPECT_EQ(made.Get("IsDraft"), "0");
        EXPECT_EQ(made.Has("RecurLast") ? made.Get("RecurLast") : "", c.last);
        EXPECT_EQ(made.Get("RecurStart"), "2026-03-20");
        if (invoice) {
            EXPECT_EQ(Stored("Orders", "20001").Get("Status"), c.orderStatus);
        } else {
            EXPECT_EQ(made.Has("RecurParentOrder") ? made.Get("RecurParentOrder") : "", c.parent);
        }
        // Orders are never made at once, and the start lies ahead.
        EXPECT_EQ(Keys("Orders").size(), c.sourceList == std::string("Orders") ? 2u : 1u);
        EXPECT_TRUE(Keys("Invoices").empty());
    }
}

// The schedule entered decides whether and for which date the template runs at once: a
// weekly schedule from the invoice of 2026-02-13 owes 2026-02-20, not the month after.
TEST_F(PreviewRecordTest, TheScheduleJustEnteredDecidesTheImmediateRun) {
    MakeDocument("Invoices", "10001", "2026-02-13", {{"IsDraft", "0"}});
    Kit().When(kDlgGendlgRECURRINGDIALOGCaption, [](UserSteps& dialog) {
        dialog.Choose(kIdRecurringInterval, "毎週");
        dialog.Press(kCmOk);
    });
    RecordingPreviewHost host(Kit().HostView());
    Kit().Run([&] { LPreviewCmSetAsRecurring(host, Profile(), "請求書", "10001"); });

    const std::string made = NewKey("Invoices", {"10001"});
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(Stored("Invoices", made).Get("Date"), "2026-02-20");
    EXPECT_EQ(Stored("Invoices", made).Get("Customer"), kPreviewCustomer);
    const std::vector<std::string> templates = Keys("InvoicesRecurring");
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(Stored("InvoicesRecurring", templates[0]).Get("RecurLast"), "2026-02-20");
    EXPECT_EQ(std::count(Kit().ShownWindows().begin(), Kit().ShownWindows().end(), kRunCaption), 1);
}

// Kinds without templates and keys that open nothing make nothing and ask nothing.
TEST_F(PreviewRecordTest, NothingToMakeRecurring) {
    MakeDocument("Quotes", "30001", "2026-03-10");
    struct Case {
        const char* kind;
        const char* key;
    } cases[] = {{"Quote", "30001"},  {"Packing Slip", "10001"},
                 {"請求書", "99999"}, {"Order", "99999"},
                 {"請求書", ""},      {"Order", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + (c.key ? c.key : "(null)"));
        RecordingPreviewHost host(Kit().HostView());
        Kit().Run([&] { LPreviewCmSetAsRecurring(host, Profile(), c.kind, c.key); });
        EXPECT_TRUE(host.enabled.empty());
    }
    EXPECT_TRUE(Keys("InvoicesRecurring").empty());
    EXPECT_TRUE(Keys("OrdersRecurring").empty());
    EXPECT_TRUE(Kit().ShownWindows().empty());
}

} // namespace
} // namespace tallion_test

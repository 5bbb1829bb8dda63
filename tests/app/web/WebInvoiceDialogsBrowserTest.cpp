// The invoice's print view, log, pay-now and schedule dialogs in Chromium: printing posts
// one log line with the token, the log's button follows its text, pay-now's cheque number
// follows its radio button, a view-only account's schedule OK stays disabled; screenshots
// at a desktop and a phone width.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using web_kit::StoredField;

// Drives the invoice and order dialogs in a real browser against the running service, checking
// both what a page shows and what the service then stores. Both tests work on the records seeded
// here, whose customer name would end a script string and open an alert if it were written
// unescaped. The first test is one chain: its print writes the log that the log dialog then shows,
// and its payment settles the same invoice, so the steps depend on their order. Screenshots are
// taken along the way at a desktop and a phone width.
class WebInvoiceDialogsBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedRecord("", kLListCustomers, "');alert(1);//", {{"Balance", "0"}});
        web_kit::SeedRecord("", kLListInvoices, "1001",
                            {{"Customer", "');alert(1);//"},
                             {"Date", "2026-03-02"},
                             {"Total", "12000"},
                             {"ItemCount", "1"},
                             {"Item1Description", "保守作業 100%"},
                             {"Item1Qty", "1"},
                             {"Item1UnitValue", "12000"}});
        // 1002 gets neither a log nor a total, which makes it the empty case for the log dialog.
        web_kit::SeedRecord("", kLListInvoices, "1002", {{"Customer", "');alert(1);//"}});
        web_kit::SeedRecord(
            "", kLListInvoicesRecurring, "RCR1",
            {{"Customer", "');alert(1);//"}, {"RecurStart", "2026-04-01"}, {"RecurInterval", "4"}});
        web_kit::SeedRecord("", kLListOrdersRecurring, "RCR1",
                            {{"Customer", "');alert(1);//"}, {"RecurStart", "2026-04-01"}});
    }
};

TEST_F(WebInvoiceDialogsBrowserTest, PrintLogAndPayNow) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser, "admin@example.jp")) << browser.Error();

    // "印刷" with the browser's print stubbed: one log line per press, posted with the token.
    ASSERT_TRUE(browser.Open(Url("invoiceprintview?type=recorded&key=1001&cfm=1")));
    EXPECT_NE(browser.Eval("return document.body.innerText;").find("保守作業 100%"),
              std::string::npos);
    Shot(browser, "invoiceprintview.png");
    // The stub counts calls instead of opening the print panel. The count is read in the same
    // script as the click, so it is 1 only if print() ran inside the click's own handler.
    EXPECT_EQ(browser.Eval("window.printed = 0; window.print = function() { window.printed++; "
                           "}; document.getElementById('PrintButton').click(); return "
                           "String(window.printed);"),
              "1");
    // The page tells the service of the print after the print panel; wait for its log line.
    EXPECT_TRUE(tallion_test::WaitUntil(
        [] { return StoredField("", kLListInvoices, "1001", "InvLog") != "<none>"; },
        std::chrono::milliseconds(web_kit::Browser::kHangGuardMs)))
        << "the print never reached the invoice's log";
    const std::string log = StoredField("", kLListInvoices, "1001", "InvLog");
    EXPECT_NE(log.find("2026-"), std::string::npos) << log;
    EXPECT_NE(log.find("請求書1001がadmin@example.jpにより印刷されました。"), std::string::npos)
        << log;
    EXPECT_EQ(browser.Eval("return document.getElementById('ButtonTable').style.visibility;"),
              "visible");

    // The log: the button follows the text; an empty log keeps it disabled.
    ASSERT_TRUE(browser.Open(Url("invoicelog?type=recorded&id=1001")));
    // Enabled only because the print above gave 1001 its first log line; run before it, this check
    // would find the button disabled as for 1002.
    EXPECT_EQ(browser.Eval("return String(document.getElementById('54546').disabled);"), "false");
    Shot(browser, "invoicelog.png");
    ASSERT_TRUE(browser.Open(Url("invoicelog?type=recorded&id=1002")));
    EXPECT_EQ(browser.Eval("return String(document.getElementById('54546').disabled);"), "true");

    // Pay-now by cheque.
    ASSERT_TRUE(browser.Open(Url("invoicepay?id=1001")));
    EXPECT_EQ(browser.Eval("return document.getElementById('1000').value;"), "¥12,000");
    EXPECT_EQ(browser.Eval("return String(document.getElementById('2101').disabled);"), "true");
    // A CSS id selector cannot start with a bare digit, so the first one is written as its hex
    // code and a space: "\32 002" is the id 2002, and "\35 4546" further down is 54546.
    ASSERT_TRUE(browser.Click("#\\32 002"));
    EXPECT_EQ(browser.Eval("return String(document.getElementById('2101').disabled);"), "false");
    ASSERT_TRUE(browser.Type("#\\32 101", "CHK-77"));
    Shot(browser, "invoicepay.png");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoicelist'"));
    // The dialog takes no amount from the test: the whole total of 12000 is paid.
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "AmountPaid"), "12000");
    // Still no alert after the print view, the log, pay-now and the list were drawn for the
    // hostile customer name.
    EXPECT_EQ(browser.AlertText(), "");

    // At a phone's width.
    web_kit::Browser phone;
    ASSERT_TRUE(phone.Start(390, 844, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)")) << phone.Error();
    ASSERT_TRUE(LogOn(phone, "admin@example.jp"));
    ASSERT_TRUE(phone.Open(Url("invoiceprintview?type=recorded&key=1001")));
    Shot(phone, "invoiceprintview-phone.png");
    // 1001 is fully paid by now, so the phone's picture uses 1002, which has taken no payment.
    ASSERT_TRUE(phone.Open(Url("invoicepay?id=1002")));
    Shot(phone, "invoicepay-phone.png");
    ASSERT_TRUE(phone.Open(Url("orderschedule?type=recurring&id=RCR1")));
    Shot(phone, "orderschedule-phone.png");
}

TEST_F(WebInvoiceDialogsBrowserTest, ScheduleDialogs) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser, "admin@example.jp")) << browser.Error();
    ASSERT_TRUE(browser.Open(Url("invoiceschedule?type=recurring&id=RCR1")));
    // The stored RecurInterval of 4 must select the option at index 4; adding '' turns the number
    // into the text that Eval is compared with.
    EXPECT_EQ(browser.Eval("return document.getElementById('142').selectedIndex + '';"), "4");
    Shot(browser, "invoiceschedule.png");
    ASSERT_TRUE(browser.Open(Url("orderschedule?type=recurring&id=RCR1")));
    Shot(browser, "orderschedule.png");
    // A bad date stays in the dialog with its message.
    EXPECT_EQ(browser.Eval("document.getElementsByName('162')[0].value = '2024-02-30'; return "
                           "'ok';"),
              "ok");
    // February 2024 has 29 days, so the 30th has the right shape but is no date, and OK must be
    // refused by the calendar and not by the format.
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor(
        "document.body.innerText.indexOf('正しい定期発行開始日を入力してください。') >= 0"));
    EXPECT_EQ(StoredField("", kLListOrdersRecurring, "RCR1", "RecurStart"), "2026-04-01");

    web_kit::Browser viewer;
    ASSERT_TRUE(viewer.Start(390, 844, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)"))
        << viewer.Error();
    ASSERT_TRUE(LogOn(viewer, "viewer@example.jp"));
    ASSERT_TRUE(viewer.Open(Url("invoiceschedule?type=recurring&id=RCR1")));
    // The view-only account may open the schedule and read it, but its OK button stays disabled.
    EXPECT_EQ(viewer.Eval("return String(document.getElementById('54546').disabled);"), "true");
    Shot(viewer, "invoiceschedule-phone.png");
    ASSERT_TRUE(viewer.Open(Url("invoicelog?id=1001")));
    Shot(viewer, "invoicelog-phone.png");
}

} // namespace

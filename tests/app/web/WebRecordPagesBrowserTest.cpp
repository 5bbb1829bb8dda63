// The log-on, company choice, user pages, invoice list and period dialog in Chromium: the
// list's filter scripts post with the token and store the period, a period
// fills both dates, and screenshots at a desktop and a phone width.
#include "app/data/LInvoiceListRows.h"
#include "app/data/LListFilter.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"

#include <gtest/gtest.h>

namespace {

// Mixes a quote of each kind, an image whose failed load would call alert, a closing script tag,
// an ampersand with a parameter and two printf conversions. A page that puts it unescaped into an
// attribute, element, script, address or format string breaks visibly or opens a dialog, which
// AlertText then reports.
constexpr const char* kHostileName = "'\"><img src=x onerror=alert(1)></script>&profile=x%s%n";

// SetUp writes the businesses, accounts and records and fixes the clock; each test then starts the
// service itself, so the service begins with the data in place. The tests drive it through the
// browser and read the stored filter back through m_branch.
class WebRecordPagesBrowserTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        // Kept because the records are seeded into this business, and the first test opens it
        // again to read the stored period.
        m_branch = web_kit::SeedFurtherBusiness(SharedFolder(), 1, "支社");
        web_kit::SeedFurtherBusiness(SharedFolder(), 2, kHostileName);
        // This account lists a single business, so its log-on lands on /main; the administrator
        // below has several to choose from and lands on /chooseprofile.
        web_kit::SeedAccount(
            {"user@example.jp", "secret-one", "支社の利用者", false, true, 2, "\"支社\","});
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        // Against the fixed day 2026-03-15, 1001 is today's, 1002 and 1003 are yesterday's and
        // 1010 is last month's, so a filter for yesterday must leave exactly two rows.
        for (const auto& [key, date] : {std::pair<const char*, const char*>{"1001", "2026-03-15"},
                                        {"1002", "2026-03-14"},
                                        {"1003", "2026-03-14"},
                                        {"1010", "2026-02-10"}})
            web_kit::SeedRecord(
                m_branch, kLListInvoices, key,
                {{"Date", date}, {"Customer", "<b>山田</b>商店"}, {"Total", "1000"}});
        web_kit::SeedRecord(m_branch, kLListCustomers, "<b>山田</b>商店", {{"Name", "x"}});
        // Makes "今日" 2026-03-15 and "昨日" 2026-03-14 whatever day the test runs.
        FixClock("2026-03-15");
    }
    bool LogOn(web_kit::Browser& browser, const char* email) {
        return SubmitLogOn(browser, email, "secret-one");
    }
    std::string m_branch;
};

TEST_F(WebRecordPagesBrowserTest, InvoiceListFiltersAndStoresThePeriod) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser, "user@example.jp")) << browser.Error();
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"));
    ASSERT_TRUE(browser.Open(Url("invoicelist?type=all")));
    EXPECT_EQ(browser.Eval("return String(document.querySelectorAll('table.hltbl tr.hltr, "
                           "table.hltbl tbody tr').length > 0);"),
              "true");
    // innerText holds the tags only if they were escaped. Parsed as markup, the name would read
    // 山田商店 and the search would answer 'missing'.
    EXPECT_EQ(browser.Eval("return document.body.innerText.indexOf('<b>山田</b>商店') >= 0 ? "
                           "'shown' : 'missing';"),
              "shown");
    ASSERT_TRUE(browser.Screenshot(Home().Path("invoicelist.png")));
    KeepShot("invoicelist.png");

    // "昨日": the period is stored (a POST with the token), "更新" lists yesterday's rows.
    EXPECT_EQ(browser.Eval("var list = document.getElementById('102'); list.selectedIndex = 3; "
                           "list.onchange(); return 'ok';"),
              "ok");
    // The script's effect on the page is awaited before the store is read, because the read below
    // goes straight to the business and waits for nothing. The streamed Eval runs only if the wait
    // fails.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('103').value == '2026-03-14'"))
        << browser.Eval("return document.getElementById('103').value;");
    LListFilter stored;
    {
        // The block closes this profile before the browser asks the service for the list again.
        LProfile branch(m_branch.c_str(), nullptr);
        LListFilterRead(branch, kLInvoiceListName, stored);
    }
    EXPECT_EQ(stored.period, kLListFilterPeriodYesterday);
    // A CSS id selector can't start with a bare digit, so the first one is escaped: "\31 " is 1,
    // and the whole matches the id 106.
    ASSERT_TRUE(browser.Click("#\\31 06"));
    ASSERT_TRUE(browser.WaitFor("location.search.indexOf('filterperiod=3') >= 0"));
    const std::string text =
        browser.Eval("return document.querySelector('table.hltbl').innerText;");
    EXPECT_NE(text.find("1002"), std::string::npos) << text;
    EXPECT_NE(text.find("1003"), std::string::npos);
    // These searches cover the whole table's text, so a seeded key must not also occur in another
    // column; the total 1000 and the March dates contain neither 1001 nor 1010.
    EXPECT_EQ(text.find("1001"), std::string::npos);
    EXPECT_EQ(text.find("1010"), std::string::npos);
    // No dialog of a hostile text ran.
    EXPECT_EQ(browser.AlertText(), "");

    // A phone's list.
    web_kit::Browser phone;
    ASSERT_TRUE(phone.Start(390, 844, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)")) << phone.Error();
    ASSERT_TRUE(LogOn(phone, "user@example.jp"));
    ASSERT_TRUE(phone.WaitFor("location.pathname == '/main'"));
    // The desktop part left yesterday stored as this list's period, so the address names a period
    // of its own.
    ASSERT_TRUE(phone.Open(Url("invoicelist?type=recorded&filterperiod=0")));
    ASSERT_TRUE(phone.Screenshot(Home().Path("invoicelist-phone.png")));
    KeepShot("invoicelist-phone.png");
}

TEST_F(WebRecordPagesBrowserTest, PeriodDialogAndAccountPagesInTheBrowser) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser, "admin@example.jp")) << browser.Error();
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/chooseprofile'"))
        << browser.Eval("return location.href;");
    ASSERT_TRUE(browser.Screenshot(Home().Path("chooseprofile.png")));
    KeepShot("chooseprofile.png");
    // A hostile business name is text: no dialog, the option shows it as stored.
    const std::string options =
        "|" +
        browser.Eval("return Array.from(document.getElementById('104').options).map("
                     "function(o) { return o.text; }).join('|');") +
        "|";
    // The bars around the joined options make this match one whole option, not a part of a longer
    // one.
    EXPECT_NE(options.find(std::string("|") + kHostileName + "|"), std::string::npos) << options;
    EXPECT_EQ(browser.AlertText(), "");

    // "今日" fills both dates and enables them.
    ASSERT_TRUE(browser.Open(Url("invoicelistperiod")));
    // Checked before the choice, so that "false" further down proves the choice enabled the field.
    EXPECT_EQ(browser.Eval("return String(document.getElementsByName('1002')[0].disabled);"),
              "true");
    // Setting selectedIndex from a script fires no change event, so the handler is called by hand.
    EXPECT_EQ(
        browser.Eval("var list = document.getElementsByName('1001')[0]; list.selectedIndex = 2;"
                     " list.onchange(); return 'ok';"),
        "ok");
    ASSERT_TRUE(browser.WaitFor("document.getElementsByName('1002')[0].value == '2026-03-15' && "
                                "document.getElementsByName('1003')[0].value == '2026-03-15'"))
        << browser.Eval("return document.getElementsByName('1002')[0].value;");
    EXPECT_EQ(browser.Eval("return String(document.getElementsByName('1002')[0].disabled);"),
              "false");
    ASSERT_TRUE(browser.Screenshot(Home().Path("invoicelistperiod.png")));
    KeepShot("invoicelistperiod.png");

    ASSERT_TRUE(browser.Open(Url("userlist")));
    ASSERT_TRUE(browser.Screenshot(Home().Path("userlist.png")));
    KeepShot("userlist.png");
    ASSERT_TRUE(browser.Open(Url("userprop?id=user%40example.jp")));
    // Choosing "管理者" ticks every business box.
    EXPECT_EQ(browser.Eval("document.getElementById('301').click(); return "
                           "String(Array.from(document.querySelectorAll('input[name^=b_]')).every("
                           "function(box) { return box.checked; }));"),
              "true");
    ASSERT_TRUE(browser.Screenshot(Home().Path("userprop.png")));
    KeepShot("userprop.png");
}

} // namespace

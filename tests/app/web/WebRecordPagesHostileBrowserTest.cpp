// The seeded businesses' hostile texts on every page of the log-on, company choice, user,
// invoice list and period dialog parts in Chromium: no dialog opens and each text shows as
// it is stored. Sorting the paged invoice list by a header asks the server for the order.
// Screenshots of every period dialog.
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebSeed.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using web_kit::Encode;
using web_kit::JsonQuote;

class WebRecordPagesHostileBrowserTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        m_seed = web_kit::SeedWebBusinesses(SharedFolder());
        // A business named by a hostile text too.
        web_kit::SeedFurtherBusiness(SharedFolder(), 2, web_kit::HostileTexts()[1]);
        FixClock(web_kit::kSeedToday);
    }
    bool LogOn(web_kit::Browser& browser, const std::string& email) {
        return SubmitLogOn(browser, email, web_kit::kSeedPassword);
    }
    // Whether the JavaScript array expression holds text.
    static std::string Holds(const std::string& array, const std::string& text) {
        return "return String((" + array + ").indexOf(" + JsonQuote(text) + ") >= 0);";
    }
    web_kit::WebSeed m_seed;
};

constexpr const char* kCustomerCells =
    "Array.from(document.querySelectorAll('table.hltbl tbody tr')).map(function(row) { "
    "return row.cells[4] ? row.cells[4].textContent : ''; })";

TEST_F(WebRecordPagesHostileBrowserTest, EveryPageShowsTheTextsAsStored) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();

    // Log-on: a hostile "onok" and address, refused, then the user's log-on (three: the
    // address's log-on limit counts the refusals).
    for (size_t hostile : {0, 1, 3}) {
        const std::string& text = web_kit::HostileTexts()[hostile];
        ASSERT_TRUE(browser.Open(Url("logon?onok=" + Encode(text))));
        ASSERT_TRUE(browser.Type("#\\31 01", text));
        ASSERT_TRUE(browser.Type("#\\31 02", "wrong-one"));
        ASSERT_TRUE(browser.Click("#\\35 4546"));
        ASSERT_TRUE(browser.WaitFor("document.getElementsByName('submit')[0].disabled == false"));
        EXPECT_EQ(browser.AlertText(), "") << text;
        EXPECT_EQ(browser.Eval("return document.getElementById('101').value;"), text);
    }

    // The invoice list of the user of "支社": every customer cell is the stored key.
    ASSERT_TRUE(LogOn(browser, web_kit::kSeedUser));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"));
    ASSERT_TRUE(browser.Open(Url("invoicelist?type=all&filterperiod=0")));
    EXPECT_EQ(browser.AlertText(), "");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(browser.Eval(Holds(kCustomerCells, m_seed.customers[i])), "true")
            << m_seed.customers[i];
    for (const std::string& customer : m_seed.customers)
        EXPECT_EQ(browser.Eval(Holds("Array.from(document.getElementById('105').options).map("
                                     "function(o) { return o.text; })",
                                     customer)),
                  "true")
            << customer;
    EXPECT_EQ(browser.Eval("return String(document.querySelectorAll('table.hltbl img').length);"),
              "0");
    // A hostile customer as the filter lists its invoice alone.
    ASSERT_TRUE(browser.Open(
        Url("invoicelist?type=all&filterperiod=0&filtercustomer=" + Encode(m_seed.customers[3]))));
    EXPECT_EQ(browser.Eval("return JSON.stringify(" + std::string(kCustomerCells) + ");"),
              "[" + JsonQuote(m_seed.customers[3]) + "]");
    EXPECT_EQ(browser.AlertText(), "");

    // Every period dialog: the customer choices are stored keys, nothing runs; screenshots.
    for (const char* dialog : {"invoicelistperiod", "orderlistperiod", "quotelistperiod",
                               "paymentlistperiod", "creditnotelistperiod"}) {
        SCOPED_TRACE(dialog);
        ASSERT_TRUE(browser.Open(Url(dialog)));
        ASSERT_TRUE(browser.WaitFor("document.getElementsByName('1001').length == 1"));
        EXPECT_EQ(browser.AlertText(), "");
        std::string keys = "['全て', '山田商店'";
        for (const std::string& key : m_seed.customers)
            keys += ", " + JsonQuote(key);
        EXPECT_NE(browser.Eval("var list = document.getElementsByName('1005')[0]; if (!list) "
                               "return 'none'; var keys = " +
                               keys +
                               "]; return String(Array.from(list.options).every(function(o) { "
                               "return keys.indexOf(o.text) >= 0; }));"),
                  "false");
        const std::string shot = std::string(dialog) + ".png";
        ASSERT_TRUE(browser.Screenshot(Home().Path(shot)));
        KeepShot(shot);
    }

    // The administrator: the company choice, the user list and a user's dialog.
    web_kit::Browser administrator;
    ASSERT_TRUE(administrator.Start()) << administrator.Error();
    ASSERT_TRUE(LogOn(administrator, web_kit::kSeedAdministrator));
    ASSERT_TRUE(administrator.WaitFor("location.pathname == '/chooseprofile'"));
    EXPECT_EQ(administrator.AlertText(), "");
    EXPECT_EQ(administrator.Eval(Holds("Array.from(document.getElementById('104').options).map("
                                       "function(o) { return o.text; })",
                                       web_kit::HostileTexts()[1])),
              "true");
    ASSERT_TRUE(administrator.Open(Url("userlist")));
    EXPECT_EQ(administrator.AlertText(), "");
    const std::string viewerName = web_kit::AccountField(web_kit::kSeedViewer, "DisplayName");
    EXPECT_EQ(administrator.Eval(Holds(
                  "Array.from(document.querySelectorAll('table.hltbl td')).map(function(cell) "
                  "{ return cell.textContent; })",
                  viewerName)),
              "true")
        << viewerName;
    ASSERT_TRUE(administrator.Open(Url("userprop?id=" + Encode(web_kit::kSeedViewer))));
    EXPECT_EQ(administrator.AlertText(), "");
    // The display name's field holds it as stored; the business boxes are named as stored.
    EXPECT_EQ(administrator.Eval(Holds("Array.from(document.querySelectorAll('input')).map("
                                       "function(input) { return input.value; })",
                                       viewerName)),
              "true");
    EXPECT_EQ(administrator.Eval("return String(document.body.innerText.indexOf(" +
                                 JsonQuote(web_kit::HostileTexts()[1]) + ") >= 0);"),
              "true");
}

// Sorting by a header of the paged list: the server sorts all rows, and the page links keep
// the order and the filter.
TEST_F(WebRecordPagesHostileBrowserTest, HeaderClickSortsOnTheServer) {
    {
        // 120 more invoices of "山田商店": two pages.
        for (int i = 0; i < 120; ++i)
            web_kit::SeedRecord(m_seed.branch, kLListInvoices, std::to_string(5000 + i),
                                {{"Date", "2026-03-01"},
                                 {"Customer", "山田商店"},
                                 {"Total", std::to_string(100 + i)}});
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser, web_kit::kSeedUser));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"));
    ASSERT_TRUE(browser.Open(Url("invoicelist?type=recorded&filterperiod=0")));
    constexpr const char* kNumbers =
        "return Array.from(document.querySelectorAll('table.hltbl tbody tr')).map(function(row) "
        "{ return row.cells[1].textContent; }).join(' ');";
    // "金額" (column 6): ascending, then descending on the second click.
    ASSERT_TRUE(browser.Click("th[data-col='6']"));
    ASSERT_TRUE(browser.WaitFor("location.search.indexOf('iCol=6') >= 0"));
    EXPECT_EQ(browser.Eval("return new URLSearchParams(location.search).get('bAsc');"), "1");
    std::string numbers = browser.Eval(kNumbers);
    EXPECT_EQ(numbers.substr(0, 14), "5000 5001 5002") << numbers;
    ASSERT_TRUE(browser.Click("th[data-col='6']"));
    ASSERT_TRUE(browser.WaitFor("new URLSearchParams(location.search).get('bAsc') == '0'"));
    numbers = browser.Eval(kNumbers);
    // The largest amounts are the seeded invoices' (1,000 and more).
    EXPECT_EQ(numbers.substr(0, 14), "1003 1002 1001") << numbers;
    EXPECT_EQ(browser.Eval("return document.querySelector('.hlpages').textContent.indexOf('123 "
                           "件中') >= 0 ? 'ok' : document.querySelector('.hlpages').textContent;"),
              "ok");
    // The next page keeps the order and the filter: the smallest amounts, descending.
    ASSERT_TRUE(browser.Click(".hlpages a:last-child"));
    ASSERT_TRUE(browser.WaitFor("location.search.indexOf('page=2') >= 0"));
    EXPECT_NE(browser.Eval("return location.search;").find("filterperiod=0"), std::string::npos);
    numbers = browser.Eval(kNumbers);
    EXPECT_EQ(numbers.substr(numbers.size() - 9), "5001 5000") << numbers;
    EXPECT_EQ(browser.AlertText(), "");
    // The page links below the rows.
    browser.Eval("window.scrollTo(0, document.body.scrollHeight); return '';");
    ASSERT_TRUE(browser.Screenshot(Home().Path("invoicelist-paged.png")));
    KeepShot("invoicelist-paged.png");
}

} // namespace

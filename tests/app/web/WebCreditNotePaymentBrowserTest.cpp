// The credit-note and payment lists in Chromium: a hostile payment method and customer stay
// text (no alert), the customer pull-down stores the payment list's filter by a POST with
// the token and "更新" lists that customer's rows; screenshots at a desktop and a phone width.
#include "app/data/LListFilter.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentListRows.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"

#include <gtest/gtest.h>

namespace {

// Closes either kind of quote, then offers an img whose failed load would run alert, a closing
// script tag, a stray profile parameter and printf conversions. It holds no comma, which matters
// where it becomes one entry of a comma-separated list below.
constexpr const char* kHostile = "'\"><img src=x onerror=alert(1)></script>&profile=x%s%n";
constexpr const char* kPhone =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148";

// Both tests share the records seeded here and start the service themselves, so a test can still
// add or replace records before the first page is served. The pages are then driven through a real
// browser, and results are read either from the DOM or straight from the stored records.
class WebCreditNotePaymentBrowserTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        web_kit::SeedRecord("", kLListCustomers, kHostile, {{"Name", kHostile}});
        web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Name", "山田商店"}});
        // Payment 1 below names this invoice in InvoiceNumber. That gives the payment list an
        // invoice link to check and the edit dialog an invoice number to show.
        web_kit::SeedRecord("", kLListInvoices, "1001",
                            {{"Date", "2026-03-01"}, {"Customer", "山田商店"}, {"Total", "5000"}});
        web_kit::SeedRecord("", kLListPayments, "1",
                            {{"Date", "2026-03-15"},
                             {"Customer", "山田商店"},
                             {"Amount", "5000"},
                             {"PaymentMethod", "銀行振込み"},
                             {"InvoiceNumber", "1001"},
                             {"InvoiceAmounts", "\"5000\""}});
        // The hostile text stands in both the customer and the method column. This payment names
        // no invoice, so the invoice link looked up later can come only from payment 1.
        web_kit::SeedRecord("", kLListPayments, "2",
                            {{"Date", "2026-03-14"},
                             {"Customer", kHostile},
                             {"Amount", "1200"},
                             {"PaymentMethod", kHostile}});
        // The methods offered by the payment dialog come from the company options, not from the
        // payments. The list becomes 現金 and the hostile text, so the dialog has to render markup
        // inside an option as well.
        LProfile business;
        LRecord company;
        LOptionRecordOpen(business, company, kLCompanyOptionsRecord);
        company.SetString("PaymentMethodsList", (std::string("現金,") + kHostile).c_str());
        company.Flush();
        // One recorded note and one draft, for different customers: type=all has to list 2 rows.
        web_kit::SeedRecord("", kLListCreditNotes, "4001",
                            {{"Date", "2026-03-14"},
                             {"Customer", kHostile},
                             {"SalesPerson", kHostile},
                             {"Total", "3000"}});
        web_kit::SeedRecord("", kLListCreditNotesDrafts, "DFT1",
                            {{"Date", "2026-03-13"}, {"Customer", "山田商店"}, {"Total", "800"}});
        FixClock("2026-03-15");
    }
    // Waits for the landing page, since a page opened before the log-on has finished would have no
    // session. Either /main or /chooseprofile counts as success; a failed submit returns false
    // without waiting.
    bool LogOn(web_kit::Browser& browser) {
        return SubmitLogOn(browser, "admin@example.jp", "secret-one") &&
               browser.WaitFor("location.pathname == '/main' || location.pathname == "
                               "'/chooseprofile'");
    }
    // Counts body rows only, so a header row in thead does not add to the number. Appending ''
    // makes the script return a string, which is why callers compare with "2" and not 2.
    static std::string Rows(web_kit::Browser& browser) {
        return browser.Eval("return document.querySelectorAll('table.hltbl tbody tr').length + "
                            "'';");
    }
};

// The steps build on each other: the customer filter saved half-way stays in the business's
// options, and the phone visit at the end has to override it to see both payments again.
TEST_F(WebCreditNotePaymentBrowserTest, ListsShowHostileTextsAndTheCustomerFilterSticks) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser)) << browser.Error();

    ASSERT_TRUE(browser.Open(Url("paymentlist")));
    EXPECT_EQ(Rows(browser), "2");
    EXPECT_EQ(browser.AlertText(), "");
    // Checks the DOM as well as the alert: an injected img would be found here even if its handler
    // had not run yet.
    EXPECT_EQ(browser.Eval("return document.querySelectorAll('img[src=x]').length + '';"), "0");
    // innerText gives the text as the reader sees it, so finding the raw string proves that it was
    // escaped once and not dropped. JsonQuote turns it into a script literal, as it contains both
    // kinds of quote.
    EXPECT_EQ(browser.Eval(std::string("return document.body.innerText.indexOf(") +
                           web_kit::JsonQuote(kHostile) + ") >= 0 ? 'shown' : 'missing';"),
              "shown");
    ASSERT_TRUE(browser.Screenshot(Home().Path("paymentlist.png")));
    KeepShot("paymentlist.png");

    // The customer pull-down stores the filter (a POST with the token); "更新" lists it.
    EXPECT_EQ(browser.Eval("var list = document.getElementById('105'); for (var i = 0; i < "
                           "list.options.length; i++) if (list.options[i].text == '山田商店') "
                           "list.selectedIndex = i; list.onchange(); return 'ok';"),
              "ok");
    // Opens the options record anew on every call, so that a value written by the service in the
    // meantime can be seen.
    const auto stored = [] {
        LProfile business;
        LRecord options;
        LOptionRecordOpen(business, options, "Options");
        char customer[kLFixedBufferSize];
        options.GetString("PaymentListFilterCustomer", "", customer);
        return std::string(customer);
    };
    // The POST may still be under way when onchange returns. The loop looks up to 100 times, with
    // a trivial browser round trip as the pause between looks, and the check after it reports a
    // value that never came.
    for (int i = 0; i < 100 && stored() != "山田商店"; ++i)
        browser.Eval("return '';");
    EXPECT_EQ(stored(), "山田商店");
    // An id selector may not begin with a bare digit. \31 followed by a space is the CSS escape
    // for the digit 1, so this clicks the element with id 106.
    ASSERT_TRUE(browser.Click("#\\31 06"));
    // Without this wait the count could be taken from the old page, which still has 2 rows.
    ASSERT_TRUE(browser.WaitFor("location.search.indexOf('filtercustomer=') >= 0"));
    EXPECT_EQ(Rows(browser), "1");
    // The invoice link of the row opens that invoice.
    EXPECT_EQ(browser.Eval("return document.querySelector('table.hltbl a[href^=invoiceprop]')"
                           ".getAttribute('href');"),
              "invoiceprop?type=recorded&id=1001&oldrate=false&oncancel=paymentlist");

    // The customer saved for the payment list must not narrow this one: the hostile customer's
    // note and 山田商店's draft are both expected.
    ASSERT_TRUE(browser.Open(Url("creditnotelist?type=all")));
    EXPECT_EQ(Rows(browser), "2");
    EXPECT_EQ(browser.AlertText(), "");
    EXPECT_EQ(browser.Eval("return document.querySelectorAll('img[src=x]').length + '';"), "0");
    ASSERT_TRUE(browser.Screenshot(Home().Path("creditnotelist.png")));
    KeepShot("creditnotelist.png");

    web_kit::Browser phone;
    ASSERT_TRUE(phone.Start(390, 844, kPhone)) << phone.Error();
    ASSERT_TRUE(LogOn(phone)) << phone.Error();
    ASSERT_TRUE(phone.Open(Url("creditnotelist?type=all")));
    EXPECT_EQ(Rows(phone), "2");
    ASSERT_TRUE(phone.Screenshot(Home().Path("creditnotelist-phone.png")));
    KeepShot("creditnotelist-phone.png");
    // The empty parameter overrides the saved 山田商店 filter; without it the list would show 1 row.
    ASSERT_TRUE(phone.Open(Url("paymentlist?filtercustomer=")));
    EXPECT_EQ(Rows(phone), "2");
    ASSERT_TRUE(phone.Screenshot(Home().Path("paymentlist-phone.png")));
    KeepShot("paymentlist-phone.png");
}

// The invoice list's payment icon opens the dialog with the invoice, its customer and what
// it owes; "記録" records it, the balance moves and the browser is back on the invoice list.
TEST_F(WebCreditNotePaymentBrowserTest, PaymentDialogFromTheInvoiceList) {
    // Seeds the customer again under the same key, now with a balance. It is the starting point of
    // the sums below: 5000 less the 3000 paid leaves 2000.
    web_kit::SeedRecord("", kLListCustomers, "山田商店",
                        {{"Name", "山田商店"}, {"Balance", "5000"}});
    web_kit::SeedRecord("", kLListInvoices, "1002",
                        {{"Date", "2026-03-10"}, {"Customer", "山田商店"}, {"Total", "3000"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser)) << browser.Error();
    ASSERT_TRUE(browser.Open(Url("invoicelist?type=recorded&filterperiod=0")));
    // The href picks the icon of invoice 1002, as 1001 is on the list too.
    ASSERT_TRUE(browser.Click("a.ic-sell[href*='invid=1002']"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/paymentprop'"));
    // These numbers are element ids: 1004 holds the invoice number, 1002 the amount and 1005 the
    // customer. That the amount's id equals the invoice's number is chance.
    EXPECT_EQ(browser.Eval("return document.getElementById('1004').value;"), "1002");
    EXPECT_EQ(browser.Eval("return document.getElementById('1002').value;"), "¥3,000");
    EXPECT_EQ(browser.Eval("var list = document.getElementById('1005'); return "
                           "list.options[list.selectedIndex].text;"),
              "山田商店");
    // The methods list holds markup as text.
    EXPECT_EQ(browser.Eval("return document.querySelectorAll('img[src=x]').length + '';"), "0");
    ASSERT_TRUE(browser.Screenshot(Home().Path("paymentprop.png")));
    KeepShot("paymentprop.png");
    ASSERT_TRUE(browser.Click("input[type=submit][name=submit]"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoicelist'"))
        << browser.Eval("return document.body.innerText;");
    EXPECT_EQ(browser.AlertText(), "");
    // Read from the stored records, so the payment is known to be saved and not merely shown: the
    // invoice is paid in full and the customer owes 5000 - 3000.
    EXPECT_EQ(web_kit::StoredField("", kLListInvoices, "1002", "AmountPaid"), "3000");
    EXPECT_EQ(web_kit::StoredField("", kLListCustomers, "山田商店", "Balance"), "2000");

    // Editing the seeded payment, at a desktop and a phone width.
    ASSERT_TRUE(browser.Open(Url("paymentprop?oncancel=paymentlist&onok=paymentlist&id=1")));
    EXPECT_EQ(browser.Eval("return document.getElementById('1004').value;"), "1001");
    ASSERT_TRUE(browser.Screenshot(Home().Path("paymentprop-edit.png")));
    KeepShot("paymentprop-edit.png");
    // Choosing a customer empties the invoices and asks for its balance (a POST with the
    // token); typing an invoice asks for what it owes.
    browser.Eval("var list = document.getElementById('1005'); list.selectedIndex = 0; "
                 "list.selectedIndex = list.options.length - 1; list.onchange(); return '';");
    // The last option has to be 山田商店, whose balance is 2000 after the payment recorded above. The
    // value arrives with the reply to a POST, hence the wait before the invoice box is read.
    EXPECT_TRUE(browser.WaitFor("document.getElementById('1002').value == '¥2,000'"))
        << browser.Eval("return document.getElementById('1002').value;");
    EXPECT_EQ(browser.Eval("return document.getElementById('1004').value;"), "");
    web_kit::Browser phone;
    ASSERT_TRUE(phone.Start(390, 844, kPhone)) << phone.Error();
    ASSERT_TRUE(LogOn(phone)) << phone.Error();
    ASSERT_TRUE(phone.Open(Url("paymentprop?id=1")));
    ASSERT_TRUE(phone.Screenshot(Home().Path("paymentprop-phone.png")));
    KeepShot("paymentprop-phone.png");
}

} // namespace

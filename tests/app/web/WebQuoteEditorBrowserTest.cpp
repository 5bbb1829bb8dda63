// The quote editor in Chromium: a new quote opened from the quote list's button, its totals
// from the server, a check shown beside its control, recorded back to the list; the
// recorded quote reopened; a view-only account's page locked. Screenshots at a desktop and
// a phone width.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::StoredField;

// The fixture adds a stocked item, a customer and one salesperson to the invoice pages' setup. The
// tests drive the editor as a user would and then read the stored lists directly, so a quote is
// checked both on the page and in what was saved.
class WebQuoteEditorBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer(true);
        web_kit::SeedRecord("", kLListSalesPerson, "佐藤", {});
    }
};

TEST_F(WebQuoteEditorBrowserTest, NewQuoteFromTheListIsRecorded) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("quotelist?type=recorded")));
    ASSERT_TRUE(browser.Click("#newquote"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quoteprop'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('213').value;"), "2026-03-15");
    // The only seeded salesperson is already chosen on a new quote.
    EXPECT_EQ(browser.Eval("return document.getElementById('120').value;"), "佐藤");
    // Without lines no button records.
    EXPECT_EQ(browser.Eval("var open = []; document.querySelectorAll('[name=submit]')"
                           ".forEach(function (b) { if (!b.disabled) open.push(b.value); }); "
                           "return open.join(',');"),
              "キャンセル,キャンセル");
    web_kit::FillTwoLines(browser);
    Shot(browser, "quoteprop-new.png");
    // A customer name is needed: the message shows beside the customer, nothing is saved.
    EXPECT_EQ(browser.Eval("var c = document.getElementById('109'); c.value = ''; return 'ok';"),
              "ok");
    // A CSS id selector cannot begin with a plain digit. The browser receives "#\35 4546", where
    // "\35" is the escape for "5" and the space ends it, so this selects the id 54546.
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('invalidTag') != null"));
    EXPECT_EQ(browser.Eval("return document.getElementById('invalidTag').textContent;"),
              "取引先名を入力してください。");
    // The message stands in a table row of its own, directly above the row that holds the customer
    // control 109.
    EXPECT_EQ(browser.Eval("var row = document.getElementById('invalidTag').closest('tr'); "
                           "return String(row.nextElementSibling.contains("
                           "document.getElementById('109')));"),
              "true");
    Shot(browser, "quoteprop-check.png");
    // This must be read before the name is put back, as the next click does record the quote.
    EXPECT_EQ(Keys(kLListQuotes), std::vector<std::string>{});
    EXPECT_EQ(browser.Eval("document.getElementById('109').value = '山田商店'; return 'ok';"),
              "ok");
    // A click on a disabled button does nothing, so the test waits until the button can be used
    // again after the refused attempt.
    ASSERT_TRUE(browser.WaitFor("!document.getElementById('54546').disabled"));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quotelist'"));
    // The new quote's key is read from the store and reused below to open the same quote, instead
    // of assuming a number.
    const std::vector<std::string> quotes = Keys(kLListQuotes);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(StoredField("", kLListQuotes, quotes[0], "Total"), "2750");
    EXPECT_EQ(StoredField("", kLListQuotes, quotes[0], "Customer"), "山田商店");
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{});
    // Recording a quote leaves the item's stock at 10. Comparing as numbers accepts "10" and
    // "10.00" alike.
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 10);
    EXPECT_EQ(browser.AlertText(), "");

    // The recorded quote reopened from the list's edit link.
    ASSERT_TRUE(browser.Click("a.ic-edit"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quoteprop'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('109').value;"), "山田商店");
    // The stored total 2750 is shown with a thousands separator.
    EXPECT_NE(browser.Eval("return document.getElementById('textt').textContent;").find("2,750"),
              std::string::npos);
    Shot(browser, "quoteprop-recorded.png");

    // The wrapper is needed because a fatal failure inside a helper only returns from that helper;
    // without it the test would carry on.
    ASSERT_NO_FATAL_FAILURE(
        ExpectViewOnlyLocked("quoteprop?type=recorded&id=" + quotes[0] + "&oldrate=false",
                             {{"return String(document.getElementById('148') == null);", "true"}},
                             "quoteprop-viewonly.png"));

    web_kit::Browser phone;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(phone, "admin@example.jp", true));
    ASSERT_TRUE(phone.Open(Url("quoteprop?type=recorded&id=" + quotes[0] + "&oldrate=false")));
    Shot(phone, "quoteprop-phone-recorded.png");
    ASSERT_TRUE(phone.Open(Url("quoteprop")));
    Shot(phone, "quoteprop-phone-new.png");
}

} // namespace

namespace {

// Adds nothing to the fixture; the mail test gets a suite name of its own with the same seeded
// data.
class WebQuoteEditorMailBrowserTest : public WebQuoteEditorBrowserTest {};

// "記録してメール送信": asked first, recorded, the e-mail step, the message at the stand-in.
TEST_F(WebQuoteEditorMailBrowserTest, RecordAndEmailReachesTheMailServer) {
    StartMail();
    // "&", "=" and "%" have a meaning in form data and addresses. Finding this customer's e-mail
    // address on the next page shows that the name got through whole.
    web_kit::SeedRecord("", kLListCustomers, "A&B=%",
                        {{"Balance", "0"}, {"Email", "ab@example.test"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("quoteprop?onok=quotelist&oncancel=quotelist&type=all")));
    web_kit::FillTwoLines(browser, "A&B=%");
    // Replacing window.confirm keeps a native dialog from blocking the browser: it stores the
    // question and answers yes. The click runs its handler at once, so the text is already there
    // to return.
    EXPECT_EQ(browser.Eval("window.asked = ''; window.confirm = function (text) { window.asked = "
                           "text; return true; }; var found = null; "
                           "document.querySelectorAll('[name=submit]').forEach(function (b) { if "
                           "(b.value == '記録してメール送信') found = b; }); found.click(); "
                           "return window.asked;"),
              "PDF形式の見積書を電子メールにて取引先に送付します。");
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/recordemailinfo'"));
    // Recording alone sends nothing; the message goes out only once the e-mail step is submitted.
    EXPECT_EQ(Sent(), 0u);
    EXPECT_EQ(browser.Eval("return document.getElementById('101').value;"), "ab@example.test");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quotelist'"));
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(Keys(kLListQuotes).size(), 1u);
}

} // namespace

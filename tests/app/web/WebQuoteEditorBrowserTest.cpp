// The quote editor in Chromium: a new quote opened from the quote list's button, its totals
// from the server, a check shown beside its control, recorded back to the list; the
// recorded quote reopened; a view-only account's page locked. Screenshots at a desktop and
// a phone width.
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/app/web/kit/WebMailTest.h"

#include <gtest/gtest.h>

namespace {

using web_kit::StoredField;

// The open editor filled for the customer: a line of two A1 and a line of work for 500.
void FillQuote(web_kit::Browser& browser, const std::string& customer = "山田商店") {
    ASSERT_EQ(browser.Eval("var list = document.getElementById('108'); for (var i = 0; i < "
                           "list.options.length; i++) if (list.options[i].text == " +
                           web_kit::JsonQuote(customer) +
                           ") list.selectedIndex = i; list.onchange(); return "
                           "document.getElementById('109').value;"),
              customer);
    ASSERT_TRUE(browser.Click("#\\31 48"));
    ASSERT_TRUE(browser.Click("#\\31 48"));
    EXPECT_EQ(browser.Eval("function set(id, value, event) { var c = document.getElementById(id); "
                           "c.value = value; c.dispatchEvent(new Event(event)); }"
                           "set('401', 'A1', 'change'); set('400', '2', 'blur');"
                           "set('412', '作業', 'change'); set('413', '500', 'blur'); return 'ok';"),
              "ok");
    // The totals come back from the server: 2,500 and the default 10 %.
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('2,750') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    EXPECT_EQ(browser.Eval("return document.getElementById('406').value.trim();"), "¥2,000");
}

void SeedQuoteData() {
    web_kit::SeedRecord("", kLListItems, "A1",
                        {{"Description", "部品"},
                         {"Value", "1000"},
                         {"TaxRate", "0"},
                         {"ManageInventory", "1"},
                         {"Quantity", "10"}});
    web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Balance", "0"}});
    web_kit::SeedRecord("", kLListSalesPerson, "佐藤", {});
}

class WebQuoteEditorBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        SeedQuoteData();
    }
};

TEST_F(WebQuoteEditorBrowserTest, NewQuoteFromTheListIsRecorded) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser, "admin@example.jp")) << browser.Error();
    ASSERT_TRUE(browser.Open(Url("quotelist?type=recorded")));
    ASSERT_TRUE(browser.Click("#newquote"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quoteprop'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('213').value;"), "2026-03-15");
    EXPECT_EQ(browser.Eval("return document.getElementById('120').value;"), "佐藤");
    // Without lines no button records.
    EXPECT_EQ(browser.Eval("var open = []; document.querySelectorAll('[name=submit]')"
                           ".forEach(function (b) { if (!b.disabled) open.push(b.value); }); "
                           "return open.join(',');"),
              "キャンセル,キャンセル");
    FillQuote(browser);
    Shot(browser, "quoteprop-new.png");
    // A customer name is needed: the message shows beside the customer, nothing is saved.
    EXPECT_EQ(browser.Eval("var c = document.getElementById('109'); c.value = ''; return 'ok';"),
              "ok");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('invalidTag') != null"));
    EXPECT_EQ(browser.Eval("return document.getElementById('invalidTag').textContent;"),
              "取引先名を入力してください。");
    EXPECT_EQ(browser.Eval("var row = document.getElementById('invalidTag').closest('tr'); "
                           "return String(row.nextElementSibling.contains("
                           "document.getElementById('109')));"),
              "true");
    Shot(browser, "quoteprop-check.png");
    EXPECT_EQ(Keys(kLListQuotes), std::vector<std::string>{});
    EXPECT_EQ(browser.Eval("document.getElementById('109').value = '山田商店'; return 'ok';"),
              "ok");
    ASSERT_TRUE(browser.WaitFor("!document.getElementById('54546').disabled"));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quotelist'"));
    const std::vector<std::string> quotes = Keys(kLListQuotes);
    ASSERT_EQ(quotes.size(), 1u);
    EXPECT_EQ(StoredField("", kLListQuotes, quotes[0], "Total"), "2750");
    EXPECT_EQ(StoredField("", kLListQuotes, quotes[0], "Customer"), "山田商店");
    EXPECT_EQ(Keys(kLListQuotesDrafts), std::vector<std::string>{});
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 10);
    EXPECT_EQ(browser.AlertText(), "");

    // The recorded quote reopened from the list's edit link.
    ASSERT_TRUE(browser.Click("a.ic-edit"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quoteprop'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('109').value;"), "山田商店");
    EXPECT_NE(browser.Eval("return document.getElementById('textt').textContent;").find("2,750"),
              std::string::npos);
    Shot(browser, "quoteprop-recorded.png");

    web_kit::Browser viewer;
    ASSERT_TRUE(viewer.Start()) << viewer.Error();
    ASSERT_TRUE(LogOn(viewer, "viewer@example.jp"));
    ASSERT_TRUE(viewer.Open(Url("quoteprop?type=recorded&id=" + quotes[0] + "&oldrate=false")));
    EXPECT_EQ(viewer.Eval("return String(document.getElementById('54546').disabled);"), "true");
    EXPECT_EQ(viewer.Eval("return String(document.getElementById('400').disabled);"), "true");
    EXPECT_EQ(viewer.Eval("return String(document.getElementById('148') == null);"), "true");
    Shot(viewer, "quoteprop-viewonly.png");

    web_kit::Browser phone;
    ASSERT_TRUE(phone.Start(390, 844, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)")) << phone.Error();
    ASSERT_TRUE(LogOn(phone, "admin@example.jp"));
    ASSERT_TRUE(phone.Open(Url("quoteprop?type=recorded&id=" + quotes[0] + "&oldrate=false")));
    Shot(phone, "quoteprop-phone-recorded.png");
    ASSERT_TRUE(phone.Open(Url("quoteprop")));
    Shot(phone, "quoteprop-phone-new.png");
}

} // namespace

namespace {

class WebQuoteEditorMailBrowserTest : public web_kit::WebKitMailTest {
protected:
    void SetUp() override {
        WebKitMailTest::SetUp();
        web_kit::SeedHeadOffice();
        FixClock("2026-03-15");
        SeedQuoteData();
    }
};

// "記録してメール送信": asked first, recorded, the e-mail step, the message at the stand-in.
TEST_F(WebQuoteEditorMailBrowserTest, RecordAndEmailReachesTheMailServer) {
    StartMail();
    web_kit::SeedRecord("", kLListCustomers, "A&B=%",
                        {{"Balance", "0"}, {"Email", "ab@example.test"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(SubmitLogOn(browser, "admin@example.jp", "secret-one") &&
                browser.WaitFor("location.pathname == '/main'", 20000))
        << browser.Error();
    ASSERT_TRUE(browser.Open(Url("quoteprop?onok=quotelist&oncancel=quotelist&type=all")));
    FillQuote(browser, "A&B=%");
    EXPECT_EQ(browser.Eval("window.asked = ''; window.confirm = function (text) { window.asked = "
                           "text; return true; }; var found = null; "
                           "document.querySelectorAll('[name=submit]').forEach(function (b) { if "
                           "(b.value == '記録してメール送信') found = b; }); found.click(); "
                           "return window.asked;"),
              "PDF形式の見積書を電子メールにて取引先に送付します。");
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/recordemailinfo'"));
    EXPECT_EQ(Sent(), 0u);
    EXPECT_EQ(browser.Eval("return document.getElementById('101').value;"), "ab@example.test");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/quotelist'"));
    EXPECT_EQ(Sent(), 1u);
    LProfile business(nullptr, nullptr);
    size_t quotes = 0;
    LForEachRecord<LRecord>(business.GetQuotes(), [&](LRecord&) {
        ++quotes;
        return true;
    });
    EXPECT_EQ(quotes, 1u);
}

} // namespace

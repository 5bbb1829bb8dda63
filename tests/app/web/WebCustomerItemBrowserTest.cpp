// The customer, item, report and statement pages and a delete in Chromium: a customer added,
// edited across its panels and renamed, an item with stock management and a refusal, the
// reports page's empty inventory, a paid invoice deleted through both questions, hostile
// names shown as text; screenshots at 1280x800 (kept when TALLION_WEB_SCREENSHOTS names a
// folder).
#include "app/data/LBusinessStore.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"

#include <gtest/gtest.h>

namespace {

using web_kit::SeedRecord;
using web_kit::StoredField;

// The quotes and ">" would close an attribute in either quoting style, the img would raise an
// alert once parsed as markup, "</script>" would end a script block, "&profile=x" would add a
// query parameter if a link left it unencoded, and "%s%n" would be read as conversions in a printf
// format.
constexpr const char* kHostile = "'\"><img src=x onerror=alert(1)></script>&profile=x%s%n";
constexpr const char* kSave = "input[type=submit][value='変更を保存']";

// SetUp fills the store before a test starts the service, and each test then logs its own browser
// on. Set and Shown do not touch the page: they return script text for the browser's Eval to run.
class WebCustomerItemBrowserTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        SeedRecord("", kLListCustomers, "山田商店",
                   {{"Balance", "1500"}, {"OldestDue", "2026-04-01"}, {"Phone", "03-1234"}});
        SeedRecord("", kLListCustomers, kHostile, {{"Balance", "0"}, {"SalesPerson", kHostile}});
        // No seeded customer belongs to this group; it puts the hostile name among the group
        // choices of the customer dialog.
        SeedRecord("", kLListCustomerGroups, kHostile, {});
        // Value holds the digits without the point and ValueDigits the number of decimals: 1250
        // with 1 stands for 125.0.
        SeedRecord("", kLListItems, "A-1",
                   {{"Description", kHostile}, {"Value", "1250"}, {"ValueDigits", "1"}});
        // AmountPaid agrees with the 500 of PAY1 below, and that payment is why deleting the
        // invoice takes a second question. Both records hold the customer's name, so a rename has
        // to rewrite them.
        SeedRecord("", kLListInvoices, "INV1",
                   {{"Customer", "山田商店"},
                    {"Date", "2026-03-01"},
                    {"Total", "1500"},
                    {"AmountPaid", "500"}});
        SeedRecord("", kLListPayments, "PAY1",
                   {{"Customer", "山田商店"},
                    {"Amount", "500"},
                    {"InvoiceNumber", "INV1"},
                    {"InvoiceAmounts", "\"500\""}});
    }
    // The && chain stops at the first step that fails, and the caller prints Error(). Waiting for
    // /main lets the log-on finish before a test opens its next page. The phone variant differs in
    // window size and user agent.
    bool LogOn(web_kit::Browser& browser, bool phone = false) {
        return (phone ? browser.Start(390, 844, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)")
                      : browser.Start()) &&
               SubmitLogOn(browser, "admin@example.jp", "secret-one") &&
               browser.WaitFor("location.pathname == '/main'");
    }
    // JsonQuote turns the value into a script string literal, so quotes in it cannot end the
    // statement; id goes in as it stands. Assigning value fires no change event, so a test that
    // needs a field's handler calls it itself. The closing semicolon lets several results be
    // joined with +.
    static std::string Set(const char* id, const std::string& value) {
        return "document.getElementById('" + std::string(id) +
               "').value = " + web_kit::JsonQuote(value) + ";";
    }
    // Reads the computed display of the table row around the control. It looks no further up: a
    // row inside a hidden table would still count as shown.
    static std::string Shown(const char* id) {
        return "return getComputedStyle(document.getElementById('" + std::string(id) +
               "').closest('tr')).display != 'none' ? 'shown' : 'hidden';";
    }
};

TEST_F(WebCustomerItemBrowserTest, CustomerAddedEditedAcrossPanelsAndRenamed) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(LogOn(browser)) << browser.Error();
    ASSERT_TRUE(browser.Open(Url("customerlist")));
    EXPECT_EQ(browser.AlertText(), "");
    // innerText is the rendered text, so finding the whole string there means its tags and quotes
    // were drawn as characters.
    EXPECT_EQ(browser.Eval("return document.body.innerText.indexOf(" +
                           web_kit::JsonQuote(kHostile) + ") >= 0 ? 'shown' : 'missing';"),
              "shown");
    Shot(browser, "customerlist.png");
    // The hostile name in the dialog (its own field, the salesperson's and the group's
    // choices) and in the delete question: text, and no script ran.
    const std::string hostile = web_kit::Encode(kHostile);
    for (const std::string& path : {"customerprop?id=" + hostile, "customerdelete?id=" + hostile,
                                    std::string("itemprop?id=A-1"), std::string("itemlist")}) {
        ASSERT_TRUE(browser.Open(Url(path)));
        EXPECT_EQ(browser.AlertText(), "") << path;
        // Counting the elements also catches an injected image whose error handler has not fired
        // yet.
        EXPECT_EQ(browser.Eval("return document.querySelectorAll('img[src=x]').length;"), "0")
            << path;
    }
    ASSERT_TRUE(browser.Open(Url("itemprop?id=A-1")));
    // An equal value means the text was escaped once: escaped twice, it would come back with
    // entities in it.
    EXPECT_EQ(browser.Eval("return document.getElementById('102').value;"), kHostile);
    ASSERT_TRUE(browser.Open(Url("customerlist")));

    // A new customer: no information panel; the other panel's days follow the terms.
    ASSERT_TRUE(browser.Click("#newcustomer"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/customerprop'"));
    // The new path alone is not enough: the row checks below wait until the page element has no
    // class name left.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('webCustomerPage').className == ''"));
    EXPECT_EQ(browser.Eval("return document.getElementById('1002') ? 'info' : 'none';"), "none");
    // 2001 belongs to the main panel and 4003 to the other one. Both are in the document from the
    // start, and switching panels changes which rows are displayed.
    EXPECT_EQ(browser.Eval(Shown("2001")), "shown");
    EXPECT_EQ(browser.Eval(Shown("4003")), "hidden");
    Shot(browser, "customerprop-main.png");
    // Refused: an empty name, with the message beside it.
    ASSERT_TRUE(browser.Click(kSave));
    ASSERT_TRUE(browser.WaitFor("document.body.innerText.indexOf('取引先名を入力してください。') "
                                ">= 0"));
    Shot(browser, "customerprop-refused.png");
    browser.Eval(Set("2001", "新しい取引先") + Set("2008", "taro@example.jp") + "return 1;");
    // An id that begins with a digit cannot stand in a CSS selector as it is. "\31 " is the escape
    // for "1", ended by the space, so this selects the id 1001.
    ASSERT_TRUE(browser.Click("#\\31 001"));
    EXPECT_EQ(browser.Eval(Shown("4003")), "shown");
    EXPECT_EQ(browser.Eval(Shown("2001")), "hidden");
    // Setting selectedIndex fires no event, so onchange is called by hand. The days are set after
    // it, so that the handler cannot overwrite the 45.
    browser.Eval("var terms = document.getElementById('4003'); terms.selectedIndex = 1; "
                 "terms.onchange(); " +
                 Set("4004", "45") + Set("4007", "東日本") + "return 1;");
    Shot(browser, "customerprop-other.png");
    // The name sits on the panel that is now hidden and must still be posted, or the save would be
    // refused for an empty name.
    ASSERT_TRUE(browser.Click(kSave));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/customerlist'"));
    EXPECT_EQ(StoredField("", kLListCustomers, "新しい取引先", "PaymentTermsDays"), "45");
    EXPECT_EQ(StoredField("", kLListCustomers, "新しい取引先", "Group"), "東日本");

    // The existing customer: three panels, then renamed; its invoice and payment follow.
    ASSERT_TRUE(browser.Open(Url("customerprop?id=%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97")));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('webCustomerPage').className == ''"));
    ASSERT_TRUE(browser.Click("#\\31 002"));
    EXPECT_EQ(browser.Eval(Shown("5002")), "shown");
    EXPECT_EQ(browser.AlertText(), "");
    Shot(browser, "customerprop-info.png");
    ASSERT_TRUE(browser.Click("#\\31 000"));
    // From here on the customer's key is 山田商会, so the pages opened below use the new name.
    browser.Eval(Set("2001", "山田商会") + "return 1;");
    ASSERT_TRUE(browser.Click(kSave));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/customerlist'"));
    EXPECT_EQ(StoredField("", kLListInvoices, "INV1", "Customer"), "山田商会");
    EXPECT_EQ(StoredField("", kLListPayments, "PAY1", "Customer"), "山田商会");
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商会", "Phone"), "03-1234");

    // The statement page and a confirmation page.
    ASSERT_TRUE(browser.Open(Url("customstatement?id=%E5%B1%B1%E7%94%B0%E5%95%86%E4%BC%9A")));
    Shot(browser, "customstatement.png");
    // The question is opened but not answered, so the customer stays.
    ASSERT_TRUE(browser.Open(Url("customerdelete?id=%E5%B1%B1%E7%94%B0%E5%95%86%E4%BC%9A")));
    EXPECT_EQ(browser.Eval("return document.body.innerText.indexOf('未払金があります') >= 0 ? "
                           "'asked' : 'not';"),
              "asked");
    Shot(browser, "customerdelete.png");
}

TEST_F(WebCustomerItemBrowserTest, ItemWithStockAndAPaidInvoiceDeleted) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(LogOn(browser)) << browser.Error();
    ASSERT_TRUE(browser.Open(Url("itemlist")));
    EXPECT_EQ(browser.AlertText(), "");
    Shot(browser, "itemlist.png");
    ASSERT_TRUE(browser.Click("#newitem"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/itemprop'"));
    // The stock fields follow the check box.
    ASSERT_TRUE(browser.WaitFor("document.getElementById('302').disabled"));
    // "\33 " is the escape for "3", so this clicks the id 301, the check box that turns stock
    // management on.
    ASSERT_TRUE(browser.Click("#\\33 01"));
    ASSERT_TRUE(browser.WaitFor("!document.getElementById('302').disabled"));
    // The one fault is the reorder level of 5 in 304, above the ideal quantity of 3 in 303. The
    // price shows that a grouping comma is accepted.
    browser.Eval(Set("101", "N-1") + Set("102", "新品") + Set("103", "1,234.5") + Set("302", "7") +
                 Set("303", "3") + Set("304", "5") + "return 1;");
    ASSERT_TRUE(browser.Click(kSave));
    ASSERT_TRUE(
        browser.WaitFor("document.body.innerText.indexOf('最適数量以下でなければなりません。"
                        "') >= 0"));
    Shot(browser, "itemprop-refused.png");
    // The refused form still holds the other values; 2 is not above 3, so this save goes through.
    browser.Eval(Set("304", "2") + "return 1;");
    ASSERT_TRUE(browser.Click(kSave));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/itemlist'"));
    EXPECT_EQ(StoredField("", kLListItems, "N-1", "ManageInventory"), "1");
    // 1,234.5 is stored as its digits, without the comma and the point.
    EXPECT_EQ(StoredField("", kLListItems, "N-1", "Value"), "12345");
    ASSERT_TRUE(browser.Open(Url("itemprop?id=N-1")));
    // Enabled without a click this time, because the item was stored with stock management on.
    ASSERT_TRUE(browser.WaitFor("!document.getElementById('302').disabled"));
    Shot(browser, "itemprop.png");

    // The paid invoice: both questions, then the list.
    ASSERT_TRUE(browser.Open(Url("invoicedelete?id=INV1&type=recorded")));
    ASSERT_TRUE(browser.Click("#confirmyes"));
    // Both questions use the id confirmyes, so the second one's text is awaited first; otherwise
    // the next click could land on the first question's button.
    ASSERT_TRUE(browser.WaitFor("document.body.innerText.indexOf('入金処理済み') >= 0"));
    Shot(browser, "invoicedelete-paid.png");
    EXPECT_NE(StoredField("", kLListInvoices, "INV1", "Total"), "<none>");
    ASSERT_TRUE(browser.Click("#confirmyes"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoicelist'"));
    EXPECT_EQ(StoredField("", kLListInvoices, "INV1", "Total"), "<none>");
}

TEST_F(WebCustomerItemBrowserTest, ReportsPageAlertsForAnEmptyInventory) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(LogOn(browser)) << browser.Error();
    {
        // A-1 is the one item SetUp seeds. It is deleted straight in the store while the service
        // runs, and the block ends the profile's life before the page is opened.
        LProfile business;
        LFileStoreListBase(business.GetDataStore(), kLListItems, kLListKeyField).Delete("A-1");
    }
    ASSERT_TRUE(browser.Open(Url("reports")));
    Shot(browser, "reports.png");
    // The page's alert is taken by the test, so that the page stays usable.
    browser.Eval("window.alert = function(text) {window.alerted = text;}; return 1;");
    ASSERT_TRUE(browser.Click("#reportcsv8"));
    ASSERT_TRUE(browser.WaitFor("window.alerted !== undefined"));
    EXPECT_EQ(browser.Eval("return window.alerted;"), "この報告書に関する情報はありません。");
    EXPECT_EQ(browser.Eval("return location.pathname;"), "/reports");
    ASSERT_TRUE(browser.Open(Url("reportperiod?withcustomerlist=1&report=3")));
    // The replaced alert went away with the reports page, so AlertText works as usual here.
    EXPECT_EQ(browser.AlertText(), "");
    EXPECT_EQ(browser.Eval("return document.body.innerText.indexOf(" +
                           web_kit::JsonQuote(kHostile) + ") >= 0 ? 'shown' : 'missing';"),
              "shown");
    Shot(browser, "reportperiod.png");
}

// On a phone: the short lists and the customer dialog with its call link and statement
// button.
TEST_F(WebCustomerItemBrowserTest, PhoneShowsTheShortListsAndTheCallLink) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser phone;
    ASSERT_TRUE(LogOn(phone, true)) << phone.Error();
    ASSERT_TRUE(phone.Open(Url("customerlist")));
    Shot(phone, "customerlist-phone.png");
    ASSERT_TRUE(phone.Open(Url("customerprop?id=%E5%B1%B1%E7%94%B0%E5%95%86%E5%BA%97")));
    ASSERT_TRUE(phone.WaitFor("document.getElementById('webCustomerPage').className == ''"));
    EXPECT_EQ(phone.Eval("return document.getElementById('TEL2005').getAttribute('href');"),
              "tel:03-1234");
    phone.Eval("var input = document.getElementById('2005'); input.value = '+81 3'; "
               "input.onchange(); return 1;");
    // The link follows the edited field, with "+" written as %2B and the space as %20. The stored
    // 03-1234 above needed no encoding.
    EXPECT_EQ(phone.Eval("return document.getElementById('TEL2005').getAttribute('href');"),
              "tel:%2B81%203");
    EXPECT_EQ(phone.Eval("return document.querySelector(\"input[value='明細書']\") ? 'yes' : "
                         "'no';"),
              "yes");
    Shot(phone, "customerprop-phone.png");
    ASSERT_TRUE(phone.Open(Url("itemlist")));
    Shot(phone, "itemlist-phone.png");
}

} // namespace

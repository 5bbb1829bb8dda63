// The order editor in Chromium: a new order with totals from the server, recorded; a
// recorded quote made into an order and that order into an invoice through the lists'
// links (the quote "Status" 1, then the order's); a recurring order saved for today makes
// one order. Screenshots of the editor (new, recorded, view-only) at a desktop and a
// phone width.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::StoredField;

// Drives the order editor in a real browser against the running service, then checks the outcome
// in the stored records rather than only on the page. Each test seeds data, starts the service,
// signs in, and works through pages, buttons and list links. The next step waits for the browser's
// address to change, since that change shows the server has answered the submit. Stock of A1 links
// the tests: it begins at 10, and each recorded order lowers it by its quantity.
class WebOrderEditorBrowserTest : public web_kit::InvoicePagesTest {
protected:
    // The base set-up runs first, and the seeding comes before any test starts the service.
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer(true);
    }
    // A new order for 山田商店 of two A1.
    void FillNewOrder(web_kit::Browser& browser) {
        // No id in the address means a new order. The helper returns void because ASSERT_TRUE
        // leaves the function with a plain return.
        ASSERT_TRUE(browser.Open(
            Url("orderprop?onok=orderlist&oncancel=orderlist&type=recorded&dialogtype=order")));
        web_kit::FillOneLine(browser);
    }
    std::vector<std::string> Orders() { return Keys(kLListOrders); }
};

TEST_F(WebOrderEditorBrowserTest, NewOrderRecordedAndRecurringForToday) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    FillNewOrder(browser);
    Shot(browser, "orderprop-new.png");
    browser.Eval("window.scrollTo(0, document.body.scrollHeight); return '';");
    Shot(browser, "orderprop-new-buttons.png");
    // A CSS id selector cannot begin with a bare digit, so \35 followed by a space stands for "5"
    // and the selector matches id 54546. getElementById takes such ids unescaped.
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/orderlist'"));
    ASSERT_EQ(Orders().size(), 1u);
    // Two at 1000 make 2000, and 10% tax brings it to 2200.
    EXPECT_EQ(StoredField("", kLListOrders, Orders()[0], "Total"), "2200");
    // Compared as a number, so the way the quantity is written does not matter: 10 - 2 = 8.
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 8);

    // Saved as recurring from today: the schedule dialog, then one order made at once.
    FillNewOrder(browser);
    ASSERT_EQ(web_kit::Press(browser, "定期発行として保存"), "ok");
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/orderschedulesave'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('162').value;"), "2026-03-15");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/orderlist'"));
    EXPECT_EQ(Keys(kLListOrdersRecurring).size(), 1u);
    EXPECT_EQ(Orders().size(), 2u);
    // The editor's working copy lives among the drafts, so an empty list shows that saving the
    // schedule left none behind.
    EXPECT_EQ(Keys(kLListOrdersDrafts), std::vector<std::string>{});
    EXPECT_EQ(browser.AlertText(), "");
}

TEST_F(WebOrderEditorBrowserTest, QuoteBecomesOrderBecomesInvoiceThroughTheLists) {
    // The total agrees with the line: 3 x 1000 plus 10% is 3300.
    web_kit::SeedDocument(kLListQuotes, "Q1", "山田商店", "2026-03-10", "3300", "3|A1|部品|1000",
                          {{"Status", "0"}, {"Item1TaxName", "消費税"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("quotelist?type=recorded")));
    // The selector names only the link's class, which is enough because the list holds a single
    // quote.
    ASSERT_TRUE(browser.Click("a.ic-place_order"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/orderprop'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('109').value;"), "山田商店");
    EXPECT_EQ(browser.Eval("var q = document.getElementById('110'); return "
                           "q.options[q.selectedIndex].text;"),
              "Q1");
    // The total may arrive after the page has loaded, so the test waits for it.
    ASSERT_TRUE(
        browser.WaitFor("document.getElementById('textt').textContent.indexOf('3,300') >= 0"))
        << browser.Eval("return document.getElementById('textt').textContent;");
    // Opening the conversion must not mark the quote; only saving the order does.
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "0");
    Shot(browser, "orderprop-fromquote.png");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/orderlist'"));
    ASSERT_EQ(Orders().size(), 1u);
    const std::string order = Orders()[0];
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "1");
    EXPECT_EQ(StoredField("", kLListOrders, order, "QuoteNumber"), "Q1");
    // The order keeps the quote's date, not the run's today, 2026-03-15.
    EXPECT_EQ(StoredField("", kLListOrders, order, "Date"), "2026-03-10");

    ASSERT_TRUE(browser.Click("a.ic-create_invoice"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoiceprop'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('110').value;"), order);
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname != '/invoiceprop'"));
    ASSERT_EQ(Keys(kLListInvoices).size(), 1u);
    const std::string invoice = Keys(kLListInvoices)[0];
    EXPECT_EQ(StoredField("", kLListInvoices, invoice, "OrderNumber"), order);
    EXPECT_EQ(StoredField("", kLListInvoices, invoice, "Total"), "3300");
    EXPECT_EQ(StoredField("", kLListOrders, order, "Status"), "1");
    // The quote follows the whole chain: 0 while open, 1 once ordered, 2 once that order is
    // invoiced.
    EXPECT_EQ(StoredField("", kLListQuotes, "Q1", "Status"), "2");
    // The order's stock was taken once, by the order.
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 7);
    EXPECT_EQ(browser.AlertText(), "");
}

TEST_F(WebOrderEditorBrowserTest, RecordedViewOnlyAndPhone) {
    web_kit::SeedDocument(kLListOrders, "2001", "山田商店", "2026-03-02", "1100", "1|A1|部品|1000",
                          {{"SalesPerson", "佐藤"},
                           {"Notes", "午前中に配達"},
                           {"QuoteNumber", "Q1"},
                           {"Item1TaxName", "消費税"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    // With oldrate=false the order opens for editing at the current rates instead of locked at its
    // recorded ones.
    ASSERT_TRUE(browser.Open(Url("orderprop?type=recorded&id=2001&oldrate=false")));
    EXPECT_EQ(browser.Eval("return document.getElementById('109').value;"), "山田商店");
    EXPECT_NE(browser.Eval("return document.getElementById('textt').textContent;").find("1,100"),
              std::string::npos);
    Shot(browser, "orderprop-recorded.png");

    // For a view-only account the quote number is read from the quotekey element, which replaces
    // the selection list 110.
    ASSERT_NO_FATAL_FAILURE(ExpectViewOnlyLocked(
        "orderprop?type=recorded&id=2001&oldrate=false",
        {{"return document.getElementById('quotekey').value;", "Q1"}}, "orderprop-viewonly.png"));

    web_kit::Browser phone;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(phone, "admin@example.jp", true));
    ASSERT_TRUE(phone.Open(Url("orderprop?onok=orderlist&oncancel=orderlist&dialogtype=order")));
    Shot(phone, "orderprop-phone-new.png");
    ASSERT_TRUE(phone.Open(Url("orderprop?type=recorded&id=2001&oldrate=false")));
    Shot(phone, "orderprop-phone-recorded.png");
    phone.Eval("window.scrollTo(0, document.body.scrollHeight); return '';");
    Shot(phone, "orderprop-phone-buttons.png");
    // Press answers "ok" when it finds the button, as in the recurring test; here the phone's page
    // of a recorded order has none to press.
    EXPECT_EQ(web_kit::Press(phone, "定期発行として保存"), "none");
    EXPECT_EQ(browser.AlertText(), "");
}

} // namespace

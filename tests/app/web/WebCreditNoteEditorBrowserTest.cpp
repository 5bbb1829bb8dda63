// The credit-note editor in Chromium: from the list's add button, an invoice chosen in the
// pull-down reloads the editor with its customer and lines, "記録して適用" records the
// credit note and applies it to that invoice, and the applied credit note then opens
// read-only. Screenshots at a desktop and a phone width.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::StoredField;

class WebCreditNoteEditorBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedRecord("", kLListItems, "A1", {{"Description", "部品"}, {"Value", "1000"}});
        web_kit::SeedRecord("", kLListCustomers, "山田商店",
                            {{"Name", "山田商店"}, {"Balance", "1500"}});
        web_kit::SeedDocument(kLListInvoices, "1003", "山田商店", "2026-03-01", "1500",
                              "1|A1|部品|1500",
                              {{"Address", "東京都千代田区"}, {"SalesPerson", "鈴木"}});
    }
};

TEST_F(WebCreditNoteEditorBrowserTest, NewCreditNoteRecordedAndAppliedFromTheList) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("creditnotelist?type=recorded")));
    ASSERT_TRUE(browser.Click("#newcreditnote")) << browser.Error();
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/creditnoteprop'"));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('213').value;"), "2026-03-15");
    // The invoice chosen: the editor again, filled from it.
    EXPECT_EQ(browser.Eval("var list = document.getElementById('110'); for (var i = 0; i < "
                           "list.options.length; i++) if (list.options[i].text == '1003') "
                           "list.selectedIndex = i; list.onchange(); return 'ok';"),
              "ok");
    ASSERT_TRUE(browser.WaitFor("location.search.indexOf('invoiceid=1003') >= 0"));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    EXPECT_EQ(browser.Eval("return document.getElementById('109').value;"), "山田商店");
    EXPECT_EQ(browser.Eval("return document.getElementById('401').value;"), "A1");
    EXPECT_EQ(browser.Eval("return document.getElementById('130').value;"), "東京都千代田区");
    EXPECT_NE(browser.Eval("return document.getElementById('textt').textContent;").find("1,650"),
              std::string::npos);
    Shot(browser, "creditnoteprop-new.png");

    // 1,650 of credit against the 1,500 the invoice owes: 1,500 applied.
    ASSERT_EQ(web_kit::Press(browser, "記録して適用"), "ok");
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/creditnotelist'"))
        << browser.Eval("return location.href;");
    EXPECT_EQ(StoredField("", kLListCreditNotes, "10000", "Total"), "1650");
    EXPECT_EQ(StoredField("", kLListCreditNotes, "10000", "InvoiceNumbers"), "1003");
    EXPECT_EQ(StoredField("", kLListInvoices, "1003", "AmountPaid"), "1500");
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "-150");
    EXPECT_EQ(browser.AlertText(), "");

    // Applied, it opens read-only.
    ASSERT_TRUE(browser.Open(Url("creditnoteprop?type=recorded&id=10000&oldrate=false")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    EXPECT_NE(web_kit::Press(browser, "記録"), "ok");
    EXPECT_EQ(browser.Eval("return String(document.getElementById('400').disabled);"), "true");
    EXPECT_EQ(browser.Eval("return document.getElementById('110').value;"), "1003");
    Shot(browser, "creditnoteprop-applied.png");

    web_kit::Browser phone;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(phone, "admin@example.jp", true));
    ASSERT_TRUE(phone.Open(Url("creditnoteprop?type=recorded&invoiceid=1003")));
    Shot(phone, "creditnoteprop-new-phone.png");
    ASSERT_TRUE(phone.Open(Url("creditnoteprop?type=recorded&id=10000&oldrate=false")));
    Shot(phone, "creditnoteprop-applied-phone.png");
}

} // namespace

// The invoice editor in Chromium: a new invoice of two lines whose totals come from the
// server, recorded; "記録して印刷" to the print view, whose "印刷" logs the print; a
// recorded invoice given a new customer name shows the question panel with the name as
// text; a view-only account's page is locked. Screenshots at a desktop and a phone width.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include "app/data/ProcessChangeCurrencyFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using web_kit::StoredField;

class WebInvoiceEditorBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer(true);
    }
    // A new invoice for 山田商店: a line of two A1 and a line of work for 500.
    void FillNewInvoice(web_kit::Browser& browser) {
        ASSERT_TRUE(browser.Open(
            Url("invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice")));
        web_kit::FillTwoLines(browser);
    }
};

TEST_F(WebInvoiceEditorBrowserTest, NewInvoiceRecordedAndPrinted) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    FillNewInvoice(browser);
    Shot(browser, "invoiceprop-new.png");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoicelist'"));
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "2750");
    EXPECT_EQ(StoredField("", kLListCustomers, "山田商店", "Balance"), "2750");
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 8);

    // "記録して印刷": the print view with its notice; "印刷" logs one line.
    FillNewInvoice(browser);
    EXPECT_EQ(web_kit::Press(browser, "記録して印刷"), "ok");
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoiceprintview'"));
    EXPECT_NE(browser.Eval("return document.body.innerText;").find("請求書 10001 を記録しました。"),
              std::string::npos);
    EXPECT_EQ(browser.Eval("window.print = function() {}; "
                           "document.getElementById('PrintButton').click(); return 'ok';"),
              "ok");
    // The page tells the service of the print after the print panel; wait for its log line.
    EXPECT_TRUE(tallion_test::WaitUntil(
        [] { return StoredField("", kLListInvoices, "10001", "InvLog") != "<none>"; },
        std::chrono::milliseconds(web_kit::Browser::kHangGuardMs)))
        << "the print never reached the invoice's log";
    EXPECT_NE(StoredField("", kLListInvoices, "10001", "InvLog").find("請求書10001が"),
              std::string::npos);
    EXPECT_EQ(browser.AlertText(), "");
}

TEST_F(WebInvoiceEditorBrowserTest, RecordedInvoiceRenamePanelAndViewOnly) {
    web_kit::SeedDocument(kLListInvoices, "1001", "山田商店", "2026-03-02", "1100",
                          "1|A1|部品|1000", {{"Item1TaxName", "消費税"}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("invoiceprop?type=recorded&id=1001&oldrate=false")));
    EXPECT_EQ(browser.Eval("return document.getElementById('109').value;"), "山田商店");
    EXPECT_NE(browser.Eval("return document.getElementById('textt').textContent;").find("1,100"),
              std::string::npos);
    Shot(browser, "invoiceprop-recorded.png");
    const std::string hostile = "');alert(1);//";
    EXPECT_EQ(browser.Eval("var c = document.getElementById('109'); c.value = " +
                           web_kit::JsonQuote(hostile) + "; return 'ok';"),
              "ok");
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('798').className == ''"));
    EXPECT_EQ(browser.Eval("return document.getElementById('l801').textContent;"),
              "「" + hostile + "」を新しい取引先として作成し「山田商店」はそのまま残す");
    EXPECT_EQ(browser.AlertText(), "");
    Shot(browser, "invoiceprop-rename.png");
    EXPECT_EQ(StoredField("", kLListInvoices, "1001", "Customer"), "山田商店");

    ASSERT_NO_FATAL_FAILURE(ExpectViewOnlyLocked("invoiceprop?type=recorded&id=1001&oldrate=false",
                                                 {}, "invoiceprop-viewonly.png"));

    web_kit::Browser phone;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(phone, "admin@example.jp", true));
    ASSERT_TRUE(phone.Open(Url("invoiceprop?type=recorded&id=1001&oldrate=false")));
    Shot(phone, "invoiceprop-phone.png");
}

// An invoice recorded at 10 % after the rate became 8 %: kept at its rates, the totals the
// script fetches stay the recorded ones; otherwise they follow the new rate.
TEST_F(WebInvoiceEditorBrowserTest, FormerRatesStayInTheTotalsTheScriptFetches) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    FillNewInvoice(browser);
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/invoicelist'"));
    web_kit::SetFirstTaxRate("8.000000/0.000000/0");
    for (const auto& [oldRate, total] : {std::pair{"true", "2,750"}, std::pair{"false", "2,700"}}) {
        SCOPED_TRACE(oldRate);
        ASSERT_TRUE(browser.Open(
            Url(std::string("invoiceprop?type=recorded&id=10000&oldrate=") + oldRate)));
        EXPECT_EQ(browser.Eval("var t = document.getElementById('textt').textContent; "
                               "setText('textt', ''); generateRequestTax(); return t;")
                          .find(total) != std::string::npos,
                  true);
        EXPECT_TRUE(
            browser.WaitFor(std::string("document.getElementById('textt').textContent.indexOf('") +
                            total + "') >= 0"))
            << browser.Eval("return document.getElementById('textt').textContent;");
    }
    EXPECT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "2750");
}

// Fewer currency digits cut a recorded invoice to ¥1,377 where its lines computed anew come
// to ¥1,378: the totals the page's script fetches stay at the kept total while the lines
// are the stored ones, and follow a changed line.
TEST_F(WebInvoiceEditorBrowserTest, ALoweredInvoiceKeepsItsTotalInTheTotalsTheScriptFetches) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::SeedRecord("", kLListMisc, kLOptionsRecord, {{"CurrencyDigits", "2"}});
    web_kit::SetFirstTaxRate("10.000000/0.000000/0");
    web_kit::WebClient client = SignedIn("admin@example.jp");
    const std::string copy = web_kit::EditorCopyOf(client.Get("invoiceprop"));
    const std::string form = web_kit::EditorForm({{"id", web_kit::Encode(copy)},
                                                  {"109", web_kit::Encode("山田商店")},
                                                  {"213", "2026-03-15"},
                                                  {"115", web_kit::Encode("1$売掛け（日数）")},
                                                  {"117", "30"},
                                                  {"123", web_kit::Encode("0$デフォルト")},
                                                  {"215", web_kit::Encode("0$無し")},
                                                  {"138", "0"}},
                                                 {"7||作業|2.50", "1||部材|1,234.56"}, {});
    const web_kit::Response recorded =
        client.Post("invoiceprop", web_kit::EditorSubmit("記録") + "&" + form);
    ASSERT_NE(recorded.body.find("window.location"), std::string::npos) << recorded.body;
    {
        LProfile business(nullptr, nullptr);
        ProcessChangeCurrencyFormat job{&business, 2, 0, 0};
        LProcessInterfaceVoid quiet;
        ASSERT_EQ(Process(quiet, job), kLProcessDone);
    }
    ASSERT_EQ(StoredField("", kLListInvoices, "10000", "Total"), "1377");
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("invoiceprop?type=recorded&id=10000")));
    for (const auto& [qty, total] : {std::pair{"7", "1,377"}, std::pair{"8", "1,381"}}) {
        SCOPED_TRACE(qty);
        browser.Eval(std::string("document.getElementById('400').value = '") + qty +
                     "'; setText('textt', ''); generateRequestTax(); return '';");
        EXPECT_TRUE(
            browser.WaitFor(std::string("document.getElementById('textt').textContent.indexOf('") +
                            total + "') >= 0"))
            << browser.Eval("return document.getElementById('textt').textContent;");
    }
}

// Another session's live working copy, named in the address: the page says it is being edited
// elsewhere and offers no copy of it (desktop and phone).
TEST_F(WebInvoiceEditorBrowserTest, AnotherSessionsLiveCopyIsNotOpened) {
    web_kit::SeedDocument(kLListInvoices, "1001", "山田商店", "2026-03-02", "1100",
                          "1|A1|部品|1000");
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient owner = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(owner.Get("invoiceprop?type=recorded&id=1001&oldrate=false"));
    ASSERT_FALSE(copy.empty());
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        web_kit::Browser browser;
        ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp", phone));
        ASSERT_TRUE(browser.Open(Url("invoiceprop?type=draft&id=" + copy)));
        EXPECT_NE(browser.Eval("return document.body.innerText;")
                      .find("この書類は別のセッションで編集中のため開けません。"),
                  std::string::npos);
        EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{copy});
        Shot(browser, phone ? "invoiceprop-in-use-phone.png" : "invoiceprop-in-use.png");
    }
}

} // namespace

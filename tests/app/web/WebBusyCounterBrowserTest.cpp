// The document counters held by another process, in Chromium: a new invoice's or order's page
// answers the busy text with the way back to its list and makes no working copy; an editor
// opened before records nothing while the counter is held, keeps its lines and says why, and
// records once the counter is free.
#include "app/data/LDocumentClaim.h"
#include "tests/app/web/WebInvoicePagesFixture.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/file.h>

namespace {

using web_kit::StoredField;

struct NewDocument {
    const char* page;
    const char* listPath;
    const char* recorded;
    const char* drafts;
    // The option record holding the counters.
    const char* counter;
    const char* busyOnRecord;
};

const NewDocument kNewDocuments[] = {
    {"invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice", "/invoicelist",
     kLListInvoices, kLListInvoicesDrafts, kLInvoiceOptionsRecord,
     "ほかの処理がこの請求書または会社のデータを変更中のため"},
    {"orderprop?onok=orderlist&oncancel=orderlist&type=recorded&dialogtype=order", "/orderlist",
     kLListOrders, kLListOrdersDrafts, kLOrderOptionsRecord,
     "ほかの処理がこの注文書または会社のデータを変更中のため"},
};

class WebBusyCounterBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer(true);
    }
    // The counter's record file, held by a child process as a writer of it holds it.
    std::unique_ptr<tallion_test::LockHeldByChild> HoldCounter(const NewDocument& document) {
        return std::make_unique<tallion_test::LockHeldByChild>(
            SharedFolder() + "/" + kLListMisc + "/" + document.counter + ".dat", LOCK_EX);
    }
    static std::string Text(web_kit::Browser& browser) {
        return browser.Eval("return document.body.innerText;");
    }
};

TEST_F(WebBusyCounterBrowserTest, ANewDocumentsPageAnswersBusyWhileItsCounterIsHeld) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    for (const NewDocument& document : kNewDocuments) {
        SCOPED_TRACE(document.page);
        {
            const auto held = HoldCounter(document);
            ASSERT_TRUE(browser.Open(Url(document.page)));
            EXPECT_NE(Text(browser).find(kLBusinessBusyText), std::string::npos) << Text(browser);
            EXPECT_EQ(browser.Eval("return String(document.getElementById('54546'));"), "null");
            EXPECT_TRUE(Keys(document.drafts).empty());
            Shot(browser, std::string("busy-") + document.counter + ".png");
            // Its OK leads back to the list.
            ASSERT_TRUE(browser.Eval("var a = Array.from(document.querySelectorAll('a')).find("
                                     "function (a) { return a.textContent == 'OK'; }); "
                                     "a.click(); return 'ok';") == "ok");
            ASSERT_TRUE(
                browser.WaitFor(std::string("location.pathname == '") + document.listPath + "'"));
        }
        // Free again, the page is the editor on a new working copy.
        ASSERT_TRUE(browser.Open(Url(document.page)));
        EXPECT_EQ(browser.Eval("return String(document.getElementById('54546') !== null);"),
                  "true");
        EXPECT_EQ(Keys(document.drafts).size(), 1u);
    }
}

TEST_F(WebBusyCounterBrowserTest, ARecordingWhileTheCounterIsHeldKeepsTheFormAndSaysBusy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    for (const NewDocument& document : kNewDocuments) {
        SCOPED_TRACE(document.page);
        ASSERT_TRUE(browser.Open(Url(document.page)));
        ASSERT_NO_FATAL_FAILURE(web_kit::FillOneLine(browser));
        {
            const auto held = HoldCounter(document);
            ASSERT_TRUE(browser.Click("#\\35 4546"));
            ASSERT_TRUE(browser.WaitFor(std::string("document.body.innerText.indexOf('") +
                                        document.busyOnRecord + "') >= 0"))
                << Text(browser);
            const std::string page = document.page;
            EXPECT_EQ(browser.Eval("return location.pathname;"),
                      "/" + page.substr(0, page.find('?')));
            EXPECT_EQ(browser.Eval("return document.getElementById('400').value;"), "2");
            EXPECT_TRUE(Keys(document.recorded).empty());
        }
        // Free again, the same form records.
        ASSERT_TRUE(browser.WaitFor("!document.getElementById('54546').disabled"));
        ASSERT_TRUE(browser.Click("#\\35 4546"));
        ASSERT_TRUE(
            browser.WaitFor(std::string("location.pathname == '") + document.listPath + "'"));
        const std::vector<std::string> recorded = Keys(document.recorded);
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(StoredField("", document.recorded, recorded[0], "Total"), "2200");
        EXPECT_EQ(StoredField("", document.recorded, recorded[0], "Customer"), "山田商店");
    }
}

} // namespace

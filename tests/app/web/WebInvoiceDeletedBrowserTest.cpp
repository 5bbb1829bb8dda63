// An invoice deleted by another program between drawing a page and pressing its button, in
// Chromium: the payment's 記録 and the credit note's 記録して適用 say once that it was
// deleted, record nothing and keep the page with what was typed; a key typed that never
// named an invoice keeps its own answer.
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

namespace {

using web_kit::StoredField;

constexpr const char* kCustomer = "山田商店";

class WebInvoiceDeletedBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer(true);
        SeedInvoice();
    }
    // Invoice 7001 of 3,300, which the customer owes.
    static void SeedInvoice() {
        web_kit::SeedDocument(kLListInvoices, "7001", kCustomer, "2026-03-02", "3300",
                              "3|A1|部品|1000");
        web_kit::SeedRecord("", kLListCustomers, kCustomer, {{"Balance", "3300"}});
    }
    // How often the page's text says it.
    static int Occurrences(web_kit::Browser& browser, const std::string& text) {
        return std::stoi(browser.Eval("return String(document.body.innerText.split(" +
                                      web_kit::JsonQuote(text) + ").length - 1);"));
    }
};

TEST_F(WebInvoiceDeletedBrowserTest, TheDeletedInvoiceIsToldOnceWithTheFormKept) {
    struct Case {
        const char* name;
        const char* page;
        const char* button;
        // Typed into the page before the invoice goes.
        const char* typing;
        // What the page still holds after the answer, and what that reads.
        const char* kept;
        const char* keptText;
        const char* list;
        const char* kind;
    };
    const Case cases[] = {
        {"payment", "paymentprop?invid=7001&onok=invoicelist&oncancel=invoicelist", "記録",
         "document.getElementById('1008').value = 'REF-9';",
         "document.getElementById('1004').value + '|' + document.getElementById('1008').value",
         "7001|REF-9", kLListPayments, "入金"},
        {"credit note", "creditnoteprop?type=recorded&invoiceid=7001", "記録して適用",
         "document.getElementById('155').value = 'メモ';",
         "document.getElementById('110').selectedOptions[0].text + '|' + "
         "document.getElementById('155').value",
         "7001|メモ", kLListCreditNotes, "貸方票"},
    };
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SeedInvoice();
        ASSERT_TRUE(browser.Open(Url(row.page)));
        ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
        EXPECT_EQ(browser.Eval(std::string(row.typing) + "return 'ok';"), "ok");
        {
            LProfile other(nullptr, nullptr);
            ASSERT_TRUE(LInvoiceDelete(other, "7001"));
        }
        const std::string message = LClaimInvoiceDeletedMessage("7001", row.kind);
        ASSERT_EQ(web_kit::Press(browser, row.button), "ok");
        ASSERT_TRUE(browser.WaitFor("document.body.innerText.indexOf(" +
                                    web_kit::JsonQuote(message) + ") >= 0"))
            << browser.Eval("return document.body.innerText;");
        EXPECT_EQ(Occurrences(browser, message), 1);
        EXPECT_EQ(browser.AlertText(), "");
        EXPECT_EQ(browser.Eval(std::string("return ") + row.kept + ";"), row.keptText);
        EXPECT_EQ(browser.Eval("return location.pathname;"),
                  "/" + std::string(row.page).substr(0, std::string(row.page).find('?')));
        EXPECT_EQ(Keys(row.list), std::vector<std::string>{});
        EXPECT_EQ(std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance")),
                  web_kit::RecomputedBalance(kCustomer));
        Shot(browser, std::string("invoice-deleted-") + row.list + ".png");
    }
}

// A key typed into the payment that names no invoice, and never did, is no deletion.
TEST_F(WebInvoiceDeletedBrowserTest, AMistypedInvoiceIsNotFound) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp"));
    ASSERT_TRUE(browser.Open(Url("paymentprop?invid=7001&onok=invoicelist&oncancel=invoicelist")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    EXPECT_EQ(browser.Eval("document.getElementById('1004').value = '7001,7099'; return 'ok';"),
              "ok");
    ASSERT_EQ(web_kit::Press(browser, "記録"), "ok");
    const std::string notFound = "請求書が見つかりません。";
    ASSERT_TRUE(browser.WaitFor("document.body.innerText.indexOf(" + web_kit::JsonQuote(notFound) +
                                ") >= 0"))
        << browser.Eval("return document.body.innerText;");
    EXPECT_EQ(Occurrences(browser, "削除しました"), 0);
    EXPECT_EQ(Keys(kLListPayments), std::vector<std::string>{});
}

} // namespace

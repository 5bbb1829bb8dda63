// The order and quote lists and print views in Chromium over the hostile seed: every name
// shows as text and no dialog opens, a header click sorts, the list's print link opens the
// print view of the session's business; screenshots at a desktop and a phone width.
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebSeed.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class WebOrderQuoteBrowserTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        m_seed = web_kit::SeedWebBusinesses(SharedFolder());
        FixClock(web_kit::kSeedToday);
    }
    bool LogOn(web_kit::Browser& browser) {
        return SubmitLogOn(browser, web_kit::kSeedUser, web_kit::kSeedPassword) &&
               browser.WaitFor("location.pathname == '/main'");
    }
    std::string TableText(web_kit::Browser& browser) {
        return browser.Eval("return document.querySelector('table.hltbl').innerText;");
    }
    web_kit::WebSeed m_seed;
};

TEST_F(WebOrderQuoteBrowserTest, ListsAndPrintViewsShowHostileNamesAsText) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    const std::vector<std::string>& hostile = web_kit::HostileTexts();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser)) << browser.Error();

    ASSERT_TRUE(browser.Open(Url("orderlist?type=all")));
    std::string text = TableText(browser);
    // The draft's customer is the script, the recorded order's the long name (its key).
    EXPECT_NE(text.find(hostile[0]), std::string::npos) << text;
    EXPECT_NE(text.find(m_seed.customers[5]), std::string::npos) << text;
    EXPECT_NE(text.find("2001"), std::string::npos);
    Shot(browser, "orderlist.png");
    // The number header sorts descending on a second click: the draft first.
    ASSERT_TRUE(browser.Open(Url("orderlist?type=all&iCol=1&bAsc=0")));
    text = TableText(browser);
    EXPECT_LT(text.find("DFT1"), text.find("2001")) << text;
    ASSERT_TRUE(browser.Open(Url("orderlist?type=recurring")));
    EXPECT_NE(TableText(browser).find(hostile[1]), std::string::npos);
    Shot(browser, "orderlist-recurring.png");

    // The list's print link: the order of the session's business ("支社").
    ASSERT_TRUE(browser.Open(Url("orderlist?type=recorded")));
    ASSERT_TRUE(browser.Click("a.ic-print"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/orderprintview'"));
    text = browser.Eval("return document.body.innerText;");
    EXPECT_NE(text.find(hostile[2]), std::string::npos) << text;
    EXPECT_NE(text.find("支社"), std::string::npos) << text;
    EXPECT_EQ(browser.Eval("return String(document.getElementById('ButtonTable') != null);"),
              "true");
    Shot(browser, "orderprintview.png");

    ASSERT_TRUE(browser.Open(Url("quotelist?type=all")));
    text = TableText(browser);
    EXPECT_NE(text.find(hostile[2]), std::string::npos) << text;
    EXPECT_NE(text.find(hostile[3]), std::string::npos) << text;
    EXPECT_EQ(browser.Eval("return String(document.querySelectorAll('a.ic-place_order').length);"),
              "1");
    Shot(browser, "quotelist.png");
    // The draft quote: a script as its lines, salesperson and notes; the business's logo
    // shows under the page's rules.
    web_kit::SeedLogo(m_seed.branch, "branch.png");
    ASSERT_TRUE(browser.Open(Url("quoteprintview?type=draft&key=DFT1&cfm=1")));
    EXPECT_EQ(browser.Eval("return String(document.querySelector('img').naturalWidth);"), "1");
    text = browser.Eval("return document.body.innerText;");
    EXPECT_NE(text.find(hostile[0]), std::string::npos) << text;
    EXPECT_NE(text.find("見積書 DFT1 を記録しました。"), std::string::npos);
    Shot(browser, "quoteprintview.png");
    EXPECT_EQ(browser.AlertText(), "");

    web_kit::Browser phone;
    ASSERT_TRUE(phone.Start(390, 844, "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)")) << phone.Error();
    ASSERT_TRUE(LogOn(phone));
    ASSERT_TRUE(phone.Open(Url("orderlist?type=all")));
    Shot(phone, "orderlist-phone.png");
    ASSERT_TRUE(phone.Open(Url("quotelist?type=all")));
    Shot(phone, "quotelist-phone.png");
    ASSERT_TRUE(phone.Open(Url("quoteprintview?type=all&key=3001")));
    Shot(phone, "quoteprintview-phone.png");
    EXPECT_EQ(phone.AlertText(), "");
}

// The recurring tab's run button: the ticked template's due orders are made (a POST with
// the session's token) and the answer shows in a dialog.
TEST_F(WebOrderQuoteBrowserTest, RunButtonMakesTheTickedTemplatesOrders) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_TRUE(LogOn(browser)) << browser.Error();
    ASSERT_TRUE(browser.Open(Url("orderlist?type=recurring")));
    ASSERT_TRUE(browser.Click("#check0"));
    ASSERT_TRUE(browser.Click("#generate"));
    std::string answer;
    for (int i = 0; i < 100 && answer.empty(); ++i) {
        answer = browser.AlertText();
        if (answer.empty())
            usleep(50000);
    }
    EXPECT_NE(answer.find("通の定期注文書が作成されました。"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("0通"), std::string::npos) << answer;
    EXPECT_EQ(web_kit::StoredField(m_seed.branch, kLListOrdersRecurring, "RCR1", "RecurLast"),
              "2026-03-01");
}

} // namespace

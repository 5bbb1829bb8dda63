// The header band of the pages in Chromium at a phone's width: the title and the links can
// be seen and read, and lead where they say; screenshots of the main page, a list and a
// dialog at a phone's and at a desktop's width.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

constexpr const char* kPhoneAgent = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)";

// The header's title and links that a person can see and read, as "text|text|...", or
// the first one that cannot be, as "hidden:text" (no size, off the screen's width,
// covered, or drawn in its background's colour).
constexpr const char* kReadableHeader =
    "function background(n) {for (; n && n.nodeType == 1; n = n.parentElement) {var b = "
    "getComputedStyle(n).backgroundColor;if (b != 'rgba(0, 0, 0, 0)' && b != 'transparent') "
    "return b;}return 'rgb(255, 255, 255)';}\n"
    "var parts = [];var all = document.querySelectorAll('.headersmall .headerapp, "
    ".headernavlinks .toptext');\n"
    "for (var i = 0; i < all.length; i++) {var e = all[i];var r = e.getBoundingClientRect();"
    "var hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
    "if (r.width <= 0 || r.height <= 0 || r.right > window.innerWidth || !hit || "
    "!(hit == e || e.contains(hit)) || getComputedStyle(e).color == background(e)) return "
    "'hidden:' + e.textContent;parts.push(e.textContent);}\n"
    "return parts.join('|');";

class WebPhoneHeaderBrowserTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedRecord("", kLListCustomers, "山田商店", {{"Balance", "0"}});
        web_kit::SeedRecord("", kLListInvoices, "1001",
                            {{"Customer", "山田商店"},
                             {"Date", "2026-03-02"},
                             {"Total", "12000"},
                             {"ItemCount", "1"},
                             {"Item1Description", "保守作業"},
                             {"Item1Qty", "1"},
                             {"Item1UnitValue", "12000"}});
    }

    void ShotPages(web_kit::Browser& browser, const std::string& suffix) {
        for (const auto& [page, name] :
             {std::pair<const char*, const char*>{"main", "main"},
              {"invoicelist?type=recorded&filterperiod=0", "invoicelist"},
              {"invoicepay?id=1001", "invoicepay"}}) {
            ASSERT_TRUE(browser.Open(Url(page)));
            Shot(browser, std::string("header-") + name + suffix + ".png");
        }
    }
};

TEST_F(WebPhoneHeaderBrowserTest, PhoneHeaderShowsTitleAndLinks) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    // A desktop keeps its header table.
    web_kit::Browser desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Error();
    ASSERT_TRUE(LogOn(desktop, "admin@example.jp")) << desktop.Error();
    ASSERT_NO_FATAL_FAILURE(ShotPages(desktop, ""));
    EXPECT_EQ(desktop.Eval("return String(document.querySelectorAll('.headersmall').length) + "
                           "document.querySelector('.headertable .headerapp').textContent;"),
              "0Tallion");

    // A phone.
    web_kit::Browser phone;
    ASSERT_TRUE(phone.Start(390, 844, kPhoneAgent)) << phone.Error();
    ASSERT_TRUE(LogOn(phone, "admin@example.jp")) << phone.Error();
    ASSERT_NO_FATAL_FAILURE(ShotPages(phone, "-phone"));

    ASSERT_TRUE(phone.Open(Url("main")));
    EXPECT_EQ(phone.Eval(kReadableHeader), "Tallion|ログオフ|ヘルプ");
    ASSERT_TRUE(phone.Open(Url("invoicelist?type=recorded&filterperiod=0")));
    const std::string list = phone.Eval(kReadableHeader);
    EXPECT_EQ(list.find("hidden:"), std::string::npos) << list;
    EXPECT_NE(list.find("ログオフ"), std::string::npos) << list;

    // The dialog's title leads to the main page, its links to theirs; log-off asks first.
    ASSERT_TRUE(phone.Open(Url("invoicepay?id=1001")));
    EXPECT_EQ(phone.Eval(kReadableHeader), "支払い方法を選択|請求書一覧|ログオフ|ヘルプ");
    ASSERT_TRUE(phone.Click(".headernavlinks a[href='invoicelist']"));
    ASSERT_TRUE(phone.WaitFor("location.pathname == '/invoicelist'"));
    ASSERT_TRUE(phone.Click(".headersmall .headerapp"));
    ASSERT_TRUE(phone.WaitFor("location.pathname == '/main'"));
    ASSERT_TRUE(phone.Click(".headernavlinks button.toptext"));
    ASSERT_TRUE(phone.WaitFor("location.pathname == '/logoff'"));
    EXPECT_EQ(phone.AlertText(), "");
}

// Where a line's controls stand on the page, as "id:shown" for each of the first line's
// inputs (quantity, code, description, price, tax, total): shown when it has a size and
// lies within the page's width, or within what its own scrolling box scrolls to.
constexpr const char* kFirstLineReach =
    "var parts = [];[400, 401, 402, 403, 405, 406].forEach(function (id) {"
    "var e = document.getElementById(String(id));var r = e ? e.getBoundingClientRect() : null;"
    "var limit = document.documentElement.scrollWidth;"
    "for (var p = e ? e.parentElement : null; p; p = p.parentElement) {"
    "if (/auto|scroll/.test(getComputedStyle(p).overflowX)) {"
    "limit = p.getBoundingClientRect().left + p.scrollWidth;break;}}"
    "var shown = !!r && r.width > 0 && r.height > 0 && r.left >= 0 && r.right <= limit;"
    "parts.push(id + ':' + shown);});"
    "return parts.join(' ');";

// The print views (their salesperson's name a long one) and the editor at a phone's width and
// at a desktop's: the page is laid out for the screen (no zooming out to a desktop's width,
// nothing wider than it), and every control of a line, the tax's choice included, can be
// reached and used.
TEST_F(WebPhoneHeaderBrowserTest, PrintViewsAndTheEditorFitAPhone) {
    const std::string salesperson =
        "営業第一部東日本統括本部首都圏営業課長代理補佐見習い山田太郎左衛門之助 "
        "Yamada-Taroemon-no-suke-of-the-Eastern-Japan-Sales-Division";
    web_kit::SeedRecord("", kLListMisc, kLInvoiceOptionsRecord, {{"PrintSalesperson", "1"}});
    web_kit::SeedRecord("", kLListInvoices, "1001", {{"SalesPerson", salesperson}});
    web_kit::SeedRecord("", kLListOrders, "2001",
                        {{"Customer", "山田商店"},
                         {"Date", "2026-03-02"},
                         {"Total", "500"},
                         {"SalesPerson", salesperson}});
    web_kit::SeedRecord("", kLListQuotes, "3001",
                        {{"Customer", "山田商店"},
                         {"Date", "2026-03-02"},
                         {"Total", "500"},
                         {"ItemCount", "1"},
                         {"Item1Description", "保守作業"},
                         {"Item1Qty", "1"},
                         {"Item1UnitValue", "500"},
                         {"SalesPerson", salesperson}});
    ASSERT_TRUE(StartService()) << Service().Errors();
    for (const web_kit::Screen& screen : {web_kit::kPhoneScreen, web_kit::kDesktopScreen}) {
        SCOPED_TRACE(screen.width);
        web_kit::Browser browser;
        ASSERT_NO_FATAL_FAILURE(StartSignedIn(browser, "admin@example.jp", screen));
        for (const auto& [page, name] :
             {std::pair<const char*, const char*>{"invoiceprintview?key=1001", "invoiceprint"},
              {"orderprintview?key=2001", "orderprint"},
              {"quoteprintview?key=3001&cfm=1", "quoteprint"},
              {"invoiceprop?type=recorded&id=1001&oldrate=false", "invoiceeditor"}}) {
            ASSERT_TRUE(browser.Open(Url(page)));
            // The editor's lines scroll in their own box; the page keeps the screen's width.
            EXPECT_EQ(browser.Eval("return String(window.innerWidth);"),
                      std::to_string(screen.width))
                << page;
            EXPECT_EQ(browser.Eval("var wide = document.documentElement.scrollWidth; return wide "
                                   "<= window.innerWidth ? 'fits' : String(wide);"),
                      "fits")
                << page;
            Shot(browser, std::string("fit-") + name + screen.suffix + ".png");
        }
        EXPECT_EQ(browser.Eval(kFirstLineReach),
                  "400:true 401:true 402:true 403:true 405:true 406:true");
        // The line's tax is chosen like any other field.
        ASSERT_TRUE(browser.Click("[id='405']")) << browser.Error();
        EXPECT_EQ(browser.Eval("var s = document.getElementById('405'); return s.options.length > "
                               "1 && !s.disabled ? 'choosable' : 'fixed';"),
                  "choosable");
    }
}

// A page refused to the account (a view-only account opening the user list, and the pay-now
// dialog it may not use) is a page: 403 with the phone's viewport, the reason and the way back
// to the main page, laid out for the screen.
TEST_F(WebPhoneHeaderBrowserTest, RefusedPagesFitAPhoneAndLeadBack) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient viewer = SignedIn("viewer@example.jp");
    for (const char* page : {"userlist", "invoicepay?id=1001"}) {
        SCOPED_TRACE(page);
        const web_kit::Response refused = viewer.Get(page);
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(refused.Header("content-type"), "text/html; charset=utf-8");
        EXPECT_NE(refused.body.find("<meta name='viewport'"), std::string::npos) << refused.body;
    }
    web_kit::Browser phone;
    ASSERT_NO_FATAL_FAILURE(StartSignedIn(phone, "viewer@example.jp", web_kit::kPhoneScreen));
    ASSERT_TRUE(phone.Open(Url("userlist")));
    EXPECT_EQ(phone.Eval("return document.getElementById('message').textContent;"),
              "このユーザーにはアクセス権がありません");
    EXPECT_EQ(phone.Eval("var wide = document.documentElement.scrollWidth; return "
                         "String(window.innerWidth) + ' ' + (wide <= window.innerWidth);"),
              "390 true");
    Shot(phone, "refused-userlist-phone.png");
    ASSERT_TRUE(phone.Click("a[href='main']")) << phone.Error();
    ASSERT_TRUE(phone.WaitFor("location.pathname == '/main'"));
}

} // namespace

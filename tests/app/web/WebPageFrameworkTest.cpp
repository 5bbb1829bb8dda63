// The page framework over HTTP: tabs, the main page's tasks, a phone's header, AJAX
// commands of a page (with the session's token only) and the headers every page carries.
#include "llib/web/LWebPage.h"
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebKit.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Response;

class WebPageFrameworkTest : public web_kit::WebKitTest {};

TEST_F(WebPageFrameworkTest, TabsTasksPhonesAndAjaxCommands) {
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("a@example.jp", "secret-one"));

    Response page = client.Get("testtabs");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(
        page.body.find("<td class=activetab><div style='padding: 2px 15px;'><a href='testtabs' "
                       "class=active>タブ</a></div></td>"),
        std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("<a href='testecho?v=1' class=subnavlink>一</a>&nbsp;|&nbsp;<a "
                             "href='testecho?v=2' class=subnavlink>二</a>"),
              std::string::npos);
    EXPECT_NE(page.body.find("<meta name=csrf-token content='" + client.Token() + "'>"),
              std::string::npos);
    EXPECT_NE(page.body.find("<td class=headeruser>ログイン a@example.jp</td>"), std::string::npos);
    EXPECT_EQ(page.body.find("sess="), std::string::npos);

    page = client.Get("testtasks");
    EXPECT_NE(
        page.body.find("<td class=tasklink><a href='testdialog' >ダイアログ</a>&nbsp;&nbsp;<img "
                       "src='cal.gif'></td></tr><tr><td><i>説明</i></td></tr>"),
        std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find(
                  "<div class=commonheader>作業項目:</div><a href='testecho?v=x'>エコー</a><br>"),
              std::string::npos);

    // Every page fits a phone's width, whatever the browser says it is.
    EXPECT_NE(page.body.find(kWLViewportMeta), std::string::npos);
    // A phone: no header table; the title and the links in their band.
    page = client.Get("testtabs", "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n");
    EXPECT_NE(page.body.find(kWLViewportMeta), std::string::npos);
    EXPECT_EQ(page.body.find("class=headertable"), std::string::npos);
    EXPECT_NE(page.body.find("style='font-size:17pt' class=active"), std::string::npos);
    const std::string phone = "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n";
    page = client.Get("testdialog", phone);
    EXPECT_NE(page.body.find("</head><body><div class=headersmall><a href=main class=headerapp "
                             "title='クリックしてメインページへ移動'>テスト ダイアログ</a><div "
                             "class=headernavlinks style='font-size: 16pt; line-height: 44px; "
                             "margin-top: 3px'><a href='main' class=toptext>メイン</a>&nbsp;&nbsp;"
                             "<form method=post action=logoff"),
              std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("ログオフ</button></form>&nbsp;&nbsp;</div></div>"),
              std::string::npos);
    EXPECT_EQ(page.body.find("class=dc"), std::string::npos) << "no title row in the dialog";
    // A page's own title is escaped; without links the band holds the title alone.
    page = client.Get("testecho?v=%3Cb%3E%27%26", phone);
    EXPECT_NE(
        page.body.find("title='クリックしてメインページへ移動'>&lt;b&gt;&#39;&amp;</a></div>"),
        std::string::npos)
        << page.body;
    EXPECT_NE(client.Get("testecho", phone).body.find("移動'>Tallion</a></div>"),
              std::string::npos);

    // A page's AJAX command answers plain text, only to a post with the token.
    page = client.Post("testtabs", "isComAJAX=1&MainControlId=5");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "control=5");
    EXPECT_EQ(page.Header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(page.Header("cache-control"), "no-store");
    EXPECT_EQ(client.Post("testtabs", "isComAJAX=1&MainControlId=5", false).body, "");
    EXPECT_EQ(client.Get("testtabs?isComAJAX=1&MainControlId=5").body, "");
}

} // namespace

namespace {

// The list pages' filter bar: the period list, the date inputs with their pickers (usable
// only with dates), a button, and the values of the request escaped where they appear.
TEST_F(WebPageFrameworkTest, ListFilterBar) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("a@example.jp", "secret-one"));

    Response page = client.Get("testinvoicelist?stub=1&201=" + web_kit::Encode("'\"><b>x"));
    ASSERT_EQ(page.status, 200);
    for (const std::string& piece : {
             std::string("期間:&nbsp;<select id=200 name=200 onchange='void 0'><option "
                         "value=\"0$%E5%85%A8%E3%81%A6\" selected>全て</option><option "
                         "value=\"1$%E6%9C%9F%E9%96%93%E6%8C%87%E5%AE%9A\">期間指定</option>"),
             std::string("開始:&nbsp;<input type=text class=date name=201 id=201 "
                         "value=\"&#39;&quot;&gt;&lt;b&gt;x\" maxlength=15 size=12 "),
             std::string(" disabled=\"disabled\">&nbsp;<button name=202_datepick type=button "),
             std::string("&nbsp;<button id=\"203\" name=\"203\" value=\"\" type=button "
                         "onclick='void 0'>表示</button>"),
             std::string("document.getElementById(\"203\").disabled = true;"),
             std::string("document.getElementsByName(\"201_datepick\");"),
             std::string("<input name=gmtzone type=hidden value=\"\">"),
         })
        EXPECT_NE(page.body.find(piece), std::string::npos) << piece << "\n"
                                                            << page.body.substr(0, 6000);
    EXPECT_EQ(page.body.find("<b>x"), std::string::npos);

    page = client.Get("testinvoicelist?stub=1&200=1");
    EXPECT_NE(page.body.find("<option value=\"1$%E6%9C%9F%E9%96%93%E6%8C%87%E5%AE%9A\" selected>"),
              std::string::npos);
    EXPECT_EQ(page.body.find("disabled=\"disabled\""), std::string::npos);
    EXPECT_NE(page.body.find("document.getElementById(\"203\").disabled = false;"),
              std::string::npos);
}

// Lists sort in the browser by a cell's "data-order", or by its text where it has none.
TEST_F(WebPageFrameworkTest, ListsSortInTheBrowser) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_NO_FATAL_FAILURE(LogOnInBrowser(browser, "a@example.jp"));
    ASSERT_TRUE(browser.Open(Url("testinvoicelist?stub=1&rows=20")));
    ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
    const std::string firstKey =
        "return document.querySelector('table.hltbl').tBodies[0].rows[0].cells[1].textContent;";
    EXPECT_EQ(browser.Eval(firstKey), "10000");
    // The number's header twice: ascending, then descending.
    ASSERT_TRUE(browser.Click("table.hltbl th:nth-child(2)"));
    ASSERT_TRUE(browser.Click("table.hltbl th:nth-child(2)"));
    EXPECT_EQ(browser.Eval(firstKey), "10019");
}

} // namespace

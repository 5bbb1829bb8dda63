// The log-on page in a real browser against the running service: the cookie, the landing
// page, the failure message, and screenshots of the log-on page and of a dialog message.
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebKit.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using web_kit::Account;

class WebLogonBrowserTest : public web_kit::WebKitTest {};

TEST_F(WebLogonBrowserTest, LogsOnThroughThePageWithAnHttpOnlyStrictCookie) {
    web_kit::SeedAccount({"tanaka@example.jp", "正しいパスワード"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();

    // A wrong password: the one message, beside the address.
    ASSERT_TRUE(browser.Open(Url("logon")));
    ASSERT_TRUE(browser.Screenshot(Home().Path("logon.png")));
    ASSERT_TRUE(browser.Type("#\\31 01", "tanaka@example.jp"));
    ASSERT_TRUE(browser.Type("#\\31 02", "違うパスワード"));
    ASSERT_TRUE(browser.Click("#\\35 4546")) << browser.Error();
    ASSERT_TRUE(browser.WaitFor("document.getElementById('invalidTag')")) << browser.Error();
    EXPECT_EQ(browser.Eval("return document.getElementById('invalidTag').textContent;"),
              "ログインに失敗しました。パスワードが正しいかどうか、確認してください。");
    EXPECT_EQ(browser.Eval("var row = document.getElementById('invalidTag').closest('tr');"
                           "return row.nextElementSibling.querySelector('input').id;"),
              "101");

    // The right one lands on "main"; the session cookie is out of the page's reach.
    ASSERT_TRUE(browser.Type("#\\31 02", "正しいパスワード"));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"))
        << browser.Eval("return document.body.innerText;");
    EXPECT_EQ(browser.Eval("return String(document.body.innerText.indexOf('tanaka@example.jp') "
                           ">= 0 && document.querySelectorAll('.tasklink a').length);"),
              "8");
    EXPECT_EQ(browser.Eval("return document.cookie.indexOf('tallion_sess');"), "-1");
    const std::string cookies = browser.CookiesJson();
    const size_t at = cookies.find("\"tallion_sess\"");
    ASSERT_NE(at, std::string::npos) << cookies;
    const size_t start = cookies.rfind('{', at);
    const std::string cookie = cookies.substr(start, cookies.find('}', at) - start);
    EXPECT_NE(cookie.find("\"httpOnly\":true"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("\"sameSite\":\"Strict\""), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("\"expiry\""), std::string::npos) << cookie;

    // A dialog's message in Japanese, for the screenshot.
    ASSERT_TRUE(browser.Open(Url("testdialog")));
    ASSERT_TRUE(browser.Click("#\\35 4546"));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('invalidTag')"));
    EXPECT_EQ(browser.Eval("return document.getElementById('invalidTag').textContent;"),
              "名前を入力してください。");
    ASSERT_TRUE(browser.Screenshot(Home().Path("dialog.png")));
    KeepShot("logon.png");
    KeepShot("dialog.png");
}

} // namespace

// One table of hostile values through every writer of the page framework, in Chromium:
// HTML text and attributes, JavaScript strings in script blocks and in event attributes,
// JSON, list cells and tips, a dialog's message and tool tip. Each shows as text, no
// dialog opens, and nothing runs.
#include "tests/app/web/kit/Browser.h"
#include "tests/app/web/kit/WebKit.h"

#include <gtest/gtest.h>

namespace {

using web_kit::Encode;

class WebHostileValuesBrowserTest : public web_kit::WebKitTest {};

// Equal, with short texts in the message.
::testing::AssertionResult Shows(const std::string& shown, const std::string& value) {
    if (shown == value)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "shown \"" << shown.substr(0, 80) << "\" for \"" << value.substr(0, 80) << "\"";
}

TEST_F(WebHostileValuesBrowserTest, ValuesStayText) {
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::Browser browser;
    ASSERT_TRUE(browser.Start()) << browser.Error();
    ASSERT_NO_FATAL_FAILURE(LogOnInBrowser(browser, "a@example.jp"));

    std::string longJapanese;
    for (int i = 0; i < 40; ++i)
        longJapanese += "請求書の備考";
    const std::string values[] = {
        "'",
        "\"",
        "</script><script>alert(1)</script>",
        "<img src=x onerror=alert(1)>",
        "&profile=x",
        "%s%n",
        "a\xE2\x80\xA8"
        "b",
        "&#39;);alert(1);//",
        "\\'-alert(1)-'",
        longJapanese,
    };
    for (const std::string& value : values) {
        ASSERT_TRUE(browser.Open(Url("testecho?v=" + Encode(value))));
        ASSERT_TRUE(browser.WaitFor("document.readyState == 'complete'"));
        EXPECT_EQ(browser.AlertText(), "");
        EXPECT_TRUE(
            Shows(browser.Eval("return document.getElementById('html').textContent;"), value));
        EXPECT_TRUE(Shows(browser.Eval("return document.getElementById('attr').title;"), value));
        EXPECT_TRUE(Shows(
            browser.Eval("return document.getElementById('attr').getAttribute('data-v');"), value));
        // The page title keeps 259 bytes, on a whole character.
        std::string title = value;
        if (title.size() > 259) {
            size_t cut = 259;
            while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80)
                --cut;
            title.resize(cut);
        }
        EXPECT_TRUE(Shows(browser.Eval("return document.title;"), "Tallion - " + title));
        EXPECT_TRUE(Shows(browser.Eval("return echoScript;"), value));
        EXPECT_TRUE(Shows(browser.Eval("return echoJson;"), value));
        EXPECT_TRUE(
            Shows(browser.Eval("return document.querySelector('th span').textContent;"), value));
        EXPECT_TRUE(Shows(browser.Eval("return document.querySelector('th span').title;"), value));
        EXPECT_TRUE(
            Shows(browser.Eval("return document.querySelector('td a').textContent;"), value));
        EXPECT_EQ(browser.Eval("return document.querySelectorAll('img').length;"), "0");
        ASSERT_TRUE(browser.Click("#click"));
        EXPECT_TRUE(
            Shows(browser.Eval("return document.getElementById('out').textContent;"), value));
        ASSERT_TRUE(browser.Click("#click2"));
        EXPECT_TRUE(
            Shows(browser.Eval("return document.getElementById('out').textContent;"), value));

        // A dialog's message drawn with the page and answered to a post, and its tip.
        ASSERT_TRUE(browser.Open(Url("testdialog?message=" + Encode(value) +
                                     "&tip=" + Encode(value) + "&101=" + Encode(value))));
        ASSERT_TRUE(browser.WaitFor("document.getElementById('invalidTag')"));
        EXPECT_EQ(browser.AlertText(), "");
        EXPECT_TRUE(Shows(browser.Eval("return document.getElementById('invalidTag').textContent;"),
                          value));
        EXPECT_TRUE(Shows(browser.Eval("return document.getElementById('101').title;"), value));
        EXPECT_TRUE(Shows(browser.Eval("return document.getElementById('101').value;"), value));
        ASSERT_TRUE(browser.Type("#\\31 01", "!" + value));
        ASSERT_TRUE(browser.Click("#\\35 4546"));
        ASSERT_TRUE(browser.WaitFor("document.getElementsByName('submit')[0].disabled == false && "
                                    "document.getElementById('invalidTag').textContent == " +
                                    web_kit::JsonQuote(value)))
            << browser.Eval("return document.getElementById('invalidTag').textContent;");
        EXPECT_EQ(browser.AlertText(), "");
        EXPECT_EQ(browser.Eval("return document.querySelectorAll('img').length;"), "0");
    }

    // A message with a quote and a line feed is shown, the line feed as a line break.
    ASSERT_TRUE(browser.Open(Url("testdialog?message=" + Encode("一行目 \"引用\"\n二行目"))));
    ASSERT_TRUE(browser.WaitFor("document.getElementById('invalidTag')"));
    EXPECT_EQ(browser.Eval("return document.getElementById('invalidTag').innerText;"),
              "一行目 \"引用\"\n二行目");
    EXPECT_EQ(
        browser.Eval(
            "return document.getElementById('invalidTag').getElementsByTagName('br').length;"),
        "1");

    // A download page without a redirect time moves on at once instead of failing.
    ASSERT_TRUE(browser.Open(
        Url("testdownloadredirect?redirectTime=0&redirect=testecho%3Fv%3Ddone&download=main")));
    ASSERT_TRUE(browser.WaitFor("location.pathname == '/testecho'"))
        << browser.Eval("return location.href;");
}

} // namespace

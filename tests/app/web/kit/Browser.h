#pragma once
// A headless Chromium driven through chromedriver (WebDriver) for the page tests: a fresh
// profile, a 1280x800 window, nothing from outside loopback.
//
//   web_kit::Browser browser;
//   ASSERT_TRUE(browser.Start());
//   browser.Open(Url("logon"));
//   browser.Type("#101", "a@b.jp");
//   browser.Click("#54546");
//   ASSERT_TRUE(browser.WaitFor("location.pathname == '/main'"));

#include <string>
#include <sys/types.h>

namespace web_kit {

class Browser {
public:
    Browser() = default;
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Starts chromedriver and a browser session; false (with Error()) when either fails.
    // A phone: a narrow window and a phone's User-Agent; mobile: the phone's screen itself
    // (its width even below a window's least, its pixel ratio, the page's viewport).
    bool Start(int width = 1280, int height = 800, const std::string& userAgent = "",
               bool mobile = false);
    void Stop();

    bool Open(const std::string& url);
    // Runs the body of a function in the page and answers its result as text
    // ("return document.title;").
    std::string Eval(const std::string& body);
    // Waits until the JavaScript expression is true.
    bool WaitFor(const std::string& expression, int timeoutMs = 10000);
    bool Type(const std::string& css, const std::string& text);
    bool Click(const std::string& css);
    // Two presses of the mouse on the element in one chain of input, as a user's double
    // click.
    bool DoubleClick(const std::string& css);
    // The text of an open alert, confirm or prompt ("" when none is open).
    std::string AlertText();
    // The browser's cookies of the page as WebDriver lists them (JSON).
    std::string CookiesJson();
    bool Screenshot(const std::string& pngPath);
    const std::string& Error() const { return m_error; }

private:
    std::string Call(const std::string& method, const std::string& path, const std::string& body);
    std::string SessionPath(const std::string& rest) const;
    std::string FindElement(const std::string& css);

    // The shell that holds chromedriver's process group, and the pipe that keeps it.
    pid_t m_driver = -1;
    int m_lifeline = -1;
    int m_port = 0;
    std::string m_session;
    std::string m_profile;
    std::string m_error;
};

// The JSON string value of key's first occurrence in json, unescaped ("" when absent).
std::string JsonString(const std::string& json, const std::string& key);
// JSON string literal of text.
std::string JsonQuote(const std::string& text);

} // namespace web_kit

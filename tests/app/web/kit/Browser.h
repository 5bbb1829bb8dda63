#pragma once
// A headless Chromium driven through chromedriver (WebDriver) for the page tests: a 1280x800
// window, nothing from outside loopback. A test program starts one browser for each shape
// (size, User-Agent, phone) and hands it from case to case: each Start gets it with no
// cookies, nothing cached and one new blank tab, as a fresh profile would be.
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
    static constexpr int kHangGuardMs = 60000;

    Browser() = default;
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // A browser session, the program's idle one of this shape or a new one with its
    // chromedriver; false (with Error()) when none can be had.
    // A phone: a narrow window and a phone's User-Agent; mobile: the phone's screen itself
    // (its width even below a window's least, its pixel ratio, the page's viewport).
    bool Start(int width = 1280, int height = 800, const std::string& userAgent = "",
               bool mobile = false);
    // Hands the browser back for the program's next case (or ends it when it cannot be
    // made as new).
    void Stop();

    bool Open(const std::string& url);
    // Runs the body of a function in the page and answers its result as text
    // ("return document.title;").
    std::string Eval(const std::string& body);
    // Waits until the JavaScript expression is true. The time-out only guards against a hang:
    // a sanitizer build on two busy cores takes its time. One that runs out says so on
    // stderr, with the expression, and in Error().
    bool WaitFor(const std::string& expression, int timeoutMs = kHangGuardMs);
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
    bool Launch(int width, int height, const std::string& userAgent, bool mobile);
    enum class DriverStart { Ready, PortTaken, Failed };
    // chromedriver on a free port, listening and ready.
    DriverStart StartDriver();
    // The browser's session with chromedriver.
    bool StartSession(int width, int height, const std::string& userAgent, bool mobile);
    // The line the driver's shell adds to its log when chromedriver ended.
    static constexpr const char* kDriverEnded = "-- chromedriver ended --";
    // One new blank tab, no alert, no cookies, nothing cached; false when the browser
    // does not answer so.
    bool MakeAsNew();

    // A running chromedriver with its session.
    struct Driver {
        // The shell that holds chromedriver's process group, and the pipe that keeps it.
        pid_t shell = -1;
        int lifeline = -1;
        int port = 0;
        std::string session;
        std::string profile;
        // The size, User-Agent and phone it was started with.
        std::string shape;
    };
    // Ends the session, chromedriver and the browser, and removes the profile.
    static void End(Driver& driver);
    // The program's browsers between cases, ended when the program ends.
    struct Idle;
    static Idle& IdleDrivers();

    Driver m_driver;
    std::string m_error;
};

// The JSON string value of key's first occurrence in json, unescaped ("" when absent).
std::string JsonString(const std::string& json, const std::string& key);
// JSON string literal of text.
std::string JsonQuote(const std::string& text);

} // namespace web_kit

// The dialog cycle over HTTP against the running service: what each button runs, the
// answers' form, and every request that must run nothing (no token, another session's,
// a foreign origin, a GET with "submit", a log-on post without its cookie).
#include "tests/app/web/kit/WebKit.h"
#include "tests/app/web/kit/WebTestPages.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "llib/gen/LUserSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

using web_kit::Encode;
using web_kit::Response;

// The handlers of the test pages leave a line in a runs file. A test counts the lines before and
// after a request, which tells a handler that ran from one that did not, whatever the answer says.
class WebDialogTest : public web_kit::WebKitTest {
protected:
    // The file is opened anew for each count. If it cannot be opened, the loop ends at once and
    // the result is 0, so it need not exist before the first run.
    size_t Runs() const {
        std::ifstream file(WebTestRunsPath());
        size_t lines = 0;
        for (std::string line; std::getline(file, line);)
            ++lines;
        return lines;
    }
};

TEST_F(WebDialogTest, ButtonsRunTheirHandlersAndAnswerJavaScriptWithALength) {
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("a@example.jp", "secret-one"));

    const Response page = client.Get("testdialog");
    ASSERT_EQ(page.status, 200);
    // The form carries the token of the client's session, and Post adds the same token to a body
    // unless its third argument is false.
    EXPECT_NE(page.body.find("<input type=hidden name=csrftoken value='" + client.Token() + "'>"),
              std::string::npos);
    // The page holds the session's token, so no cache may keep a copy of it.
    EXPECT_EQ(page.Header("cache-control"), "no-store");
    EXPECT_EQ(page.Header("x-frame-options"), "DENY");
    EXPECT_EQ(page.Header("referrer-policy"), "same-origin");
    EXPECT_NE(page.Header("content-security-policy").find("frame-ancestors 'none'"),
              std::string::npos);

    // body leaves the token out, since Post adds it. runs is the number of lines the request must
    // add to the runs file.
    struct Case {
        std::string body;
        std::string answer; // "" for an empty answer
        int runs;
    };
    // The label picks the handler, its spaces included, and submitdef stands in when no submit is
    // posted. The row with the empty name still counts a run, because the handler itself refuses
    // it; an unknown label gives an empty answer and no run. In the last row the "&" of the target
    // comes back as \x26 inside the script string.
    const Case cases[] = {
        {"101=&submit=" + Encode("  OK  "),
         "LPopupControlMessage('101', "
         "'名前を入力してください。');window.scroll(0,0);\nDisableSubmits(false);\n",
         1},
        {"101=Sato&onok=testecho&submit=" + Encode("  OK  "), "window.location = 'testecho';\n", 1},
        // No button pressed by name: the form's default is OK.
        {"101=Sato&onok=main&submitdef=" + Encode("  OK  "), "window.location = 'main';\n", 1},
        {"oncancel=testdialog&submit=" + Encode("キャンセル"), "window.location = 'testdialog';\n",
         1},
        {"101=Sato&submit=sPeCiAl", "window.location = 'main';\n", 1},
        {"101=Sato&submit=" + Encode("古いボタン"), "", 0},
        // Places elsewhere, or nowhere known, become "main".
        {"101=Sato&onok=" + Encode("//evil.example") + "&submit=" + Encode("  OK  "),
         "window.location = 'main';\n", 1},
        {"101=Sato&onok=" + Encode("https://evil.example/x") + "&submit=" + Encode("  OK  "),
         "window.location = 'main';\n", 1},
        {"101=Sato&onok=" + Encode("\\\\evil.example") + "&submit=" + Encode("  OK  "),
         "window.location = 'main';\n", 1},
        {"101=Sato&onok=" + Encode("javascript:alert(1)") + "&submit=" + Encode("  OK  "),
         "window.location = 'main';\n", 1},
        {"101=Sato&onok=" + Encode("main\r\nX: y") + "&submit=" + Encode("  OK  "),
         "window.location = 'main';\n", 1},
        {"101=Sato&onok=" + Encode("nosuchpage?x=1") + "&submit=" + Encode("  OK  "),
         "window.location = 'main';\n", 1},
        {"101=Sato&onok=" + Encode("testecho?v=1&w=2") + "&submit=" + Encode("  OK  "),
         "window.location = 'testecho?v=1\\x26w=2';\n", 1},
    };
    for (const Case& c : cases) {
        const size_t before = Runs();
        const Response answer = client.Post("testdialog", c.body);
        EXPECT_EQ(answer.status, 200) << c.body;
        EXPECT_EQ(answer.body, c.answer) << c.body;
        // Checked for the empty answer too, where it has to be "0": on a connection kept open the
        // length tells the client where the answer ends.
        EXPECT_EQ(answer.Header("content-length"), std::to_string(c.answer.size())) << c.body;
        EXPECT_EQ(answer.Header("cache-control"), "no-store");
        // before is taken inside the loop, so the lines left by earlier rows do not count.
        EXPECT_EQ(Runs() - before, static_cast<size_t>(c.runs)) << c.body;
    }
}

TEST_F(WebDialogTest, RequestsWithoutTheirTokenOrFromElsewhereRunNothing) {
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    web_kit::SeedAccount({"b@example.jp", "secret-two"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("a@example.jp", "secret-one"));
    web_kit::WebClient other(Port(), "127.0.0.2");
    ASSERT_TRUE(other.LogOn("b@example.jp", "secret-two"));
    // With equal tokens, the cases that send the other session's token would prove nothing.
    ASSERT_NE(client.Token(), other.Token());
    // With its own token this body would run the OK handler, so a refusal below comes from the
    // token, the origin or the method.
    const std::string ok = "101=Sato&submit=" + Encode("  OK  ");

    // send is a function so that the request goes out inside the loop, after the runs have been
    // counted.
    struct Case {
        const char* what;
        std::function<Response()> send;
        int status;
    };
    // The argument false leaves the client's own token out. The header row carries the other
    // session's token, while the rows with a foreign origin carry the right one and must still get
    // 403. testchange answers a GET with 405, where the dialog answers a GET holding "submit" with
    // 403.
    const Case cases[] = {
        {"no token", [&] { return client.Post("testdialog", ok, false); }, 403},
        {"another session's token",
         [&] { return client.Post("testdialog", ok + "&csrftoken=" + other.Token(), false); }, 403},
        {"token in the header",
         [&] {
             return client.Post("testdialog", ok, false,
                                "X-Tallion-CSRF: " + other.Token() + "\r\n");
         },
         403},
        {"foreign origin",
         [&] { return client.Post("testdialog", ok, true, "Origin: http://evil.example\r\n"); },
         403},
        {"GET with submit", [&] { return client.Get("testdialog?" + ok); }, 403},
        {"change by GET", [&] { return client.Get("testchange"); }, 405},
        {"change without token", [&] { return client.Post("testchange", "", false); }, 403},
        {"change from elsewhere",
         [&] { return client.Post("testchange", "", true, "Origin: http://evil.example\r\n"); },
         403},
    };
    for (const Case& c : cases) {
        const size_t before = Runs();
        EXPECT_EQ(c.send().status, c.status) << c.what;
        EXPECT_EQ(Runs(), before) << c.what;
    }
    // With the token, in the field or the header, they run.
    EXPECT_EQ(client.Post("testchange", "").body, "changed");
    EXPECT_EQ(
        client.Post("testchange", "", false, "X-Tallion-CSRF: " + client.Token() + "\r\n").body,
        "changed");

    // A log-on post without its form cookie, or with another value, logs nobody on.
    web_kit::WebClient stranger(Port(), "127.0.0.3");
    const Response form = stranger.Get("logon");
    ASSERT_EQ(form.status, 200);
    // Before log-on there is no session to hold a token, so the form's token is also set as a
    // cookie, and the posted field has to agree with it.
    const std::string token = stranger.Cookie("tallion_form");
    ASSERT_EQ(token.size(), 32u);
    const std::string logon = "101=a%40example.jp&102=secret-one&submit=" + Encode("  ログイン  ");
    stranger.ForgetCookies();
    EXPECT_EQ(stranger.Post("logon", logon + "&csrftoken=" + token, false).status, 403);
    // A value of the right length that differs from the one in the field.
    stranger.SetCookie("tallion_form", std::string(32, 'a'));
    EXPECT_EQ(stranger.Post("logon", logon + "&csrftoken=" + token, false).status, 403);
    // Neither refused post may leave a session behind. The next one sends the same body with the
    // matching cookie and is accepted.
    EXPECT_TRUE(stranger.Cookie("tallion_sess").empty());
    stranger.SetCookie("tallion_form", token);
    EXPECT_EQ(stranger.Post("logon", logon + "&csrftoken=" + token, false).status, 200);
    EXPECT_FALSE(stranger.Cookie("tallion_sess").empty());
}

TEST_F(WebDialogTest, SessionCookiesLogOnLogOffAndRedirectsToTheLogOnPage) {
    web_kit::SeedAccount({"Sato@Example.JP", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient browser(Port());

    // Without a session: to the log-on page, with a GET's path and query, never a POST's.
    Response answer = browser.Get("testecho?v=1&w=x%20y");
    EXPECT_EQ(answer.status, 302);
    // The target is encoded as a single value: "?" becomes %3F, "&" becomes %26, and the %20
    // already in it becomes %2520, so that decoding once gives back the address asked for.
    EXPECT_EQ(answer.Header("location"), "logon?onok=testecho%3Fv%3D1%26w%3Dx%2520y");
    answer = browser.Post("testdialog", "101=secret&submit=OK", false);
    EXPECT_EQ(answer.status, 302);
    // The posted 101=secret must not turn up in an address.
    EXPECT_EQ(answer.Header("location"), "logon?onok=testdialog");

    // An account stored with capitals logs on by its lower-case address; the old session
    // cookie is replaced, a remembered one lives as long as the server keeps it.
    browser.SetCookie("tallion_sess", "s" + std::string(32, 'b'));
    // The third argument asks for a remembered session. The planted id starts with "s"; the new
    // one has to be "l" followed by 32 characters, 33 in total.
    ASSERT_TRUE(browser.LogOn("sato@example.jp", "secret-one", true));
    std::string id = browser.Cookie("tallion_sess");
    EXPECT_EQ(id.size(), 33u);
    EXPECT_EQ(id[0], 'l');
    web_kit::WebClient second(Port());
    // This client logs on by hand instead of through LogOn, so that the Set-Cookie line can be
    // read as it was sent.
    const Response form = second.Get("logon");
    const size_t at = form.body.find("name=csrftoken value='");
    ASSERT_NE(at, std::string::npos);
    // The text searched for is 22 characters long, and the 32 characters after it are the token.
    const std::string token = form.body.substr(at + 22, 32);
    answer =
        second.Post("logon",
                    "101=SATO%40example.jp&102=secret-one&103=on&onok=testecho&csrftoken=" + token +
                        "&submit=" + Encode("  ログイン  "),
                    false);
    EXPECT_EQ(answer.body, "window.location = 'testecho';\n");
    ASSERT_EQ(answer.setCookies.size(), 1u);
    const std::string cookie = answer.setCookies[0];
    EXPECT_EQ(cookie.find("tallion_sess=l"), 0u) << cookie;
    // 15768000 seconds are 182.5 days. HttpOnly keeps the page's scripts from reading the cookie.
    EXPECT_NE(cookie.find("; Path=/; HttpOnly; SameSite=Strict; Max-Age=15768000"),
              std::string::npos)
        << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie;
    EXPECT_EQ(answer.body.find("document.cookie"), std::string::npos);

    // The service's session files are the user's alone.
    struct stat status {};
    const std::string sessions = SharedFolder() + "/SessionData";
    ASSERT_EQ(stat(sessions.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds and leaves the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((sessions + "/" + id + ".sess").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A log-on with a session (its page sends the browser on) starts a new one and ends
    // the old.
    EXPECT_EQ(browser.Get("logon?onok=testecho").Header("location"), "testecho");
    // Sent while the session cookie is still set. Without 103 the session is not a remembered one,
    // and without onok the browser goes to "main".
    answer = browser.Post("logon",
                          "101=sato%40example.jp&102=secret-one&csrftoken=" +
                              browser.Cookie("tallion_form") + "&submit=" + Encode("  ログイン  "),
                          false);
    EXPECT_EQ(answer.body, "window.location = 'main';\n");
    // Kept for a fresh client to try: the browser's new cookie alone would not show that the
    // server has dropped the old session.
    const std::string previous = id;
    id = browser.Cookie("tallion_sess");
    EXPECT_NE(id, previous);
    web_kit::WebClient old(Port());
    old.SetCookie("tallion_sess", previous);
    EXPECT_EQ(old.Get("main").status, 302);

    // A GET of "logoff" asks; its form's POST ends the session and clears the cookie.
    answer = browser.Get("logoff");
    EXPECT_NE(answer.body.find("<form method=post action=logoff"), std::string::npos);
    // Asking ends nothing, and neither does the POST without a token below, although it answers
    // 200. That is why the session is tested through "main" and not by the status of "logoff".
    EXPECT_EQ(browser.Get("main").status, 200);
    EXPECT_EQ(browser.Post("logoff", "", false).status, 200);
    EXPECT_EQ(browser.Get("main").status, 200);
    answer = browser.Post("logoff", "");
    EXPECT_NE(answer.body.find("ログアウトしました。"), std::string::npos);
    ASSERT_EQ(answer.setCookies.size(), 1u);
    // An empty value with Max-Age=0 makes a browser drop the cookie.
    EXPECT_NE(answer.setCookies[0].find("tallion_sess=; Path=/; Max-Age=0"), std::string::npos);
    EXPECT_EQ(browser.Get("main").status, 302);
    // Putting the old id back shows that the session has ended on the server and not just in the
    // client's cookies.
    browser.SetCookie("tallion_sess", id);
    EXPECT_EQ(browser.Get("main").status, 302);
    // A log-off leaves the account's other session alone, unlike a changed password.
    EXPECT_EQ(second.Get("main").status, 200);
}

TEST_F(WebDialogTest, ChangedPasswordEndsTheOtherSessions) {
    web_kit::SeedAccount({"a@example.jp", "secret-one"});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient first(Port());
    web_kit::WebClient second(Port());
    ASSERT_TRUE(first.LogOn("a@example.jp", "secret-one"));
    ASSERT_TRUE(second.LogOn("a@example.jp", "secret-one"));
    ASSERT_EQ(first.Get("changepassword").status, 200);
    const std::string submit = "&onok=changepasswordchanged&submit=" + Encode("  OK  ");
    // The three refused posts break one rule each: five characters where six are the least, a
    // repeat that differs in its last digit, and a wrong current password.
    EXPECT_NE(first.Post("changepassword", "101=secret-one&102=12345&103=12345" + submit)
                  .body.find("6文字以上"),
              std::string::npos);
    EXPECT_NE(first.Post("changepassword", "101=secret-one&102=123456&103=123457" + submit)
                  .body.find("一致しません"),
              std::string::npos);
    EXPECT_NE(first.Post("changepassword", "101=wrong-one&102=123456&103=123456" + submit)
                  .body.find("パスワードが正しくありません"),
              std::string::npos);
    EXPECT_EQ(first.Post("changepassword", "101=secret-one&102=123456&103=123456" + submit).body,
              "window.location = 'changepasswordchanged';\n");
    const std::string changed = first.Get("changepasswordchanged").body;
    EXPECT_NE(changed.find("パスワードを変更しました。"), std::string::npos) << changed;
    EXPECT_EQ(changed.find("Your password"), std::string::npos) << changed;
    // The session that made the change goes on; the other one is sent back to the log-on page.
    EXPECT_EQ(first.Get("main").status, 200);
    EXPECT_EQ(second.Get("main").status, 302);
    // rfind with position 0 tests for a prefix: what is stored is an Argon2id hash, not the
    // password.
    EXPECT_EQ(web_kit::AccountField("a@example.jp", "Password").rfind("$argon2id$", 0), 0u);
    web_kit::WebClient third(Port(), "127.0.0.4");
    EXPECT_FALSE(third.LogOn("a@example.jp", "secret-one"));
    EXPECT_TRUE(third.LogOn("a@example.jp", "123456"));
}

TEST_F(WebDialogTest, HeaderNamesTheMakerFromTheSettings) {
    // The name holds angle brackets and the address an ampersand, so that the header has to show
    // both escaped, as &lt;, &gt; and &amp;.
    ASSERT_TRUE(LUserSettingSetString("MakerPages", "Name", "テスト<社>"));
    ASSERT_TRUE(LUserSettingSetString("MakerPages", "Home", "https://maker.example/?a=1&b=2"));
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    const Response page = client.Get("logon");
    // The version is written out in this text, so the check has to change along with the program's
    // version.
    EXPECT_NE(page.body.find(
                  "v&nbsp;10.24&nbsp;<a href='https://maker.example/?a=1&amp;b=2' target=_blank "
                  "rel=noopener>テスト&lt;社&gt;</a>"),
              std::string::npos)
        << page.body;
    // An empty name is left out.
    ASSERT_TRUE(LUserSettingSetString("MakerPages", "Name", ""));
    // The setting changes while the service runs and the next page follows it, so it must not be
    // read once at the start. Without a name the whole link goes, although Home is still set.
    EXPECT_EQ(client.Get("logon").body.find("maker.example"), std::string::npos);
}

// No service is started: this checks what the kit's seeding writes, which the web tests build on.
TEST_F(WebDialogTest, KitSeedsABusinessAndAccounts) {
    web_kit::SeedBusiness("テスト商事");
    // The 3 ends up in Priviligies and the quoted business name in Profiles, as the checks at the
    // end show.
    web_kit::SeedAccount(
        {"Viewer@Example.jp", "secret-one", "閲覧者", false, true, 3, "\"テスト商事\","});
    LProfile profile;
    profile.Create();
    LFileStoreListBase misc(profile.GetDataStore(), kLListMisc);
    LRecord company;
    ASSERT_TRUE(misc.Open(company, kLCompanyOptionsRecord));
    char name[kLFixedBufferSize];
    company.GetString("Name", "", name);
    EXPECT_STREQ(name, "テスト商事");
    EXPECT_EQ(web_kit::AccountField("Viewer@Example.jp", "Priviligies"), "3");
    EXPECT_EQ(web_kit::AccountField("Viewer@Example.jp", "Profiles"), "\"テスト商事\",");
    // Seeding stores the password in the same hashed form as a change made through the page.
    EXPECT_EQ(web_kit::AccountField("Viewer@Example.jp", "Password").rfind("$argon2id$", 0), 0u);
}

} // namespace

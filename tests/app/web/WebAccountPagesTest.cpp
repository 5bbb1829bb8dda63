// The web user pages: the dialog's checks in their order, a new account's defaults, the
// stored fields and log lines, passwords only as hashes and never in a page, the last
// enabled administrator kept, business boxes by stable ids, and nothing written for a
// non-administrator.
#include "llib/web/LWebAccount.h"
#include "tests/app/web/WebBusinessFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using web_kit::Encode;
using web_kit::Response;
namespace fs = std::filesystem;

class WebAccountPagesTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        web_kit::WebKitTest::SetUp();
        web_kit::SeedBusiness("本社");
        web_kit::SeedFurtherBusiness(SharedFolder(), 1, "支社");
        web_kit::SeedFurtherBusiness(SharedFolder(), 2, "引用\"社");
        web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
        web_kit::SeedAccount(
            {"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
    }
    static std::map<std::string, std::string> Accounts() {
        return web_kit::Snapshot(LWebAccountGetList().GetListFolder());
    }
    static std::string Submit(const std::string& fields) {
        return fields + "&submit=" + Encode("  OK  ");
    }
};

TEST_F(WebAccountPagesTest, UserDialogChecksStoresAndKeepsTheLastAdministrator) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));

    // A new account: enabled, "ユーザー", only the default business ticked.
    Response page = admin.Get("userprop?onok=userlist&oncancel=userlist");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("新規ユーザーを追加"), std::string::npos);
    EXPECT_NE(page.body.find("id=200 name=200 checked"), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("id=302 value=302 checked"), std::string::npos);
    EXPECT_NE(page.body.find("id=400 name='b_0' value=1 checked>"), std::string::npos);
    EXPECT_NE(page.body.find("name='b_1' value=1>"), std::string::npos);
    EXPECT_NE(page.body.find("引用&quot;社"), std::string::npos);
    EXPECT_EQ(page.body.find(SharedFolder()), std::string::npos);

    // The checks in their order; nothing is stored while one fails.
    const auto before = Accounts();
    const std::string good =
        "101=" + Encode("新人") + "&102=new%40example.jp&103=secret6&104=secret6";
    struct Case {
        std::string fields;
        const char* control;
        const char* message;
    } const cases[] = {
        {"101=%20&102=&103=&104=", "101", "ユーザー名を入力してください"},
        {"101=a&102=not-an-address&103=&104=", "102", "電子メールアドレスが無効です。"},
        {"101=a&102=" + Encode("a@example.jp, b@example.jp") + "&103=&104=", "102",
         "電子メールアドレスが無効です。"},
        {"101=a&102=" + Encode("a@example.jp\r\nBcc: b@example.jp"), "102",
         "電子メールアドレスが無効です。"},
        {"101=a&102=ADMIN%40example.jp&103=&104=", "102", "同じメールアドレスを持つ別のユーザー"},
        {"101=a&102=b%40example.jp&103=12345&104=12345", "103",
         "アカウントのパスワードは6文字以上"},
        {"101=a&102=b%40example.jp&103=%2012345%20&104=%2012345%20", "103",
         "アカウントのパスワードは6文字以上"},
        {"101=a&102=b%40example.jp&103=123456&104=123457", "104",
         "アカウントのパスワードを2度入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Response answer = admin.Post("userprop", Submit(c.fields + "&id=&200=on&rbg3=302"));
        EXPECT_NE(answer.body.find(std::string("LPopupControlMessage('") + c.control + "', '" +
                                   c.message),
                  std::string::npos)
            << answer.body;
        EXPECT_EQ(Accounts(), before);
    }

    // Stored lower-cased, the password trimmed and hashed, unknown and repeated business
    // ids ignored; one line for the new account and one for enabling it.
    Response answer = admin.Post(
        "userprop?onok=userlist",
        Submit("101=" + Encode("<b>新人</b>") +
               "&102=New%40Example.JP&103=%20secret6%20&104=%20secret6%20&200=on&rbg3=302&b_1=1&"
               "b_1=1&b_99=1&b_..=1&id="));
    EXPECT_EQ(answer.body, "window.location = 'userlist';\n");
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Profiles"), "\"支社\",");
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Priviligies"), "2");
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Administrator"), "0");
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Enabled"), "1");
    const std::string hash = web_kit::AccountField("new@example.jp", "Password");
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    web_kit::WebClient fresh(Port(), "127.0.0.5");
    EXPECT_TRUE(fresh.LogOn("new@example.jp", "secret6")) << fresh.LastError();

    // The list shows the name escaped; the edit page starts with empty passwords, and
    // leaving them empty keeps the hash.
    page = admin.Get("userlist");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<a href='userprop?id=new%40example.jp'>&lt;b&gt;新人&lt;/b&gt;</a>"),
              std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("userdelete?id=new%40example.jp"), std::string::npos);
    page = admin.Get("userprop?id=new%40example.jp");
    EXPECT_NE(page.body.find("ユーザー情報を編集"), std::string::npos);
    EXPECT_EQ(page.body.find("argon2"), std::string::npos);
    EXPECT_EQ(page.body.find("secret6"), std::string::npos);
    EXPECT_NE(page.body.find("name='b_1' value=1 checked>"), std::string::npos);
    // The edit page's form as it opened (the account's id and version), with the fields.
    const auto edit = [&](const std::string& account, const std::string& fields) {
        return Submit(fields + "&" + web_kit::HiddenFields(admin.Get("userprop?id=" + account)));
    };
    answer =
        admin.Post("userprop", edit("new%40example.jp", "101=x&103=&104=&200=on&rbg3=303&b_1=1"));
    EXPECT_EQ(answer.body, "window.location = 'userlist';\n");
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Password"), hash);
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Priviligies"), "3");

    // "管理者" names every business, a quote doubled as the list reader reads it back.
    answer = admin.Post("userprop", edit("new%40example.jp", "101=x&200=on&rbg3=301"));
    const std::string every = web_kit::AccountField("new@example.jp", "Profiles");
    for (const char* item : {"\"本社\",", "\"支社\",", "\"引用\"\"社\","})
        EXPECT_NE(every.find(item), std::string::npos) << every;
    EXPECT_EQ(every.size(), std::string("\"本社\",\"支社\",\"引用\"\"社\",").size());
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Administrator"), "1");

    // Disabling writes one line; the log never holds the password or its hash.
    answer = admin.Post("userprop", edit("new%40example.jp", "101=x&rbg3=302"));
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Enabled"), "0");
    // The last enabled administrator is neither demoted nor disabled.
    const auto kept = Accounts();
    answer = admin.Post("userprop", edit("admin%40example.jp", "101=x&200=on&rbg3=302"));
    EXPECT_NE(answer.body.find(
                  "LPopupControlMessage('301', '有効な管理者アカウントが最低1つ必要です。')"),
              std::string::npos)
        << answer.body;
    answer = admin.Post("userprop", edit("admin%40example.jp", "101=x&rbg3=301"));
    EXPECT_NE(answer.body.find(
                  "LPopupControlMessage('200', '有効な管理者アカウントが最低1つ必要です。')"),
              std::string::npos)
        << answer.body;
    EXPECT_EQ(Accounts(), kept);

    // Two administrators on one account: the page opened before the other's save is refused
    // and writes nothing.
    web_kit::WebClient other(Port(), "127.0.0.6");
    ASSERT_TRUE(other.LogOn("admin@example.jp", "secret-one"));
    const std::string stale =
        edit("new%40example.jp", "101=" + web_kit::Encode("古い名前") + "&rbg3=302");
    EXPECT_EQ(other
                  .Post("userprop",
                        Submit("101=" + web_kit::Encode("新しい名前") + "&rbg3=303&" +
                               web_kit::HiddenFields(other.Get("userprop?id=new%40example.jp"))))
                  .body,
              "window.location = 'userlist';\n");
    answer = admin.Post("userprop", stale);
    EXPECT_NE(answer.body.find("このアカウントは、開いた後にほかのユーザーが変更しました。"),
              std::string::npos)
        << answer.body;
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "DisplayName"), "新しい名前");
    EXPECT_EQ(web_kit::AccountField("new@example.jp", "Priviligies"), "3");

    StopService();
    const std::string log = ServiceLog();
    EXPECT_EQ(log.find("secret6"), std::string::npos);
    EXPECT_EQ(log.find("argon2"), std::string::npos);
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("新規ユーザーを登録 <b>新人</b>"), 1u) << log;
    EXPECT_EQ(count("アカウントは有効になりました： new@example.jp"), 1u) << log;
    EXPECT_EQ(count("アカウントは無効になりました： new@example.jp"), 1u) << log;
}

TEST_F(WebAccountPagesTest, OnlyAdministratorsReachTheUserPages) {
    web_kit::SeedAccount({"viewer@example.jp", "secret-one", "閲覧", false, true, 3, "\"本社\","});
    ASSERT_TRUE(StartService()) << Service().Errors();
    const std::string post =
        Submit("101=x&102=z%40example.jp&103=secret6&104=secret6&200=on&rbg3=301&id=");
    int source = 10;
    for (const char* email : {"user@example.jp", "viewer@example.jp", ""}) {
        SCOPED_TRACE(email);
        web_kit::WebClient client(Port(), "127.0.0." + std::to_string(source++));
        if (*email) {
            ASSERT_TRUE(client.LogOn(email, "secret-one"));
        }
        const auto before = Accounts();
        const int refused = *email ? 403 : 302;
        EXPECT_EQ(client.Get("userlist").status, refused);
        EXPECT_EQ(client.Get("userprop?id=admin%40example.jp").status, refused);
        // Without a session the post gets the session-expired page.
        for (const Response& answer :
             {client.Post("userprop", post), client.Post("userprop", post, false)}) {
            EXPECT_EQ(answer.status, *email ? 403 : 200);
            EXPECT_EQ(answer.body.find("window.location"), std::string::npos);
        }
        EXPECT_EQ(Accounts(), before);
    }
    // An administrator's post without the token writes nothing either.
    web_kit::WebClient admin(Port(), "127.0.0.20");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    const auto before = Accounts();
    EXPECT_EQ(admin.Post("userprop", post, false).status, 403);
    EXPECT_EQ(Accounts(), before);
    EXPECT_EQ(admin.Get("userlist").status, 200);

    // Every file these pages and the log-on pages name is served.
    for (const char* file :
         {"edit.gif", "trash.gif", "table.js", "ajax.js", "popup.js", "s.css", "help/login.html",
          "help/webmultibiz.html", "help/userslistweb.html", "help/usersmainweb.html"})
        EXPECT_EQ(admin.Get(file).status, 200) << file;
}

} // namespace

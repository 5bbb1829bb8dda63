// The application's log-on and company choice: where a log-on lands and in which
// business, the one message for every refused account, the lock-out over the clock seam,
// no session left by a refusal, and the choice checked against the account's businesses.
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebAccountPages.h"
#include "tests/app/web/WebBusinessFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>

namespace {

using web_kit::Encode;
using web_kit::Response;
namespace fs = std::filesystem;

// The text has no closing full stop, and the tests look for it as a substring, both in the script
// that answers a refused log-on and in the company choice's own page.
constexpr const char* kNoAccess = "このユーザーにはアクセス権がありません";

// The helpers write businesses and accounts straight into the shared folder, and the tests then
// look at them from outside through the running service. Tests seed first and call StartService()
// after, and each client gets a loopback address of its own.
class WebLogonChoiceTest : public web_kit::WebKitTest {
protected:
    // The default business "本社", "MultiBus/1" "支社", "MultiBus/2" "支社" again, and two
    // entries the walk never lists.
    void SeedBusinesses() {
        web_kit::SeedBusiness("本社");
        // The path of the first "支社" is kept so that a test can snapshot that folder and see
        // whether choosing the business writes into it.
        m_branch = SeedFolder("1", "支社");
        SeedFolder("2", "支社");
        SeedFolder(".hidden", "隠し");
        SeedFolder("__MACOSX", "マック");
    }
    // Makes a business folder under MultiBus and returns its path. The company name goes into the
    // folder's own options record, so folder and company names are independent: "1" and "2" can
    // both be "支社", and a skipped folder can still hold a proper name.
    std::string SeedFolder(const std::string& name, const std::string& company) {
        const std::string folder = SharedFolder() + "/MultiBus/" + name;
        fs::create_directories(folder);
        LProfile business(folder.c_str(), nullptr);
        LFileStoreListBase(business.GetDataStore(), kLListMisc)
            .Update(kLCompanyOptionsRecord, [&](LRecord& record) {
                record.SetString("Name", company.c_str());
                return true;
            });
        return folder;
    }
    // Writes the account's record directly, without the service, so a test can plant a name that
    // no log-on would have stored, such as a company that does not exist.
    static void SetLastUsed(const std::string& email, const std::string& name) {
        LWebAccountGetList().Update(email.c_str(), [&](LRecord& record) {
            record.SetString("LastUsedProfiles", name.c_str());
            return true;
        });
    }
    // The log-on post through the real form; the client keeps the cookie it is given.
    static Response PostLogOn(web_kit::WebClient& client, const std::string& email,
                              const std::string& password) {
        // The page must be fetched first: it sets the tallion_form cookie, whose value the post
        // sends back as csrftoken. The last argument of Post leaves out the session's token, which
        // does not exist before a log-on.
        client.Get("logon");
        return client.Post("logon",
                           "101=" + Encode(email) + "&102=" + Encode(password) + "&csrftoken=" +
                               client.Cookie("tallion_form") + "&submit=" + Encode("  ログイン  "),
                           false);
    }
    // Each entry is a file's name joined to its content, so a session that is rewritten under the
    // same name shows up as well as one added or removed. The set makes the comparison independent
    // of the directory's order.
    std::set<std::string> SessionFiles() const {
        std::set<std::string> files;
        const fs::path folder = SharedFolder() + "/SessionData";
        // Iterating a folder that does not exist would throw; without one the answer is an empty
        // set.
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                files.insert(entry.path().filename().string() + web_kit::ReadWhole(entry.path()));
        return files;
    }
    // The business the session works in, as the company choice names it.
    static std::string CurrentCompany(web_kit::WebClient& client) {
        const std::string body = client.Get("chooseprofile").body;
        const std::string marker = "現在選択されている会社名：";
        const size_t at = body.find(marker);
        if (at == std::string::npos)
            return "<none>";
        // The name runs from the marker's end to the next tag, counted in bytes. With the marker
        // (39 bytes in UTF-8) at 100 and "支社" after it, the '<' is at 145 and the length is 145 -
        // 100 - 39 = 6.
        return body.substr(at + marker.size(), body.find('<', at) - at - marker.size());
    }
    std::string m_branch;
};

// One account and what its log-on must do. The name becomes the local part of the address, and
// profiles holds the allowed companies, each in double quotes and followed by a comma.
struct LogOnCase {
    const char* name;
    bool administrator;
    const char* profiles;
    const char* lastUsed;
    // The answer's target, or empty for a refusal with kNoAccess.
    const char* lands;
    // As CurrentCompany() returns it; not looked at in a row that expects a refusal.
    const char* company;
    // Checked in every row, refused ones too: it differs from lastUsed only where the log-on
    // itself stores the business.
    const char* lastUsedAfter;
};

TEST_F(WebLogonChoiceTest, LogOnLandsInTheBusinessItsAccountMayUse) {
    SeedBusinesses();
    // A last-used business the account may use leads straight to "main", and so does having just
    // one ("one", which also stores it). Otherwise the choice page opens, in "本社" if the account
    // may use it, and a stale last-used name is left as it was. With no usable business the
    // outcome depends on the last-used name: "none" reaches the choice page, "none-last" is
    // refused.
    const LogOnCase cases[] = {
        {"admin", true, "", "", "chooseprofile", "本社", ""},
        {"admin-last", true, "", "支社", "main", "支社", "支社"},
        {"one", false, "\"支社\",", "", "main", "支社", "支社"},
        {"two", false, "\"本社\",\"支社\",", "", "chooseprofile", "本社", ""},
        {"two-last", false, "\"本社\",\"支社\",", "支社", "main", "支社", "支社"},
        {"stale-last", false, "\"本社\",\"支社\",", "消えた会社", "chooseprofile", "本社",
         "消えた会社"},
        {"last-not-allowed", false, "\"本社\",\"支社\",", "マック", "chooseprofile", "本社",
         "マック"},
        {"none", false, "", "", "chooseprofile", "<none>", ""},
        {"none-last", false, "", "本社", "", "", "本社"},
        {"hidden-only", false, "\"隠し\",", "", "chooseprofile", "<none>", ""},
    };
    for (const LogOnCase& c : cases) {
        const std::string email = std::string(c.name) + "@example.jp";
        web_kit::SeedAccount({email, "secret-one", "名前", c.administrator, true,
                              c.administrator ? 1 : 2, c.profiles});
        if (*c.lastUsed)
            SetLastUsed(email, c.lastUsed);
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    int source = 10;
    for (const LogOnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string email = std::string(c.name) + "@example.jp";
        web_kit::WebClient client(Port(), "127.0.0." + std::to_string(source++));
        // Sessions of the earlier rows are still in the folder, so a refusal is compared with the
        // state just before it, not with an empty folder.
        const auto sessionsBefore = SessionFiles();
        const Response answer = PostLogOn(client, email, "secret-one");
        // A refusal is answered with 200 as well; only the script in the body tells the two apart.
        ASSERT_EQ(answer.status, 200);
        if (!*c.lands) {
            EXPECT_NE(answer.body.find(kNoAccess), std::string::npos) << answer.body;
            EXPECT_TRUE(client.Cookie("tallion_sess").empty());
            EXPECT_EQ(SessionFiles(), sessionsBefore);
        } else {
            EXPECT_EQ(answer.body, "window.location = '" + std::string(c.lands) + "';\n");
            EXPECT_FALSE(client.Cookie("tallion_sess").empty());
            EXPECT_EQ(CurrentCompany(client), c.company);
        }
        EXPECT_EQ(web_kit::AccountField(email, "LastUsedProfiles"), c.lastUsedAfter);
    }
}

TEST_F(WebLogonChoiceTest, RefusedAccountsShareOneMessageAndLeaveNoSession) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"user@example.jp", "secret-one", "名前", false, true, 2, "\"本社\","});
    web_kit::SeedAccount({"off@example.jp", "secret-one", "名前", false, false, 2, "\"本社\","});
    web_kit::SeedAccount({"locked@example.jp", "secret-one", "名前", false, true, 2, "\"本社\","});
    LWebAccountGetList().Update("locked@example.jp", [](LRecord& record) {
        // Six failures dated now put the account inside its lock-out, so the right password in the
        // table below must still be refused.
        record.SetInt("LogonFailures", 6);
        record.SetInt64("LogonFailTime", static_cast<long long>(time(nullptr)));
        return true;
    });
    ASSERT_TRUE(StartService()) << Service().Errors();
    // The next text is this one without its full stop, so a plain search for it would also match
    // here. The check below includes the quotes around the message, which keeps the two apart.
    constexpr const char* kEmpty = "電子メールアドレスを入力してください。";
    constexpr const char* kInvalid = "電子メールアドレスを入力してください";
    struct Case {
        std::string email;
        // A std::string because one password contains a NUL: the ten bytes of the right password,
        // the NUL and an x, 12 in all. Cut at the NUL it would be the right password, and the row
        // expects it to be refused.
        std::string password;
        // Empty: accepted.
        std::string message;
    } const cases[] = {
        {"missing@example.jp", "secret-one", kLWebLogonFailedMessage},
        {"off@example.jp", "secret-one", kLWebLogonFailedMessage},
        {"locked@example.jp", "secret-one", kLWebLogonFailedMessage},
        {"user@example.jp", "wrong-one", kLWebLogonFailedMessage},
        {"user@example.jp", std::string("secret-one\0x", 12), kLWebLogonFailedMessage},
        {"", "secret-one", kEmpty},
        {"user@example.jp\r\nBcc: x@example.jp", "secret-one", kInvalid},
        {"user@example.jp, user2@example.jp", "secret-one", kInvalid},
        {std::string(10000, 'a') + "@example.jp", "secret-one", kInvalid},
        {"USER@Example.JP\n", " secret-one\r\n", ""},
    };
    int source = 20;
    for (const Case& c : cases) {
        // Cut to 40 bytes, as one address is over 10,000 bytes long.
        SCOPED_TRACE(c.email.substr(0, 40));
        web_kit::WebClient client(Port(), "127.0.0." + std::to_string(source++));
        const auto before = SessionFiles();
        const Response answer = PostLogOn(client, c.email, c.password);
        ASSERT_EQ(answer.status, 200);
        if (c.message.empty()) {
            // Capitals and blanks around the fields: this one is right.
            EXPECT_EQ(answer.body, "window.location = 'main';\n");
            continue;
        }
        EXPECT_NE(answer.body.find("'" + c.message + "'"), std::string::npos) << answer.body;
        EXPECT_TRUE(client.Cookie("tallion_sess").empty());
        EXPECT_EQ(SessionFiles(), before);
    }
    // A disabled account's failures are not counted.
    EXPECT_EQ(web_kit::AccountField("off@example.jp", "LogonFailures"), "0");
}

TEST_F(WebLogonChoiceTest, SixWrongPasswordsLockTheAccountFor1200Seconds) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"user@example.jp", "secret-one", "名前", false, true, 2, "\"本社\","});
    // An arbitrary fixed start; the times below are offsets from it, so the real clock plays no
    // part.
    const long long t = 1800000000;
    int source = 30;
    // One log-on at a given time, with a service started for it alone. The variable is set before
    // the start because a running process does not see later changes to this one's environment.
    // EXPECT_TRUE is used since ASSERT_TRUE cannot return from a lambda that yields a string.
    const auto attempt = [&](long long now, const char* password) {
        setenv("TALLION_TEST_NOW", std::to_string(now).c_str(), 1);
        EXPECT_TRUE(StartService()) << Service().Errors();
        web_kit::WebClient client(Port(), "127.0.0." + std::to_string(source++));
        const std::string body = PostLogOn(client, "user@example.jp", password).body;
        StopService();
        return body;
    };
    setenv("TALLION_TEST_NOW", std::to_string(t).c_str(), 1);
    ASSERT_TRUE(StartService()) << Service().Errors();
    // All six failures happen at the same second t. They have to outlast the service, which is
    // stopped before the lock is tried.
    for (int i = 0; i < 6; ++i) {
        web_kit::WebClient client(Port(), "127.0.0." + std::to_string(source++));
        EXPECT_NE(
            PostLogOn(client, "user@example.jp", "wrong-one").body.find(kLWebLogonFailedMessage),
            std::string::npos);
    }
    StopService();
    // One second short of the end the right password is still refused. That refusal must not
    // restart the lock, or the attempt at t + 1200 would fail too.
    EXPECT_NE(attempt(t + 1199, "secret-one").find(kLWebLogonFailedMessage), std::string::npos);
    EXPECT_EQ(attempt(t + 1200, "secret-one"), "window.location = 'main';\n");
    // The successful log-on clears the count, so a later mistake starts from zero.
    EXPECT_EQ(web_kit::AccountField("user@example.jp", "LogonFailures"), "0");
    // The variable belongs to the test process, and services started by later tests would inherit
    // it.
    unsetenv("TALLION_TEST_NOW");
}

TEST_F(WebLogonChoiceTest, CompanyChoiceOffersAndAcceptsOnlyTheAccountsBusinesses) {
    SeedBusinesses();
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    web_kit::SeedAccount({"user@example.jp", "secret-one", "名前", false, true, 2, "\"本社\","});
    // This account's list names a company that no business has, which leaves it with none to use.
    web_kit::SeedAccount({"none@example.jp", "secret-one", "名前", false, true, 2, "\"無い\","});
    ASSERT_TRUE(StartService()) << Service().Errors();
    const std::string ok = "&submit=" + Encode("  OK  ");

    // Every business once, by name, in the walk's order; never a folder.
    web_kit::WebClient admin(Port(), "127.0.0.40");
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    Response page = admin.Get("chooseprofile");
    ASSERT_EQ(page.status, 200);
    // An option's value is its number in the list, a '$' and the company name. The closing select
    // tag is part of the match, so a third option for the second "支社" would fail it.
    EXPECT_NE(page.body.find("<option value='0$本社'>本社</option><option "
                             "value='1$支社'>支社</option></select>"),
              std::string::npos)
        << page.body;
    for (const char* never : {"隠し", "マック", "MultiBus"})
        EXPECT_EQ(page.body.find(never), std::string::npos) << never;
    EXPECT_EQ(page.body.find(SharedFolder()), std::string::npos);

    // Choosing moves the session, there and back; of two "支社" the first is the one.
    const auto before = web_kit::Snapshot(m_branch);
    Response answer = admin.Post("chooseprofile", "104=" + Encode("1$支社") + ok);
    EXPECT_EQ(answer.body, "window.location = 'main';\n");
    EXPECT_EQ(CurrentCompany(admin), "支社");
    EXPECT_EQ(web_kit::AccountField("admin@example.jp", "LastUsedProfiles"), "支社");
    // The choice is remembered in the account's record, not in the business: the chosen folder
    // stays as it was.
    EXPECT_EQ(web_kit::Snapshot(m_branch), before);
    // The onok parameter names the page to go to after OK, in place of "main".
    answer = admin.Post("chooseprofile?onok=userlist", "104=" + Encode("0$本社") + ok);
    EXPECT_EQ(answer.body, "window.location = 'userlist';\n");
    EXPECT_EQ(CurrentCompany(admin), "本社");
    // Cancel without a target goes to the main page.
    EXPECT_EQ(admin.Post("chooseprofile", "submit=" + Encode("キャンセル")).body,
              "window.location = 'main';\n");

    // A user names only its own business; anything else changes nothing.
    web_kit::WebClient user(Port(), "127.0.0.41");
    ASSERT_TRUE(user.LogOn("user@example.jp", "secret-one"));
    page = user.Get("chooseprofile");
    EXPECT_NE(page.body.find("value='0$本社'"), std::string::npos);
    EXPECT_EQ(page.body.find("支社"), std::string::npos);
    // Number and name must both fit a business the account may use. The values try another
    // business in full, a name alone, a number alone, the right number with a wrong name, nothing,
    // and the right value with a trailing byte that is not valid UTF-8.
    for (const std::string& value :
         {std::string("1$支社"), std::string("支社"), std::string("1"), std::string("0$隠し"),
          std::string(""), std::string("0$本社\xff")}) {
        SCOPED_TRACE(value);
        answer = user.Post("chooseprofile", "104=" + Encode(value) + ok);
        EXPECT_NE(answer.body.find(kNoAccess), std::string::npos) << answer.body;
        // Checked after each value, so a refusal that still moved the session would be pinned to
        // the value that caused it.
        EXPECT_EQ(CurrentCompany(user), "本社");
    }
    // Without the session's token nothing changes.
    EXPECT_EQ(admin.Post("chooseprofile", "104=" + Encode("1$支社") + ok, false).status, 403);
    EXPECT_EQ(CurrentCompany(admin), "本社");

    // An account that may use no business is told so and sent back to the log-on.
    web_kit::WebClient none(Port(), "127.0.0.42");
    ASSERT_TRUE(none.LogOn("none@example.jp", "secret-one"));
    page = none.Get("chooseprofile");
    EXPECT_NE(page.body.find(kNoAccess), std::string::npos);
    EXPECT_NE(page.body.find("name='error' id='error' type=hidden value=1"), std::string::npos)
        << page.body;
    // Posts the hidden field the page just carried; with it, OK leads to the log-on page instead
    // of choosing a business.
    EXPECT_EQ(none.Post("chooseprofile", "error=1" + ok).body, "window.location = 'logon';\n");

    // Without a session: to the log-on page.
    web_kit::WebClient stranger(Port(), "127.0.0.43");
    EXPECT_EQ(stranger.Get("chooseprofile").status, 302);
}

// Every page of these parts over GET for each kind of account: the status, and no file of
// any business or account changed by any of them.
TEST_F(WebLogonChoiceTest, EveryPageAnswersEachKindOfAccountAndWritesNothingOnGet) {
    SeedBusinesses();
    // Gives the paymentprop row with invid=1001 an invoice to refer to.
    web_kit::SeedRecord("", kLListInvoices, "1001", {{"Date", "2026-03-01"}, {"Customer", "x"}});
    // The order must match the columns of status below, since one index picks both. The empty name
    // stands for a client without a session.
    const char* const kinds[] = {"admin", "user", "viewer", "disabled", ""};
    // The "disabled" account starts out enabled like the others, because it has to log on before
    // it can be switched off.
    for (const char* kind : {"admin", "user", "viewer", "disabled"})
        web_kit::SeedAccount({std::string(kind) + "@example.jp", "secret-one", "名前",
                              strcmp(kind, "admin") == 0, true,
                              strcmp(kind, "admin") == 0    ? 1
                              : strcmp(kind, "viewer") == 0 ? 3
                                                            : 2,
                              "\"本社\","});
    ASSERT_TRUE(StartService()) << Service().Errors();
    struct Row {
        const char* path;
        // admin, user, viewer, disabled, no session
        int status[5];
    } const rows[] = {
        {"invoicelist?type=all", {200, 200, 200, 302, 302}},
        {"invoicelist?type=recurring", {200, 200, 200, 302, 302}},
        {"invoicelistperiod", {200, 200, 200, 302, 302}},
        {"paymentlistperiod", {200, 200, 200, 302, 302}},
        {"creditnotelist?type=all", {200, 200, 200, 302, 302}},
        {"creditnotelist?type=draft&iCol=5&bAsc=0", {200, 200, 200, 302, 302}},
        {"paymentlist", {200, 200, 200, 302, 302}},
        {"paymentlist?customer=X&filterperiod=1&filterdatestart=&filterdateend=",
         {200, 200, 200, 302, 302}},
        {"paymentprop", {200, 200, 200, 302, 302}},
        {"paymentprop?oncancel=invoicelist&onok=invoicelist&invid=1001&type=recorded",
         {200, 200, 200, 302, 302}},
        {"paymentprop?id=404", {200, 200, 200, 302, 302}},
        {"chooseprofile", {200, 200, 200, 302, 302}},
        {"userlist", {200, 403, 403, 302, 302}},
        {"userprop?id=user%40example.jp", {200, 403, 403, 302, 302}},
    };
    int source = 50;
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(kinds[k]);
        web_kit::WebClient client(Port(), "127.0.0." + std::to_string(source++));
        if (*kinds[k]) {
            ASSERT_TRUE(client.LogOn(std::string(kinds[k]) + "@example.jp", "secret-one"));
        }
        // Switched off while its session is open: the expected 302 in its column shows that a
        // session ends with its account, not only that a new log-on is refused.
        if (strcmp(kinds[k], "disabled") == 0)
            web_kit::SeedAccount(
                {"disabled@example.jp", "secret-one", "名前", false, false, 2, "\"本社\","});
        // Taken after the log-on and the reseeding, which both write files, so that only the GETs
        // below lie between the two snapshots.
        const auto before = web_kit::Snapshot(SharedFolder());
        for (const Row& row : rows) {
            const Response page = client.Get(row.path);
            EXPECT_EQ(page.status, row.status[k]) << row.path;
            // No page may show where the data lies on disk, nor, in the next check, carry a
            // session parameter in its links or text, whatever its status.
            EXPECT_EQ(page.body.find(SharedFolder()), std::string::npos) << row.path;
            EXPECT_EQ(page.body.find("sess="), std::string::npos) << row.path;
        }
        EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);
    }
}

} // namespace

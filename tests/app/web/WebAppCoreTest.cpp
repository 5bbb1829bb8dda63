// The application's URL table and who may do what: AuthenticateEx over accounts and
// businesses, every row's rules generated from the table itself, the main page's tasks,
// the confirmation forms of deletes and user deletion.
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebScriptArray.h"
#include "llib/gen/LFile.h"
#include "tests/app/web/WebBusinessFixture.h"
#include "tests/app/web/kit/WebSeed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using web_kit::Response;
namespace fs = std::filesystem;

constexpr const char* kPhone = "User-Agent: Mozilla/5.0 (iPhone; CPU iPhone OS 17_0)\r\n";

using web_kit::ReadWhole;
using web_kit::SeedFurtherBusiness;
using web_kit::Snapshot;

class WebAppCoreTest : public web_kit::WebKitTest {
protected:
    // The data folder byte for byte as it was, each file that differs named.
    void ExpectUnchanged(const std::map<std::string, std::string>& before) {
        const auto after = Snapshot(SharedFolder());
        for (const auto& [path, bytes] : after) {
            const auto was = before.find(path);
            EXPECT_TRUE(was != before.end() && was->second == bytes) << path;
        }
        EXPECT_EQ(after.size(), before.size());
    }
    // Points the client's session at another business folder, as choosing one does.
    void SetSessionBusiness(const web_kit::WebClient& client, const std::string& folder) {
        const std::string path =
            SharedFolder() + "/SessionData/" + client.Cookie("tallion_sess") + ".sess";
        std::string content = ReadWhole(path);
        ASSERT_NE(content.find("user="), std::string::npos) << path;
        content += "&profile=" + web_kit::Encode(folder);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }
};

struct AccountCase {
    const char* name;
    bool enabled;
    bool administrator;
    int privileges;
    const char* profiles;
    // The session's business: 0 the default one ("本社"), 1 "支社", 2 "別会社".
    int business;
    bool allowed;
};

TEST_F(WebAppCoreTest, AuthenticateExOverAccountsAndBusinessesAndEveryKindOfHandler) {
    web_kit::SeedBusiness("本社");
    const std::string branch = SeedFurtherBusiness(SharedFolder(), 1, "支社");
    const std::string other = SeedFurtherBusiness(SharedFolder(), 2, "別会社");
    const AccountCase cases[] = {
        {"admin", true, true, 1, "", 0, true},
        {"admin-other", true, true, 1, "", 2, true},
        {"admin-disabled", false, true, 1, "\"本社\",", 0, false},
        {"user", true, false, 2, "\"本社\",\"支社\",", 0, true},
        {"user-branch", true, false, 2, "\"本社\",\"支社\",", 1, true},
        {"user-third", true, false, 2, "\"本社\",\"支社\",", 2, false},
        {"user-none", true, false, 2, "", 0, false},
        {"user-case", true, false, 2, "\"本社 \",", 0, false},
        {"user-disabled", false, false, 2, "\"本社\",", 0, false},
        {"viewer", true, false, 3, "\"本社\",", 0, true},
    };
    for (const AccountCase& c : cases)
        web_kit::SeedAccount({std::string(c.name) + "@example.jp", "secret-one", "名前",
                              c.administrator, c.enabled, c.privileges, c.profiles});
    ASSERT_TRUE(StartService()) << Service().Errors();

    const std::string folders[] = {"", branch, other};
    int source = 10;
    for (const AccountCase& c : cases) {
        // Log-ons are limited per address.
        const std::string address = "127.0.0." + std::to_string(source++);
        SCOPED_TRACE(c.name);
        // A disabled account cannot log on at all; its session is made as if it had.
        web_kit::Account enabled{std::string(c.name) + "@example.jp",
                                 "secret-one",
                                 "名前",
                                 c.administrator,
                                 true,
                                 c.privileges,
                                 c.profiles};
        // One request of each kind, each from a fresh session.
        const auto logOn = [&](web_kit::WebClient& client) {
            web_kit::SeedAccount(enabled);
            ASSERT_TRUE(client.LogOn(enabled.email, "secret-one"));
            if (!c.enabled) {
                enabled.enabled = false;
                web_kit::SeedAccount(enabled);
                enabled.enabled = true;
            }
            if (c.business)
                SetSessionBusiness(client, folders[c.business]);
        };
        web_kit::WebClient page(Port(), address);
        logOn(page);
        const Response main = page.Get("main");
        EXPECT_EQ(main.status, c.allowed ? 200 : 302);
        if (!c.allowed) {
            EXPECT_EQ(main.Header("location").rfind("logon", 0), 0u) << main.Header("location");
            // The session ended: the next request has none either.
            EXPECT_EQ(page.Get("main").status, 302);
        }
        web_kit::WebClient dialog(Port(), address);
        logOn(dialog);
        EXPECT_EQ(dialog.Post("invoicelistperiod", "submit=OK").status, c.allowed ? 200 : 403);
        web_kit::WebClient ajax(Port(), address);
        logOn(ajax);
        EXPECT_EQ(ajax.Get("getreportitemcount?rep=1").status, c.allowed ? 200 : 403);
        web_kit::WebClient download(Port(), address);
        logOn(download);
        EXPECT_EQ(download.Get("generatepdf?id=1").status, c.allowed ? 404 : 403);
    }
    // A business folder outside the data folder is never the session's.
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    SetSessionBusiness(client, Home().Path("elsewhere"));
    EXPECT_EQ(client.Get("main").status, 302);
}

TEST_F(WebAppCoreTest, EveryRowOfTheTableKeepsItsRules) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    web_kit::SeedAccount(
        {"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
    web_kit::SeedAccount({"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), viewer(Port()), user(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    ASSERT_TRUE(user.LogOn("user@example.jp", "secret-one"));
    ASSERT_FALSE(admin.Token().empty());
    const auto before = Snapshot(SharedFolder());

    ASSERT_EQ(kWebScriptCount, 99u);
    for (size_t i = 0; i < kWebScriptCount; ++i) {
        const LWebScriptRow& row = WebScriptArray[i];
        const std::string path = row.pPath;
        SCOPED_TRACE(path.empty() ? "(root)" : path);
        const std::string body = "id=x&confirmed=yes&rps=2&customer=a&itemcount=1&Qty0=1";
        if (row.flags & kLWebletScriptChangesState) {
            EXPECT_EQ(admin.Get(path + "?" + body).status, 405);
            EXPECT_EQ(admin.Post(path, body, false).status, 403);
            // Another session's token.
            EXPECT_EQ(admin.Post(path, body + "&csrftoken=" + user.Token(), false).status, 403);
            EXPECT_EQ(admin.Post(path, body, true, "Origin: http://evil.example\r\n").status, 403);
        }
        if (row.flags & kWLNeedsEditing) {
            EXPECT_EQ(viewer.Post(path, body).status, 403);
        }
        if ((row.flags & kWLAccessMask) == kWLAccessAdministrator) {
            EXPECT_EQ(user.Post(path, body).status, 403);
            const Response page = user.Get(path);
            EXPECT_TRUE(page.status == 403 || page.status == 302) << page.status;
        }
        if ((row.flags & kWLAccessMask) >= kWLAccessAccount) {
            web_kit::WebClient stranger(Port());
            // Without a session: to the log-on, or the session-expired page.
            const Response answer = stranger.Get(path);
            EXPECT_NE(answer.status, 501);
            if (answer.status == 200) {
                EXPECT_NE(answer.body.find("セッションが時間切れになりました。"),
                          std::string::npos);
            }
        }
    }
    ExpectUnchanged(before);
    // The accounts were not logged out by the refusals of editing rights.
    EXPECT_EQ(viewer.Get("main").status, 200);
    EXPECT_EQ(user.Get("main").status, 200);
}

// A view-only account sends every row of the table its real session token and the keys
// of real records: whatever asks for editing rights is refused, and no row changes a byte
// of either business.
TEST_F(WebAppCoreTest, ViewOnlyChangesNothingThroughAnyRow) {
    const web_kit::WebSeed seed = web_kit::SeedWebBusinesses(SharedFolder());
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient viewer(Port());
    ASSERT_TRUE(viewer.LogOn(web_kit::kSeedViewer, web_kit::kSeedPassword));
    ASSERT_FALSE(viewer.Token().empty());
    const auto before = Snapshot(SharedFolder());
    const std::string records = "id=1001&key=1001&type=recorded&invid=1001&confirmed=yes&"
                                "confirmeddelpaid=yes&ref0=RCR1&cust=1&currentDateTimeBrowser=x&"
                                "customer=" +
                                web_kit::Encode(seed.customers[0]) +
                                "&1001=2026-03-15&1002=100&1004=1001&itemcount=1&Qty0=1";
    // The session's own rows change the session, not a business.
    const std::set<std::string> session = {"logon", "logoff", "chooseprofile"};
    for (size_t i = 0; i < kWebScriptCount; ++i) {
        const LWebScriptRow& row = WebScriptArray[i];
        if (session.count(row.pPath))
            continue;
        SCOPED_TRACE(*row.pPath ? row.pPath : "(root)");
        for (const char* submit : {"OK", "記録", "保存", "  OK  "}) {
            const Response answer =
                viewer.Post(row.pPath, records + "&submit=" + web_kit::Encode(submit));
            if (row.flags & kWLNeedsEditing) {
                EXPECT_EQ(answer.status, 403) << submit;
            }
            EXPECT_NE(answer.status, 0) << submit;
        }
    }
    ExpectUnchanged(before);
    EXPECT_EQ(viewer.Get("main").status, 200);
}

// The answer to a question ("はい") is a post with the session's token: without it, with
// another session's or with one the session had before its log-on, every question's script
// refuses it and deletes nothing.
TEST_F(WebAppCoreTest, ConfirmationsWithoutTheSessionsTokenAreRefused) {
    web_kit::SeedWebBusinesses(SharedFolder());
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port()), other(Port());
    ASSERT_TRUE(admin.LogOn(web_kit::kSeedAdministrator, web_kit::kSeedPassword));
    const std::string stale = admin.Token();
    admin.ForgetCookies();
    ASSERT_TRUE(admin.LogOn(web_kit::kSeedAdministrator, web_kit::kSeedPassword));
    ASSERT_NE(admin.Token(), stale);
    ASSERT_TRUE(other.LogOn(web_kit::kSeedAdministrator, web_kit::kSeedPassword));
    const auto before = Snapshot(SharedFolder());
    const std::string body = "id=1001&confirmed=yes&confirmeddelpaid=yes";
    size_t questions = 0;
    for (size_t i = 0; i < kWebScriptCount; ++i) {
        const LWebScriptRow& row = WebScriptArray[i];
        if ((row.flags & kWLKindMask) != kWLKindAction || (row.flags & kLWebletScriptChangesState))
            continue;
        ++questions;
        SCOPED_TRACE(row.pPath);
        for (const std::string& token : {std::string(), other.Token(), stale}) {
            const std::string sent = token.empty() ? body : body + "&csrftoken=" + token;
            const Response answer = admin.Post(row.pPath, sent, false);
            EXPECT_EQ(answer.status, 403) << token;
            EXPECT_EQ(answer.body.find("confirmyes"), std::string::npos);
        }
    }
    EXPECT_GE(questions, 10u);
    EXPECT_EQ(Snapshot(SharedFolder()), before);
    // The same post with the session's token is the answer.
    EXPECT_EQ(admin.Post("quotedelete", "id=3001&confirmed=yes").status, 302);
}

TEST_F(WebAppCoreTest, MainPageTasksFollowTheAccountAndTheDevice) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    web_kit::SeedAccount({"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
    web_kit::SeedAccount(
        {"viewer@example.jp", "secret-one", "閲覧者", false, true, 3, "\"本社\","});
    ASSERT_TRUE(StartService()) << Service().Errors();
    struct Case {
        const char* email;
        const char* extraHeaders;
        size_t tasks;
        size_t commonTasks;
    } cases[] = {
        {"admin@example.jp", "", 8, 9},    {"user@example.jp", "", 7, 9},
        {"viewer@example.jp", "", 7, 3},   {"admin@example.jp", kPhone, 6, 3},
        {"user@example.jp", kPhone, 6, 3},
    };
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + c.extraHeaders);
        web_kit::WebClient client(Port());
        ASSERT_TRUE(client.LogOn(c.email, "secret-one"));
        const Response page = client.Get("main", c.extraHeaders);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(count(page.body, "<td class=tasklink>"), c.tasks);
        const size_t common = page.body.find("作業項目:");
        ASSERT_NE(common, std::string::npos);
        EXPECT_EQ(count(page.body.substr(common), "</a><br>") -
                      count(page.body.substr(common), "target=help") -
                      count(page.body.substr(common), "rel=noopener"),
                  c.commonTasks)
            << page.body.substr(common);
        EXPECT_EQ(page.body.find("sess="), std::string::npos);
        EXPECT_EQ(page.body.find("userlist") != std::string::npos, c.tasks == 8);
        if (!*c.extraHeaders) {
            EXPECT_NE(page.body.find("src='side_image.jpg'"), std::string::npos);
        }
        // The root is the main page too.
        EXPECT_EQ(client.Get("").status, 200);
    }
    // The task pictures are served.
    web_kit::WebClient client(Port());
    for (const char* image : {"invoices.jpg", "users.jpg", "side_image.jpg", "trash.gif"})
        EXPECT_EQ(client.Get(image).status, 200) << image;
}

TEST_F(WebAppCoreTest, DeletesAskWithAFormAndUserDeletionKeepsAdministrators) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    web_kit::SeedAccount({"user@example.jp", "secret-one", "利用者", false, true, 2, "\"本社\","});
    web_kit::SeedAccount({"gone@example.jp", "secret-one", "削除", false, true, 2, "\"本社\","});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin(Port());
    ASSERT_TRUE(admin.LogOn("admin@example.jp", "secret-one"));

    // The question: "はい" a form posting the id, the confirmation and the token.
    Response page = admin.Get("userdelete?id=" + web_kit::Encode("gone@example.jp"));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<form method=post action='userdelete'"), std::string::npos)
        << page.body;
    EXPECT_NE(page.body.find("<input type=hidden name=id value='gone@example.jp'>"),
              std::string::npos);
    EXPECT_NE(page.body.find("<input type=hidden name=csrftoken value='" + admin.Token() + "'>"),
              std::string::npos);
    EXPECT_NE(page.body.find("<a id=confirmno href='userlist'>いいえ、削除しません。</a>"),
              std::string::npos);
    // A hostile id is data in the form.
    page = admin.Get("userdelete?id=" + web_kit::Encode("'><script>alert(1)</script>"));
    EXPECT_EQ(page.body.find("<script>alert(1)"), std::string::npos);
    // The old GET link only asks again; a post without the token is refused.
    EXPECT_EQ(admin.Get("userdelete?id=gone%40example.jp&confirmed=yes").status, 200);
    EXPECT_EQ(admin.Post("userdelete", "id=gone%40example.jp&confirmed=yes", false).status, 403);
    EXPECT_EQ(web_kit::AccountField("gone@example.jp", "Enabled"), "1");
    // Confirmed: deleted, back to the list.
    page = admin.Post("userdelete", "id=gone%40example.jp&confirmed=yes");
    EXPECT_EQ(page.status, 302);
    EXPECT_EQ(page.Header("location"), "userlist");
    EXPECT_EQ(web_kit::AccountField("gone@example.jp", "Enabled"), "");
    // One's own account and the last enabled administrator stay.
    page = admin.Post("userdelete", "id=admin%40example.jp&confirmed=yes");
    EXPECT_NE(page.body.find("このユーザーは削除できません。"), std::string::npos);
    EXPECT_EQ(web_kit::AccountField("admin@example.jp", "Administrator"), "1");
    // A user deletes nobody.
    web_kit::WebClient user(Port());
    ASSERT_TRUE(user.LogOn("user@example.jp", "secret-one"));
    EXPECT_EQ(user.Post("userdelete", "id=admin%40example.jp&confirmed=yes").status, 403);
    EXPECT_EQ(web_kit::AccountField("admin@example.jp", "Administrator"), "1");

    // The older-rates question: only the editors, the type and id encoded.
    page = admin.Get("ratechanged?class=" + web_kit::Encode("javascript:x") + "&type=a%26b&id=7");
    EXPECT_NE(page.body.find("href='main?type=a%26b&amp;id=7&amp;oldrate=true'"), std::string::npos)
        << page.body;
    page = admin.Get("ratechanged?class=quoteprop&id=Q1");
    EXPECT_NE(page.body.find("href='quoteprop?type=recorded&amp;id=Q1&amp;oldrate=false'"),
              std::string::npos);
}

} // namespace

namespace {

// The main page leaves the session's working copies to the tabs that edit them; the
// session's end takes every copy of it, of each kind, and nothing else: a saved draft of the
// same key, another live session's copy.
TEST_F(WebAppCoreTest, MainPageLeavesTheCopiesAndTheSessionsEndTakesThem) {
    web_kit::SeedBusiness("本社");
    web_kit::SeedAccount({"admin@example.jp", "secret-one", "管理者", true, true, 1, ""});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port()), other(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(other.LogOn("admin@example.jp", "secret-one"));
    web_kit::SetSessionValue(SharedFolder(), client, "drafttoken", "tok");
    web_kit::SetSessionValue(SharedFolder(), other, "drafttoken", "another");
    // Seeded while the service runs: at its start it removes copies no session holds.
    {
        LProfile business;
        const auto seed = [](const LFileStoreListBase& list, const char* key, const char* token) {
            LRecord draft;
            list.CreateNewRecord(draft, key);
            draft.SetString("Customer", "客");
            if (*token)
                draft.SetString("WebWorkingCopy", token);
            ASSERT_TRUE(list.Save(draft));
        };
        seed(business.GetInvoicesDrafts(), "DFT1", "tok");
        seed(business.GetOrdersDrafts(), "DFT1", "tok");
        seed(business.GetQuotesDrafts(), "DFT1", "");
        seed(business.GetOrdersDrafts(), "DFT2", "another");
    }
    const auto exists = [](const LFileStoreListBase& (LProfile::*list)() const, const char* key) {
        LProfile business;
        return (business.*list)().TestRecordExists(key);
    };
    ASSERT_EQ(client.Get("main").status, 200);
    EXPECT_TRUE(exists(&LProfile::GetInvoicesDrafts, "DFT1"));
    EXPECT_TRUE(exists(&LProfile::GetOrdersDrafts, "DFT1"));
    ASSERT_EQ(client.Post("logoff", "").status, 200);
    EXPECT_FALSE(exists(&LProfile::GetInvoicesDrafts, "DFT1"));
    EXPECT_FALSE(exists(&LProfile::GetOrdersDrafts, "DFT1"));
    EXPECT_TRUE(exists(&LProfile::GetQuotesDrafts, "DFT1"));
    EXPECT_TRUE(exists(&LProfile::GetOrdersDrafts, "DFT2"));
}

} // namespace

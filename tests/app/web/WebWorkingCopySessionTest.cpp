// A browser editor's working copy against the running service: it is its session's alone
// and no longer lives than the session (log-off, an expired cookie, a session file removed
// while the service runs or before it starts), it is never listed as a draft, and another
// session can neither open, save, record nor delete it. A list reads nothing of other
// sessions.
#include "tests/app/web/WebInvoicePagesFixture.h"

#include "llib/gen/LFolderSnapshotCache.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <set>
#include <thread>

namespace {

using web_kit::Encode;
using web_kit::Response;
using web_kit::StoredField;

const auto Submit = web_kit::EditorSubmit;
constexpr const char* kCustomer = "山田商店";
constexpr const char* kEnded = "この請求書の編集は終了しています";
constexpr const char* kEditRecorded = "invoiceprop?type=recorded&id=1001&oldrate=false";

class WebWorkingCopySessionTest : public web_kit::InvoicePagesTest {
protected:
    void SetUp() override {
        InvoicePagesTest::SetUp();
        web_kit::SeedStockedItemAndCustomer();
        // The recorded invoice 1001 of three A1: its stock out, its total in the balance.
        web_kit::SeedDocument(kLListInvoices, "1001", kCustomer, "2026-03-02", "3300",
                              "3|A1|部品|1000");
        web_kit::SeedRecord("", kLListItems, "A1", {{"Quantity", "7"}});
        web_kit::SeedRecord("", kLListCustomers, kCustomer, {{"Balance", "3300"}});
        m_formHeader = {
            {"213", "2026-03-15"},           {"115", Encode("1$売掛け（日数）")}, {"117", "30"},
            {"123", Encode("0$デフォルト")}, {"215", Encode("0$無し")},           {"138", "0"}};
    }
    std::string SessionFile(const web_kit::WebClient& client) const {
        return SharedFolder() + "/SessionData/" + client.Cookie("tallion_sess") + ".sess";
    }
    std::string DraftsFolder() const {
        return LProfile(nullptr, nullptr).GetInvoicesDrafts().GetListFolder();
    }
    // Every file of the drafts folder, hidden ones included.
    std::vector<std::string> DraftFiles() const {
        std::vector<std::string> names;
        if (std::filesystem::exists(DraftsFolder()))
            for (const auto& entry : std::filesystem::directory_iterator(DraftsFolder()))
                names.push_back(entry.path().filename().string());
        return names;
    }
    static long long RecomputedBalance() { return web_kit::RecomputedBalance(kCustomer); }
};

// The files of the folders that any process opens while it lasts (the kernel's notices).
class OpenedFiles {
public:
    explicit OpenedFiles(const std::vector<std::string>& folders)
        : m_descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& folder : folders) {
            std::filesystem::create_directories(folder);
            m_folders[inotify_add_watch(m_descriptor, folder.c_str(), IN_OPEN)] = folder;
        }
    }
    ~OpenedFiles() { close(m_descriptor); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;
    bool Watching() const { return m_descriptor >= 0 && !m_folders.count(-1); }
    std::vector<std::string> Folders() const {
        std::vector<std::string> folders;
        for (const auto& [watch, folder] : m_folders)
            folders.push_back(folder);
        return folders;
    }
    // The paths opened since the last call; a folder's own path for its listing.
    std::vector<std::string> Take() {
        std::vector<std::string> paths;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t length; (length = read(m_descriptor, buffer, sizeof buffer)) > 0;)
            for (const char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                paths.push_back(m_folders[event->wd] + (event->len && event->name[0]
                                                            ? "/" + std::string(event->name)
                                                            : std::string()));
                at += sizeof(inotify_event) + event->len;
            }
        return paths;
    }

private:
    int m_descriptor;
    std::map<int, std::string> m_folders;
};

// Whether done() answers true within a minute, which only a hang runs out.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        usleep(50000);
    }
    return true;
}

struct SessionEnd {
    const char* name;
    std::function<void(web_kit::WebClient&)> end;
};

// Each way a session ends takes its working copy with it: the copy of the recorded invoice
// 1001 goes, owner file and all, and 1001 stays as it was. While it lives the copy is not
// listed as a draft.
TEST_F(WebWorkingCopySessionTest, ACopyEndsWithItsSession) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient other = SignedIn("admin@example.jp");
    const std::vector<SessionEnd> ends = {
        {"log-off",
         [](web_kit::WebClient& client) { EXPECT_EQ(client.Post("logoff", "").status, 200); }},
        {"expired cookie",
         [&](web_kit::WebClient& client) {
             // Changed last two weeks before the service's today.
             std::tm day{};
             day.tm_year = 2026 - 1900;
             day.tm_mon = 2;
             day.tm_mday = 1;
             const timeval old[2] = {{timegm(&day), 0}, {timegm(&day), 0}};
             ASSERT_EQ(utimes(SessionFile(client).c_str(), old), 0);
             client.Get("main");
         }},
        {"session file removed while the service runs",
         [&](web_kit::WebClient& client) {
             std::filesystem::remove(SessionFile(client));
             EXPECT_TRUE(Eventually(
                 [&] { return Keys(kLListInvoicesDrafts).empty() && DraftFiles().empty(); }));
         }},
        {"session gone, service start",
         [&](web_kit::WebClient& client) {
             std::filesystem::remove(SessionFile(client));
             EXPECT_EQ(StopService(), 0);
             ASSERT_TRUE(StartService()) << Service().Errors();
         }},
    };
    for (const SessionEnd& end : ends) {
        SCOPED_TRACE(end.name);
        web_kit::WebClient client = SignedIn("admin@example.jp");
        const std::string copy = CopyOf(client.Get(kEditRecorded));
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(StoredField("", kLListInvoicesDrafts, copy, "Customer"), kCustomer);
        const Response drafts = other.Get("invoicelist?type=draft");
        EXPECT_EQ(drafts.body.find("id=" + copy), std::string::npos) << drafts.body;
        ASSERT_NO_FATAL_FAILURE(end.end(client));
        EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
        EXPECT_EQ(DraftFiles(), std::vector<std::string>{});
        EXPECT_EQ(StoredField("", kLListInvoices, "1001", "Item1Qty"), "3");
        EXPECT_EQ(StoredField("", kLListCustomers, kCustomer, "Balance"), "3300");
    }
}

// Other sessions' open editors of every kind cost a list nothing: asked again unchanged, every
// tab of the invoice, order, quote and credit note lists opens no session file but the
// request's own and no working copy.
TEST_F(WebWorkingCopySessionTest, AListOpensNothingOfOtherSessions) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    std::vector<web_kit::WebClient> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(SignedIn("admin@example.jp"));
        for (const char* editor :
             {kEditRecorded, "invoiceprop", "orderprop", "quoteprop", "creditnoteprop"})
            ASSERT_FALSE(CopyOf(others.back().Get(editor)).empty()) << editor;
    }
    web_kit::WebClient own = SignedIn("admin@example.jp");
    const LProfile business(nullptr, nullptr);
    OpenedFiles opened(
        {SharedFolder() + "/SessionData", business.GetInvoicesDrafts().GetListFolder(),
         business.GetOrdersDrafts().GetListFolder(), business.GetQuotesDrafts().GetListFolder(),
         business.GetCreditNotesDrafts().GetListFolder()});
    ASSERT_TRUE(opened.Watching());
    // A list keeps what it read only from folders whose last change is a clock tick behind:
    // before that, reading them again is right. Wait for the folders to settle, not for a time.
    ASSERT_TRUE(Eventually([&] {
        for (const std::string& folder : opened.Folders())
            if (LFolderStamp stamp; !stamp.ReadSettled(folder.c_str()))
                return false;
        return true;
    })) << "the folders never settled";
    for (const char* list : {"invoicelist", "invoicelist?type=all", "invoicelist?type=draft",
                             "orderlist", "orderlist?type=all", "orderlist?type=draft", "quotelist",
                             "quotelist?type=all", "quotelist?type=draft", "creditnotelist",
                             "creditnotelist?type=all", "creditnotelist?type=draft"}) {
        SCOPED_TRACE(list);
        ASSERT_EQ(own.Get(list).status, 200);
        // The service's clean-up of ended sessions (a minute's timer) may read them meanwhile:
        // a list that reads them reads them every time.
        std::vector<std::string> read;
        for (int attempt = 0; attempt < 3; ++attempt) {
            opened.Take();
            ASSERT_EQ(own.Get(list).status, 200);
            read = opened.Take();
            std::erase(read, SessionFile(own));
            if (read.empty())
                break;
        }
        EXPECT_EQ(read, std::vector<std::string>{});
    }
}

// Opening an editor reads none of the copies that other sessions' editors hold, of its kind
// or another; the session's own copies beyond the newest five still go.
TEST_F(WebWorkingCopySessionTest, AnEditorOpensNothingOfOtherSessions) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    const LProfile business(nullptr, nullptr);
    const struct {
        const char* editor;
        const char* drafts;
        std::string folder;
    } kinds[] = {
        {"invoiceprop", kLListInvoicesDrafts, business.GetInvoicesDrafts().GetListFolder()},
        {"orderprop", kLListOrdersDrafts, business.GetOrdersDrafts().GetListFolder()},
        {"quoteprop", kLListQuotesDrafts, business.GetQuotesDrafts().GetListFolder()},
        {"creditnoteprop", kLListCreditNotesDrafts,
         business.GetCreditNotesDrafts().GetListFolder()},
    };
    // The other sessions' copies, by drafts folder.
    std::map<std::string, std::set<std::string>> others;
    for (int i = 0; i < 3; ++i) {
        web_kit::WebClient other = SignedIn("admin@example.jp");
        for (const auto& kind : kinds) {
            const std::string copy = CopyOf(other.Get(kind.editor));
            ASSERT_FALSE(copy.empty()) << kind.editor;
            others[kind.folder].insert(copy);
        }
    }
    web_kit::WebClient own = SignedIn("admin@example.jp");
    // The service gives up its hold of the others' newest copies, saved since, at its next
    // new copy (what it holds, not what the folder holds).
    std::vector<std::string> copies = {CopyOf(own.Get(kinds[0].editor))};
    OpenedFiles opened({kinds[0].folder, kinds[1].folder, kinds[2].folder, kinds[3].folder});
    ASSERT_TRUE(opened.Watching());
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.editor);
        for (int page = 0; page < 7; ++page) {
            // The service's clean-up of ended sessions (a minute's timer) may read every copy
            // meanwhile: an editor that reads them reads them every time.
            std::vector<std::string> read;
            for (int attempt = 0; attempt < 3; ++attempt) {
                opened.Take();
                copies.push_back(CopyOf(own.Get(kind.editor)));
                ASSERT_FALSE(copies.back().empty());
                read.clear();
                for (const std::filesystem::path path : opened.Take()) {
                    // A copy's record file or its hidden owner file.
                    std::string key = path.stem().string();
                    if (!key.empty() && key[0] == '.')
                        key = std::filesystem::path(key.substr(1)).stem().string();
                    if (others[path.parent_path().string()].count(key))
                        read.push_back(path.string());
                }
                if (read.empty())
                    break;
            }
            EXPECT_EQ(read, std::vector<std::string>{});
        }
        // The newest five copies stay.
        for (size_t page = 0; page < copies.size(); ++page)
            EXPECT_EQ(StoredField("", kind.drafts, copies[page], "WebWorkingCopy") == "<none>",
                      page + 5 < copies.size())
                << copies[page];
        copies.clear();
    }
    for (const auto& kind : kinds)
        for (const std::string& copy : others[kind.folder])
            EXPECT_NE(StoredField("", kind.drafts, copy, "WebWorkingCopy"), "<none>") << copy;
}

// A log-off while the form is posted from eight threads: the invoice is recorded once or
// not at all, and no copy is left either way.
TEST_F(WebWorkingCopySessionTest, APostRacingALogOffRecordsOnceOrNotAtAll) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient admin = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(admin.Get("invoiceprop"));
    ASSERT_FALSE(copy.empty());
    const std::string form = Submit("記録") + "&" + Form(copy, kCustomer, {"2|A1|部品|1000"});
    constexpr int kPosts = 8;
    std::latch start(kPosts + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i <= kPosts; ++i)
        threads.emplace_back([&, i] {
            web_kit::WebClient own = admin;
            start.arrive_and_wait();
            if (i == kPosts)
                own.Post("logoff", "");
            else
                own.Post("invoiceprop", form);
        });
    for (std::thread& thread : threads)
        thread.join();
    const size_t recorded = Keys(kLListInvoices).size() - 1;
    EXPECT_LE(recorded, 1u);
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 7 - 2.0 * recorded);
    EXPECT_EQ(std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance")),
              3300 + 2200 * static_cast<long long>(recorded));
    EXPECT_EQ(std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance")),
              RecomputedBalance());
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
}

// Session B meets session A's live copy of 1001 by every route, its forged session values
// included: B is refused and writes nothing into it; A then records its work.
TEST_F(WebWorkingCopySessionTest, AnotherSessionNeitherTakesNorChangesALiveCopy) {
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient a = SignedIn("admin@example.jp");
    web_kit::WebClient b = SignedIn("admin@example.jp");
    const std::string copy = CopyOf(a.Get(kEditRecorded));
    ASSERT_FALSE(copy.empty());
    const auto before = web_kit::Snapshot(SharedFolder());

    EXPECT_EQ(b.Get("invoicelist?type=draft").body.find("id=" + copy), std::string::npos);
    const Response opened = b.Get("invoiceprop?type=draft&id=" + copy);
    EXPECT_NE(opened.body.find("別のセッションで編集中"), std::string::npos) << opened.body;
    EXPECT_EQ(b.Get("cbuseselchange?type=2&cust=" + Encode(kCustomer)).body.find(copy),
              std::string::npos);
    const std::string forged =
        "&drafttoken=" + Encode(StoredField("", kLListInvoicesDrafts, copy, "WebWorkingCopy")) +
        "&draftkind=0&draftid=" + copy;
    for (const char* button : {"記録", "下書きとして保存", "定期発行として保存"}) {
        SCOPED_TRACE(button);
        const Response answer = b.Post(
            "invoiceprop", Submit(button) + "&" + Form(copy, "別の客", {"9|A1|部品|1"}) + forged);
        EXPECT_NE(answer.body.find(kEnded), std::string::npos) << answer.body;
    }
    b.Post("invoiceprop", Submit("キャンセル") + "&id=" + copy + forged);
    EXPECT_EQ(b.Post("invoicedelete", "id=" + copy + "&confirmed=yes&type=draft").status, 404);
    EXPECT_EQ(web_kit::Snapshot(SharedFolder()), before);

    // A's work is kept: seven A1 recorded over 1001.
    const Response recorded =
        a.Post("invoiceprop", Submit("記録") + "&" + Form(copy, kCustomer, {"7|A1|部品|1000"}));
    EXPECT_NE(recorded.body.find("window.location"), std::string::npos) << recorded.body;
    EXPECT_EQ(std::stod(StoredField("", kLListInvoices, "1001", "Item1Qty")), 7);
    EXPECT_EQ(std::stod(StoredField("", kLListItems, "A1", "Quantity")), 3);
    EXPECT_EQ(StoredField("", kLListCustomers, kCustomer, "Balance"), "7700");
    EXPECT_EQ(std::stoll(StoredField("", kLListCustomers, kCustomer, "Balance")),
              RecomputedBalance());
    EXPECT_EQ(Keys(kLListInvoicesDrafts), std::vector<std::string>{});
}

} // namespace

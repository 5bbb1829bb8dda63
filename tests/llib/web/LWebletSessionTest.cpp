// Session files: ids of 128 random bits, cookie values of any other form touching no file,
// pruning by age with the clock, whole files when requests of one session write at once.
#include "llib/web/LWebletSession.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace {

class LWebletSessionTest : public tallion_test::TestWithTemporaryHome {
protected:
    void TearDown() override {
        LClockUseSystemTime();
        TestWithTemporaryHome::TearDown();
    }
    std::string Folder() const {
        char folder[kLFixedBufferSize];
        LWebletSessionDataFileBased::GetFolder(folder);
        return folder;
    }
    std::string NewSession(bool remember, const char* user = "a@b.jp") {
        LWebletSessionDataFileBased session;
        EXPECT_TRUE(session.CreateNewSession(remember));
        session.SetString("user", user);
        EXPECT_TRUE(session.FlushSession());
        return session.GetId();
    }
    size_t FileCount() const {
        size_t count = 0;
        std::error_code ignored;
        for (auto it = std::filesystem::directory_iterator(Folder(), ignored);
             it != std::filesystem::directory_iterator(); ++it)
            ++count;
        return count;
    }
};

TEST_F(LWebletSessionTest, IdsAreUniqueRandomAndOfTheStatedForm) {
    std::set<std::string> ids;
    for (int i = 0; i < 10000; ++i) {
        LWebletSessionDataFileBased session;
        ASSERT_TRUE(session.CreateNewSession(i % 2 == 0));
        const std::string id = session.GetId();
        ASSERT_EQ(id.size(), 33u);
        EXPECT_EQ(id[0], i % 2 == 0 ? 'l' : 's');
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef", 1), std::string::npos) << id;
        EXPECT_TRUE(LWebletSessionDataFileBased::IsSessionId(id.c_str()));
        EXPECT_TRUE(LWebIsToken(session.GetCsrfToken()));
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 10000u);
}

TEST_F(LWebletSessionTest, CookieValuesOfAnotherFormTouchNoFile) {
    const std::string id = NewSession(false);
    // A file outside the folder that a path in the cookie could name.
    const std::string outside = Home().Path(".local/share/Tallion/Shared/x.sess");
    std::ofstream(outside) << "user=victim";
    const std::string digits31(31, 'a');
    const char* const cases[] = {
        "",
        "s/../x",
        "..",
        "s\\x",
        "../../x",
        "/etc/passwd",
        "s"
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", // 31 digits
        "s"
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", // 33 digits
        "s"
        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", // capitals
        "x"
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", // unknown kind
        "s"
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.sess",
    };
    const size_t before = FileCount();
    for (const char* value : cases) {
        LWebletSessionDataFileBased session;
        EXPECT_FALSE(session.LoadSession(value)) << value;
        session.SetString("user", "intruder");
        EXPECT_TRUE(session.FlushSession());
        EXPECT_FALSE(session.HasSession());
    }
    // A NUL inside the value ends it: what remains is no id either.
    const std::string withNul = id.substr(0, 10) + std::string(1, '\0') + id.substr(11);
    LWebletSessionDataFileBased cut;
    EXPECT_FALSE(cut.LoadSession(withNul.c_str()));
    EXPECT_EQ(FileCount(), before);
    std::ifstream file(outside);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "user=victim");
    // The real one still loads.
    LWebletSessionDataFileBased session;
    ASSERT_TRUE(session.LoadSession(id.c_str()));
    EXPECT_STREQ(session.GetParm("user"), "a@b.jp");
}

TEST_F(LWebletSessionTest, FilesArePrivateAndPrunedByAgeWithTheClock) {
    const time_t now = 1800000000;
    LClockSetFixedTime(now);
    const std::string remembered = NewSession(true);
    const std::string ordinary = NewSession(false);
    const std::string fresh = NewSession(false);
    const std::string oldRemembered = NewSession(true);
    struct stat status {};
    ASSERT_EQ(stat((Folder() + "/" + ordinary + ".sess").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    auto age = [&](const std::string& id, time_t seconds) {
        const time_t when = now - seconds;
        utimbuf times{when, when};
        ASSERT_EQ(utime((Folder() + "/" + id + ".sess").c_str(), &times), 0);
    };
    age(remembered, 30 * 86400);
    age(ordinary, 604800 + 1);
    age(fresh, 604800);
    age(oldRemembered, 15768000 + 1);
    // Loading a session prunes nothing: that is the service's timer's work.
    LWebletSessionDataFileBased lookup;
    EXPECT_TRUE(lookup.LoadSession(fresh.c_str()));
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + ordinary + ".sess"));
    LWebletSessionDataFileBased::PruneEnded();
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + remembered + ".sess"));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/" + ordinary + ".sess"));
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + fresh + ".sess"));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/" + oldRemembered + ".sess"));
    // An expired session ends when it is loaded, pruned or not yet.
    age(fresh, 604800 + 1);
    EXPECT_FALSE(lookup.LoadSession(fresh.c_str()));
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/" + fresh + ".sess"));
    EXPECT_TRUE(lookup.LoadSession(remembered.c_str()));
}

TEST_F(LWebletSessionTest, RequestsChangingOneSessionAtOnceKeepItWhole) {
    const std::string id = NewSession(false);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> requests;
        for (int i = 0; i < 4; ++i)
            requests.emplace_back([&, i] {
                LWebletSessionDataFileBased session;
                ASSERT_TRUE(session.LoadSession(id.c_str()));
                session.SetString(("k" + std::to_string(i)).c_str(), std::to_string(round).c_str());
                EXPECT_TRUE(session.FlushSession());
            });
        // Readers meanwhile always find the session.
        for (int i = 0; i < 20; ++i) {
            LWebletSessionDataFileBased reader;
            ASSERT_TRUE(reader.LoadSession(id.c_str()));
            EXPECT_STREQ(reader.GetParm("user"), "a@b.jp");
        }
        for (auto& request : requests)
            request.join();
        LWebletSessionDataFileBased session;
        ASSERT_TRUE(session.LoadSession(id.c_str()));
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(session.GetParm(("k" + std::to_string(i)).c_str()),
                         std::to_string(round).c_str());
    }
    // No temporary file is left behind.
    EXPECT_EQ(FileCount(), 1u);
}

// Requests of one session that each add an item to one list at once (pages opened at once,
// each issued a form id) all keep theirs, and only the latest items stay.
TEST_F(LWebletSessionTest, ItemsAddedToOneListAtOnceAreAllKept) {
    const std::string id = NewSession(false);
    constexpr int kRequests = 8;
    constexpr size_t kKeep = 20;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> requests;
        for (int i = 0; i < kRequests; ++i)
            requests.emplace_back([&, i] {
                LWebletSessionDataFileBased session;
                ASSERT_TRUE(session.LoadSession(id.c_str()));
                const std::string item = "r" + std::to_string(round) + "i" + std::to_string(i);
                session.AppendToList("ids", item, kKeep);
                // The request itself sees its item at once.
                EXPECT_NE(std::string(session.GetParm("ids")).find(item), std::string::npos);
                EXPECT_TRUE(session.FlushSession());
            });
        for (auto& request : requests)
            request.join();
        LWebletSessionDataFileBased session;
        ASSERT_TRUE(session.LoadSession(id.c_str()));
        const std::string ids = std::string(" ") + session.GetParm("ids") + " ";
        for (int i = 0; i < kRequests; ++i)
            EXPECT_NE(ids.find(" r" + std::to_string(round) + "i" + std::to_string(i) + " "),
                      std::string::npos)
                << ids;
        // 24 items were added: the first round's oldest four went.
        if (round == 2) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), ' '), static_cast<long>(kKeep + 1));
            size_t first = 0;
            for (size_t at = ids.find(" r0"); at != std::string::npos; at = ids.find(" r0", at + 1))
                ++first;
            EXPECT_EQ(first, 4u) << ids;
        }
    }
}

TEST_F(LWebletSessionTest, DeletedSessionIsNotBroughtBackAndUserSessionsEnd) {
    const std::string mine = NewSession(false, "a@b.jp");
    const std::string other = NewSession(true, "a@b.jp");
    const std::string someoneElse = NewSession(false, "c@d.jp");
    LWebletSessionDataFileBased late;
    ASSERT_TRUE(late.LoadSession(other.c_str()));
    LWebletSessionDataFileBased::DeleteUserSessions("a@b.jp", mine.c_str());
    late.SetString("x", "1");
    EXPECT_FALSE(late.FlushSession());
    LWebletSessionDataFileBased session;
    EXPECT_TRUE(session.LoadSession(mine.c_str()));
    EXPECT_FALSE(session.LoadSession(other.c_str()));
    EXPECT_TRUE(session.LoadSession(someoneElse.c_str()));
}

// What the application recorded of the account in a request is never stored, and goes
// with any change of the session's values (another user or business must be checked).
TEST_F(LWebletSessionTest, TheAccountCheckLastsUntilTheValuesChange) {
    const std::string id = NewSession(false);
    LWebletSessionDataFileBased session;
    ASSERT_TRUE(session.LoadSession(id.c_str()));
    EXPECT_EQ(session.GetAccountCheck().level, 0u);
    for (const auto& change : std::initializer_list<void (*)(LWebletSessionDataFileBased&)>{
             [](LWebletSessionDataFileBased& s) { s.SetString("profile", "/elsewhere"); },
             [](LWebletSessionDataFileBased& s) { s.DeleteField("user"); },
             [](LWebletSessionDataFileBased& s) { s.DeleteSession(); }}) {
        session.SetAccountCheck({3, 2});
        EXPECT_EQ(session.GetAccountCheck().level, 3u);
        EXPECT_EQ(session.GetAccountCheck().privileges, 2);
        change(session);
        EXPECT_EQ(session.GetAccountCheck().level, 0u);
    }
    // Loading another session, or failing to, forgets it too.
    for (const std::string& next : {NewSession(false), id}) {
        ASSERT_TRUE(session.LoadSession(NewSession(false).c_str()));
        session.SetAccountCheck({3, 2});
        EXPECT_EQ(session.LoadSession(next.c_str()), next != id);
        EXPECT_EQ(session.GetAccountCheck().level, 0u);
    }
}

// A session read before is read again once another process changed its file: ended, written
// over in place, replaced with other values or aged past its end is seen at the next look.
TEST_F(LWebletSessionTest, AChangeFromAnotherProcessIsSeenAtTheNextLoad) {
    struct Case {
        const char* name;
        // Run in a child process, on the session file's path.
        void (*change)(const std::string& path);
        bool loads;
        const char* user;
    };
    const Case cases[] = {
        {"removed", [](const std::string& path) { unlink(path.c_str()); }, false, ""},
        {"written in place",
         [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "user=x%40y.jp"; },
         true, "x@y.jp"},
        {"replaced",
         [](const std::string& path) {
             std::ofstream(path + ".new") << "user=z%40w.jp";
             rename((path + ".new").c_str(), path.c_str());
         },
         true, "z@w.jp"},
        {"aged past its end",
         [](const std::string& path) {
             const time_t old = LClockGetTime() - 604800 - 1;
             const utimbuf times{old, old};
             utime(path.c_str(), &times);
         },
         false, ""},
    };
    for (const Case& c : cases) {
        const std::string id = NewSession(false);
        const std::string path = Folder() + "/" + id + ".sess";
        LWebletSessionDataFileBased session;
        for (int look = 0; look < 2; ++look) {
            ASSERT_TRUE(session.LoadSession(id.c_str())) << c.name;
            EXPECT_STREQ(session.GetParm("user"), "a@b.jp") << c.name;
        }
        const pid_t child = fork();
        if (child == 0) {
            c.change(path);
            _exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(session.LoadSession(id.c_str()), c.loads) << c.name;
        EXPECT_STREQ(session.GetParm("user"), c.user) << c.name;
    }
}

} // namespace

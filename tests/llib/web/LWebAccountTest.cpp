// Web accounts: the lock-out rule with the clock, parallel wrong passwords under the
// record's lock, older plain passwords upgraded, keys with capitals, the account rules.
#include "llib/web/LWebAccount.h"

#include "llib/gen/LClock.h"
#include "llib/web/LWebSecrets.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

// Seed and Field go to the record list directly rather than through a log-on, so a test can set up
// and inspect stored fields without moving the failure counters.
class LWebAccountTest : public tallion_test::TestWithTemporaryHome {
protected:
    void TearDown() override {
        LClockUseSystemTime();
        TestWithTemporaryHome::TearDown();
    }
    // Writes the account under the key exactly as given, capitals included, which is how the tests
    // make older keys. With plain set, the password is stored as it stands instead of as a hash.
    void Seed(const char* key, const char* password, bool plain = false, bool administrator = true,
              bool enabled = true) {
        LFileStoreListBase list = LWebAccountGetList();
        LRecord record;
        list.OpenAlways(record, key);
        char hash[kLWebPasswordHashSize];
        // The hash is made only when plain is false; otherwise the buffer stays unfilled and the
        // next line must not use it. A failed assertion here leaves Seed only, and the calling
        // test goes on.
        ASSERT_TRUE(plain || LWebPasswordHash(password, hash));
        record.SetString("Password", plain ? password : hash);
        record.SetBool("Enabled", enabled);
        record.SetBool("Administrator", administrator);
        ASSERT_TRUE(list.Save(record));
    }
    // Gives an empty string both for a missing account and for a missing field, so a test that
    // must tell them apart has to open the account itself.
    std::string Field(const char* key, const char* name) {
        LWebAccount account;
        if (!LWebAccountGetList().Open(account, key))
            return "";
        char value[kLFixedBufferSize];
        account.GetString(name, "", value);
        return value;
    }
};

TEST_F(LWebAccountTest, LocksAfterTheSixthWrongPasswordUntil1200SecondsAfterIt) {
    Seed("a@b.jp", "right-one");
    const time_t t = 1800000000;
    // Six wrong passwords in a row, each within the window.
    for (int i = 0; i < 6; ++i) {
        // Runs from t - 5 to t, so the sixth failure, at i = 5, falls exactly on t and the lock is
        // measured from there.
        LClockSetFixedTime(t - 5 + i);
        EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "wrong"), kLWebLogonWrongPassword) << i;
    }
    EXPECT_EQ(Field("a@b.jp", "LogonFailures"), "6");
    struct Case {
        time_t at;
        int expected;
    };
    // The sixth came at t: refused until t + 1,200, the counters unchanged meanwhile.
    const Case cases[] = {{t + 1, kLWebLogonLockedOut},
                          {t + 1199, kLWebLogonLockedOut},
                          {t + 1200, kLWebLogonAccepted}};
    // The right password is used throughout, so only the lock can refuse it. If the refusal at t +
    // 1 moved LogonFailTime, the lock would last until t + 1,201 and the last row would fail.
    for (const Case& c : cases) {
        LClockSetFixedTime(c.at);
        EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "right-one"), c.expected) << c.at - t;
    }
    // An accepted log-on clears both counters, so earlier failures don't add to later ones.
    EXPECT_EQ(Field("a@b.jp", "LogonFailures"), "0");
    EXPECT_EQ(Field("a@b.jp", "LogonFailTime"), "0");

    // Wrong passwords 1,200 s apart never lock: the count starts again at 1.
    for (int i = 0; i < 8; ++i) {
        // The gap equals the window exactly, and a failure 1,200 s old no longer counts. Each try
        // therefore finds the old count expired and writes 1 again.
        LClockSetFixedTime(t + 10000 + i * 1200);
        EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "wrong"), kLWebLogonWrongPassword);
        EXPECT_EQ(Field("a@b.jp", "LogonFailures"), "1");
    }
    EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "right-one"), kLWebLogonAccepted);
}

TEST_F(LWebAccountTest, ParallelWrongPasswordsAllCountAndLock) {
    Seed("a@b.jp", "right-one");
    // With the clock fixed, all the attempts fall in one window however slowly the threads run.
    LClockSetFixedTime(1800000000);
    // An attempt either waits its turn on the record and counts, or finds the record busy too
    // long and is refused unchecked (a slow machine): none is lost between the two.
    std::atomic<int> counted{0};
    std::vector<std::thread> attempts;
    for (int i = 0; i < 12; ++i)
        attempts.emplace_back([&] {
            // Only a password that was really checked gives this result; a locked or busy record
            // gives another one and must not be added.
            if (LWebAccountValidateLogon("a@b.jp", "wrong") == kLWebLogonWrongPassword)
                ++counted;
        });
    for (auto& attempt : attempts)
        attempt.join();
    ASSERT_GT(counted, 0);
    // Twelve attempts start, but once six have counted the account is locked, so no seventh can be
    // answered as a wrong password.
    ASSERT_LE(counted, 6);
    EXPECT_EQ(Field("a@b.jp", "LogonFailures"), std::to_string(counted));
    // Brings the total up to six whatever the threads achieved: if 4 were counted, two more are
    // made here, and if 6 were, none. The right password must then meet the lock.
    for (int i = counted; i < 6; ++i)
        EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "wrong"), kLWebLogonWrongPassword);
    EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "right-one"), kLWebLogonLockedOut);
}

TEST_F(LWebAccountTest, PlainPasswordsAreUpgradedAndOlderKeysFoundIgnoringCase) {
    Seed("Tanaka@Example.JP", "plain-secret", true);
    char key[kLFixedBufferSize];
    // The key comes back as it is stored, not as it was typed. Later calls need that spelling to
    // open the record.
    ASSERT_TRUE(LWebAccountFindKey("  tanaka@example.jp ", key));
    EXPECT_STREQ(key, "Tanaka@Example.JP");
    // The stored password is a prefix of this one, so the whole string has to be compared. The
    // failure must also leave the plain password in place, since only a right password may be
    // turned into a hash.
    EXPECT_EQ(LWebAccountValidateLogon("tanaka@example.jp", "plain-secret x"),
              kLWebLogonWrongPassword);
    EXPECT_EQ(Field(key, "Password"), "plain-secret");
    EXPECT_EQ(LWebAccountValidateLogon("TANAKA@example.jp", "plain-secret"), kLWebLogonAccepted);
    const std::string stored = Field(key, "Password");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix:
    // Argon2id with 19,456 KiB of memory, 2 passes and 1 lane.
    EXPECT_EQ(stored.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << stored;
    // The second log-on is checked against the new hash, which shows that the upgrade stored the
    // same password.
    EXPECT_EQ(LWebAccountValidateLogon("tanaka@example.jp", "plain-secret"), kLWebLogonAccepted);
    EXPECT_EQ(LWebAccountValidateLogon("nobody@example.jp", "plain-secret"), kLWebLogonNoAccount);
    // Too long to hash: refused before any work.
    EXPECT_EQ(LWebAccountValidateLogon("tanaka@example.jp", std::string(1025, 'x').c_str()),
              kLWebLogonWrongPassword);
}

TEST_F(LWebAccountTest, DisabledAccountsAreRefusedAfterTheirPassword) {
    Seed("off@b.jp", "right-one", false, false, false);
    // The disabled state is told only to someone who gives the right password; a wrong one gets
    // the same answer as on an enabled account.
    EXPECT_EQ(LWebAccountValidateLogon("off@b.jp", "right-one"), kLWebLogonDisabled);
    EXPECT_EQ(LWebAccountValidateLogon("off@b.jp", "wrong"), kLWebLogonWrongPassword);
}

// Every log-on costs exactly one verification, refused or not, whatever the account's
// state: the time of the answer tells nothing about which addresses have accounts.
TEST_F(LWebAccountTest, EveryLogOnCostsOneVerification) {
    const time_t t = 1800000000;
    LClockSetFixedTime(t);
    Seed("user@b.jp", "right-one");
    Seed("plain@b.jp", "right-one", true);
    Seed("off@b.jp", "right-one", false, false, false);
    Seed("locked@b.jp", "right-one");
    // Writes the locked state straight into the record: six failures, the last at the present
    // fixed time, so the lock holds for both rows that use this account.
    LWebAccountGetList().Update("locked@b.jp", [&](LRecord& record) {
        record.SetInt("LogonFailures", 6);
        record.SetInt64("LogonFailTime", t);
        return true;
    });
    // Warm: the stand-in hash for unknown addresses is made once.
    LWebAccountValidateLogon("nobody@b.jp", "x");
    const struct {
        const char* email;
        const char* password;
        int expected;
    } kCases[] = {
        {"nobody@b.jp", "wrong", kLWebLogonNoAccount},
        {"user@b.jp", "wrong", kLWebLogonWrongPassword},
        {"locked@b.jp", "right-one", kLWebLogonLockedOut},
        {"locked@b.jp", "wrong", kLWebLogonLockedOut},
        {"off@b.jp", "right-one", kLWebLogonDisabled},
        {"off@b.jp", "wrong", kLWebLogonWrongPassword},
        {"plain@b.jp", "wrong", kLWebLogonWrongPassword},
        {"user@b.jp", "right-one", kLWebLogonAccepted},
    };
    for (const auto& c : kCases) {
        // The counter runs on for the whole process, so each row is judged by the difference and
        // not by the value.
        const unsigned long long before = LWebPasswordVerifications();
        EXPECT_EQ(LWebAccountValidateLogon(c.email, c.password), c.expected) << c.email;
        EXPECT_EQ(LWebPasswordVerifications() - before, 1u) << c.email << " " << c.password;
    }
}

TEST_F(LWebAccountTest, AccountRules) {
    struct PasswordCase {
        std::string password;
        bool accepted;
    };
    // The minimum is six characters, not bytes: the five kana take 15 bytes in UTF-8 and are
    // refused, while the same five and a digit make six and pass. At the top, 1,024 is accepted
    // and 1,025 is not.
    const PasswordCase passwords[] = {
        {"", false},
        {"12345", false},
        {"123456", true},
        {"パスワード", false},
        {"パスワード1", true},
        {std::string(1024, 'x'), true},
        {std::string(1025, 'x'), false},
    };
    for (const PasswordCase& c : passwords)
        EXPECT_EQ(LWebAccountPasswordProblem(c.password.c_str()) == nullptr, c.accepted)
            << c.password.size();

    char key[kLFixedBufferSize];
    LWebAccountNormaliseKey(" Tanaka@Example.JP\t", key);
    EXPECT_STREQ(key, "tanaka@example.jp");

    // The last enabled administrator stays one.
    Seed("admin@b.jp", "secret-1");
    Seed("user@b.jp", "secret-1", false, false);
    Seed("off-admin@b.jp", "secret-1", false, true, false);
    struct RightsCase {
        const char* key;
        bool administrator;
        bool enabled;
        bool allowed;
    };
    const RightsCase rights[] = {
        {"admin@b.jp", false, true, false},     {"admin@b.jp", true, false, false},
        {"admin@b.jp", true, true, true},       {"user@b.jp", false, false, true},
        {"off-admin@b.jp", false, false, true},
    };
    for (const RightsCase& c : rights)
        EXPECT_EQ(LWebAccountMayChangeRights(c.key, c.administrator, c.enabled), c.allowed)
            << c.key;
    EXPECT_FALSE(LWebAccountDelete("admin@b.jp"));
    EXPECT_FALSE(LWebAccountDelete(""));
    // Deleting finds the account in any letter case, as a log-on does.
    EXPECT_TRUE(LWebAccountDelete("USER@b.jp"));
    // With a second enabled administrator the first may be demoted or deleted. Once it is gone the
    // second is the last, and its own deletion is refused.
    Seed("second@b.jp", "secret-1");
    EXPECT_TRUE(LWebAccountMayChangeRights("admin@b.jp", false, true));
    EXPECT_TRUE(LWebAccountDelete("admin@b.jp"));
    EXPECT_FALSE(LWebAccountDelete("second@b.jp"));
}

TEST_F(LWebAccountTest, ChangedPasswordIsStoredAsItsHash) {
    Seed("a@b.jp", "old-secret");
    // Five characters, one below the minimum; the old password stays in force.
    EXPECT_FALSE(LWebAccountChangePassword("a@b.jp", "short", nullptr));
    ASSERT_TRUE(LWebAccountChangePassword("a@b.jp", "new-secret", nullptr));
    EXPECT_EQ(Field("a@b.jp", "Password").find("new-secret"), std::string::npos);
    EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "old-secret"), kLWebLogonWrongPassword);
    EXPECT_EQ(LWebAccountValidateLogon("a@b.jp", "new-secret"), kLWebLogonAccepted);
}

// Files the kernel saw opened in a folder from now on.
class OpenedFiles {
public:
    // Non-blocking, so that reading an empty queue fails at once and ends the loop in Count
    // instead of waiting for the next event.
    explicit OpenedFiles(const char* folder) : m_descriptor(inotify_init1(IN_NONBLOCK)) {
        // A watch on a folder reports the opening of the folder itself as well as of the files in
        // it, so listing the folder would be counted too.
        EXPECT_GE(inotify_add_watch(m_descriptor, folder, IN_OPEN), 0) << folder;
    }
    ~OpenedFiles() { close(m_descriptor); }
    // A copy would close the same descriptor a second time.
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // Drains the events waiting and adds them to the total, so a second call gives all opens since
    // construction and not just the new ones.
    int Count() {
        // The bytes are read in place as inotify_event, so the buffer needs that type's alignment.
        // One read can bring several events, each followed by len bytes of name, which is why the
        // step is the header size plus len.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(m_descriptor, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < length; ++m_count)
                at +=
                    static_cast<ssize_t>(sizeof(inotify_event) +
                                         reinterpret_cast<const inotify_event*>(buffer + at)->len);
        return m_count;
    }

private:
    int m_descriptor;
    int m_count = 0;
};

// An account asked for again is answered without opening its file, until its file changes:
// disabled, its password changed, removed, replaced or written over with its old time put
// back, by another process or by this one, it is read again at the next look.
TEST_F(LWebAccountTest, AnAccountChangedAnywhereIsReadAgainAtTheNextOpen) {
    struct Case {
        const char* name;
        // On the account's key and file.
        void (*change)(const char* key, const std::string& path);
        // False makes the change in a forked child, true in the test's own process.
        bool inThisProcess;
        bool found;
        bool enabled;
        bool administrator;
        bool samePassword;
    };
    const auto disable = [](const char* key, const std::string&) {
        LWebAccountGetList().Update(key, [](LRecord& record) {
            record.SetBool("Enabled", false);
            return true;
        });
    };
    const Case cases[] = {
        {"disabled", disable, false, true, false, true, true},
        {"disabled here", disable, true, true, false, true, true},
        {"password changed",
         [](const char* key, const std::string&) {
             LWebAccountChangePassword(key, "new-secret", nullptr);
         },
         false, true, true, true, false},
        {"removed", [](const char*, const std::string& path) { unlink(path.c_str()); }, false,
         false, false, false, false},
        {"replaced by rename",
         [](const char*, const std::string& path) {
             // The new file is written under another name and then moved over the old one, so the
             // path leads to a different file. It has no Password field, hence samePassword is
             // false.
             std::ofstream(path + ".new") << "Enabled=1&Administrator=0&Priviligies=3";
             rename((path + ".new").c_str(), path.c_str());
         },
         false, true, true, false, false},
        {"written over, its time put back",
         [](const char*, const std::string& path) {
             // The old times are kept before truncating and set again afterwards, to the second. A
             // check that looked only at the modification time in seconds would miss this change.
             struct stat before {};
             stat(path.c_str(), &before);
             std::ofstream(path, std::ios::trunc) << "Enabled=0&Administrator=1";
             const utimbuf times{before.st_atime, before.st_mtime};
             utime(path.c_str(), &times);
         },
         false, true, false, true, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        // A new account for each case, so that no change carries over to the next.
        const std::string key = "user" + std::to_string(++number) + "@b.jp";
        Seed(key.c_str(), "old-secret");
        std::string path;
        ASSERT_TRUE(LWebAccountGetList().MakeRecordPath(path, key.c_str()));
        LWebAccount account;
        // The first open may read the file. The watch is set up only after it, so that neither
        // this read nor the writes in Seed are counted.
        ASSERT_TRUE(LWebAccountOpen(key.c_str(), account)) << c.name;
        const std::string password = Field(key.c_str(), "Password");
        {
            OpenedFiles opened(LWebAccountGetList().GetListFolder());
            ASSERT_TRUE(LWebAccountOpen(key.c_str(), account)) << c.name;
            EXPECT_TRUE(account.IsEnabled() && account.IsAdministrator()) << c.name;
            EXPECT_EQ(opened.Count(), 0) << c.name;
        }
        if (c.inThisProcess) {
            c.change(key.c_str(), path.c_str());
        } else {
            // The child works on its own copy of memory, so nothing it updates there reaches the
            // parent. The parent can learn of the change only through the file system.
            const pid_t child = fork();
            if (child == 0) {
                c.change(key.c_str(), path.c_str());
                // Ends the child at once, without running the fixture's TearDown or the remaining
                // tests a second time.
                _exit(0);
            }
            int status = -1;
            // The change must be complete before the parent looks again, so the child is waited
            // for first.
            ASSERT_EQ(waitpid(child, &status, 0), child);
        }
        // This is the very next open after the change, with no clock moved and no delay, so a
        // stale answer would show here.
        ASSERT_EQ(LWebAccountOpen(key.c_str(), account), c.found) << c.name;
        if (!c.found)
            continue;
        EXPECT_EQ(account.IsEnabled(), c.enabled) << c.name;
        EXPECT_EQ(account.IsAdministrator(), c.administrator) << c.name;
        char stored[kLFixedBufferSize];
        account.GetString("Password", "", stored);
        // Compares stored forms, not passwords: the value was a hash before, and a changed or
        // missing one differs from it.
        EXPECT_EQ(stored == password, c.samePassword) << c.name;
    }
}

} // namespace

namespace {

// An address is found in any letter case from the index of the accounts' folder, kept up to
// date with accounts made, removed and renamed by another process: asking for one with no
// account, or for one that has, opens no file and lists no folder.
TEST_F(LWebAccountTest, AddressesAreFoundFromTheIndexAsAccountsComeAndGo) {
    for (int i = 0; i < 200; ++i)
        Seed(("user" + std::to_string(i) + "@b.jp").c_str(), "plain-secret", true);
    char key[kLFixedBufferSize];
    // Asked once before the watch begins, so that any reading needed for the first look-up is not
    // counted below.
    ASSERT_TRUE(LWebAccountFindKey("USER7@b.jp", key));
    EXPECT_STREQ(key, "user7@b.jp");
    {
        OpenedFiles opened(LWebAccountGetList().GetListFolder());
        EXPECT_FALSE(LWebAccountFindKey("nobody@b.jp", key));
        EXPECT_TRUE(LWebAccountFindKey("User150@B.jp", key));
        EXPECT_EQ(opened.Count(), 0);
    }
    const auto path = [](const char* stored) {
        std::string out;
        EXPECT_TRUE(LWebAccountGetList().MakeRecordPath(out, stored));
        return out;
    };
    // The change is a std::function because most of the steps capture the path helper, which a
    // plain function pointer could not hold.
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* asked;
        // The key found, or null.
        const char* found;
    };
    const Step steps[] = {
        {"an older key with capitals made",
         [&] { std::ofstream(path("Sato@Example.JP")) << "Enabled=1"; }, "sato@example.jp",
         "Sato@Example.JP"},
        {"the lower-cased key made beside it",
         [&] { std::ofstream(path("sato@example.jp")) << "Enabled=1"; }, "SATO@example.jp",
         "sato@example.jp"},
        {"the lower-cased key removed", [&] { unlink(path("sato@example.jp").c_str()); },
         "sato@example.jp", "Sato@Example.JP"},
        {"renamed away",
         [&] { rename(path("Sato@Example.JP").c_str(), path("kato@example.jp").c_str()); },
         "sato@example.jp", nullptr},
        {"renamed to", [] {}, "Kato@example.jp", "kato@example.jp"},
        {"removed", [&] { unlink(path("user7@b.jp").c_str()); }, "user7@b.jp", nullptr},
    };
    for (const Step& step : steps) {
        // Each change is made in a child, so the parent's index gets no word of it from its own
        // calls and has to notice the change in the folder.
        const pid_t child = fork();
        if (child == 0) {
            step.change();
            _exit(0);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(LWebAccountFindKey(step.asked, key), step.found != nullptr) << step.name;
        // The key is compared only when one was expected, since a failed look-up gives no key to
        // check.
        if (step.found) {
            EXPECT_STREQ(key, step.found) << step.name;
        }
    }
}

} // namespace

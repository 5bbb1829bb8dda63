/*
 * Stores section and key pairs in a text file for each application under a temporary home, then
 * reads them back through the string, number and password getters. The tests follow a value
 * through key naming, escaping, sorting and the replacement of the file, and a password through
 * the cipher and its base64 form. Later ones have threads and processes write at once, and check
 * that a read scope keeps one thread's view steady while others change the file.
 */
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LSettingsCrypt.h"
#include "llib/gen/LSettingsFile.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

// Gives the tests a home of their own and short readers that return std::string, so that results
// compare by content.
class LUserSettingsTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The tests open this file directly to look at its bytes, mode and inode.
    std::string ProgramFile() const {
        return Home().Path(".config/Tallion/jp.tev.tallion.settings");
    }

    // The default "-" tells a missing key from a stored empty value, which reads as "". Results
    // are cut to the fixed buffer.
    static std::string Get(const char* section, const char* key, const char* defaultText = "-") {
        char out[kLFixedBufferSize];
        _LUserSettingGetString(section, key, defaultText, out);
        return out;
    }

    // The third argument is not what a missing password gives: that reads as empty, as the
    // password test checks.
    static std::string Password(const char* section, const char* key) {
        char out[kLFixedBufferSize];
        LUserSettingGetPassword(section, key, "unused", out);
        return out;
    }
};

TEST(LUserSettings, FullKeyNames) {
    struct Case {
        const char *section, *key, *expected;
    };
    // One slash joins section and key. A section that already ends in a slash gets no second one,
    // and an empty key leaves the slash at the end.
    const Case cases[] = {
        {"WebServer", "Enabled", "WebServer/Enabled"},
        {"Email/", "Server", "Email/Server"},
        {"List/1", "Name", "List/1/Name"},
        {"Tallion", "", "Tallion/"},
    };
    for (const Case& c : cases) {
        char out[kLSettingFullKeySize];
        _LSettingGetFullKeyName(out, c.section, c.key);
        EXPECT_STREQ(out, c.expected) << c.section;
    }
}

TEST_F(LUserSettingsTest, ValuesRoundTripAndMissingKeysGiveTheDefault) {
    char out[kLFixedBufferSize];
    EXPECT_FALSE(_LUserSettingGetString("WebServer", "Port", "8080", out));
    EXPECT_STREQ(out, "8080");

    // Holds the characters the file uses for itself, "=", "%" and the line break, beside a tab, a
    // control byte and multi-byte text. "%20" must come back as three characters and not as a
    // space, and the last "%" has no digits after it.
    const std::string awkward = "a=b%20c\nline two\ttab 日本語 \x7f end%";
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Port", "8181"));
    ASSERT_TRUE(LUserSettingSetString("Odd=Section%", "key\nwith break", awkward.c_str()));
    ASSERT_TRUE(LUserSettingSetString("WebServer", "Empty", ""));
    EXPECT_TRUE(_LUserSettingGetString("WebServer", "Port", "8080", out));
    EXPECT_STREQ(out, "8181");
    EXPECT_EQ(Get("Odd=Section%", "key\nwith break"), awkward);
    // An empty value is a value.
    EXPECT_TRUE(_LUserSettingGetString("WebServer", "Empty", "x", out));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(LUserSettingTestExists("WebServer", "Empty"));
    EXPECT_TRUE(LUserSettingTestKeyFullPathExists(kLSettingCurrentUser, "WebServer/Port"));
    // Looking up a key minds letter case, while deleting a section, tested further down, does not.
    EXPECT_FALSE(_LSettingTestKeyExists(kLSettingCurrentUser, "webserver/port"));

    // The growing string follows the same rule as the fixed buffer: the answer tells whether the
    // key exists, and the default is filled in when it does not.
    LStringLongTemplate<char> whole;
    EXPECT_TRUE(_LSettingGetString(kLSettingCurrentUser, "WebServer", "Port", "", whole));
    EXPECT_STREQ(whole.c_str(), "8181");
    EXPECT_FALSE(_LSettingGetString(kLSettingCurrentUser, "No", "Such", "fallback", whole));
    EXPECT_STREQ(whole.c_str(), "fallback");
}

TEST_F(LUserSettingsTest, LongValuesAreCutAtAWholeCharacterOnlyForFixedBuffers) {
    // 257 ASCII bytes, then a three-byte character that would end at byte 260.
    std::string value = std::string(257, 'a') + "語" + "tail";
    ASSERT_TRUE(LUserSettingSetString("Long", "Value", value.c_str()));
    // The buffer has room for 259 bytes and the closing null. The character after the 257 letters
    // needs bytes 258 to 260, so it is dropped whole and 257 bytes remain.
    EXPECT_EQ(Get("Long", "Value"), std::string(257, 'a'));
    LStringLongTemplate<char> whole;
    _LSettingGetString(kLSettingCurrentUser, "Long", "Value", "", whole);
    EXPECT_EQ(std::string(whole.c_str()), value);
}

TEST_F(LUserSettingsTest, TypedGetters) {
    LUserSettingSetString("N", "Mixed", "12abc");
    LUserSettingSetString("N", "Empty", "");
    LUserSettingSetString("N", "Negative", "-7");
    LUserSettingSetString("N", "Big", "9000000000");
    LUserSettingSetString("N", "Wraps", "4294967297");
    LUserSettingSetString("N", "Real", "2.5");
    EXPECT_EQ(LUserSettingGet<int>("N", "Missing", 42), 42);
    // For a number an empty value counts as missing and gives the default, although the string
    // getter treats it as a value.
    EXPECT_EQ(LUserSettingGet<int>("N", "Empty", 42), 42);
    // Reading stops at the first character that is no digit, and keeps the 12 before it.
    EXPECT_EQ(LUserSettingGet<int>("N", "Mixed", 42), 12);
    EXPECT_EQ(LUserSettingGet<int>("N", "Negative", 42), -7);
    // 4294967297 is 2^32 + 1, so a 32-bit int keeps 1: a number too large is narrowed, and does
    // not fall back to the default.
    EXPECT_EQ(LUserSettingGet<int>("N", "Wraps", 0), 1);
    EXPECT_EQ(LUserSettingGet<long>("N", "Big", 0), 9000000000L);
    EXPECT_EQ(LUserSettingGet<long>("N", "Empty", -1), -1);
    EXPECT_DOUBLE_EQ(LUserSettingGet<double>("N", "Real", 0), 2.5);
    EXPECT_DOUBLE_EQ(LUserSettingGet<double>("N", "Missing", 1.25), 1.25);
}

TEST_F(LUserSettingsTest, DeletingItemsAndSections) {
    // The first three lie under "email/" in different letter case and depth and must go with the
    // section. The last two share its letters but have no slash after them, so they must stay.
    for (const char* key : {"Email/x", "email/y", "EMAIL/z/deep", "EmailOld/x", "Emailx/y"})
        ASSERT_TRUE(LUserSettingSetString(key, "k", "v"));
    ASSERT_TRUE(LUserSettingSetString("Email", "Server", "mail"));
    ASSERT_TRUE(LUserSettingSetPassword("Email", "Server", "secret"));
    ASSERT_TRUE(LUserSettingSetString("Keep", "Me", "1"));

    // One call removes the plain entry and the password, which is stored under the same key with
    // "__" before it.
    EXPECT_TRUE(LUserSettingDeleteItem("Email", "Server"));
    EXPECT_FALSE(LUserSettingTestExists("Email", "Server"));
    EXPECT_FALSE(LUserSettingTestExists("Email", "__Server"));
    EXPECT_TRUE(LUserSettingDeleteSection("Email"));
    for (const char* key : {"Email/x", "email/y", "EMAIL/z/deep"})
        EXPECT_FALSE(LUserSettingTestExists(key, "k")) << key;
    EXPECT_TRUE(LUserSettingTestExists("EmailOld/x", "k"));
    EXPECT_TRUE(LUserSettingTestExists("Emailx/y", "k"));

    EXPECT_TRUE(_LSettingDeleteItem(kLSettingCurrentUser, "Keep", "Me"));
    EXPECT_FALSE(LUserSettingTestExists("Keep", "Me"));
    // Nothing to remove leaves the file as it was.
    struct stat before, after;
    ASSERT_EQ(stat(ProgramFile().c_str(), &before), 0);
    EXPECT_TRUE(LUserSettingDeleteSection("Nothing/"));
    ASSERT_EQ(stat(ProgramFile().c_str(), &after), 0);
    // A write puts a new file in the place of the old one, so an unchanged inode shows that none
    // took place.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(LUserSettingsTest, TheFileIsPrivateSortedAndEscaped) {
    LUserSettingSetString("b", "2", "two");
    LUserSettingSetString("B", "1", "one");
    LUserSettingSetString("a", "x=y", "50%\nnext");
    LUserSettingSetString("日本", "キー", "値");
    // Letter case does not lead the order: by bytes "B" would come before "a". In a key "=" is
    // escaped because the first one ends the key, and line breaks are escaped in values because
    // each line is one entry.
    EXPECT_EQ(ReadFileBytes(ProgramFile()), "a/x%3Dy=50%25%0Anext\n"
                                            "B/1=one\n"
                                            "b/2=two\n"
                                            "日本/キー=値\n");
    struct stat status;
    ASSERT_EQ(stat(ProgramFile().c_str(), &status), 0);
    // The mask takes in the set-id and sticky bits too, so none of those may be set either.
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    // What another hand wrote: lines without a key or "=", a repeated key, a broken escape.
    WriteFileBytes(ProgramFile(), "junk\n=novalue\nS/k=first\nS/k=second\nS/e=%zz%4\nS/n=a%00b");
    EXPECT_EQ(Get("S", "k"), "first");
    // An escape without two hexadecimal digits stays as it was written, both "%zz" and the "%4"
    // cut off by the line's end.
    EXPECT_EQ(Get("S", "e"), "%zz%4");
    // A decoded null byte would end the C string after "a", so it is left out and the rest is
    // kept.
    EXPECT_EQ(Get("S", "n"), "ab");
    // "%00" is a key that becomes empty once decoded, and its line is dropped like the one that
    // begins with "=".
    EXPECT_EQ(LSettingsFile::Parse("junk\n=novalue\n%00=nul\n").size(), 0u);
}

// Windows save their column widths at every move: only a change costs a write.
TEST_F(LUserSettingsTest, OnlyAChangedValueRewritesTheFile) {
    // Each write puts a new file in place, so a new inode number tells of a write even when size
    // and time stamp are the same.
    const auto inode = [&] {
        struct stat status {};
        stat(ProgramFile().c_str(), &status);
        return status.st_ino;
    };
    ASSERT_TRUE(LUserSettingSetString("List", "ColumnWidth1", "80"));
    ino_t written = inode();
    struct Case {
        const char* key;
        const char* value;
        bool rewrites;
    };
    const Case cases[] = {
        {"ColumnWidth1", "80", false},
        {"ColumnWidth1", "81", true},
        // A missing key stored empty is a change: it then exists.
        {"ColumnWidth2", "", true},
        {"ColumnWidth2", "", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LUserSettingSetString("List", c.key, c.value));
        EXPECT_EQ(inode() != written, c.rewrites) << c.key << "=" << c.value;
        // Taken again after each case, because a number freed by one write may be given out again
        // by a later one.
        written = inode();
        EXPECT_EQ(Get("List", c.key), c.value);
    }
    // A batch that matches the file throughout writes nothing. In the next one a changed width and
    // a new key are enough for a write, and ColumnWidth2, which it does not name, keeps its value.
    ASSERT_TRUE(LUserSettingSetStrings("List", {{"ColumnWidth1", "81"}, {"ColumnWidth2", ""}}));
    EXPECT_EQ(inode(), written);
    ASSERT_TRUE(LUserSettingSetStrings("List", {{"ColumnWidth1", "90"}, {"ColumnWidth3", "70"}}));
    EXPECT_NE(inode(), written);
    EXPECT_EQ(ReadFileBytes(ProgramFile()),
              "List/ColumnWidth1=90\nList/ColumnWidth2=\nList/ColumnWidth3=70\n");
}

// A list saves its widths at each opening: values the file holds already are answered
// without its lock, so they never wait for another writer. Under a read scope the held
// keys may be older than the file's, so a value is written whenever the file differs.
TEST_F(LUserSettingsTest, ValuesTheFileHoldsAreSetWithoutItsLock) {
    const std::vector<std::pair<std::string, std::string>> widths = {{"ColumnWidth1", "80"},
                                                                     {"ColumnWidth2", "60"}};
    ASSERT_TRUE(LUserSettingSetStrings("List", widths));
    {
        LFileUpdateLock other;
        // The lock is held to the end of this block by the same thread that calls the setters. A
        // setter that needed it could not get it, so both must succeed by comparing with the file
        // alone.
        ASSERT_TRUE(other.Lock(ProgramFile().c_str(), LSettingsFile::kMode, kLFileLockTimeoutMs));
        EXPECT_TRUE(LUserSettingSetStrings("List", widths));
        EXPECT_TRUE(LUserSettingSetString("List", "ColumnWidth2", "60"));
    }
    {
        LSettingsReadScope scope;
        // This read fixes the scope's view at 80; without it there would be no older value for the
        // next lines to test.
        EXPECT_EQ(Get("List", "ColumnWidth1"), "80");
        // The file now holds 90 while the scope still shows 80. If the setter below compared with
        // the scope's view, it would find 80 unchanged, skip the write and leave 90 in the file.
        std::thread([] { LUserSettingSetString("List", "ColumnWidth1", "90"); }).join();
        ASSERT_TRUE(LUserSettingSetString("List", "ColumnWidth1", "80"));
    }
    EXPECT_EQ(Get("List", "ColumnWidth1"), "80");
}

TEST_F(LUserSettingsTest, OtherApplicationsHaveTheirOwnDomainFile) {
    char domain[kLFixedBufferSize];
    // The domain is the application's name in lower case after a fixed prefix, and names the file.
    LSettingGetCFPreferencesApplicationKeyLongForApplication(domain, "SomeApp");
    EXPECT_STREQ(domain, "jp.tev.someapp");
    ASSERT_TRUE(LSettingForApplicationSetString("SomeApp", "Software", "InstalledBy", "tag"));
    EXPECT_EQ(ReadFileBytes(Home().Path(".config/Tallion/jp.tev.someapp.settings")),
              "Software/InstalledBy=tag\n");
    // An entry of the other application must not appear among this program's own.
    EXPECT_FALSE(LUserSettingTestExists("Software", "InstalledBy"));
    // A name that would leave the folder names no domain.
    EXPECT_FALSE(LSettingForApplicationSetString("../../evil", "S", "k", "v"));
    EXPECT_FALSE(LSettingForApplicationSetString("a\\b", "S", "k", "v"));
}

TEST(LSettingsCrypt, StoredFormIsFixed) {
    // Reference values from an independent Blowfish with the words in little-endian order.
    struct Case {
        const char *plain, *key, *stored;
    };
    // Pins the stored bytes, so a change of padding, word order or key handling shows here. Eight
    // bytes of "password" become 24 base64 characters, which is 16 bytes: a text that fills its
    // block gets another. The six bytes of "秘密" fit in one block, 12 characters.
    const Case cases[] = {
        {"password", kLSettingsDefaultSecretKey, "jg3Blg5a5dZjRflZl8v7+D=="},
        {"秘密", kLSettingsDefaultSecretKey, "53y8DsNLUtQ="},
        {"smtp-secret-7", kLSettingsDefaultSecretKey, "zlGmsRA4Bf0lAVJL4kCcdB=="},
        {"x", "anotherkey", "juMAro1S0Uw="},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> stored;
        LSettingEncryptWithKey(stored, c.plain, c.key);
        EXPECT_STREQ(stored.c_str(), c.stored) << c.plain;
        char text[kLFixedBufferSize];
        // Decryption replaces the text in its own buffer, so the constant is copied to a writable
        // one first.
        utf8strlcpy(text, c.stored, sizeof text);
        LSettingDecryptWithKey(text, c.key);
        EXPECT_STREQ(text, c.plain);
    }
    // The old content must be cleared, since an empty text encrypts to nothing.
    LStringLongTemplate<char> stored("old");
    LSettingEncryptWithKey(stored, "", kLSettingsDefaultSecretKey);
    EXPECT_TRUE(stored.IsEmpty());
}

TEST(LSettingsCrypt, BrokenStoredFormsNeverGrow) {
    for (const char* broken : {"QQ", "Q", "!!!!", "====", "jg1Orb0g4qKf", "\r\n"}) {
        char text[kLFixedBufferSize];
        utf8strlcpy(text, broken, sizeof text);
        LSettingDecryptWithKey(text, kLSettingsDefaultSecretKey);
        // The result overwrites the stored text, so a longer one could pass the end of a buffer
        // sized for that text. The samples have missing padding, characters outside base64, and
        // nine bytes where whole blocks of eight are needed.
        EXPECT_LE(strlen(text), strlen(broken)) << broken;
    }
}

TEST_F(LUserSettingsTest, PasswordsRoundTripUpToTheOutputBuffer) {
    // The stored form of 183 bytes is 254 characters with its line breaks and that of 184
    // is 262: both must come back whole.
    std::string japanese;
    // Ends at 86 characters, 258 bytes, because one more would need 261.
    while (japanese.size() + 3 <= 259)
        japanese += "秘";
    const std::string texts[] = {"password", std::string(183, 'p'), std::string(184, 'q'),
                                 std::string(259, 'r'), japanese};
    for (const std::string& text : texts) {
        ASSERT_TRUE(LUserSettingSetPassword("DropboxV2", "Token", text.c_str()));
        EXPECT_EQ(Password("DropboxV2", "Token"), text) << text.size();
        // The plain key must not exist: a password is found only under its "__" name.
        EXPECT_FALSE(LUserSettingTestExists("DropboxV2", "Token"));
    }
    char stored[kLFixedBufferSize];
    LUserSettingSetPassword("S", "P183", std::string(183, 'p').c_str());
    LStringLongTemplate<char> whole;
    _LSettingGetString(kLSettingCurrentUser, "S", "__P183", "", whole);
    // 183 bytes are padded to 184, which is 248 base64 characters, and the line breaks add 6.
    EXPECT_EQ(whole.GetLength(), 254u);
    LUserSettingSetPassword("S", "P184", std::string(184, 'p').c_str());
    _LSettingGetString(kLSettingCurrentUser, "S", "__P184", "", whole);
    // 184 bytes fill their blocks and grow to 192, so 256 characters and again 6 for line breaks.
    // That is more than the 259 bytes a fixed buffer holds, so a reader must fetch the stored form
    // into a growing string before it decrypts.
    EXPECT_EQ(whole.GetLength(), 262u);

    // Longer texts are cut to what the buffer holds, at a whole character.
    ASSERT_TRUE(LUserSettingSetPassword("S", "Long", (japanese + "秘秘").c_str()));
    // The text was 264 bytes. A cut at 259 would keep one byte of the next character, so it falls
    // back to 258.
    EXPECT_EQ(Password("S", "Long"), japanese);

    // An empty text stores an empty value; nothing stored reads as empty too.
    ASSERT_TRUE(LUserSettingSetPassword("Email", "SMTPPassword", ""));
    EXPECT_TRUE(_LUserSettingGetString("Email", "__SMTPPassword", "x", stored));
    EXPECT_STREQ(stored, "");
    EXPECT_EQ(Password("Email", "SMTPPassword"), "");
    EXPECT_EQ(Password("Email", "Missing"), "");
}

TEST_F(LUserSettingsTest, TheCipherKeyIsASetting) {
    char key[kLFixedBufferSize];
    LSettingGetSecretKey(key);
    EXPECT_STREQ(key, "tallionsecrets024");
    ASSERT_TRUE(LUserSettingSetPassword("S", "Default", "password"));
    EXPECT_EQ(Get("S", "__Default"), "jg3Blg5a5dZjRflZl8v7+D==");

    // The new key counts from the next call on. What was stored before is not encrypted again,
    // which is why "Default" can be read once the setting is empty.
    ASSERT_TRUE(LUserSettingSetString("Settings", "SecretKey", "anotherkey"));
    ASSERT_TRUE(LUserSettingSetPassword("S", "Other", "x"));
    EXPECT_EQ(Get("S", "__Other"), "juMAro1S0Uw=");
    EXPECT_EQ(Password("S", "Other"), "x");
    // An empty key setting falls back to the shipped key.
    ASSERT_TRUE(LUserSettingSetString("Settings", "SecretKey", ""));
    EXPECT_EQ(Password("S", "Default"), "password");
}

TEST_F(LUserSettingsTest, AWriteOfAnotherProcessIsSeenAtTheNextRead) {
    ASSERT_TRUE(LUserSettingSetString("Sync", "State", "0"));
    // Reading first gives this process the chance to keep a copy, which the writes below then make
    // out of date.
    EXPECT_EQ(Get("Sync", "State"), "0");
    for (const char* value : {"1", "2", "3"}) {
        ASSERT_TRUE(tallion_test::RunInProcess(
            [&] { return LUserSettingSetString("Sync", "State", value); }));
        // Same size, and usually within the file system's time stamp granularity.
        EXPECT_EQ(Get("Sync", "State"), value);
    }
}

// Makes 2 * 2 * 25 = 100 writes, each of which adds one key to a file shared by all writers. A
// writer that started from content read before another's write would put back a file without that
// other key.
TEST_F(LUserSettingsTest, ProcessesAndThreadsWritingAtOnceLoseNothing) {
    constexpr int kProcesses = 2, kThreads = 2, kKeys = 25;
    bool all = tallion_test::RunInProcessesAtOnce(kProcesses, [](int process) {
        bool ok[kThreads] = {};
        std::thread threads[kThreads];
        for (int t = 0; t < kThreads; ++t)
            threads[t] = std::thread([process, t, &ok] {
                ok[t] = true;
                for (int k = 0; k < kKeys; ++k) {
                    // Names such as "1-0-24" belong to one writer, so no key is overwritten and a
                    // lost write shows up as a missing key.
                    std::string key =
                        std::to_string(process) + "-" + std::to_string(t) + "-" + std::to_string(k);
                    // The setter stands before the "&&" so that the writes go on after a failure,
                    // while ok[t] stays false.
                    ok[t] = LUserSettingSetString("Race", key.c_str(), key.c_str()) && ok[t];
                }
            });
        // The threads write to ok, which lives on this stack, so they must end before it is read
        // or goes away.
        for (std::thread& thread : threads)
            thread.join();
        return ok[0] && ok[1];
    });
    EXPECT_TRUE(all);
    int found = 0;
    for (int p = 0; p < kProcesses; ++p)
        for (int t = 0; t < kThreads; ++t)
            for (int k = 0; k < kKeys; ++k) {
                std::string key =
                    std::to_string(p) + "-" + std::to_string(t) + "-" + std::to_string(k);
                // Each value equals its key, so an entry that received another writer's value is
                // not counted.
                found += Get("Race", key.c_str()) == key;
            }
    EXPECT_EQ(found, kProcesses * kThreads * kKeys);
}

TEST_F(LUserSettingsTest, PrimarySection) {
    char name[kLFixedBufferSize];
    LGetSettingsPrimarySection(name);
    EXPECT_STREQ(name, kLSettingsDefaultPrimarySection);
    LSetSettingsPrimarySection("EmailSettings");
    LGetSettingsPrimarySection(name);
    EXPECT_STREQ(name, "EmailSettings");
    // Puts the default back for tests that run later in the same process.
    LSetSettingsPrimarySection(kLSettingsDefaultPrimarySection);
}

} // namespace

// Under a read scope a thread sees the settings as its first read found them, and its own
// changes; after the scope, the file again.
TEST_F(LUserSettingsTest, ReadScopeHoldsTheFirstReadAndTheThreadsOwnChanges) {
    LUserSettingSetString("Print", "Copies", "1");
    {
        LSettingsReadScope scope;
        // The scope takes its view at this first read, not when it is opened.
        EXPECT_EQ(Get("Print", "Copies"), "1");
        // Another writer's change is not seen within the scope.
        std::thread([] { LUserSettingSetString("Print", "Copies", "2"); }).join();
        // The join means that 2 is in the file by now. The write comes from another thread because
        // a change made by this one would be seen.
        EXPECT_EQ(Get("Print", "Copies"), "1");
        {
            LSettingsReadScope inner;
            // The file holds 2, so the inner scope has joined the outer view and not taken a new
            // one.
            EXPECT_EQ(Get("Print", "Copies"), "1");
        }
        EXPECT_EQ(Get("Print", "Copies"), "1") << "the outer scope still holds";
        // The thread's own change is.
        LUserSettingSetString("Print", "Paper", "A4");
        EXPECT_EQ(Get("Print", "Paper"), "A4");
        // Setting Paper works on the file's present content, which holds the other writer's 2, and
        // the thread's view becomes that whole result. A write within a scope can therefore change
        // the values of other keys too.
        EXPECT_EQ(Get("Print", "Copies"), "2");
    }
    std::thread([] { LUserSettingSetString("Print", "Copies", "3"); }).join();
    // With both scopes closed, reads follow the file again.
    EXPECT_EQ(Get("Print", "Copies"), "3");
}

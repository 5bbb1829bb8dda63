/*
 * Checks the maker's notices from the served file to the decision to show them. Parse turns one
 * line of key=value pairs into an LPushNotificationData or refuses it, LPushNotificationReadFile
 * does so for a whole file, and CanShow weighs a notice against platform, versions, dates and the
 * marks kept in the user settings. LPushNotificationDataFileGet fetches the file into a local copy
 * and notes the time under "Polled". Times are passed in, so weeks go by without waiting.
 */
#include "llib/platform/LPushNotifications.h"

#include "llib/gen/LDateTime.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"
#include "tests/llib/platform/PlatformTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

class PushNotificationsTest : public tallion_test::TestWithTemporaryHome {
protected:
    // Noon is the default, which puts a test time well inside its day and not on the edge of a
    // date limit.
    static time_t Day(const char* date, const char* time = "12:00:00") {
        time_t t = 0;
        LDateTime::SetDateTime(t, date, time);
        return t;
    }
    // Hands over pointer and length, so a NUL byte inside the line reaches the parser. The notice
    // is returned after a refusal too, so that its defaults can be checked.
    static LPushNotificationData Parsed(const std::string& line, bool expectUsable = true) {
        LPushNotificationData notice;
        EXPECT_EQ(notice.Parse(line.data(), line.size()), expectUsable) << line;
        return notice;
    }
    void StartServer() {
        // The notices come from the same VersionHost as the version file, but from a folder of
        // their own.
        std::filesystem::create_directories(Home().Path("site/components/jp/notifications"));
        m_server.reset(
            net_test::StartHTTPServer(net_test::TestCertificates().server, 0, Home().Path("site")));
        ASSERT_TRUE(m_server->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        LUserSettingSetString(kLMakerServicesSection, "VersionHost", host.c_str());
    }
    // The folder must exist already, so StartServer has to come first.
    void WriteServed(const std::string& text) {
        std::ofstream(Home().Path("site/components/jp/notifications/tallion.txt"), std::ios::binary)
            << text;
    }
    // A file that cannot be opened reads as empty.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string Requests() const { return ReadAll(Home().Path("site/requests.log")); }

    std::unique_ptr<net_test::PeerProcess> m_server;
};

TEST_F(PushNotificationsTest, ReadsTheKeysOfALine) {
    // btn2data is a list of its own inside a value, so its text is encoded twice. The first
    // decoding turns %2520 into %20 and %26 into the & that separates its keys; the second makes
    // %20 the blank in the key. btn1data is a plain address and is decoded once.
    const LPushNotificationData notice =
        Parsed("id=n1&os=mac&osmin=1012&osmax=1014&appmin=1000&svnmax=800000&datemin=2026-1-2"
               "&body=%E6%96%B0%E7%89%88&btn1act=webpage&btn1label=%E8%A6%8B%E3%82%8B"
               "&btn1data=https%3A%2F%2Fmaker.example%2Fnew%3Fa%3D1%26b%3D2"
               "&btn2act=install&btn2data=key%3D"
               "Tallion%2520%E5%9C%A8%E5%BA%AB%E7%AE%A1%E7%90%86"
               "%26extra%3D1&unknown=1&id=second");
    EXPECT_STREQ(notice.id, "n1") << "a repeated key reads its first value";
    EXPECT_EQ(notice.os, 1);
    EXPECT_EQ(notice.osmin, 1012);
    EXPECT_EQ(notice.osmax, 1014);
    EXPECT_EQ(notice.appmin, 1000);
    // A missing upper limit reads as the largest int, so it excludes nothing.
    EXPECT_EQ(notice.appmax, INT_MAX);
    EXPECT_EQ(notice.svnmax, 800000);
    EXPECT_STREQ(notice.datemin, "2026-1-2");
    EXPECT_STREQ(notice.body, "新版");
    EXPECT_EQ(notice.button1.action, LPushNotificationData::Button::kWebPage);
    EXPECT_STREQ(notice.button1.label, "見る");
    EXPECT_EQ(notice.button1.address, "https://maker.example/new?a=1&b=2");
    EXPECT_EQ(notice.button2.action, LPushNotificationData::Button::kInstall);
    EXPECT_STREQ(notice.button2.key, "Tallion 在庫管理");
    EXPECT_TRUE(notice.IsWellFormed());

    const struct {
        const char* line;
        int os, osmin, action1;
    } cases[] = {
        {"os=win&osmin=abc&btn1act=later", 2, 0, LPushNotificationData::Button::kLater},
        {"os=linux&osmin=99999999999999999999&btn1act=run", -1, INT_MAX,
         LPushNotificationData::Button::kOther},
        {"osmin=-99999999999&btn1act=", 0, INT_MIN, LPushNotificationData::Button::kNone},
        {"osmin=12abc&body=%&btn1label=%zz", 0, 12, LPushNotificationData::Button::kNone},
    };
    // Odd values do not make a line unusable. Text without a number reads as 0, "12abc" as 12, and
    // numbers beyond the int range stop at its ends. An os not known gives -1, apart from the 0 of
    // a line without one, and broken escapes such as %zz are let through.
    for (const auto& c : cases) {
        const LPushNotificationData n = Parsed(c.line);
        EXPECT_EQ(n.os, c.os) << c.line;
        EXPECT_EQ(n.osmin, c.osmin) << c.line;
        EXPECT_EQ(n.button1.action, c.action1) << c.line;
        EXPECT_FALSE(n.IsWellFormed()) << "no id or body: " << c.line;
    }
}

TEST_F(PushNotificationsTest, RefusesHostileLines) {
    // Each line is refused whole, leaving the notice at its defaults.
    const std::string refused[] = {
        "id=a&body=%00x",                  // a NUL byte in a value
        std::string("id=a&body=x\0y", 13), // a NUL byte in the line
        "id=a&body=%FF%FE",                // no UTF-8
        "id=a&body=%C0%AF",                // an overlong form
        "id=a&body=%ED%A0%80",             // a surrogate
        "id=a&datemin=2024-02-30",         // no such day
        "id=a&datemax=soon",               // no date
        "id=a&future=1&vital=body,future", // a vital key this reader does not know
    };
    for (const std::string& line : refused) {
        const LPushNotificationData n = Parsed(line, false);
        EXPECT_STREQ(n.id, "") << line;
    }
    // A vital list naming only understood keys, or unknown keys that are absent, stays.
    EXPECT_STREQ(Parsed("id=a&body=b&vital=body").id, "a");
    // future is present and unknown here, but the list is read no further than the empty name
    // between the two commas.
    EXPECT_STREQ(Parsed("id=a&future=1&vital=body,,future").id, "a") << "an empty name ends it";
    EXPECT_STREQ(Parsed("id=a&vital=future").id, "a");

    // Texts cut to 259 bytes end on a whole character.
    std::string body;
    for (int i = 0; i < 100; ++i)
        body += "%E3%81%82"; // "あ", 3 bytes
    const LPushNotificationData cut = Parsed("id=a&body=" + body);
    // 86 characters of 3 bytes make 258; the next would end at 261, past the limit of 259.
    EXPECT_EQ(strlen(cut.body), 258u);
}

TEST_F(PushNotificationsTest, ReadsAFileLineByLine) {
    const std::string path = Home().Path("notices.txt");
    {
        // The inner block closes the stream, so the whole file is on disk before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "id=one&body=b\r\n";
        out << "id=" << std::string(100 * 1024, 'x') << "&body=long\n"; // skipped whole
        out << "id=bad&body=%FF\n";
        for (int i = 0; i < 10000; ++i)
            out << "id=n" << i << "&body=b\n";
        out << "\nid=afterTheEmptyLine&body=b\n";
    }
    PlatformTestProcess process;
    const auto kept = LPushNotificationReadFile(process, path.c_str());
    // The first notice and the 10000 numbered ones. The overlong line and the one that is not
    // UTF-8 are passed over without ending the reading, while the notice after the empty line is
    // not kept.
    ASSERT_EQ(kept.size(), 10001u);
    EXPECT_STREQ(kept[0].id, "one");
    EXPECT_STREQ(kept[1].id, "n0");
    EXPECT_STREQ(kept.back().id, "n9999");

    process.StopNow();
    // The file is still good, so the empty result comes from the stop.
    EXPECT_TRUE(LPushNotificationReadFile(process, path.c_str()).empty());
    EXPECT_TRUE(LPushNotificationReadFile(process, Home().Path("none.txt").c_str()).empty());
}

TEST_F(PushNotificationsTest, CanShowChecksPlatformVersionsAndDates) {
    const time_t now = Day("2026-06-15");
    // The limits count as inside: a notice with the same day as first and last date shows on that
    // day. The appmin, appmax, svnmin and svnmax rows sit right at the program's own version 1024
    // and revision 766123, so they must be changed along with those.
    const struct {
        const char* line;
        int system;
        bool shows;
    } cases[] = {
        {"id=a&os=mac&osmin=1012&osmax=1014", 1013, true},
        {"id=a&os=mac&osmin=1012&osmax=1014", 1011, false},
        {"id=a&os=mac&osmin=1012&osmax=1014", 1015, false},
        {"id=a&os=win", 1200, false},
        {"id=a&os=beos", 1200, false},
        {"id=a&appmin=1024&appmax=1024", 1200, true},
        {"id=a&appmin=1025", 1200, false},
        {"id=a&appmax=1023", 1200, false},
        {"id=a&svnmin=766123&svnmax=766123", 1200, true},
        {"id=a&svnmin=766124", 1200, false},
        {"id=a&svnmax=766122", 1200, false},
        {"id=a&datemin=2026-06-15&datemax=2026-06-15", 1200, true},
        {"id=a&datemin=2026-06-16", 1200, false},
        {"id=a&datemax=2026-06-14", 1200, false},
    };
    // The os "beos" is still read as a line, but as a platform that matches nothing, so the notice
    // stays hidden.
    for (const auto& c : cases)
        EXPECT_EQ(Parsed(c.line).CanShow(now, c.system), c.shows) << c.line << " on " << c.system;
}

TEST_F(PushNotificationsTest, MarksHideANotice) {
    const time_t now = Day("2026-06-15");
    // An id from the network is only a key part of the settings, never a path or a line.
    const LPushNotificationData notice = Parsed("id=a%2F..%0Ab%3D1&body=b");
    ASSERT_TRUE(notice.CanShow(now, 1200));
    // The notice is const: the mark goes into the user settings under its id, not into the object.
    notice.RemindLaterSet(now);
    // 12 hours are 43200 seconds. One second less still hides the notice, and the full time shows
    // it.
    EXPECT_FALSE(notice.CanShow(now + 43199, 1200));
    EXPECT_TRUE(notice.CanShow(now + 43200, 1200)) << "after 12 hours it shows again";
    EXPECT_EQ(LPushNotificationSettingsRecord::RemindLaterGet(notice.id), now);
    EXPECT_TRUE(Parsed("id=a&body=b").CanShow(now + 1, 1200)) << "another id keeps its own marks";

    // The time given is one at which the notice would show again, so from here on the viewed mark
    // is what hides it.
    notice.ViewedSet(now + 43200);
    EXPECT_EQ(LPushNotificationSettingsRecord::RemindLaterGet(notice.id), 0)
        << "one mark removes the other";
    EXPECT_FALSE(notice.CanShow(now + 1000000, 1200)) << "viewed never shows again";
}

TEST_F(PushNotificationsTest, FetchesAtMostOnceAWeek) {
    PlatformTestProcess process;
    const time_t now = Day("2026-06-15");
    EXPECT_FALSE(LPushNotificationDataFileGet(process, now)) << "no host: nothing fetched";
    // An attempt without a host does not count as the week's fetch, so the call after StartServer
    // may fetch at once.
    EXPECT_EQ(LUserSettingGet<long>(kLPushNotificationsSection, "Polled", 0), 0);

    StartServer();
    WriteServed("id=one&body=b\n");
    ASSERT_TRUE(LPushNotificationDataFileGet(process, now));
    EXPECT_EQ(ReadAll(LPushNotificationLocalPath()), "id=one&body=b\n");
    EXPECT_EQ(LUserSettingGet<long>(kLPushNotificationsSection, "Polled", 0), long(now));
    EXPECT_NE(Requests().find("/components/jp/notifications/tallion.txt"), std::string::npos);

    // Within a week the local copy serves; after it, a failed fetch keeps the copy and still
    // counts as the week's fetch.
    WriteServed("id=two&body=b\n");
    // Exactly one week after the fetch still counts as within it; the next fetch is due one second
    // later.
    EXPECT_TRUE(LPushNotificationDataFileGet(process, now + kLPushNotificationPollSeconds));
    EXPECT_EQ(ReadAll(LPushNotificationLocalPath()), "id=one&body=b\n");
    std::filesystem::remove(Home().Path("site/components/jp/notifications/tallion.txt"));
    const time_t later = now + kLPushNotificationPollSeconds + 1;
    // The answer is true although the fetch fails, because the earlier copy can still be read.
    EXPECT_TRUE(LPushNotificationDataFileGet(process, later));
    EXPECT_EQ(ReadAll(LPushNotificationLocalPath()), "id=one&body=b\n");
    EXPECT_EQ(LUserSettingGet<long>(kLPushNotificationsSection, "Polled", 0), long(later));

    WriteServed("id=two&body=b\n");
    time_t week3 = later + kLPushNotificationPollSeconds + 1;
    EXPECT_TRUE(LPushNotificationDataFileGet(process, week3));
    EXPECT_EQ(ReadAll(LPushNotificationLocalPath()), "id=two&body=b\n");

    // A file over the limit is refused whole: the copy stays, and it counts as the week's
    // fetch.
    WriteServed(std::string(kLPushNotificationFileLimit - 14, 'x') + "\nid=big&body=b\n");
    const time_t week4 = week3 + kLPushNotificationPollSeconds + 1;
    EXPECT_TRUE(LPushNotificationDataFileGet(process, week4));
    EXPECT_EQ(ReadAll(LPushNotificationLocalPath()), "id=two&body=b\n");
    EXPECT_EQ(LUserSettingGet<long>(kLPushNotificationsSection, "Polled", 0), long(week4));
    WriteServed(std::string(kLPushNotificationFileLimit - 15, 'x') + "\nid=big&body=b\n");
    const time_t week5 = week4 + kLPushNotificationPollSeconds + 1;
    EXPECT_TRUE(LPushNotificationDataFileGet(process, week5));
    EXPECT_EQ(std::filesystem::file_size(LPushNotificationLocalPath()), kLPushNotificationFileLimit)
        << "a file of the limit itself is taken";
    WriteServed("id=two&body=b\n");
    // From here week3 stands for the time of the last counted fetch, which the stopped attempt
    // must leave in place.
    week3 = week5;

    // A stopped fetch leaves "Polled" alone and no temporary file behind.
    PlatformTestProcess stopped;
    stopped.StopNow();
    // A fetch is due, but the stop prevents it. The local copy from week5 is still there, so the
    // answer is true.
    EXPECT_TRUE(LPushNotificationDataFileGet(stopped, week3 + kLPushNotificationPollSeconds + 1));
    EXPECT_EQ(LUserSettingGet<long>(kLPushNotificationsSection, "Polled", 0), long(week3));
    char temporary[kLFixedBufferSize];
    LFile::GetTempFolder(temporary);
    // rfind with position 0 tests the start of the name, so this looks for leftovers whose names
    // begin with 0.
    for (const auto& entry : std::filesystem::directory_iterator(temporary))
        EXPECT_NE(entry.path().filename().string().rfind("0", 0), 0u) << entry.path();
}

} // namespace

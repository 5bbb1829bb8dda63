// The folder snapshot cache: a value is answered again only while no change of its folders
// was noticed; every file made, renamed in, replaced or removed shows at once, also when
// writes follow each other within one tick of the file system's clock.
#include "llib/gen/LFolderSnapshotCache.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

// The clock the cache asks, set by each test.
timespec g_now{};
timespec TestClock() {
    return g_now;
}

class LFolderSnapshotCacheTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_folder = Home().Path("List");
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override {
        LFolderSnapshotCache::SetClockForTests(nullptr);
        TestWithTemporaryHome::TearDown();
    }

    // The folder's files and contents, "name=content;" in name order, as the cache answers.
    std::string Listing(LFolderSnapshotCache& cache, const std::string& name = "list") {
        return *cache.Get<std::string>(name, {m_folder}, [this] {
            std::map<std::string, std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(m_folder))
                files[entry.path().filename()] = ReadFileBytes(entry.path());
            auto text = std::make_shared<std::string>();
            for (const auto& [file, content] : files)
                *text += file + "=" + content + ";";
            return LFolderSnapshot<std::string>{text, text->size()};
        });
    }
    // Gives the folder a modification time of its own (a write's new tick) and lets the
    // cache's clock stand well after it.
    void StampFolder(long seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 500}};
        ASSERT_EQ(utimensat(AT_FDCWD, m_folder.c_str(), times, 0), 0);
        struct stat status;
        ASSERT_EQ(stat(m_folder.c_str(), &status), 0);
        g_now = status.st_ctim;
        g_now.tv_sec += 10;
        LFolderSnapshotCache::SetClockForTests(TestClock);
    }
    // A new file written beside the folder and renamed into it, as a writer saves.
    void RenameIn(const std::string& name, const std::string& content) {
        const std::string temporary = Home().Path("." + name + ".tmp");
        WriteFileBytes(temporary, content);
        ASSERT_EQ(rename(temporary.c_str(), (m_folder + "/" + name).c_str()), 0);
    }
    std::string m_folder;
};

TEST_F(LFolderSnapshotCacheTest, KeepsTheValueUntilTheFolderChanges) {
    LFolderSnapshotCache cache(8, 1 << 20);
    RenameIn("a", "1");
    StampFolder(1000);
    EXPECT_EQ(Listing(cache), "a=1;");
    EXPECT_EQ(Listing(cache), "a=1;");
    EXPECT_EQ(cache.GetMadeCount(), 1u);
    EXPECT_EQ(cache.GetBytes(), 4u);

    // Each change gives the folder new times; each shows at the next read and is kept.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* listing;
    } const steps[] = {
        {"a new file", [this] { RenameIn("b", "2"); }, "a=1;b=2;"},
        {"a file replaced by a rename", [this] { RenameIn("a", "3"); }, "a=3;b=2;"},
        {"a file removed", [this] { unlink((m_folder + "/b").c_str()); }, "a=3;"},
    };
    long stamp = 1000;
    uint64_t made = cache.GetMadeCount();
    for (const Step& step : steps) {
        step.change();
        StampFolder(++stamp);
        EXPECT_EQ(Listing(cache), step.listing) << step.what;
        EXPECT_EQ(Listing(cache), step.listing) << step.what;
        EXPECT_EQ(cache.GetMadeCount(), ++made) << step.what;
    }
}

TEST_F(LFolderSnapshotCacheTest, AFolderChangedWithinATickOfNowIsNotKept) {
    LFolderSnapshotCache cache(8, 1 << 20);
    RenameIn("a", "1");
    StampFolder(1000);
    struct Case {
        const char* what;
        long long nanosecondsAfterChange;
        bool kept;
    } const cases[] = {
        {"one millisecond after", 1'000'000, false},
        {"the change's own instant", 0, false},
        {"half a tick before the change", -50'000'000LL, false},
        // A clock put back stamps the next change apart from this one.
        {"five seconds before the change", -5'000'000'000LL, true},
        {"ten seconds after", 10'000'000'000LL, true},
    };
    struct stat status;
    ASSERT_EQ(stat(m_folder.c_str(), &status), 0);
    for (const Case& test : cases) {
        cache.Clear();
        const long long at = status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec +
                             test.nanosecondsAfterChange;
        g_now = {static_cast<time_t>(at / 1'000'000'000LL),
                 static_cast<long>(at % 1'000'000'000LL)};
        const uint64_t made = cache.GetMadeCount();
        Listing(cache);
        Listing(cache);
        EXPECT_EQ(cache.GetMadeCount(), made + (test.kept ? 1 : 2)) << test.what;
    }
}

TEST_F(LFolderSnapshotCacheTest, AFileWrittenInPlaceShowsThoughTheFolderKeptItsTimes) {
    LFolderSnapshotCache cache(8, 1 << 20);
    RenameIn("a", "1");
    StampFolder(1000);
    EXPECT_EQ(Listing(cache), "a=1;");
    struct stat before, after;
    ASSERT_EQ(stat(m_folder.c_str(), &before), 0);
    WriteFileBytes(m_folder + "/a", "2");
    ASSERT_EQ(stat(m_folder.c_str(), &after), 0);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(Listing(cache), "a=2;");
    EXPECT_EQ(Listing(cache), "a=2;");
    EXPECT_EQ(cache.GetMadeCount(), 2u);
}

TEST_F(LFolderSnapshotCacheTest, AFolderPutInPlaceWithItsParentShowsThoughItsOwnWatchSaidNothing) {
    // A restore swaps the business folder, not the list folder: the watched folder itself
    // gets no notice, and the new one has the same times.
    const std::string business = Home().Path("Business");
    m_folder = business + "/List";
    std::filesystem::create_directories(m_folder);
    LFolderSnapshotCache cache(8, 1 << 20);
    RenameIn("a", "1");
    StampFolder(1000);
    EXPECT_EQ(Listing(cache), "a=1;");
    EXPECT_EQ(Listing(cache), "a=1;");
    ASSERT_EQ(cache.GetMadeCount(), 1u);

    const std::string restored = Home().Path("Restored");
    std::filesystem::create_directories(restored + "/List");
    WriteFileBytes(restored + "/List/a", "2");
    const std::string list = m_folder;
    m_folder = restored + "/List";
    StampFolder(1000);
    m_folder = list;
    ASSERT_EQ(rename(business.c_str(), Home().Path("Old").c_str()), 0);
    ASSERT_EQ(rename(restored.c_str(), business.c_str()), 0);
    EXPECT_EQ(Listing(cache), "a=2;");
    EXPECT_EQ(Listing(cache), "a=2;");
    EXPECT_EQ(cache.GetMadeCount(), 2u);
}

TEST_F(LFolderSnapshotCacheTest, WritesInQuickSuccessionShowAtOnce) {
    // The real clock: the folder changes within the same tick again and again.
    LFolderSnapshotCache cache(8, 1 << 20);
    std::string expected;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "r" + std::to_string(100 + i);
        RenameIn(name, std::to_string(i));
        expected += name + "=" + std::to_string(i) + ";";
        ASSERT_EQ(Listing(cache), expected) << i;
        RenameIn(name, "x");
        expected.replace(expected.size() - std::to_string(i).size() - 1, std::string::npos, "x;");
        ASSERT_EQ(Listing(cache), expected) << i;
    }
}

TEST_F(LFolderSnapshotCacheTest, FoldersThatCannotVouchAreReadEveryTime) {
    LFolderSnapshotCache cache(8, 1 << 20);
    g_now = {2'000'000'000, 0};
    LFolderSnapshotCache::SetClockForTests(TestClock);
    const std::string missing = Home().Path("Missing");
    for (const std::string& folder : {missing, std::string("/proc/self")}) {
        const uint64_t made = cache.GetMadeCount();
        for (int i = 0; i < 2; ++i)
            cache.Get<int>("x", {folder}, [] {
                return LFolderSnapshot<int>{std::make_shared<int>(1), sizeof(int)};
            });
        EXPECT_EQ(cache.GetMadeCount(), made + 2) << folder;
    }
}

TEST_F(LFolderSnapshotCacheTest, AFolderAbsentWhenTheValueWasKeptShowsOnceMadeOrGone) {
    LFolderSnapshotCache cache(8, 1 << 20);
    RenameIn("a", "1");
    StampFolder(1000);
    const std::string later = Home().Path("Later");
    const auto listing = [&] {
        return *cache.Get<std::string>(
            "both", {m_folder, later},
            [&] {
                auto text = std::make_shared<std::string>();
                for (const std::string& folder : {m_folder, later}) {
                    std::error_code error;
                    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
                        *text += entry.path().filename().string() + "=" +
                                 ReadFileBytes(entry.path()) + ";";
                }
                return LFolderSnapshot<std::string>{text, text->size()};
            },
            true);
    };
    EXPECT_EQ(listing(), "a=1;");
    EXPECT_EQ(listing(), "a=1;");
    EXPECT_EQ(cache.GetMadeCount(), 1u);
    // Made with a file in it, then gone again: each shows at the next question.
    std::filesystem::create_directories(later);
    WriteFileBytes(later + "/b", "2");
    EXPECT_EQ(listing(), "a=1;b=2;");
    EXPECT_EQ(listing(), "a=1;b=2;");
    EXPECT_EQ(cache.GetMadeCount(), 2u);
    std::filesystem::remove_all(later);
    EXPECT_EQ(listing(), "a=1;");
    EXPECT_EQ(cache.GetMadeCount(), 3u);
}

TEST_F(LFolderSnapshotCacheTest, HoldsNoMoreThanItsBounds) {
    LFolderSnapshotCache cache(2, 10);
    RenameIn("a", "1");
    StampFolder(1000);
    // "a=1;" is 4 bytes: two values fit, a third drops the least recently used.
    Listing(cache, "one");
    Listing(cache, "two");
    Listing(cache, "one");
    Listing(cache, "three");
    EXPECT_EQ(cache.GetMadeCount(), 3u);
    Listing(cache, "one");
    EXPECT_EQ(cache.GetMadeCount(), 3u);
    Listing(cache, "two");
    EXPECT_EQ(cache.GetMadeCount(), 4u);
    EXPECT_LE(cache.GetBytes(), 10u);
    // A value larger than the whole bound is answered, never kept.
    RenameIn("big", "0123456789");
    StampFolder(1001);
    const uint64_t made = cache.GetMadeCount();
    EXPECT_EQ(Listing(cache, "big"), "a=1;big=0123456789;");
    Listing(cache, "big");
    EXPECT_EQ(cache.GetMadeCount(), made + 2);
}

TEST_F(LFolderSnapshotCacheTest, OneTrustingTheNoticesAloneKeepsAValueOfAFolderJustChanged) {
    LFolderSnapshotCache cache(8, 1 << 20, LFolderSnapshotCache::Proof::kNoticesOnly);
    // No clock set: the folder changed just now, which the times alone would not trust.
    RenameIn("a", "1");
    EXPECT_EQ(Listing(cache), "a=1;");
    EXPECT_EQ(Listing(cache), "a=1;");
    EXPECT_EQ(cache.GetMadeCount(), 1u);
    RenameIn("b", "2");
    EXPECT_EQ(Listing(cache), "a=1;b=2;");
    EXPECT_EQ(cache.GetMadeCount(), 2u);
}

} // namespace

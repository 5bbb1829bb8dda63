/*
 * Checks how LHangDetector learns from a leftover file that the run before did not end normally.
 * Start() sets the path and calls InitAndTest(), which judges a file already there and then
 * records the new run in its own; Destroy() deletes that file again. A consistent record found at
 * the start therefore belongs to a run that never reached Destroy(). The tests produce one by
 * killing a child process, and also put damaged records, a link and a second live instance in its
 * place.
 */
#include "llib/platform/LHangDetector.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Finding = LHangDetector::Finding;

constexpr int64_t kStart = 1797000000;

class HangDetectorTest : public tallion_test::TestWithTemporaryHome {
protected:
    std::string Path() const { return Home().Path("_tallion_rl_test"); }
    bool Exists() const {
        struct stat status;
        // lstat looks at the path itself, so a link counts as existing even when its target is
        // missing.
        return lstat(Path().c_str(), &status) == 0;
    }
    // A run that started and was then killed: a child takes the file and is ended by
    // SIGKILL, so nothing of it ends normally.
    void KilledRun() {
        // The child is a copy of this test process. SIGKILL cannot be caught, so no destructor
        // runs, and the child never gets to the code after the if or to the remaining tests.
        const pid_t child = fork();
        if (child == 0) {
            LHangDetector detector;
            detector.SetPath(Path().c_str());
            detector.InitAndTest(kStart, 250000);
            raise(SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A failed ASSERT leaves only this helper; the calling test goes on, and there its own
        // check of the file stops it.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    Finding Start(LHangDetector& detector, int64_t seconds, int64_t microseconds) {
        // The path has to be set before InitAndTest(), which works on that file.
        detector.SetPath(Path().c_str());
        return detector.InitAndTest(seconds, microseconds);
    }
};

TEST_F(HangDetectorTest, NormalRunsAskNothingAndLeaveNoFile) {
    // The second run starts 100 seconds after the first. It would find something if the first had
    // left its file.
    for (int run = 0; run < 2; ++run) {
        LHangDetector detector;
        EXPECT_EQ(Start(detector, kStart + run * 100, 0), Finding::kNone);
        EXPECT_TRUE(Exists());
        struct stat status;
        ASSERT_EQ(stat(Path().c_str(), &status), 0);
        // The record is two 8-byte values, the same layout that the test of disagreeing records
        // builds by hand.
        EXPECT_EQ(status.st_size, 16);
        detector.Destroy();
        EXPECT_FALSE(Exists());
    }
}

TEST_F(HangDetectorTest, AKilledRunIsFoundOnceAtTheNextStart) {
    KilledRun();
    ASSERT_TRUE(Exists());
    {
        // Hours later, at another fraction of a second: the record is still consistent.
        LHangDetector next;
        EXPECT_EQ(Start(next, kStart + 3 * 3600, 900000), Finding::kAbnormalEnd);
        // This run took the file for itself after the old one was read and deleted.
        next.Destroy();
    }
    EXPECT_FALSE(Exists());
    // The finding is given once: the start above consumed the old record, so a new detector has
    // nothing to report.
    LHangDetector after;
    EXPECT_EQ(Start(after, kStart + 4 * 3600, 0), Finding::kNone);
}

TEST_F(HangDetectorTest, RecordsThatDisagreeOrHaveAnotherSizeAreDeletedSilently) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    int64_t seconds = kStart;
    // The second value is the time in milliseconds cut to its low 32 bits. For kStart that is
    // 1797000000000 modulo 2^32 = 1703670272; with the 5000 added it becomes 1703675272, five
    // seconds away from the seconds value next to it.
    uint64_t wrongMilliseconds = uint64_t((kStart * 1000 + 5000) & 0xffffffff);
    std::string disagreeing(16, '\0');
    // Seconds fill bytes 0 to 7 and milliseconds bytes 8 to 15, both in the machine's own byte
    // order.
    memcpy(&disagreeing[0], &seconds, 8);
    memcpy(&disagreeing[8], &wrongMilliseconds, 8);
    // The sizes 15 and 17 lie just on either side of the valid 16, so a check for "at least" or
    // "at most" 16 would let one of them through.
    const Case cases[] = {
        {"times 5 s apart", disagreeing},
        {"empty", ""},
        {"15 bytes", std::string(15, 'x')},
        {"17 bytes", disagreeing + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(Path(), std::ios::binary) << c.bytes;
        LHangDetector detector;
        EXPECT_EQ(Start(detector, kStart + 60, 0), Finding::kNone);
        detector.Destroy();
        EXPECT_FALSE(Exists());
    }
}

TEST_F(HangDetectorTest, ALinkIsNeitherFollowedNorTaken) {
    const std::string target = Home().Path("target");
    std::ofstream(target) << "keep";
    ASSERT_EQ(symlink(target.c_str(), Path().c_str()), 0);
    LHangDetector detector;
    EXPECT_EQ(Start(detector, kStart, 0), Finding::kNone);
    std::ifstream in(target);
    std::string text;
    in >> text;
    // Had the detector written its record through the link, this text would be gone.
    EXPECT_EQ(text, "keep");
    // The link is gone: the next start takes the file for its run.
    LHangDetector next;
    EXPECT_EQ(Start(next, kStart, 0), Finding::kNone);
    struct stat status;
    // lstat again, so that the file type is that of the path and not of something it points to.
    ASSERT_EQ(lstat(Path().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
}

TEST_F(HangDetectorTest, ASecondRunningInstanceNeitherAsksNorDeletes) {
    LHangDetector first;
    ASSERT_EQ(Start(first, kStart, 0), Finding::kNone);
    LHangDetector second;
    EXPECT_EQ(Start(second, kStart + 1, 0), Finding::kNone);
    EXPECT_TRUE(Exists());
    // The second detector does not own the file, so its Destroy() must leave it for the first,
    // which is still running.
    second.Destroy();
    EXPECT_TRUE(Exists());
    // The first run's own second start keeps its file.
    EXPECT_EQ(Start(first, kStart + 2, 0), Finding::kNone);
    EXPECT_TRUE(Exists());
    first.Destroy();
    EXPECT_FALSE(Exists());
}

} // namespace

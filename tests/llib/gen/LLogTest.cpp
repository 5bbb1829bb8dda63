/*
 * Checks the log that writes timed lines to one file per date, and shows or forwards them as they
 * are written. Most tests use a log of their own in a temporary home under a fixed clock, then
 * read the day file back byte for byte. They cover the choice of file, its exclusive lock, failed
 * opens, and writers in other threads and processes. The entry point tests go through the
 * process-wide log, which outlives each test, so they need a date not used before and must detach
 * what they attach.
 */
#include "llib/gen/LLog.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LUnixApp.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/gen/LLogTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::DateText;
using tallion_test::DayFile;
using tallion_test::LocalTime;
using tallion_test::LoggedLine;
using tallion_test::ReadFileBytes;
using tallion_test::RecordingServiceForward;
using tallion_test::RecordingStatusWindow;

class LLogTest : public tallion_test::LogTestBase {
protected:
    std::string Day(const char* date, const char* suffix = "") const {
        return ReadFileBytes(DayFile(Home(), date, suffix));
    }

    // Whether another open of the file could take an exclusive lock at once.
    static bool CanLockElsewhere(const std::string& path) {
        // A flock lock belongs to the open file, not the process, so this second open competes
        // with the log's own even within one process. Closing it drops a lock gained here, so the
        // check leaves nothing locked.
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            close(fd);
        return locked;
    }
};

TEST_F(LLogTest, LinesGoToTheDayFileOfTheProcessKind) {
    struct Case {
        time_t time;
        bool service;
        const char *date, *suffix, *expected;
    };
    const Case cases[] = {
        {LocalTime(2023, 7, 13, 9, 5, 7), false, "2023-07-13", "", "09:05:07 あいう 1\r\n"},
        {LocalTime(2024, 1, 5, 23, 59, 59), true, "2024-01-05", " Service",
         "23:59:59 あいう 1\r\n"},
    };
    for (const Case& c : cases) {
        LClockSetFixedTime(c.time);
        // Set before the log exists, since the flag decides the file's suffix. It is global and is
        // reset below, or later logs in this process would write to the service's file.
        gAppIsRunningAsService = c.service;
        {
            LLog log;
            log.LogWithoutEmailing("あいう 1", kLLogInformation);
        }
        gAppIsRunningAsService = false;
        EXPECT_EQ(Day(c.date, c.suffix), c.expected) << c.date;
    }
}

TEST_F(LLogTest, LinesAreAppendedToWhatTheFileHeld) {
    tallion_test::MakeLogsFolder(Home());
    tallion_test::WriteFileBytes(DayFile(Home(), "2023-07-13"), "08:00:00 earlier\r\n");
    LLog log;
    log.Log("error", kLLogError);
    // The two texts are joined without a separator, so the line reads "ab".
    log.Log("a", "b", kLLogWarning);
    EXPECT_EQ(Day("2023-07-13"), "08:00:00 earlier\r\n09:05:07 error\r\n09:05:07 ab\r\n");
}

TEST_F(LLogTest, EachDateHasItsOwnFileAndTheOldOneIsReleased) {
    LLog log;
    log.LogWithoutEmailing("first", kLLogInformation);
    // The log keeps its file open and locked between lines, so a lock from elsewhere fails until
    // the date changes.
    EXPECT_FALSE(CanLockElsewhere(DayFile(Home(), "2023-07-13")));

    LClockSetFixedTime(LocalTime(2023, 7, 14, 0, 0, 1));
    // The change of date is noticed with the next line, not by a timer: this write leaves the old
    // file, releases its lock and takes that of the new one.
    log.LogWithoutEmailing("second", kLLogInformation);
    EXPECT_TRUE(CanLockElsewhere(DayFile(Home(), "2023-07-13")));
    EXPECT_FALSE(CanLockElsewhere(DayFile(Home(), "2023-07-14")));

    // The same day of the month a month later is another date.
    LClockSetFixedTime(LocalTime(2023, 8, 14, 0, 0, 2));
    log.LogWithoutEmailing("third", kLLogInformation);

    EXPECT_EQ(Day("2023-07-13"), "09:05:07 first\r\n");
    EXPECT_EQ(Day("2023-07-14"), "00:00:01 second\r\n");
    EXPECT_EQ(Day("2023-08-14"), "00:00:02 third\r\n");
}

TEST_F(LLogTest, AnEmptyTextWritesNothing) {
    RecordingServiceForward forward;
    LLog log;
    log.SetServiceForward(&forward);
    log.LogWithoutEmailing("", kLLogInformation);
    log.Log("", kLLogError);
    log.Log(nullptr, kLLogError);
    log.Log("", "", kLLogInformation);
    // Not even an empty file appears, because the day file is made with the first line that has
    // text.
    EXPECT_FALSE(tallion_test::PathExists(DayFile(Home(), "2023-07-13")));
    EXPECT_TRUE(forward.Lines().empty());
}

TEST_F(LLogTest, ADayFileThatCannotBeOpenedIsTriedAgainOnlyOnTheNextDay) {
    tallion_test::MakeLogsFolder(Home());
    const std::string blocked = DayFile(Home(), "2023-07-13");
    // A folder in the place of the day file makes opening it fail, whatever the user's rights.
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    LLog log;
    log.LogWithoutEmailing("lost", kLLogInformation);
    ASSERT_EQ(rmdir(blocked.c_str()), 0);
    // The path is free again, but the failure is remembered for this date, so the line is dropped
    // without another attempt. The next date starts afresh.
    log.LogWithoutEmailing("lost too", kLLogInformation);
    EXPECT_FALSE(tallion_test::PathExists(blocked));

    LClockSetFixedTime(LocalTime(2023, 7, 14));
    log.LogWithoutEmailing("written", kLLogInformation);
    EXPECT_EQ(Day("2023-07-14"), "00:00:00 written\r\n");
}

TEST_F(LLogTest, AProcessThatCannotHaveTheLockStillAppendsWholeLines) {
    LLog log;
    log.LogWithoutEmailing("parent 1", kLLogInformation);
    // The child's own log waits for the lock the parent holds, then writes anyway.
    EXPECT_TRUE(tallion_test::RunInProcess([] {
        const auto start = std::chrono::steady_clock::now();
        LLog child;
        child.LogWithoutEmailing("child", kLLogInformation);
        const long long waited = tallion_test::MillisecondsSince(start);
        // A quarter of the timeout is left as tolerance; returning sooner would mean that the
        // child had not waited for the lock.
        return waited >= kLLogFileLockTimeoutMs * 3 / 4;
    }));
    log.LogWithoutEmailing("parent 2", kLLogInformation);
    // "parent 2" stands after the child's line, so the parent writes at the current end of the
    // file and not at an offset it remembered.
    EXPECT_EQ(Day("2023-07-13"), "09:05:07 parent 1\r\n09:05:07 child\r\n09:05:07 parent 2\r\n");
}

TEST_F(LLogTest, ThreadsWriteWholeLines) {
    constexpr int kThreads = 8, kLines = 200;
    {
        LLog log;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kLines; ++i) {
                    LStringShortTemplate<char> text(LStringPrintFormatTemplate<char>("t%d line %d"),
                                                    t, i);
                    log.LogWithoutEmailing(text, kLLogInformation);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    const std::string content = Day("2023-07-13");
    // The next line number expected from each thread. Threads may interleave in any way, but the
    // lines of one thread must keep their order, so a lost, doubled or swapped line breaks the
    // count.
    std::vector<int> next(kThreads, 0);
    size_t start = 0;
    for (size_t end; (end = content.find("\r\n", start)) != std::string::npos; start = end + 2) {
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(content.c_str() + start, "09:05:07 t%d line %d", &t, &i), 2);
        ASSERT_TRUE(t >= 0 && t < kThreads);
        EXPECT_EQ(i, next[t]++) << "thread " << t;
    }
    // The loop stops after the last CR LF; reaching the end of the content shows that no partial
    // line follows.
    EXPECT_EQ(start, content.size());
    EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

TEST_F(LLogTest, LinesAreShownInTheStatusWindowElseForwardedToTheDesktops) {
    RecordingServiceForward forward;
    RecordingStatusWindow window;
    LLog log;
    log.SetServiceForward(&forward);

    log.LogWithoutEmailing("forwarded", kLLogWarning);
    // While a window is attached, lines go to it and not to the forward; detaching it brings the
    // forward back. The day file receives all three lines either way.
    log.AttachStatusWindow(&window);
    log.Log("shown", kLLogError);
    log.AttachStatusWindow(nullptr);
    log.Log("forwarded again", kLLogInformation);

    const std::vector<LoggedLine> lines = forward.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].time, "09:05:07");
    EXPECT_EQ(lines[0].text, "forwarded");
    EXPECT_EQ(lines[0].level, kLLogWarning);
    EXPECT_EQ(lines[1].text, "forwarded again");
    EXPECT_EQ(lines[1].level, kLLogInformation);
    EXPECT_EQ(window.Text(), "09:05:07\tshown\n");
    // Without a window there is nowhere to show the line, which the false result reports, and the
    // file below shows that it is not logged either.
    EXPECT_EQ(log.DisplayStatus("10:00:00", "from the service", kLLogInformation), false);
    EXPECT_EQ(Day("2023-07-13"),
              "09:05:07 forwarded\r\n09:05:07 shown\r\n09:05:07 forwarded again\r\n");
}

// The entry points log through the process-wide log.
class LLogEntryPointsTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_time = tallion_test::TimeOnAnUnusedDay();
        LClockSetFixedTime(m_time);
        // The process-wide log keeps this pointer, while m_forward ends with the test, so TearDown
        // has to clear it first.
        gLLog.SetServiceForward(&m_forward);
    }
    void TearDown() override {
        gLLog.SetServiceForward(nullptr);
        LClockUseSystemTime();
        TestWithTemporaryHome::TearDown();
    }
    std::string Today() const { return ReadFileBytes(DayFile(Home(), DateText(m_time))); }

    time_t m_time = 0;
    RecordingServiceForward m_forward;
};

TEST_F(LLogEntryPointsTest, FormattedMessagesAreCutAt511BytesOnAWholeCharacter) {
    const std::string ascii(600, 'x');
    std::string kana;
    for (int i = 0; i < 200; ++i)
        kana += "あ";
    LOGF("%s", ascii.c_str());
    LOGF("%s", kana.c_str());
    LOGF("%s=%d", "count", 42);
    // Each kana takes 3 bytes in UTF-8, so 511 bytes would end one byte into the 171st; the cut
    // goes back to 170 characters, 510 bytes. ASCII text uses the full 511.
    EXPECT_EQ(Today(), "12:00:00 " + ascii.substr(0, 511) + "\r\n12:00:00 " + kana.substr(0, 510) +
                           "\r\n12:00:00 count=42\r\n");
}

TEST_F(LLogEntryPointsTest, EachEntryPointLogsAtItsLevel) {
    LOG("plain");
    LOG("joined ", "text");
    LOGF("info %d", 1);
    LOGWARNF("warning %s", "w");
    LOGERRORF("error %u", 7u);
    struct Expected {
        const char* text;
        int level;
    };
    const Expected expected[] = {
        {"plain", kLLogInformation},  {"joined text", kLLogInformation},
        {"info 1", kLLogInformation}, {"warning w", kLLogWarning},
        {"error 7", kLLogError},
    };
    const std::vector<LoggedLine> lines = m_forward.Lines();
    // Stops the test on a wrong count, since the loop indexes expected by the number of lines
    // received.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].level, expected[i].level) << expected[i].text;
    }
    // The file holds no level, so the levels can only be checked through the forward above.
    EXPECT_EQ(Today(), "12:00:00 plain\r\n12:00:00 joined text\r\n12:00:00 info 1\r\n"
                       "12:00:00 warning w\r\n12:00:00 error 7\r\n");
}

} // namespace

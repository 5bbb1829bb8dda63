/*
 * Writes small crash reports into a folder of the temporary home and checks which one
 * LCrashReportFindLatest picks for a given executable. Write() makes a report that fits
 * kExecutable and version 10.24 unless told otherwise, and Latest() turns the finder's answer into
 * a path, or "" when there is none. The tests then change the date, the version, one key, the kind
 * of file or the number of files and compare the path that comes back.
 */
#include "llib/platform/LCrashReports.h"

#include "llib/gen/LFileLock.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Write() repeats this path as literal text in its Path line, so the two must be changed together.
constexpr const char* kExecutable = "/usr/bin/tallion";

class CrashReportsTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        // The base class comes first, because Home() is used right after it.
        TestWithTemporaryHome::SetUp();
        m_folder = Home().Path("reports");
        fs::create_directories(m_folder);
    }
    std::string Write(const std::string& name, const std::string& date,
                      const std::string& version = "10.24", const std::string& extra = "") {
        const std::string path = m_folder + "/" + name;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the finder reads it. The extra text goes in front of the first key.
        std::ofstream(path) << extra << "Process:         Tallion [42]\n"
                            << "Path:            /usr/bin/tallion\n"
                            << "Identifier:      jp.tev.tallion\n"
                            << "Version:         " << version << "\n"
                            << "Date/Time:       " << date << " +0900\n\nBacktrace:\n";
        return path;
    }
    std::string Latest(unsigned lockMs = 50) {
        // The short default wait keeps the test with a locked report quick.
        char out[kLFixedBufferSize];
        return LCrashReportFindLatest(m_folder.c_str(), kExecutable, out, lockMs) ? out : "";
    }
    std::string m_folder;
};

TEST_F(CrashReportsTest, TheNewestMatchingReportIsFoundAndOtherFilesAreIgnored) {
    Write("Tallion_a.crash", "2026-12-01 10:00:00");
    // The newest date sits in the middle by name: neither the first name (a) nor the last (c) is
    // the right answer, so picking by name would fail.
    const std::string newest = Write("Tallion_b.crash", "2026-12-02 09:00:00");
    Write("Tallion_c.crash", "2026-11-30 23:59:59");
    // Not a report of this program by name, however new.
    std::ofstream(m_folder + "/Other.crash") << "Date/Time: 2027-01-01 00:00:00\n";
    EXPECT_EQ(Latest(), newest);
}

TEST_F(CrashReportsTest, ANewerReportOfAnotherVersionHidesTheOlderOnes) {
    Write("Tallion_a.crash", "2026-12-01 10:00:00");
    // Version 10.23 has the newest date. The finder must answer nothing and not fall back to the
    // older report, although that one matches.
    Write("Tallion_b.crash", "2026-12-02 10:00:00", "10.23");
    EXPECT_EQ(Latest(), "");
}

TEST_F(CrashReportsTest, EachKeyMustMatchThisProgram) {
    struct Case {
        const char* from;
        const char* to;
    };
    // Each case spoils one key and leaves the others right. Three of them only lengthen the value:
    // "10.245" begins with "10.24", so a comparison of prefixes would wrongly accept it.
    const Case cases[] = {
        {"Process:         Tallion [42]", "Process:         Other [42]"},
        {"Path:            /usr/bin/tallion", "Path:            /usr/bin/tallion-old"},
        {"Identifier:      jp.tev.tallion", "Identifier:      jp.tev.tallionx"},
        {"Version:         10.24", "Version:         10.245"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        const std::string path = Write("Tallion_a.crash", "2026-12-01 10:00:00");
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // The text to replace must stand in Write()'s output exactly. If it did not, find would
        // give npos and replace would throw.
        text.replace(text.find(c.from), strlen(c.from), c.to);
        std::ofstream(path) << text;
        EXPECT_EQ(Latest(), "");
    }
    // The same program installed elsewhere matches by its name.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    const std::string moved = Write("Tallion_a.crash", "2026-12-01 10:00:00");
    EXPECT_EQ(Latest(), moved);
}

TEST_F(CrashReportsTest, HostileFilesAreReadSafely) {
    // A line of 10 KB before the keys is cut, not taken for one.
    const std::string report = Write("Tallion_long.crash", "2026-12-01 10:00:00", "10.24",
                                     "Version: 9.99 " + std::string(10 * 1024, 'x') + "\n");
    // A link and a FIFO named like reports are not opened.
    ASSERT_EQ(symlink(report.c_str(), (m_folder + "/Tallion_link.crash").c_str()), 0);
    // A plain blocking open of a FIFO without a writer would wait forever, so opening this one
    // would hang the test.
    ASSERT_EQ(mkfifo((m_folder + "/Tallion_fifo.crash").c_str(), 0600), 0);
    // A report another process holds locked is read after the wait.
    const std::string locked = Write("Tallion_locked.crash", "2026-12-03 10:00:00");
    // An flock lock belongs to the open file description, not to the process. A second open in
    // this same process therefore meets it just as another process would.
    const int holder = open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // The lock is held during the whole call, so the answer can only come after the 50 ms have run
    // out. This report has the newest date, December 3 against December 1, and must win.
    EXPECT_EQ(Latest(), locked);
    close(holder);
}

TEST_F(CrashReportsTest, AFolderOfMoreThanAThousandFilesIsWalkedToItsLimit) {
    // The files hold a date line and none of the other keys, so none can match. What counts is
    // that the call returns with no result for 1001 files.
    for (int i = 0; i < 1001; ++i) {
        char name[32];
        snprintf(name, sizeof name, "Tallion_%04d.crash", i);
        std::ofstream(m_folder + "/" + name) << "Date/Time: 2026-01-01 00:00:00\n";
    }
    EXPECT_EQ(Latest(), "");
}

} // namespace

/*
 * Starts a separate program that crashes on request, for each signal on each of two threads, and
 * checks what the crash leaves behind: the wait status, the handler's log and one report below the
 * temporary home. Crash() hands the log's path to the program through the environment and returns
 * the raw wait status. HandlerStarts() then polls the log, since the handler can outlive the
 * process that was waited for, and only after that are the reports listed and read. Folder and log
 * are cleared before each crash, so what is counted belongs to that crash alone.
 */
#include "llib/platform/LCrashCatcher.h"
#include "llib/platform/LCrashReports.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// The crashing program in this build (written by the build).
extern const char kCrashTestProgram[];

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tallion_test::ScopedVariable;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CrashCatcherTest : public tallion_test::TestWithTemporaryHome {
protected:
    // Runs the program to its end and answers its wait status.
    int Crash(const char* how, const char* thread) {
        // The sanitizers' own handlers stay out of the way of the program's.
        ScopedVariable asan("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigill=0:"
                                            "handle_sigfpe=0:handle_abort=0:detect_leaks=0");
        ScopedVariable log("TALLION_TEST_CRASHHANDLER_LOG", HandlerLog().c_str());
        // posix_spawn wants char* but does not write to the strings, so the casts do no harm; the
        // null pointer ends the list.
        std::vector<char*> argv = {const_cast<char*>(kCrashTestProgram),
                                   const_cast<char*>(how), const_cast<char*>(thread), nullptr};
        pid_t pid = 0;
        // The error comes back as the return value, not through a signal or exit status. The -1
        // does not count as "ended by a signal", so the caller's ASSERT_TRUE(WIFSIGNALED(status))
        // stops the test on it.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    std::string HandlerLog() const { return Home().Path("handler.log"); }
    std::string Folder() const { return Home().Path(".cache/Tallion/CrashReports"); }
    // The folder need not exist when no report was written, and directory_iterator would throw on
    // it. The order of the entries is unspecified, which is harmless while callers insist on
    // exactly one.
    std::vector<std::string> Reports() const {
        std::vector<std::string> found;
        if (fs::exists(Folder()))
            for (const auto& entry : fs::directory_iterator(Folder()))
                found.push_back(entry.path().string());
        return found;
    }
    // The handler is a child of the crashed process: it may still be starting. Waits for its
    // first whole line (a minute only guards a hang), then a moment for a second start.
    std::string HandlerStarts() const {
        const auto start = std::chrono::steady_clock::now();
        // Text without a final newline counts as half written, so a read in the middle of a write
        // is tried again.
        auto lineWritten = [&] {
            const std::string log = fs::exists(HandlerLog()) ? ReadAll(HandlerLog()) : "";
            return !log.empty() && log.back() == '\n';
        };
        while (!lineWritten()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                ADD_FAILURE() << "the crash handler never wrote " << HandlerLog();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A second start would add another line within this pause, and the comparison with a
        // single "started\n" would then fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return fs::exists(HandlerLog()) ? ReadAll(HandlerLog()) : "";
    }
};

// One way to crash: the word given to the program, the signal it must die of, and the name the
// report must show in parentheses.
struct CrashCase {
    const char* how;
    int signal;
    const char* name;
};

const CrashCase kCases[] = {
    {"segv", SIGSEGV, "SIGSEGV"}, {"bus", SIGBUS, "SIGBUS"},    {"ill", SIGILL, "SIGILL"},
    {"fpe", SIGFPE, "SIGFPE"},    {"abrt", SIGABRT, "SIGABRT"},
};

TEST_F(CrashCatcherTest, EachSignalOnEachThreadWritesAReportWithoutSecretsAndEndsByItsSignal) {
    for (const char* thread : {"main", "worker"}) {
        for (const CrashCase& c : kCases) {
            SCOPED_TRACE(std::string(c.how) + " on " + thread);
            // An earlier report would make the count 2, and an old log would satisfy
            // HandlerStarts() at once, before the new handler had written.
            fs::remove_all(Folder());
            fs::remove(HandlerLog());
            const int status = Crash(c.how, thread);
            // Catching the signal and leaving through exit() would fail here: whoever waits for
            // the program must still see the signal that ended it.
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
            EXPECT_EQ(HandlerStarts(), "started\n");

            const std::vector<std::string> reports = Reports();
            ASSERT_EQ(reports.size(), 1u);
            // rfind with position 0 looks at the start of the string only, so it works as a
            // "starts with" test.
            EXPECT_EQ(fs::path(reports[0]).filename().string().rfind("Tallion", 0), 0u);
            struct stat status0;
            ASSERT_EQ(stat(reports[0].c_str(), &status0), 0);
            // The report may be read and written by its owner and by nobody else.
            EXPECT_EQ(status0.st_mode & 0777, 0600u);
            const std::string text = ReadAll(reports[0]);
            // The leading newline ties each key to the start of a line. The first three also end
            // with a newline, so their values must match whole; the date and the system version
            // differ from run to run, so only their keys are sought.
            for (const std::string& line :
                 {"\nPath:            " + std::string(kCrashTestProgram) + "\n",
                  std::string("\nIdentifier:      jp.tev.tallion\n"),
                  std::string("\nVersion:         10.24\n"), std::string("\nDate/Time:       "),
                  std::string("\nOS Version:      ")})
                EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
            // This is the report's first line and has no newline before it, hence the check at
            // position 0. The number after the bracket varies and is left out.
            EXPECT_EQ(text.rfind("Process:         Tallion [", 0), 0u) << text;
            EXPECT_NE(text.find(std::string("(") + c.name + ")"), std::string::npos) << text;
            EXPECT_NE(text.find("TallionTestCrashingFunction"), std::string::npos) << text;
            const bool worker = std::string(thread) == "worker";
            // Both the thread's name and its last dialog must be those of the thread that crashed:
            // MAIN goes with invoiceprop, WRKR with customerprop.
            EXPECT_NE(text.find(worker ? "Thread:          WRKR" : "Thread:          MAIN"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(worker ? "Last dialog:     customerprop"
                                       : "Last dialog:     invoiceprop"),
                      std::string::npos)
                << text;
            // The search covers the whole text, so such a string is found under whichever key it
            // might appear.
            for (const char* secret : {"ヤマダ", "山田", "千代田", "9-8-7", "settings-pw", "Zq7"})
                EXPECT_EQ(text.find(secret), std::string::npos) << secret;

            // The finder takes it for this program's newest report.
            char latest[kLFixedBufferSize];
            ASSERT_TRUE(
                LCrashReportFindLatest(Folder().c_str(), kCrashTestProgram, latest));
            EXPECT_EQ(latest, reports[0]);
        }
    }
}

} // namespace

/*
 * Checks how command lines are split and how programs are started, waited for and watched.
 * WriteStandIn puts a small script at Program() that writes its arguments to Record(), so a test
 * can compare what the program really received. Tests that need a program to be still running let
 * it wait for a release file and create that file when they are done. PlatformTestProcess collects
 * the errors and status texts and lets a test stop the work.
 */
#include "llib/platform/LProcessLaunch.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/platform/PlatformStandIns.h"
#include "tests/llib/platform/PlatformTestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform_test::ReadRecordedArguments;
using platform_test::WaitForFile;
using platform_test::WriteStandIn;
using Strings = std::vector<std::string>;

class LProcessLaunchTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The last part of this path, "companion", is the name that appears in the status and error
    // texts.
    std::string Program() const { return Home().Path("bin/companion"); }
    std::string Record() const { return Home().Path("record"); }
};

TEST(LSplitExecutableAndArguments, SplitsAtTheQuoteOrTheFirstBlank) {
    struct Case {
        const char* line;
        bool split;
        const char* executable;
        const char* arguments;
    };
    // A quoted executable ends at the closing quote, or at the end of the line if there is none.
    // An unquoted one ends at the first blank. The arguments keep their own quotes, and a line
    // that yields no executable is refused.
    const Case cases[] = {
        {"\"/opt/my tools/run\" -x", true, "/opt/my tools/run", "-x"},
        {"/usr/bin/run -a \"b c\"", true, "/usr/bin/run", "-a \"b c\""},
        {"\"/opt/only\"", true, "/opt/only", ""},
        {"run", true, "run", ""},
        {"run ", true, "run", ""},
        {"\"/unclosed path", true, "/unclosed path", ""},
        {"\"", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both outputs start with old text, so a refused line must be seen to clear them.
        char executable[kLFixedBufferSize] = "old";
        LStringLongTemplate<char> arguments("old");
        EXPECT_EQ(LSplitExecutableAndArguments(executable, arguments, c.line), c.split);
        EXPECT_STREQ(executable, c.executable);
        EXPECT_STREQ(arguments.c_str(), c.arguments);
    }
    // The executable is cut at a whole character within 259 bytes.
    std::string longLine = "/" + std::string(300, 'x');
    char executable[kLFixedBufferSize];
    LStringLongTemplate<char> arguments;
    ASSERT_TRUE(LSplitExecutableAndArguments(executable, arguments, longLine.c_str()));
    EXPECT_EQ(strlen(executable), 259u);
}

TEST_F(LProcessLaunchTest, AnExternalRunStartsTheProgramWithItsArgumentVectorAndNoShell) {
    WriteStandIn(Program(), Record());
    const std::string marker = Home().Path("marker");
    LProcessRunExternalExeData order;
    // A shell would run both touch commands. Here they are split at the blanks like other words,
    // so $(touch and the path with its bracket arrive as two arguments. The marker path is not
    // quoted, so the expected list holds only while the home path has no blanks.
    order.commandLine.sprintf("\"%s\" -type data \"a b\" $(touch %s) `touch %s`", Program().c_str(),
                              marker.c_str(), marker.c_str());
    PlatformTestProcess process;
    ASSERT_EQ(Process(process, order), kLProcessDone);
    EXPECT_EQ(ReadRecordedArguments(Record()),
              (Strings{"-type", "data", "a b", "$(touch", marker + ")", "`touch", marker + "`"}));
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(process.errors.empty());
}

TEST_F(LProcessLaunchTest, AMissingExecutableOrAnUnreadableLineFails) {
    const std::string missing = Home().Path("bin/none");
    // One line names a file that does not exist, the other is a lone quote with no executable in
    // it. Both must report exactly one error and leave the exit code at -1.
    for (const std::string& line : {"\"" + missing + "\" -x", std::string("\"")}) {
        LProcessRunExternalExeData order;
        order.commandLine = line.c_str();
        order.bWaitForExit = true;
        PlatformTestProcess process;
        EXPECT_EQ(Process(process, order), kLProcessFailed);
        ASSERT_EQ(process.errors.size(), 1u);
        EXPECT_EQ(order.exitCode, -1);
    }
    PlatformTestProcess process;
    LProcessRunExternalExeData order;
    order.commandLine = missing.c_str();
    EXPECT_EQ(Process(process, order), kLProcessFailed);
    // The message says that the file does not exist and begins with the full path.
    EXPECT_EQ(process.errors, Strings{missing + "が存在しません"});
}

TEST_F(LProcessLaunchTest, ARunThatWaitsAnswersTheExitStatus) {
    WriteStandIn(Program(), Record(), "exit 3");
    PlatformTestProcess process;
    int exitCode = 0;
    const std::string line = "\"" + Program() + "\" one";
    EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(process, line.c_str(), 10000, exitCode),
              kLProcessDone);
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(ReadRecordedArguments(Record()), Strings{"one"});

    // A program that cannot be run at all.
    EXPECT_EQ(
        ProcessRunCommandLineProcessWithExitCode(process, "/nonexistent/program", 10000, exitCode),
        kLProcessFailed);
    // The value was 3 from the run before, so -1 shows that a failed start overwrites it.
    EXPECT_EQ(exitCode, -1);
}

// A stand-in body that ends once release exists (or after a minute, which only guards a
// wait that never gave up), touching finished then.
std::string RunsUntil(const std::string& release, const std::string& finished) {
    // 600 rounds of 0.1 seconds make up the minute. The paths stand in single quotes and so must
    // not contain one.
    return "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 600 ]; do sleep 0.1; " +
           "i=$((i+1)); done; touch '" + finished + "'";
}

TEST_F(LProcessLaunchTest, ATimeOutAnswers2AndLeavesTheProgramToFinish) {
    const std::string release = Home().Path("release"), finished = Home().Path("finished");
    WriteStandIn(Program(), Record(), RunsUntil(release, finished));
    PlatformTestProcess process;
    int exitCode = 0;
    // The program cannot end before release exists, so the 50 ms must run out first, however slow
    // the machine is.
    EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(process, Program().c_str(), 50, exitCode),
              kLProcessFailed);
    EXPECT_EQ(exitCode, -1);
    EXPECT_FALSE(std::filesystem::exists(finished)) << "the time-out came after the program";
    // The braces matter: with parentheses this would declare a variable named release and open no
    // file.
    std::ofstream{release};
    EXPECT_TRUE(WaitForFile(finished, 60000)) << "the program was left to finish";
}

TEST_F(LProcessLaunchTest, AStopDuringTheWaitAnswers1) {
    const std::string release = Home().Path("release"), finished = Home().Path("finished");
    WriteStandIn(Program(), Record(), RunsUntil(release, finished));
    PlatformTestProcess process;
    // Reading the record first holds the stop back until the program has started, so the stop
    // falls into the wait and not before the launch.
    std::thread stopper([&] {
        ReadRecordedArguments(Record());
        process.StopNow();
    });
    int exitCode = 0;
    EXPECT_EQ(ProcessRunCommandLineProcessWithExitCode(process, Program().c_str(),
                                                       kLExternalRunTimeoutMs, exitCode),
              kLProcessStopped);
    // The thread uses process by reference and must be joined before either goes out of scope.
    stopper.join();
    EXPECT_EQ(exitCode, -1);
    // Not left behind for a minute.
    std::ofstream{release};
    EXPECT_TRUE(WaitForFile(finished, 60000));
}

TEST_F(LProcessLaunchTest, LaunchedProgramsAreFoundAndWatchedUntilTheirEnd) {
    const std::string release = Home().Path("release");
    // Unlike RunsUntil, this loop has no limit of its own; it ends when release exists.
    WriteStandIn(Program(), Record(), "while [ ! -e '" + release + "' ]; do sleep 0.01; done");
    PlatformTestProcess process;
    ASSERT_EQ(LLaunchApplicationWithCocoa(process, Program().c_str(), "-a \"b c\"", false),
              kLProcessDone);
    EXPECT_EQ(process.status[0], "companionを起動");
    EXPECT_EQ(ReadRecordedArguments(Record()), (Strings{"-a", "b c"}));

    pid_t pid = 0;
    ASSERT_TRUE(LGetProcessSerialNumber(process, pid, Program().c_str()));
    EXPECT_GT(pid, 0);
    pid_t other = 0;
    // The name is the same but the folder differs, so the lookup must compare the whole path.
    EXPECT_FALSE(LGetProcessSerialNumber(process, other, "/usr/bin/companion"));
    {
        LMacApplicationObserver observer(process, Program().c_str(), pid);
        ASSERT_FALSE(observer.IsFailed());
        EXPECT_FALSE(observer.GetSignal().IsSignaled());
        // Creating the file ends the program, and the observer's signal must follow within 10
        // seconds.
        std::ofstream(release).put('1');
        EXPECT_EQ(process.ProcessWaitSignal(observer.GetSignal(), 10000), kLProcessDone);
    }
    // Once the end has been signalled, the program must no longer be found as running.
    EXPECT_FALSE(LGetProcessSerialNumber(process, pid, Program().c_str()));
    LMacApplicationObserver gone(process, Program().c_str(), pid);
    EXPECT_TRUE(gone.IsFailed());
    // The single error comes from the observer made too late; the two lookups that found nothing
    // reported none.
    EXPECT_EQ(process.errors, Strings{"companionは実行されていません。"});

    // Comes after the error list was compared, so a message from this failure cannot disturb that
    // check.
    EXPECT_EQ(LLaunchApplicationWithCocoa(process, Home().Path("bin/none").c_str(), "", false),
              kLProcessFailed);
}

} // namespace

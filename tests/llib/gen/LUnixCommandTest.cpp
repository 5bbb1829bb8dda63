#include "llib/gen/LUnixCommand.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LProgramTestSupport.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::MillisecondsSince;

struct CommandRun {
    bool ended;
    std::string output;
};

CommandRun RunCommand(std::vector<const char*> arguments,
                      unsigned timeoutMs = kLRunCommandTimeoutMs) {
    arguments.push_back(nullptr);
    LStringLongTemplate<char> out("stale");
    bool ended = LRunCommandAndGetOutputAsString(out, arguments.data(), timeoutMs);
    return {ended, std::string(out.c_str(), out.GetLength())};
}

TEST(LRunCommand, CollectsTheWholeOutputOfAProgram) {
    struct Case {
        std::vector<const char*> arguments;
        std::string output;
    } cases[] = {
        {{"printf", "a\nb\n"}, "a\nb\n"},
        // Arguments reach the program as they are: nothing is a shell's to read.
        {{"printf", "%s", "a;$(id) `id` | x & \"q\" *"}, "a;$(id) `id` | x & \"q\" *"},
        // The exit status does not matter; the standard input is empty.
        {{"false"}, ""},
        {{"cat"}, ""},
        {{"/bin/echo", "absolute"}, "absolute\n"},
    };
    for (const Case& c : cases) {
        CommandRun run = RunCommand(c.arguments);
        EXPECT_TRUE(run.ended) << c.arguments[0];
        EXPECT_EQ(run.output, c.output) << c.arguments[0];
    }

    // More than a pipe holds: the reader must not wait for the end before reading.
    std::string expected;
    for (int i = 1; i <= 100000; ++i)
        expected += std::to_string(i) + "\n";
    CommandRun large = RunCommand({"seq", "1", "100000"});
    EXPECT_TRUE(large.ended);
    EXPECT_EQ(large.output, expected);
}

TEST(LRunCommand, AProgramThatCannotStartGivesNothing) {
    for (const char* program : {"tallion-no-such-program", "/nonexistent/tool", "bin/ls", ""}) {
        CommandRun run = RunCommand({program});
        EXPECT_FALSE(run.ended) << program;
        EXPECT_EQ(run.output, "") << program;
    }
    LStringLongTemplate<char> out;
    const char* none[] = {nullptr};
    EXPECT_FALSE(LRunCommandAndGetOutputAsString(out, none));
}

TEST(LRunCommand, AProgramThatNeverEndsIsKilledAtTheTimeOut) {
    struct Case {
        std::vector<const char*> arguments;
        std::string output;
    } cases[] = {
        // An hour: a run that returns at all was cut short at the time-out.
        {{"sleep", "3600"}, ""},
        {{"sh", "-c", "echo early; exec sleep 3600"}, "early\n"},
        // The output ends long before the program does.
        {{"sh", "-c", "echo closed; exec sleep 3600 >&-"}, "closed\n"},
    };
    for (const Case& c : cases) {
        // A starved machine may not let the program write before a short time-out: the
        // time-out doubles until it has, so what is checked is the output the kill kept.
        CommandRun run;
        for (unsigned timeoutMs = 300;; timeoutMs *= 2) {
            auto start = std::chrono::steady_clock::now();
            run = RunCommand(c.arguments, timeoutMs);
            EXPECT_FALSE(run.ended) << c.arguments.back();
            // Less a millisecond: the waits count the time left in whole milliseconds.
            EXPECT_GE(MillisecondsSince(start), timeoutMs - 1) << c.arguments.back();
            if (!run.output.empty() || c.output.empty() || timeoutMs >= 60000)
                break;
        }
        EXPECT_EQ(run.output, c.output) << c.arguments.back();
    }
    // Killed and reaped: no child of this process is left.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST(OpenPipe, GivesTheAskedEndsCloseOnExec) {
    const char* arguments[] = {"cat", nullptr};
    pid_t pid = 0;
    int output = -1, input = -1;
    ASSERT_TRUE(OpenPipe(pid, output, input, arguments));
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(fcntl(output, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(fcntl(input, F_GETFD) & FD_CLOEXEC);
    ASSERT_EQ(write(input, "through\n", 8), 8);
    close(input);
    char buffer[64] = {};
    std::string echoed;
    for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;)
        echoed.append(buffer, static_cast<size_t>(n));
    close(output);
    EXPECT_EQ(echoed, "through\n");
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const char* missing[] = {"tallion-no-such-program", nullptr};
    output = -1;
    input = -1;
    EXPECT_FALSE(OpenPipe(pid, output, input, missing));
    EXPECT_EQ(pid, -1);
    EXPECT_EQ(output, -1);
    EXPECT_EQ(input, -1);
}

class LUnixExecutablePath : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        ASSERT_TRUE(getcwd(m_szFolder, sizeof m_szFolder));
    }
    void TearDown() override {
        EXPECT_EQ(chdir(m_szFolder), 0);
        TestWithTemporaryHome::TearDown();
    }

    static std::string Find(const std::string& name) {
        char out[kLFixedBufferSize] = "stale";
        LUnixExecutableGetAbsolutePath(out, name.c_str());
        return out;
    }

private:
    char m_szFolder[PATH_MAX] = {};
};

TEST_F(LUnixExecutablePath, SearchesPathAsWhichDoes) {
    EXPECT_EQ(Find("/bin/ls"), "/bin/ls");
    CommandRun which = RunCommand({"/usr/bin/which", "ls"});
    ASSERT_TRUE(which.ended);
    EXPECT_EQ(Find("ls") + "\n", which.output);

    // The first runnable regular file wins; relative and empty folders are skipped.
    std::string first = Home().Path("first"), second = Home().Path("second");
    mkdir(first.c_str(), 0700);
    mkdir(second.c_str(), 0700);
    tallion_test::WriteFileBytes(first + "/tool", "not runnable");
    mkdir((first + "/folder").c_str(), 0700);
    tallion_test::WriteScript(second + "/tool", "");
    tallion_test::WriteScript(second + "/folder", "");
    tallion_test::WriteScript(Home().Path("tmp/relative"), "");
    std::string path = "::tmp:" + first + ":" + second + ":";
    tallion_test::ScopedVariable searchPath("PATH", path.c_str());
    ASSERT_EQ(chdir(Home().Root().c_str()), 0);
    EXPECT_EQ(Find("tool"), second + "/tool");
    EXPECT_EQ(Find("folder"), second + "/folder");
    EXPECT_EQ(Find("relative"), "");
    EXPECT_EQ(Find("tmp/relative"), "");
    EXPECT_EQ(Find("tallion-no-such-program"), "");
    EXPECT_EQ(Find(""), "");

    // An absolute name is kept, cut at a whole character.
    std::string longName = "/" + std::string(257, 'a') + "\xE6\x97\xA5";
    EXPECT_EQ(Find(longName), "/" + std::string(257, 'a'));
}

TEST_F(LUnixExecutablePath, ALongProgramPathIsNeverCutIntoAnother) {
    // A program whose path is 259 bytes, and a longer name that begins with that path.
    std::string program = Home().Root() + "/";
    program += std::string(kLFixedBufferSize - 1 - program.size(), 'p');
    tallion_test::WriteScript(program, "echo ran\n");
    CommandRun exact = RunCommand({program.c_str()});
    EXPECT_TRUE(exact.ended);
    EXPECT_EQ(exact.output, "ran\n");
    std::string longer = program + "-other";
    CommandRun other = RunCommand({longer.c_str()});
    EXPECT_FALSE(other.ended);
    EXPECT_EQ(other.output, "");
    const char* detached[] = {longer.c_str(), nullptr};
    EXPECT_FALSE(LUnixStartDetached(detached));
}

TEST_F(LUnixExecutablePath, DetachedProgramRunsInASessionOfItsOwn) {
    std::string script = Home().Path("recorder");
    tallion_test::WriteRecordingScript(script);
    const char* arguments[] = {script.c_str(), "one", "two words", nullptr};
    ASSERT_TRUE(LUnixStartDetached(arguments));
    std::string record = tallion_test::WaitForFile(script + ".out");
    // Arguments, then the session id, which is the script's own process id.
    size_t sessionEnd = record.find('\n', strlen("one\ntwo words\n"));
    ASSERT_NE(sessionEnd, std::string::npos) << record;
    EXPECT_EQ(record.substr(0, 14), "one\ntwo words\n");
    std::string session = record.substr(14, sessionEnd - 14);
    EXPECT_EQ(session + "\n", record.substr(sessionEnd + 1));
    EXPECT_NE(session, std::to_string(getsid(0)));
    // Nothing is left for this process to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);

    // A file that is runnable but no program, and a missing program, do not start.
    std::string garbage = Home().Path("garbage");
    tallion_test::WriteFileBytes(garbage, "\x7f\x01\x02 not a program");
    chmod(garbage.c_str(), 0755);
    const char* broken[] = {garbage.c_str(), nullptr};
    EXPECT_FALSE(LUnixStartDetached(broken));
    const char* missing[] = {"tallion-no-such-program", nullptr};
    EXPECT_FALSE(LUnixStartDetached(missing));
}

} // namespace

#include "llib/unix/LProcessRun.h"
#include "llib/gen/LThread.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <initializer_list>
#include <pthread.h>
#include <string>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
    LProcessResult wait;
    Clock::time_point waitEnded;
    LProcessResult result;
    int exitCode;
};

// The runner's side of the protocol. The thread is joined rather than detached, so that
// the test ends only after the data was deleted.
Outcome RunProgram(LProcessInterface& process, std::initializer_list<const char*> arguments) {
    auto* data = new ProcessRunData;
    for (const char* argument : arguments)
        data->arguments.Add(argument);
    LSignalObjectRef done = data->done.GetRef();
    LSignalObjectRef release = data->release.GetRef();

    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, nullptr, ProcessRunThreadCallback, data), 0);
    Outcome outcome{process.ProcessWaitSignalForever(done), Clock::now(), kLProcessStopped, -2};
    if (outcome.wait == kLProcessDone) {
        outcome.result = data->result;
        outcome.exitCode = data->exitCode;
    }
    release.Set();
    pthread_join(thread, nullptr);
    return outcome;
}

class ProcessRun : public tallion_test::TestWithTemporaryHome {};

TEST_F(ProcessRun, RunsTheProgramWithoutAShell) {
    const std::string marker = Home().Path("marker");
    const std::string text = "a b;$(touch " + marker + ")`touch " + marker + "`";
    struct Case {
        std::initializer_list<const char*> arguments;
        LProcessResult result;
        int exitCode;
    };
    const Case cases[] = {
        {{"/bin/true"}, kLProcessDone, 0},
        {{"/bin/sh", "-c", "exit 3"}, kLProcessDone, 3},
        // Shell text in an argument arrives as it is and runs nothing.
        {{"/usr/bin/test", text.c_str(), "=", text.c_str()}, kLProcessDone, 0},
        // Standard input is empty, so a reader ends.
        {{"/bin/cat"}, kLProcessDone, 0},
        // Killed, not exited: no exit code.
        {{"/bin/sh", "-c", "kill -9 $$"}, kLProcessDone, -1},
        {{"/nonexistent/program"}, kLProcessFailed, -1},
        {{}, kLProcessFailed, -1},
    };
    LProcessInterfaceVoid process;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size() ? *c.arguments.begin() : "(none)");
        Outcome outcome = RunProgram(process, c.arguments);
        EXPECT_EQ(outcome.wait, kLProcessDone);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
    }
    struct stat info;
    EXPECT_NE(stat(marker.c_str(), &info), 0);
}

TEST_F(ProcessRun, ChildrenReapedByTheSystemStillCountAsRun) {
    struct sigaction ignore = {}, previous;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &previous);
    LProcessInterfaceVoid process;
    Outcome outcome = RunProgram(process, {"/bin/sh", "-c", "exit 4"});
    sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(outcome.result, kLProcessDone);
    EXPECT_EQ(outcome.exitCode, -1);
}

// A runner on its own thread: a stop request ends its wait before the program ends.
class RunnerThread : public LThread {
public:
    ~RunnerThread() override { StopThreadNow(); }
    Outcome outcome{};

protected:
    void ThreadFunction() override { outcome = RunProgram(*this, {"/bin/sleep", "0.3"}); }
};

TEST_F(ProcessRun, AStoppedRunnerStopsWaitingWhileTheProgramRunsOn) {
    RunnerThread runner;
    runner.Start(kLThreadPriorityNormal);
    auto start = Clock::now();
    runner.StopThreadNow();
    EXPECT_EQ(runner.outcome.wait, kLProcessStopped);
    EXPECT_LT(runner.outcome.waitEnded - start, std::chrono::milliseconds(200));
    // The program's thread ends with the program and deletes the data then.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
}

} // namespace

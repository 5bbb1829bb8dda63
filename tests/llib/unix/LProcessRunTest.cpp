#include "llib/unix/LProcessRun.h"
#include "llib/gen/LThread.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <pthread.h>
#include <string>
#include <sys/stat.h>

namespace {

struct Outcome {
    LProcessResult wait;
    LProcessResult result;
    int exitCode;
};

// The runner's side of the protocol. The thread is joined rather than detached, so that
// the test ends only after the data was deleted. afterWait runs between the wait and the
// release.
Outcome RunProgram(LProcessInterface& process, std::initializer_list<const char*> arguments,
                   const std::function<void()>& afterWait = {}) {
    auto* data = new ProcessRunData;
    for (const char* argument : arguments)
        data->arguments.Add(argument);
    LSignalObjectRef done = data->done.GetRef();
    LSignalObjectRef release = data->release.GetRef();

    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, nullptr, ProcessRunThreadCallback, data), 0);
    Outcome outcome{process.ProcessWaitSignalForever(done), kLProcessStopped, -2};
    if (outcome.wait == kLProcessDone) {
        outcome.result = data->result;
        outcome.exitCode = data->exitCode;
    }
    if (afterWait)
        afterWait();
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

// A runner on its own thread: a stop request ends its wait before the program ends. The
// program ends only once the runner's wait is over (or after a minute, which only guards a
// runner that never stops waiting).
class RunnerThread : public LThread {
public:
    RunnerThread(const std::string& go, const std::string& ended) : m_go(go), m_ended(ended) {}
    ~RunnerThread() override { StopThreadNow(); }
    Outcome outcome{};
    bool programEndedBeforeTheWait = true;

protected:
    void ThreadFunction() override {
        const char* script = "i=0; while [ ! -e \"$1\" ] && [ $i -lt 600 ]; do sleep 0.1; "
                             "i=$((i+1)); done; touch \"$2\"";
        outcome = RunProgram(*this, {"/bin/sh", "-c", script, "sh", m_go.c_str(), m_ended.c_str()},
                             [&] {
                                 programEndedBeforeTheWait = Exists(m_ended);
                                 std::ofstream{m_go};
                             });
    }

private:
    static bool Exists(const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }
    std::string m_go, m_ended;
};

TEST_F(ProcessRun, AStoppedRunnerStopsWaitingWhileTheProgramRunsOn) {
    const std::string ended = Home().Path("ended");
    RunnerThread runner(Home().Path("go"), ended);
    runner.Start(kLThreadPriorityNormal);
    runner.StopThreadNow();
    EXPECT_EQ(runner.outcome.wait, kLProcessStopped);
    EXPECT_FALSE(runner.programEndedBeforeTheWait) << "the wait ended while the program ran";
    // The program's thread ends with the program and deletes the data then.
    struct stat info;
    EXPECT_EQ(stat(ended.c_str(), &info), 0) << "the program ran to its end";
}

} // namespace

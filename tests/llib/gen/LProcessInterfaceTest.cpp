/*
 * Checks signals, groups of signals and the process interface through which long work waits, asks
 * whether to stop and reports progress. The tests use one thread: a signal is set before the wait
 * that should see it, and the other waits are meant to time out. The last part shows how a
 * sub-process rescales its reports before passing them to a parent.
 */
#include "llib/gen/LProcessInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// A signal is a flag, not a counter, and a successful wait leaves it set until Reset.
TEST(LSignalObject, SetTwiceIsClearedByOneReset) {
    LSignalObject signal;
    EXPECT_FALSE(signal.IsSignaled());
    signal.Set();
    signal.Set();
    EXPECT_TRUE(signal.WaitSignal(0));
    EXPECT_TRUE(signal.IsSignaled());
    signal.Reset();
    EXPECT_FALSE(signal.IsSignaled());
}

// Entries are numbered in the order of Add, and IsReady is asked after a poll. An empty group is
// never ready. The same signal may be added repeatedly, which the loop uses to fill the group
// until Add refuses.
TEST(LSignalObjectGroup, ReportsWhichEntryFired) {
    LSignalObject a, b;
    LSignalObjectGroup group;
    EXPECT_FALSE(LSignalObjectGroupPoll(group, 0));
    group.Add(a);
    group.Add(b);
    EXPECT_FALSE(LSignalObjectGroupPoll(group, 10));
    b.Set();
    EXPECT_TRUE(LSignalObjectGroupPoll(group, 10));
    EXPECT_FALSE(group.IsReady(0));
    EXPECT_TRUE(group.IsReady(1));
    for (size_t i = group.GetCount(); i < LSignalObjectGroup::kMaxEntries; ++i)
        EXPECT_TRUE(group.Add(a));
    EXPECT_FALSE(group.Add(a));
}

// A plain wait that runs its full time counts as done, while a signal wait that times out counts
// as failed.
TEST(LProcessInterfaceVoid, WaitsAndSignals) {
    LProcessInterfaceVoid process;
    EXPECT_FALSE(process.IsToStop());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(process.ProcessWait(50), kLProcessDone);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    LSignalObject signal;
    EXPECT_EQ(process.ProcessWaitSignal(signal, 10), kLProcessFailed);
    signal.Set();
    EXPECT_EQ(process.ProcessWaitSignal(signal, 10), kLProcessDone);
    LSignalObjectGroup empty;
    EXPECT_EQ(process.ProcessWaitSignalObjectGroup(empty, 10), kLProcessFailed);
}

// Keeps reports as std::string copies, so they remain valid after the caller's text is gone.
class RecordingProcess : public LProcessInterfaceVoid {
public:
    void SetError(const char* text) override { errors.push_back(text); }
    void SetStatus(const char* text, int line) override {
        statuses.push_back(std::to_string(line) + ":" + text);
    }
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    void SetProgressIndeterminateOn() override { ++indeterminate; }

    std::vector<std::string> errors, statuses;
    std::vector<double> progress;
    int indeterminate = 0;
};

TEST(LProcessInterfaceSubProcess, MapsProgressAndStatusIntoTheParent) {
    RecordingProcess parent;
    // The sub-process covers the parent's range from 0.5 with a width of 0.25: progress 1.0
    // becomes 0.5 + 1.0 * 0.25 = 0.75, and 0.0 becomes 0.5. Status lines move down by one, errors
    // pass unchanged, and the indeterminate state is not passed on.
    LProcessInterfaceSubProcess sub(parent, 0.5, 0.25);
    sub.SetProgress(1.0);
    sub.SetProgress(0.0);
    sub.SetStatus("step", 0);
    sub.SetError("bad");
    sub.SetProgressIndeterminateOn();
    sub.SetErrorF("%s %d", "code", 7);
    sub.SetStatusF(1, "%d%%", 50);
    EXPECT_EQ(parent.progress, (std::vector<double>{0.75, 0.5}));
    EXPECT_EQ(parent.statuses, (std::vector<std::string>{"1:step", "2:50%"}));
    EXPECT_EQ(parent.errors, (std::vector<std::string>{"bad", "code 7"}));
    EXPECT_EQ(parent.indeterminate, 0);
}

} // namespace

// Queued notifications, thread notifications and timers on the core application's main
// loop, without a display.
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LQueuedNotify.h"
#include "llib/gen/LStatusWindow.h"
#include "llib/gen/LTimerHandler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the loop until done or ms passed; whether done. The default only guards a hang.
template <class F>
bool RunUntil(F done, int ms = 60000) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested again after the loop, so one that comes true in the last turn is not
    // reported as a timeout.
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
}

// bNull is kept apart because a null block and an empty one both give empty bytes. length is kept
// as received, since a null block can carry any number.
struct Delivery {
    unsigned type;
    bool bNull;
    std::string bytes;
    unsigned long length;
};

class RecordingHandler : public LQueuedNotifyDataHandler {
public:
    void EvQueuedNotifyData(unsigned type, const void* data, unsigned long length) override {
        deliveries.push_back({type, data == nullptr,
                              data ? std::string(static_cast<const char*>(data), length) : "",
                              length});
    }
    std::vector<Delivery> deliveries;
};

class NullInterface : public LProcessInterfaceVoid {
public:
    void SetStatus(const char* text, int level) override {
        lastStatus = text;
        lastLevel = level;
    }
    std::string lastStatus;
    int lastLevel = -1;
};

TEST(LQueuedNotify, ProcessReportsArriveAsCopiedBlocks) {
    RecordingHandler handler;
    NullInterface parent;
    // Each report goes two ways: to parent at once on the calling thread, and to handler as a
    // queued block.
    LProcessThreadInterface process(parent, &handler);
    // 100 three-byte characters: the cut backs off to a whole character below 259.
    std::string longStatus;
    for (int i = 0; i < 100; ++i)
        longStatus += "請";
    std::string asciiStatus(300, 'a');
    std::thread worker([&] {
        process.SetStatus(asciiStatus.c_str(), 7);
        process.SetStatus(longStatus.c_str(), 2);
        process.SetError("失敗しました");
        process.SetProgress(0.25);
        process.SetProgressIndeterminateOn();
        process.SetProgressIndeterminateOff();
    });
    // With the worker joined before the loop turns, all six reports are queued when the first is
    // delivered, and parent can be read without a lock.
    worker.join();
    ASSERT_TRUE(RunUntil([&] { return handler.deliveries.size() == 6; }));
    EXPECT_EQ(parent.lastLevel, 2); // the parent heard it on the worker already

    const Delivery& ascii = handler.deliveries[0];
    EXPECT_EQ(ascii.type, kLProcessThreadNotifyStatus);
    ASSERT_EQ(ascii.length, kLProcessThreadStatusSize);
    // The block starts with a text field of 260 bytes, so 300 letters are cut to 259 and a
    // terminator. The level follows at offset 260 and is copied out, as the string's bytes need
    // not be aligned for an integer.
    EXPECT_EQ(strlen(ascii.bytes.data()), 259u);
    int32_t level = 0;
    memcpy(&level, ascii.bytes.data() + 260, sizeof level);
    EXPECT_EQ(level, 7);

    const Delivery& japanese = handler.deliveries[1];
    // 86 characters of three bytes make 258; the 87th would end at 261 and is left out whole, not
    // split.
    EXPECT_EQ(strlen(japanese.bytes.data()), 258u); // 86 whole characters
    memcpy(&level, japanese.bytes.data() + 260, sizeof level);
    EXPECT_EQ(level, 2);

    EXPECT_EQ(handler.deliveries[2].type, kLProcessThreadNotifyError);
    // The error text travels with its terminator, hence the one extra byte.
    EXPECT_EQ(handler.deliveries[2].bytes, std::string("失敗しました", strlen("失敗しました") + 1));
    double progress = 0;
    memcpy(&progress, handler.deliveries[3].bytes.data(), sizeof progress);
    // 0.25 is exact in binary, so comparing for equality is sound.
    EXPECT_EQ(progress, 0.25);
    EXPECT_EQ(handler.deliveries[4].type, kLProcessThreadNotifyIndeterminateOn);
    EXPECT_TRUE(handler.deliveries[4].bNull);
    EXPECT_EQ(handler.deliveries[5].length, 0u);
}

TEST(LQueuedNotify, NullDataCarriesThePlainLengthAndDeliveryIsLater) {
    RecordingHandler handler;
    LQueuedNotifyDataSender sender(&handler);
    char buffer[4] = "abc";
    // With no data the length is just a number handed through: 7 arrives as 7 beside a null
    // pointer.
    sender.PostNotify(500, nullptr, 7);
    sender.PostNotify(501, buffer, 3);
    buffer[0] = 'X'; // the sender's buffer is free at once
    EXPECT_TRUE(handler.deliveries.empty());
    ASSERT_TRUE(RunUntil([&] { return handler.deliveries.size() == 2; }));
    EXPECT_TRUE(handler.deliveries[0].bNull);
    EXPECT_EQ(handler.deliveries[0].length, 7u);
    EXPECT_EQ(handler.deliveries[1].bytes, "abc");
}

TEST(LQueuedNotify, NothingArrivesAfterTheHandlerIsDestroyed) {
    RecordingHandler handler;
    LQueuedNotifyDataSender sender(&handler);
    sender.PostNotify(1, "queued", 6); // queued but not yet delivered
    // The handler object still exists, but it is closed to both kinds of post: the one already
    // queued and the one made afterwards through the same sender.
    handler.QueuedNotifyDataHandlerDestroy();
    sender.PostNotify(2, "late", 4);
    RunFor(50);
    EXPECT_TRUE(handler.deliveries.empty());
}

TEST(LQueuedNotify, PostsRacingTheDestructionAreDroppedInOrder) {
    // Several workers post while the main thread destroys the handler midway: what
    // arrives is each worker's prefix in order, and nothing after the destruction.
    auto handler = std::make_unique<RecordingHandler>();
    constexpr int kWorkers = 4;
    constexpr int kPosts = 1000;
    std::vector<std::thread> workers;
    std::atomic<bool> go{false};
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            // Each worker has its own sender and uses its number as the type, so the deliveries
            // can be sorted by worker again below.
            LQueuedNotifyDataSender sender(handler.get());
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPosts; ++i)
                sender.PostNotify(static_cast<unsigned>(w), &i, sizeof i);
        });
    go = true;
    RunUntil([&] { return handler->deliveries.size() > 200; });
    handler->QueuedNotifyDataHandlerDestroy();
    size_t atDestroy = handler->deliveries.size();
    // All posts are made before the loop runs again, so one that had slipped past the destruction
    // would arrive now and change the size.
    for (std::thread& worker : workers)
        worker.join();
    RunFor(50);
    EXPECT_EQ(handler->deliveries.size(), atDestroy);
    // One entry for each worker. With a larger kWorkers the new entries would start at 0 and not
    // -1, and their first value would fail the check.
    int last[kWorkers] = {-1, -1, -1, -1};
    for (const Delivery& d : handler->deliveries) {
        int value = 0;
        memcpy(&value, d.bytes.data(), sizeof value);
        // Order is promised within one worker, not between them: worker 2 must show 0, 1, 2 and so
        // on, whatever arrives in between.
        EXPECT_EQ(value, last[d.type] + 1);
        last[d.type] = value;
    }
}

class CountingNotify : public LThreadQueuedNotify {
public:
    void EvNotify() override { ++count; }
    int count = 0;
};

TEST(LThreadQueuedNotify, MainThreadAtOnceWorkersLaterAndNothingAfterDestroy) {
    CountingNotify notify;
    // On the main thread EvNotify runs inside the call. From a worker it is queued, so the count
    // still reads 1 after the join and becomes 2 when the loop turns.
    notify.PostQueueNotify();
    EXPECT_EQ(notify.count, 1);
    std::thread([&] { notify.PostQueueNotify(); }).join();
    EXPECT_EQ(notify.count, 1);
    ASSERT_TRUE(RunUntil([&] { return notify.count == 2; }));
    std::thread([&] { notify.PostQueueNotify(); }).join();
    // The third notification is queued but not yet delivered, and it is dropped here.
    notify.ThreadQueuedNotifyDestroy();
    RunFor(30);
    EXPECT_EQ(notify.count, 2);
}

// The log's status window shows its buffer through a thread notification.
class StatusWindow : public LStatusWindow, public LThreadQueuedNotify {
public:
    void EvNotify() override {
        LStringLongTemplate<char> text;
        GetText(text);
        shown = text.c_str();
    }
    std::string shown;

protected:
    void QueueTextColor(unsigned short, unsigned short, unsigned short) override {}
    // Links the status window's request to the notification base. The qualified name matters:
    // without it the function would call itself.
    void PostQueueNotify() override { LThreadQueuedNotify::PostQueueNotify(); }
    void SetTextViewColor(double, double, double, double) override {}
};

TEST(LThreadQueuedNotify, StatusLinesFromAWorkerAreShownOnTheMainThread) {
    StatusWindow window;
    std::thread([&] { window.DisplayStatus("12:00", "同期しました", 0); }).join();
    // The worker has finished, but the text is fetched in EvNotify, which waits for a turn of the
    // main loop.
    EXPECT_TRUE(window.shown.empty());
    ASSERT_TRUE(RunUntil([&] { return !window.shown.empty(); }));
    EXPECT_NE(window.shown.find("同期しました"), std::string::npos);
}

class RecordingTimers : public LTimerHandlerBase {
public:
    void EvTimer(int id) override {
        fired.push_back({id, clock.elapsed()});
        // The count drops before the timer is set again: starting from 3, the first two firings
        // leave 2 and 1 and set it anew, the third leaves 0 and ends it. The default of -1 keeps
        // other tests from repeating.
        if (id == repeatId && --repeatsLeft > 0)
            TimerSet(id, 10);
    }
    struct Firing {
        int id;
        qint64 at;
    };
    std::vector<Firing> fired;
    // Has to be started before a timer can fire, since EvTimer reads it.
    QElapsedTimer clock;
    int repeatId = -1;
    int repeatsLeft = 0;
};

TEST(LTimerHandler, ReArmingReplacesThePendingFiring) {
    RecordingTimers timers;
    timers.clock.start();
    timers.TimerSet(3, 300);
    // Without a turn of the loop the first firing cannot come before it is replaced, however
    // late this thread runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Taken at about 100 ms. The replaced firing was due at about 300 and the new one at about
    // 400, so the limit of 280 after this moment, about 380, tells them apart and allows a timer
    // to be 20 ms early.
    qint64 secondArm = timers.clock.elapsed();
    timers.TimerSet(3, 300);
    ASSERT_TRUE(RunUntil([&] { return !timers.fired.empty(); })) << "no firing";
    // The first firing, had it been kept, would have come before the second was due.
    EXPECT_GE(timers.fired[0].at, secondArm + 280);
    RunFor(100);
    EXPECT_EQ(timers.fired.size(), 1u);
}

TEST(LTimerHandler, ZeroFiresOnTheNextTurnNotInside) {
    RecordingTimers timers;
    timers.clock.start();
    timers.TimerSet(1, 0);
    EXPECT_TRUE(timers.fired.empty());
    ASSERT_TRUE(RunUntil([&] { return timers.fired.size() == 1; }));
}

TEST(LTimerHandler, ArmingFromEvTimerRepeats) {
    RecordingTimers timers;
    timers.clock.start();
    timers.repeatId = 4;
    timers.repeatsLeft = 3;
    timers.TimerSet(4, 10);
    ASSERT_TRUE(RunUntil([&] { return timers.fired.size() == 3; }));
    RunFor(60);
    EXPECT_EQ(timers.fired.size(), 3u);
}

TEST(LTimerHandler, ResetNegativeIdsAndIndependentHandlers) {
    RecordingTimers a, b;
    a.clock.start();
    b.clock.start();
    // Resetting an id that was never set does nothing, and -1 can be set and reset like other ids.
    a.TimerReset(9); // never set
    a.TimerSet(-1, 0);
    a.TimerReset(-1);
    a.TimerSet(2, 20);
    // Both handlers use id 2 with the same delay, so resetting one shows that ids belong to their
    // handler.
    b.TimerSet(2, 20);
    a.TimerReset(2);
    ASSERT_TRUE(RunUntil([&] { return !b.fired.empty(); })) << "b's timer never fired";
    // a's would have been due with b's.
    RunFor(50);
    EXPECT_TRUE(a.fired.empty());
    ASSERT_EQ(b.fired.size(), 1u);
    EXPECT_EQ(b.fired[0].id, 2);
}

TEST(LTimerHandler, ArmedFromAWorkerFiresOnTheMainThread) {
    RecordingTimers timers;
    timers.clock.start();
    // The arming thread has ended before the timer is due, so the timer cannot depend on that
    // thread's loop.
    std::thread([&] { timers.TimerSet(5, 10); }).join();
    ASSERT_TRUE(RunUntil([&] { return timers.fired.size() == 1; }));
    EXPECT_EQ(timers.fired[0].id, 5);
}

TEST(LTimerHandler, DestroyedHandlerNeverFires) {
    auto timers = std::make_unique<RecordingTimers>();
    timers->TimerSet(1, 10);
    // The handler goes with its timer still pending, and its destructor alone has to cancel it.
    timers.reset();
    RunFor(60); // under the sanitizers a firing into the freed handler would show
}

} // namespace

// The service's main loop: posted calls and timers run on the loop's thread in order, and
// a fired descriptor is handled after what was posted before it.
#include "llib/web/LServiceRunLoop.h"

#include "llib/gen/LSignalObject.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(LServiceRunLoopTest, CallsTimersAndDescriptorsRunInOrderOnTheLoop) {
    LServiceRunLoop loop;
    LSignalObject fired;
    LSignalObject stop;
    loop.Watch(fired.GetReadDescriptor());
    loop.Watch(stop.GetReadDescriptor());
    std::string order;
    bool onLoop = true;
    loop.Post([&] { order += "a"; });
    loop.Post([&] { order += "b"; });
    const uint64_t cancelled = 1;
    loop.TimerStart(cancelled, 10, [&] { order += "x"; });
    loop.TimerStop(cancelled);
    loop.TimerStart(2, 30, [&] {
        order += "t";
        onLoop = onLoop && loop.IsMainThread();
        fired.Set();
    });
    std::thread poster([&] { loop.Post([&] { order += "c"; }); });
    poster.join();
    EXPECT_FALSE(loop.IsMainThread());
    loop.Run([&](int descriptor) {
        if (descriptor == fired.GetReadDescriptor()) {
            fired.Reset();
            order += "f";
            loop.Post([&] { stop.Set(); });
            return true;
        }
        return false;
    });
    EXPECT_EQ(order, "abctf");
    EXPECT_TRUE(onLoop);
    EXPECT_TRUE(loop.IsMainThread());
}

} // namespace

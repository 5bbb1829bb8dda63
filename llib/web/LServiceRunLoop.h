#pragma once
// The background service's main loop: a poll on the descriptors it watches (the
// engine's wake and stop signals), on its own queue of posted calls and on the nearest
// timer. Installed as the process's main loop (LMainLoop.h), so that queued
// notifications and timers work in the service as on the desktop. A watched descriptor
// that becomes readable is queued behind the calls already posted (SocketCallBack) and
// handed to the loop's handler in turn.

#include "llib/gen/LMainLoop.h"
#include "llib/gen/LSignalObject.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <pthread.h>
#include <vector>

class LServiceRunLoop : public LMainLoopService {
public:
    // Called on the main thread for each fired descriptor; false leaves the loop.
    using FiredHandler = std::function<bool(int descriptor)>;

    LServiceRunLoop();

    void Watch(int descriptor);
    // Runs on the calling thread, which becomes (and stays) the main thread, until the
    // handler answers false.
    void Run(const FiredHandler& handler);

    bool IsMainThread() const override;
    void Post(LMainLoopCall call) override;
    void TimerStart(uint64_t timer, unsigned ms, LMainLoopCall fire) override;
    void TimerStop(uint64_t timer) override;

private:
    friend void SocketCallBack(LServiceRunLoop& loop, int descriptor);

    struct Event {
        int descriptor; // -1 for a call
        LMainLoopCall call;
    };
    struct Timer {
        long long dueMs;
        LMainLoopCall fire;
    };

    void Queue(Event event);
    // Moves the due timers' calls to the queue; answers the wait until the next one.
    int QueueDueTimers();

    std::vector<int> m_watched;
    std::mutex m_mutex;
    std::deque<Event> m_events;
    std::map<uint64_t, Timer> m_timers;
    LSignalObject m_soQueued;
    std::atomic<bool> m_bHasMainThread{false};
    pthread_t m_mainThread{};
};

// The platform's report that a watched descriptor became readable: queues it for the
// loop's handler without putting it ahead of what was posted before.
void SocketCallBack(LServiceRunLoop& loop, int descriptor);

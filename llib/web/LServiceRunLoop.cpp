/*
 * Feeds posted calls, due timers and readable descriptors through one queue to the thread in Run.
 * Other threads add under m_mutex and set m_soQueued, whose descriptor is polled along with the
 * watched ones, so a sleeping loop wakes. Calls and the handler run with the mutex free and may
 * post again. Run returns when the handler answers false or poll fails with something other than
 * EINTR.
 */
#include "llib/web/LServiceRunLoop.h"

#include "llib/gen/LServiceMessage.h"

#include <cerrno>
#include <climits>
#include <poll.h>

LServiceRunLoop::LServiceRunLoop() = default;

// Takes no lock, so it belongs before Run or on Run's own thread.
void LServiceRunLoop::Watch(int descriptor) {
    m_watched.push_back(descriptor);
}

bool LServiceRunLoop::IsMainThread() const {
    return m_bHasMainThread.load(std::memory_order_acquire) &&
           pthread_equal(pthread_self(), m_mainThread);
}

void LServiceRunLoop::Queue(Event event) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(std::move(event));
    }
    m_soQueued.Set();
}

void LServiceRunLoop::Post(LMainLoopCall call) {
    Queue({-1, std::move(call)});
}

// A timer fires once; starting the same number again before then replaces it.
void LServiceRunLoop::TimerStart(uint64_t timer, unsigned ms, LMainLoopCall fire) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_timers[timer] = {ServiceMessageNowMs() + ms, std::move(fire)};
    }
    m_soQueued.Set();
}

// A timer that has come due and moved to the queue still fires.
void LServiceRunLoop::TimerStop(uint64_t timer) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_timers.erase(timer);
}

// Gives poll its time-out: 0 when events wait, -1 without timers, else the time to the nearest
// one, 40 for timers due in 40 and 250 ms.
int LServiceRunLoop::QueueDueTimers() {
    std::lock_guard<std::mutex> guard(m_mutex);
    const long long now = ServiceMessageNowMs();
    long long next = -1;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.dueMs <= now) {
            m_events.push_back({-1, std::move(it->second.fire)});
            it = m_timers.erase(it);
            continue;
        }
        if (next < 0 || it->second.dueMs - now < next)
            next = it->second.dueMs - now;
        ++it;
    }
    if (!m_events.empty())
        return 0;
    return next < 0 ? -1 : static_cast<int>(next > INT_MAX ? INT_MAX : next);
}

void LServiceRunLoop::Run(const FiredHandler& handler) {
    m_mainThread = pthread_self();
    m_bHasMainThread.store(true, std::memory_order_release);
    std::vector<pollfd> entries;
    for (;;) {
        int timeout = QueueDueTimers();
        entries.clear();
        for (int descriptor : m_watched)
            entries.push_back({descriptor, POLLIN, 0});
        entries.push_back({m_soQueued.GetReadDescriptor(), POLLIN, 0});
        int ready = poll(entries.data(), entries.size(), timeout);
        if (ready < 0 && errno != EINTR)
            break;
        // Reset before the queue is taken: a post arriving later sets it again, whereas a reset
        // after the swap could wipe the signal of an event still queued.
        m_soQueued.Reset();
        for (size_t i = 0; ready > 0 && i < m_watched.size(); ++i)
            if (entries[i].revents)
                SocketCallBack(*this, m_watched[i]);
        QueueDueTimers();
        // Everything queued so far, in order; what handlers post meanwhile waits for the
        // next turn.
        std::deque<Event> events;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            events.swap(m_events);
        }
        while (!events.empty()) {
            Event event = std::move(events.front());
            events.pop_front();
            if (event.descriptor < 0) {
                if (event.call)
                    event.call();
            } else if (!handler(event.descriptor)) {
                // What was queued behind the stop goes back for whoever runs the loop next.
                std::lock_guard<std::mutex> guard(m_mutex);
                // Put in front, ahead of what was posted during this turn, to keep the order.
                m_events.insert(m_events.begin(), std::make_move_iterator(events.begin()),
                                std::make_move_iterator(events.end()));
                return;
            }
        }
    }
}

void SocketCallBack(LServiceRunLoop& loop, int descriptor) {
    loop.Queue({descriptor, {}});
}

/*
 * Keeps each account's recent send times in memory under one mutex, so the counts start empty with
 * each process.
 */
#include "app/web/LWebSendLimit.h"

#include "llib/gen/LClock.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr time_t kWindowSeconds = 3600;

struct SendLog {
    std::mutex mutex;
    std::map<std::string, std::deque<time_t>> sends;
};

SendLog& Log() {
    // Never deleted, so threads still running at exit can use it.
    static SendLog* log = new SendLog;
    return *log;
}

} // namespace

bool WLTakeEmailSend(const char* account) {
    SendLog& log = Log();
    const time_t now = LClockGetTime();
    std::lock_guard lock(log.mutex);
    std::deque<time_t>& times = log.sends[account ? account : ""];
    // A send at 1000 stops counting at 4600.
    while (!times.empty() && now - times.front() >= kWindowSeconds)
        times.pop_front();
    if (times.size() >= static_cast<size_t>(kWLEmailSendsPerHour))
        return false;
    times.push_back(now);
    return true;
}

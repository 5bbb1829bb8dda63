#pragma once
// A process interface for the platform tests: it keeps every error and status line, can
// be told to stop after a number of stop checks or from another thread, and its waits
// end early when a stop is asked for, as a progress window's do.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LSignalObject.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class PlatformTestProcess : public LProcessInterface {
public:
    // Stop from the n-th stop check on (counted from 1); 0 never.
    void StopAtCheck(int check) { m_stopAtCheck = check; }
    void StopNow() {
        m_stopped = true;
        m_stop.Set();
    }

    bool IsToStop() override {
        const int check = ++m_checks;
        if (m_stopAtCheck && check >= m_stopAtCheck)
            StopNow();
        return m_stopped;
    }
    LProcessResult ProcessWait(unsigned timeoutMs) override {
        return m_stop.WaitSignal(timeoutMs) ? kLProcessStopped : kLProcessDone;
    }
    LProcessResult ProcessWaitSignal(const LSignalObjectRef& signal, unsigned timeoutMs) override {
        LSignalObjectGroup group;
        group.Add(signal);
        return ProcessWaitSignalObjectGroup(group, timeoutMs);
    }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                unsigned timeoutMs) override {
        LSignalObjectGroup all = group;
        all.Add(m_stop);
        const bool ready = LSignalObjectGroupPoll(all, timeoutMs);
        if (ready && all.IsReady(group.GetCount()))
            return kLProcessStopped;
        return ready ? kLProcessDone : kLProcessFailed;
    }
    void SetError(const char* text) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        errors.emplace_back(text);
    }
    void SetStatus(const char* text, int line) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        status[line] = text;
    }

    std::vector<std::string> errors;
    std::map<int, std::string> status;

private:
    std::mutex m_mutex;
    LSignalObject m_stop;
    std::atomic<bool> m_stopped{false};
    std::atomic<int> m_checks{0};
    int m_stopAtCheck = 0;
};

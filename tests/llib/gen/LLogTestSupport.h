#pragma once
// Helpers of the log tests: fixed local times, the day files' paths, and recording
// stand-ins for the status window's framework and the service's forward.

#include "llib/gen/LClock.h"
#include "llib/gen/LEmailErrors.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LStatusWindow.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <ctime>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tallion_test {

// Seconds since 1970 of a local date and time (the tests' zone).
inline time_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0,
                        int second = 0) {
    tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    date.tm_isdst = -1;
    return mktime(&date);
}

// "YYYY-MM-DD" of a time, local.
inline std::string DateText(time_t t) {
    tm date;
    localtime_r(&t, &date);
    char text[16];
    strftime(text, sizeof text, "%Y-%m-%d", &date);
    return text;
}

inline std::string LogsFolder(const TemporaryHome& home) {
    return home.Path(".local/share/Tallion/Shared/Logs");
}

inline void MakeLogsFolder(const TemporaryHome& home) {
    for (const char* folder : {".local/share/Tallion", ".local/share/Tallion/Shared",
                               ".local/share/Tallion/Shared/Logs"})
        mkdir(home.Path(folder).c_str(), 0700);
}

inline bool PathExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

inline std::string DayFile(const TemporaryHome& home, const std::string& date,
                           const char* suffix = "") {
    return LogsFolder(home) + "/" + date + " Tallion" + suffix + "履歴.txt";
}

struct LoggedLine {
    std::string time, text;
    int level;
};

class RecordingServiceForward : public LLogServiceForward {
public:
    void Log(const char* time, const char* text, int level) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_lines.push_back({time, text, level});
    }
    std::vector<LoggedLine> Lines() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<LoggedLine> m_lines;
};

struct TextColor {
    double red, green, blue, alpha;
};

// Stands in for the window framework: a queued colour is applied at once, as the main
// thread would later, and each posted notification is counted.
class RecordingStatusWindow : public LStatusWindow {
public:
    std::string Text() {
        LStringLongTemplate<char> text;
        GetText(text);
        return text.c_str();
    }
    std::vector<TextColor> Colors() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_colors;
    }
    int Posts() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_posts;
    }

protected:
    void QueueTextColor(unsigned short red, unsigned short green, unsigned short blue) override {
        SetTextColor(red, green, blue);
    }
    void PostQueueNotify() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_posts;
    }
    void SetTextViewColor(double red, double green, double blue, double alpha) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_colors.push_back({red, green, blue, alpha});
    }

private:
    std::mutex m_mutex;
    std::vector<TextColor> m_colors;
    int m_posts = 0;
};

// Stands in for the e-mail code's error thread: each run waits for Send, then takes the
// pending text as one mail and ends.
class RecordingEmailErrorsEngine : public LEmailErrorsEngineBase {
public:
    ~RecordingEmailErrorsEngine() override { StopThreadNow(); }

    // Lets the running thread take the pending text and answers it.
    std::string Send() {
        m_go.Set();
        if (!m_sent.WaitSignal(kWaitMs))
            return "<nothing sent>";
        m_sent.Reset();
        // The next line must find the thread ended, so that it starts it again.
        GetFinishedSignal().WaitSignal(kWaitMs);
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_mail;
    }

protected:
    void ThreadFunction() override {
        if (ProcessWaitSignal(m_go.GetRef(), kLWaitForever) != kLProcessDone)
            return;
        m_go.Reset();
        LStringLongTemplate<char> text;
        TakePendingText(text);
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_mail = text.c_str();
        }
        m_sent.Set();
    }

private:
    static constexpr unsigned kWaitMs = 60000;
    LSignalObject m_go, m_sent;
    std::mutex m_mutex;
    std::string m_mail;
};

// A fresh home and a fixed clock for each test.
class LogTestBase : public TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        LClockSetFixedTime(LocalTime(2023, 7, 13, 9, 5, 7));
    }
    void TearDown() override {
        LClockUseSystemTime();
        TestWithTemporaryHome::TearDown();
    }
};

// A fixed time on a day that no earlier test of the run used: the process-wide log
// then opens a new day file, in the current test's home.
inline time_t TimeOnAnUnusedDay() {
    static int s_days = 0;
    return LocalTime(2030, 1, 1, 12, 0, 0) + static_cast<time_t>(s_days++) * 86400;
}

} // namespace tallion_test

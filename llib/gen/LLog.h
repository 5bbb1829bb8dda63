#pragma once
// The day log: one text file per local day in "Logs" of the shared data folder, the
// desktop program and the service each to its own, one "HH:MM:SS text" line per message.
// Any thread may log. A day's file stays open, with an exclusive lock, until the date
// changes or the log goes. Error lines may also be queued for the error e-mail
// (LEmailErrorsError). Each line is shown in an attached status window or, in the
// service, passed to the connected desktop programs. The log writes only the texts it is
// given.

#include "llib/gen/LLockObject.h"
#include "llib/gen/LPrintf.h"

#include <atomic>
#include <cstddef>
#include <ctime>

class LStatusWindow;

enum LLogLevel : int {
    kLLogInformation = 0,
    kLLogError = 1,
    kLLogWarning = 2,
};

// Formatted messages are cut to one byte less, at a whole character.
inline constexpr size_t kLLogFormattedSize = 512;
// How long a new day file waits for its lock.
inline constexpr unsigned kLLogFileLockTimeoutMs = 500;
// "HH:MM:SS" and its NUL.
inline constexpr size_t kLLogTimeSize = 9;

// Where the service sends each log line on to the connected desktop programs.
class LLogServiceForward {
public:
    virtual ~LLogServiceForward() = default;
    virtual void Log(const char* time, const char* text, int level) = 0;
};

class LLog {
public:
    constexpr LLog() = default;
    ~LLog();
    LLog(const LLog&) = delete;
    LLog& operator=(const LLog&) = delete;

    // Appends the line to the day file and shows or forwards it; nothing for an empty
    // text or a disabled log.
    void LogWithoutEmailing(const char* text, int level);
    // The same, and an error line is queued for the error e-mail when no status window
    // is attached (one that is shows it to the user instead).
    void Log(const char* text, int level);
    // Logs the two texts joined.
    void Log(const char* text, const char* text2, int level);

    bool IsEnabled() const { return m_bEnabled.load(std::memory_order_acquire); }

    // Attaches a status window (null detaches). Detaching waits for a line being shown;
    // the window may go once it is detached.
    void AttachStatusWindow(LStatusWindow* window);
    // Shows a line in the attached status window; false when none is attached.
    bool DisplayStatus(const char* time, const char* text, int level);
    // The service registers its forward at start. It is called without a lock of the log
    // (it takes its own, under which it may log), so it must stay alive until no thread
    // logs any more.
    void SetServiceForward(LLogServiceForward* forward);

    // The day file's name for a local date: "%.4d-%.2d-%.2d Tallion%s履歴.txt", with
    // " Service" in the service (260 bytes).
    static void GetDayFileName(char* out, const tm& date);

private:
    void WriteLine(const tm& date, const char* line, size_t length);
    void OpenDayFile(const tm& date);
    void CloseDayFile();

    std::atomic<bool> m_bEnabled{true};
    // Guards the day file and its date.
    LLockObject m_mutex;
    int m_descriptor = -1;
    // year * 10000 + month * 100 + day of the open (or tried) file; 0 before the first line.
    int m_date = 0;
    // Guards the status window's attachment while a line is shown.
    LLockObject m_mtxStatusWindow;
    LStatusWindow* m_pStatusWindow = nullptr;
    std::atomic<LLogServiceForward*> m_pServiceForward{nullptr};
};

extern LLog gLLog;

void LOG(const char* text);
void LOG(const char* text, const char* text2);

template <class... A>
void LOGF(const char* format, const A&... args) {
    char text[kLLogFormattedSize];
    tplsnprintf(text, sizeof text, format, args...);
    gLLog.LogWithoutEmailing(text, kLLogInformation);
}

template <class... A>
void LOGWARNF(const char* format, const A&... args) {
    char text[kLLogFormattedSize];
    tplsnprintf(text, sizeof text, format, args...);
    gLLog.LogWithoutEmailing(text, kLLogWarning);
}

template <class... A>
void LOGERRORF(const char* format, const A&... args) {
    char text[kLLogFormattedSize];
    tplsnprintf(text, sizeof text, format, args...);
    gLLog.Log(text, kLLogError);
}

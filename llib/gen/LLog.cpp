#include "llib/gen/LLog.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LEmailErrors.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LStatusWindow.h"
#include "llib/gen/LUnixApp.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

constinit LLog gLLog;

namespace {

constexpr const char* kLogsFolderName = "Logs";
constexpr mode_t kLogFileMode = 0666;

int DateKey(const tm& date) {
    return (date.tm_year + 1900) * 10000 + (date.tm_mon + 1) * 100 + date.tm_mday;
}

} // namespace

LLog::~LLog() {
    AttachStatusWindow(nullptr);
    m_bEnabled.store(false, std::memory_order_release);
    LLockObjectGuard guard(m_mutex);
    CloseDayFile();
}

void LLog::LogWithoutEmailing(const char* text, int level) {
    if (!IsEnabled() || !text || !text[0])
        return;

    // The local time of the line.
    const time_t now = LClockGetTime();
    tm date;
    localtime_r(&now, &date);
    char time[kLLogTimeSize];
    tplsnprintf(time, sizeof time, "%.2d:%.2d:%.2d", date.tm_hour, date.tm_min, date.tm_sec);

    // The line, into the day's file.
    LStringLongTemplate<char> line;
    line.sprintf("%s %s\r\n", time, text);
    WriteLine(date, line.c_str(), line.GetLength());

    // Shown, or sent on to the desktop programs.
    if (DisplayStatus(time, text, level))
        return;
    if (LLogServiceForward* forward = m_pServiceForward.load(std::memory_order_acquire))
        forward->Log(time, text, level);
}

void LLog::Log(const char* text, int level) {
    if (!IsEnabled() || !text || !text[0])
        return;
    LogWithoutEmailing(text, level);
    if (level != kLLogError)
        return;
    bool shownToUser;
    {
        LLockObjectGuard guard(m_mtxStatusWindow);
        shownToUser = m_pStatusWindow != nullptr;
    }
    if (!shownToUser)
        LEmailErrorsError(text);
}

void LLog::Log(const char* text, const char* text2, int level) {
    LStringLongTemplate<char> joined;
    joined.sprintf("%s%s", text, text2);
    Log(joined.c_str(), level);
}

void LLog::AttachStatusWindow(LStatusWindow* window) {
    LLockObjectGuard guard(m_mtxStatusWindow);
    m_pStatusWindow = window;
}

bool LLog::DisplayStatus(const char* time, const char* text, int level) {
    LLockObjectGuard guard(m_mtxStatusWindow);
    if (!m_pStatusWindow)
        return false;
    m_pStatusWindow->DisplayStatus(time, text, level);
    return true;
}

void LLog::SetServiceForward(LLogServiceForward* forward) {
    m_pServiceForward.store(forward, std::memory_order_release);
}

void LLog::GetDayFileName(char* out, const tm& date) {
    tplsnprintf(out, kLFixedBufferSize, "%.4d-%.2d-%.2d Tallion%s履歴.txt", date.tm_year + 1900,
                date.tm_mon + 1, date.tm_mday, gAppIsRunningAsService ? " Service" : "");
}

void LLog::WriteLine(const tm& date, const char* line, size_t length) {
    LLockObjectGuard guard(m_mutex);
    // A file that could not be opened is tried again only when the date changes.
    if (DateKey(date) != m_date) {
        CloseDayFile();
        m_date = DateKey(date);
        OpenDayFile(date);
    }
    if (m_descriptor < 0)
        return;
    ssize_t written;
    do
        written = write(m_descriptor, line, length);
    while (written < 0 && errno == EINTR);
}

void LLog::OpenDayFile(const tm& date) {
    char folder[kLFixedBufferSize], name[kLFixedBufferSize], path[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder(kLogsFolderName, folder);
    GetDayFileName(name, date);
    if (!folder[0] || !LFile::MakeFilePathWhole(path, folder, name, ""))
        return;
    // Appending puts every line at the end even when another writer could not be locked
    // out, so lines never overwrite each other.
    m_descriptor = open(path, O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, kLogFileMode);
    if (m_descriptor < 0)
        return;
    // When another process holds the file past the time-out, the day's lines are still
    // written, only without the lock.
    flocktimed(m_descriptor, LOCK_EX | LOCK_NB, kLLogFileLockTimeoutMs);
}

void LLog::CloseDayFile() {
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

void LOG(const char* text) {
    if (gLLog.IsEnabled())
        gLLog.LogWithoutEmailing(text, kLLogInformation);
}

void LOG(const char* text, const char* text2) {
    gLLog.Log(text, text2, kLLogInformation);
}

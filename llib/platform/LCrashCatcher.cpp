/*
 * Catches fatal signals and leaves a text report of the crash. Installation first fills gState
 * with paths, system text, time offset and open descriptors, and registers CrashHandler last, so
 * that a handler finds the state complete. On a crash, control goes from CrashHandler to
 * WriteReport, which has WriteHeader and WriteCrash fill the file, then to StartCrashHandler if
 * that was asked for, and ends in EndBySignal. Text is built in Line objects on the stack and goes
 * out through plain write calls, because the heap and stdio may be in a broken or locked state by
 * then.
 */
#include "llib/platform/LCrashCatcher.h"

#include "llib/gen/LBundleIdentifier.h"
#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LSignalStack.h"
#include "llib/gen/LString.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;
constexpr mode_t kReportMode = 0600;
constexpr mode_t kFolderMode = 0700;
constexpr size_t kLineSize = 512;

// Everything the handler needs, made at install: it may not allocate or read files.
struct CatcherState {
    char executable[PATH_MAX] = {};
    char system[kLineSize] = {};
    long utcOffsetSeconds = 0;
    int folderDescriptor = -1;
    // An unnamed file in the folder (O_TMPFILE); -1 where the file system has none, and
    // the handler then creates the report by name.
    int reportDescriptor = -1;
    bool startCrashHandler = false;
};
CatcherState gState;
// 0 until a crash, then the kernel id of the first thread to enter CrashHandler. It is not set
// back, so a process writes at most one report.
std::atomic<int> gHandlingThread{0};

// A line being built on the stack; what does not fit is dropped.
class Line {
public:
    Line& Text(const char* text) {
        while (*text && m_length < sizeof m_text)
            m_text[m_length++] = *text++;
        return *this;
    }
    // Division yields the lowest digit first, so digits are collected backwards, padded, then
    // copied in reverse: Decimal(7, 2) stores '7' and '0' and appends "07". A 64-bit value needs
    // up to 20 places, and width must not exceed the 24 of the array.
    Line& Decimal(unsigned long value, int width = 0) {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value);
        while (count < width)
            digits[count++] = '0';
        while (count && m_length < sizeof m_text)
            m_text[m_length++] = digits[--count];
        return *this;
    }
    Line& Hex(unsigned long value) {
        Text("0x");
        for (int shift = 60; shift >= 0; shift -= 4)
            if (m_length < sizeof m_text)
                m_text[m_length++] = "0123456789abcdef"[(value >> shift) & 15];
        return *this;
    }
    // Text of a fixed field that may lack its NUL or be rewritten meanwhile.
    Line& Field(const char* field, size_t size) {
        for (size_t i = 0; i < size && field[i] && m_length < sizeof m_text; ++i)
            m_text[m_length++] = field[i];
        return *this;
    }
    // Adds the newline itself, so a Line is written once. A write may take only part of the text,
    // and the loop goes on from there; an interrupted call is repeated, and any other failure
    // gives the line up.
    void WriteTo(int descriptor) {
        Text("\n");
        size_t done = 0;
        while (done < m_length) {
            ssize_t n = write(descriptor, m_text + done, m_length - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }
    // The text has no NUL until this call; a full buffer gives up its last character for it. The
    // pointer is into this object, so the Line must outlive its use.
    const char* CString() {
        m_text[m_length < sizeof m_text ? m_length : sizeof m_text - 1] = 0;
        return m_text;
    }

private:
    char m_text[kLineSize + 1];
    size_t m_length = 0;
};

struct CivilTime {
    long year;
    unsigned month, day, hour, minute, second;
};

// The local time from the offset noted at start, without the C library's time zone code.
CivilTime LocalNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    long long seconds = now.tv_sec + gState.utcOffsetSeconds;
    // Rounds down before 1970 too, where plain division would round towards zero: -1 gives day -1
    // and second 86399 of it.
    long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    long long secondOfDay = seconds - days * 86400;
    // Counts from 1 March of year 0 in eras of 400 years, 146097 days each, so that a leap day is
    // the last day of its year. Day 0 of 1970 becomes 719468: era 4, day 135080 in it, year 369,
    // day 306 of that year, month index 10, which is 1 January of 369 + 1600 + 1 = 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    CivilTime time{};
    time.day = unsigned(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Index 0 is March. Indexes 10 and 11 are January and February of the next calendar year,
    // hence the 1 added to the year below.
    time.month = unsigned(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = long(yearOfEra + era * 400 + (time.month <= 2));
    time.hour = unsigned(secondOfDay / 3600);
    time.minute = unsigned(secondOfDay / 60 % 60);
    time.second = unsigned(secondOfDay % 60);
    return time;
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "?";
}

void WriteHeader(int descriptor, const CivilTime& time) {
    Line()
        .Text("Process:         ")
        .Text(kLProductShortName)
        .Text(" [")
        .Decimal(unsigned(getpid()))
        .Text("]")
        .WriteTo(descriptor);
    Line().Text("Path:            ").Text(gState.executable).WriteTo(descriptor);
    Line().Text("Identifier:      ").Text(kLBundleIdentifier).WriteTo(descriptor);
    Line().Text("Version:         ").Text(kLProductVersion).WriteTo(descriptor);
    Line date;
    date.Text("Date/Time:       ").Decimal(unsigned(time.year), 4).Text("-");
    date.Decimal(time.month, 2).Text("-").Decimal(time.day, 2).Text(" ");
    date.Decimal(time.hour, 2).Text(":").Decimal(time.minute, 2).Text(":");
    date.Decimal(time.second, 2).Text(gState.utcOffsetSeconds < 0 ? " -" : " +");
    // The sign is already written, so only the size is split into hours and minutes: -12600 gives
    // " -0330".
    const unsigned long offset =
        gState.utcOffsetSeconds < 0 ? -gState.utcOffsetSeconds : gState.utcOffsetSeconds;
    date.Decimal(offset / 3600, 2).Decimal(offset / 60 % 60, 2).WriteTo(descriptor);
    Line().Text("OS Version:      ").Text(gState.system).WriteTo(descriptor);
}

void WriteCrash(int descriptor, int signal, const siginfo_t* info, int thread) {
    Line().WriteTo(descriptor);
    Line()
        .Text("Signal:          ")
        .Decimal(unsigned(signal))
        .Text(" (")
        .Text(SignalName(signal))
        .Text(")")
        .WriteTo(descriptor);
    // SIGABRT comes from a call and not from a faulting access, so it has no address to show.
    if (signal != SIGABRT && info)
        Line()
            .Text("Address:         ")
            .Hex(reinterpret_cast<unsigned long>(info->si_addr))
            .WriteTo(descriptor);
    Line name;
    name.Text("Thread:          ");
    Line dialog;
    dialog.Text("Last dialog:     ");
    // The table entry whose port equals the crashing thread's kernel id supplies the name and
    // dialog. A thread without an entry is still reported by its number.
    const int count = gnDebugThreads.load();
    for (int i = 0; i < count && i < int(kLDebugThreadsMax); ++i) {
        if (gDebugThreadData[i].port.load() != thread)
            continue;
        name.Field(gDebugThreadData[i].name, kLDebugThreadNameSize).Text(" ");
        dialog.Field(gDebugThreadData[i].lastDialog, kLDebugThreadDialogSize);
        break;
    }
    name.Text("(").Decimal(unsigned(thread)).Text(")").WriteTo(descriptor);
    dialog.WriteTo(descriptor);
    Line().WriteTo(descriptor);
    Line().Text("Backtrace:").WriteTo(descriptor);
    void* frames[kMaxFrames];
    const int frameCount = backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor; backtrace_symbols would call malloc, whose lock the
    // crashed thread may hold.
    backtrace_symbols_fd(frames, frameCount, descriptor);
}

void WriteReport(int signal, const siginfo_t* info, int thread) {
    if (gState.folderDescriptor < 0)
        return;
    const CivilTime time = LocalNow();
    Line name;
    name.Text(kLCrashReportPrefix).Text("_").Decimal(unsigned(time.year), 4).Text("-");
    name.Decimal(time.month, 2).Text("-").Decimal(time.day, 2).Text("-");
    name.Decimal(time.hour, 2).Decimal(time.minute, 2).Decimal(time.second, 2);
    name.Text("_").Decimal(unsigned(getpid())).Text(".crash");
    const char* fileName = name.CString();

    int descriptor = gState.reportDescriptor;
    const bool unnamed = descriptor >= 0;
    // On this path the report grows under its final name. O_EXCL refuses a name that already
    // exists, so an earlier report is not overwritten.
    if (!unnamed)
        descriptor = openat(gState.folderDescriptor, fileName,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kReportMode);
    if (descriptor < 0)
        return;
    WriteHeader(descriptor, time);
    WriteCrash(descriptor, signal, info, thread);
    // The report appears whole, under its name, only once it is written.
    if (unnamed) {
        Line self;
        self.Text("/proc/self/fd/").Decimal(unsigned(descriptor));
        // The file has no path of its own, so it is linked through its /proc entry;
        // AT_SYMLINK_FOLLOW makes the new name lead to the file instead of the symbolic link. This
        // must precede close, which discards a file that has no name.
        linkat(AT_FDCWD, self.CString(), gState.folderDescriptor, fileName, AT_SYMLINK_FOLLOW);
    }
    close(descriptor);
}

void StartCrashHandler() {
    static char argument0[] = "tallion";
    static char argument1[] = "-crashhandler";
    char* const arguments[] = {argument0, argument1, nullptr};
    // _Fork skips the pthread_atfork handlers, which could wait for a lock the crashed thread
    // holds. The parent and a failed fork both return, and the process goes on to its end.
    const pid_t child = _Fork();
    if (child != 0)
        return;
    // The crashing signal is blocked in the handler, and a new program keeps the mask.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The handler outlives the program: it keeps none of the program's standard streams,
    // so that whoever reads the program's output sees it end with the program.
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        // If /dev/null itself landed on 0, 1 or 2, dup2 onto the same number leaves it open, and
        // only a higher descriptor is closed afterwards.
        for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream)
            dup2(nothing, stream);
        if (nothing > STDERR_FILENO)
            close(nothing);
    }
    execve("/proc/self/exe", arguments, environ);
    // Reached only when execve fails. _exit runs no exit handlers and flushes no streams, which
    // the child has merely inherited.
    _exit(127);
}

// The order matters: the default action is set first, then the signal, blocked while its handler
// runs, is let through, and only then is it raised. Should the process survive that, it exits with
// the shell's usual code, 139 for SIGSEGV (11).
[[noreturn]] void EndBySignal(int signal) {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(signal, &defaults, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void CrashHandler(int signal, siginfo_t* info, void*) {
    const int self = int(syscall(SYS_gettid));
    int expected = 0;
    // A failed exchange puts the present owner into expected, which tells the two cases below
    // apart. The handler can be entered again by another of the caught signals, since sa_mask is
    // empty.
    if (!gHandlingThread.compare_exchange_strong(expected, self)) {
        // The handler itself crashed, or another thread writes the report and will end
        // the process.
        if (expected == self)
            EndBySignal(signal);
        for (;;)
            pause();
    }
    // The report is complete before the new program starts, so that program can find it.
    WriteReport(signal, info, self);
    if (gState.startCrashHandler)
        StartCrashHandler();
    EndBySignal(signal);
}

void NoteExecutable() {
    // readlink adds no NUL, so one byte is kept back for it; a failure leaves "".
    const ssize_t n = readlink("/proc/self/exe", gState.executable, sizeof gState.executable - 1);
    gState.executable[n > 0 ? n : 0] = 0;
}

// "Debian GNU/Linux 12 (bookworm) (kernel 6.1.0-18-amd64)": the os-release name and the
// kernel release.
void NoteSystem() {
    char pretty[kLineSize / 2] = {};
    if (FILE* file = fopen("/etc/os-release", "re")) {
        char line[kLineSize];
        while (fgets(line, sizeof line, file)) {
            if (strncmp(line, "PRETTY_NAME=", 12) != 0)
                continue;
            const char* value = line + 12;
            // Surrounding quotes are cut only as a pair: "Debian" in quotes has length 8, and the
            // value then starts one later with length 6.
            size_t length = strcspn(value, "\r\n");
            if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
                ++value;
                length -= 2;
            }
            if (length >= sizeof pretty)
                length = sizeof pretty - 1;
            memcpy(pretty, value, length);
            pretty[length] = 0;
        }
        fclose(file);
    }
    utsname system{};
    uname(&system);
    snprintf(gState.system, sizeof gState.system, "%s (kernel %s)", pretty[0] ? pretty : "Linux",
             system.release);
}

void NoteUTCOffset() {
    const time_t now = time(nullptr);
    tm local{};
    // tm_gmtoff counts seconds east of UTC, with daylight saving included: 7200 for UTC+2. If the
    // conversion fails, the offset stays 0.
    if (localtime_r(&now, &local))
        gState.utcOffsetSeconds = local.tm_gmtoff;
}

void OpenReportFile() {
    char folder[kLFixedBufferSize];
    LCrashReportsFolder(folder);
    // With the folder held open, the handler needs only a file name. An empty path fails here, and
    // WriteReport then does nothing.
    gState.folderDescriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (gState.folderDescriptor < 0)
        return;
    gState.reportDescriptor =
        openat(gState.folderDescriptor, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kReportMode);
}

} // namespace

// Gives "" when the path cannot be made, which callers have to expect. The result of mkdir is not
// looked at, because the folder usually exists already; its mode is then left as it is.
void LCrashReportsFolder(char* out) {
    char caches[kLFixedBufferSize];
    LFile::GetTempFolder(caches);
    if (!LFile::MakeFilePathWhole(out, caches, kLCrashReportsFolderName, "")) {
        out[0] = 0;
        return;
    }
    mkdir(out, kFolderMode);
}

void LCrashCatcherInstall(bool startCrashHandler) {
    // What the program makes in the user's folders is the user's alone, from the start.
    umask(077);
    gState.startCrashHandler = startCrashHandler;
    NoteExecutable();
    NoteSystem();
    NoteUTCOffset();
    OpenReportFile();
    // The first backtrace loads the unwinder: in the handler it may not load anything.
    void* frames[2];
    backtrace(frames, 2);
    LSignalStackInstallForMainThread();
    struct sigaction action {};
    action.sa_sigaction = CrashHandler;
    // SA_ONSTACK is what lets a stack overflow be reported: the thread's own stack has no room
    // left for a handler.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kCaughtSignals)
        sigaction(signal, &action, nullptr);
}

/*
 * Starts child programs by two routes. A run with an exit code hands a ProcessRunData to a worker
 * thread and waits for its signal up to a time-out. A plain launch spawns the child, enters it in
 * a shared list and leaves a detached thread to reap it. Finding and observing programs work on
 * that list alone, so a program started by the first route is not seen there. One mutex guards the
 * list and the watchers in it.
 */
#include "llib/platform/LProcessLaunch.h"

#include "llib/gen/LArgumentStringExpander.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LStringList.h"
#include "llib/gen/LUnixCommand.h"
#include "llib/unix/LProcessRun.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The programs that LLaunchApplicationWithCocoa started and that have not ended: each has
// a thread of its own that waits for its end and sets the watchers' signals.
struct LaunchedProgram {
    pid_t pid;
    // The launched argument 0, unchanged; LGetProcessSerialNumber compares it character by
    // character.
    std::string path;
    // References to the observers' signals; each observer takes its own out again when it is
    // destroyed.
    std::vector<LSignalObjectRef> watchers;
};

struct LaunchedPrograms {
    std::mutex mutex;
    std::list<LaunchedProgram> programs;
};

// Never destroyed: a waiting thread may still take the lock while the process exits.
LaunchedPrograms& Launched() {
    static LaunchedPrograms* const launched = new LaunchedPrograms;
    return *launched;
}

void WaitForLaunchedProgram(pid_t pid) {
    int status;
    // The wait is done without the lock, since it lasts as long as the child; only an interrupted
    // call is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Setting the watchers and erasing the entry happen under one lock, so an observer either
    // registers in time to be signalled or finds no entry and fails.
    std::lock_guard<std::mutex> lock(Launched().mutex);
    for (auto it = Launched().programs.begin(); it != Launched().programs.end(); ++it)
        if (it->pid == pid) {
            for (const LSignalObjectRef& watcher : it->watchers)
                watcher.Set();
            Launched().programs.erase(it);
            return;
        }
}

// The program with the vector's arguments, its input /dev/null, in a session of its own,
// so that the terminal's signals of this program do not reach it. glibc's posix_spawn
// answers only after the program was executed, with the exec's error when it was not.
bool SpawnLaunched(pid_t& pid, const LStringListTemplate<char>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    // The child starts with no signal blocked, whatever mask the launching thread has. SIGPIPE is
    // reset to its default because an ignored signal would stay ignored across the exec.
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    // posix_spawn returns the error number itself, and 0 on success. It does no PATH search, so
    // argument 0 must already be a usable path.
    const int failed =
        posix_spawn(&pid, arguments[0], &actions, &attributes, arguments.GetItems(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

// Adds every argument of the text, as the command-line splitter reads them.
void AddSplitArguments(LStringListTemplate<char>& arguments, const char* text) {
    // Null text counts as empty. Arguments are appended, so the caller adds the program's path
    // first.
    LCommandLineArgumentStringExpander splitter(text ? text : "");
    while (splitter.NextArgument())
        arguments.Add(splitter.GetArgument().c_str());
}

// The program's path: a name without "/" from PATH, else as given. Empty when none.
void ResolveExecutable(char* out, const char* name) {
    out[0] = 0;
    if (!name || !name[0])
        return;
    // A name with a slash is copied without checking that it exists; LRunExternalExecutable does
    // that afterwards.
    if (strchr(name, '/'))
        utf8strlcpy(out, name, kLFixedBufferSize);
    else
        LUnixExecutableGetAbsolutePath(out, name);
}

void GetNameWithoutExtension(char* out, const char* path) {
    LFile::_GetFileNameFromPath(out, path);
}

} // namespace

LProcessResult LRunArgumentsWithExitCode(LProcessInterface& process,
                                         const LStringListTemplate<char>& arguments,
                                         unsigned timeoutMs, int& exitCode, bool* timedOut) {
    exitCode = -1;
    if (timedOut)
        *timedOut = false;
    if (!arguments.GetCount())
        return kLProcessFailed;
    // The worker thread may outlive this call, so the data is on the heap and holds its own copy
    // of the arguments. It is deleted here only if the thread could not be created; otherwise the
    // thread frees it after release is set.
    auto* run = new ProcessRunData;
    for (size_t i = 0; i < arguments.GetCount(); ++i)
        run->arguments.Add(arguments[i]);
    // Both references are taken before the thread starts, because the signals themselves live in
    // the data that the thread will free.
    const LSignalObjectRef done = run->done.GetRef();
    const LSignalObjectRef release = run->release.GetRef();
    pthread_t thread;
    if (pthread_create(&thread, nullptr, ProcessRunThreadCallback, run) != 0) {
        delete run;
        return kLProcessFailed;
    }
    LProcessResult result = kLProcessDone;
    // With a zero time-out this answer stands: started, not waited for, exit code still -1.
    if (timeoutMs) {
        result = process.ProcessWaitSignal(done, timeoutMs);
        if (result == kLProcessDone) {
            // The data may be read only between the done signal and release.Set(). A failed wait,
            // unlike a failed run, means the time-out passed, and timedOut lets the caller tell
            // the two apart.
            result = run->result;
            exitCode = run->exitCode;
        } else if (result == kLProcessFailed && timedOut) {
            *timedOut = true;
        }
    }
    // A program that outlives the wait finishes on its own; the thread then frees the data.
    release.Set();
    pthread_detach(thread);
    return result;
}

namespace {

LProcessResult LaunchArguments(LProcessInterface& process,
                               const LStringListTemplate<char>& arguments) {
    (void)process;
    if (!arguments.GetCount())
        return kLProcessFailed;
    // Held from the spawn until the waiting thread exists. A child that ends at once still has its
    // entry when the thread comes to look for it, and if no thread can be created, the last entry
    // is still the one added here.
    std::lock_guard<std::mutex> lock(Launched().mutex);
    pid_t pid;
    if (!SpawnLaunched(pid, arguments))
        return kLProcessFailed;
    Launched().programs.push_back({pid, arguments[0], {}});
    try {
        std::thread(WaitForLaunchedProgram, pid).detach();
    } catch (const std::system_error&) {
        // Without a thread of its own the program is still waited for, here.
        Launched().programs.pop_back();
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Means that the program was executed, not that it has ended.
    return kLProcessDone;
}

} // namespace

bool LSplitExecutableAndArguments(char* executable, LStringLongTemplate<char>& arguments,
                                  const char* commandLine) {
    executable[0] = 0;
    arguments.Empty();
    if (!commandLine || !commandLine[0])
        return false;
    // The line "/opt/a b/run" -x 1, with its quotes, gives the executable /opt/a b/run and the
    // rest -x 1.
    const char* start = commandLine;
    const char* end;
    if (*start == '"') {
        ++start;
        end = strchr(start, '"');
        if (!end) {
            // Without a closing quote the whole remainder is the name; a lone quote is refused. An
            // empty pair of quotes does return true with an empty name, which
            // LRunExternalExecutable then rejects.
            if (!*start)
                return false;
            end = start + strlen(start);
        }
    } else {
        // Just one blank is skipped after an unquoted name, so further blanks stay at the front of
        // the rest, and a line that begins with a blank yields an empty name.
        end = strchr(start, ' ');
        if (!end)
            end = start + strlen(start);
    }
    std::string name(start, size_t(end - start));
    utf8strlcpy(executable, name.c_str(), kLFixedBufferSize);
    // One character after the executable (its closing quote or the blank) is skipped, and
    // after a closing quote the blank that follows it.
    const char* rest = *end ? end + 1 : end;
    if (*end == '"' && *rest == ' ')
        ++rest;
    if (*rest)
        arguments = rest;
    return true;
}

LProcessResult Process(LProcessInterface& process, LProcessRunExternalExeData& order) {
    // Reset first, so a reused order does not keep the status of an earlier run.
    order.exitCode = -1;
    char executable[kLFixedBufferSize];
    LStringLongTemplate<char> rest;
    if (!LSplitExecutableAndArguments(executable, rest, order.commandLine.c_str())) {
        process.SetErrorF("%sが存在しません", order.commandLine.c_str());
        return kLProcessFailed;
    }
    return LRunExternalExecutable(process, executable, rest.c_str(), order.bWaitForExit,
                                  order.exitCode);
}

LProcessResult LRunExternalExecutable(LProcessInterface& process, const char* executable,
                                      const char* arguments, bool waitForExit, int& exitCode) {
    exitCode = -1;
    char path[kLFixedBufferSize];
    ResolveExecutable(path, executable);
    struct stat status;
    // stat follows links, so a link to a regular file passes and a folder does not. Execute
    // permission is not looked at here; that is left to the start itself.
    if (!path[0] || stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
        process.SetErrorF("%sが存在しません", executable);
        return kLProcessFailed;
    }
    LStringListTemplate<char> vector;
    // The resolved path, not the name as given, becomes argument 0.
    vector.Add(path);
    AddSplitArguments(vector, arguments);
    if (waitForExit)
        return LRunArgumentsWithExitCode(process, vector, kLExternalRunTimeoutMs, exitCode);
    return LaunchArguments(process, vector);
}

LProcessResult LLaunchApplicationWithCocoa(LProcessInterface& process, const char* path,
                                           const char* arguments, bool newInstance) {
    (void)newInstance;
    char name[kLFixedBufferSize];
    GetNameWithoutExtension(name, path ? path : "");
    process.SetStatusF(0, "%sを起動", name);
    LStringListTemplate<char> vector;
    if (!path || !path[0])
        return kLProcessFailed;
    // The path is used as given, with no PATH search, so the same text finds the program again in
    // LGetProcessSerialNumber.
    vector.Add(path);
    AddSplitArguments(vector, arguments);
    return LaunchArguments(process, vector);
}

LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& process,
                                                        const char* commandLine, unsigned timeoutMs,
                                                        int& exitCode) {
    exitCode = -1;
    LStringListTemplate<char> arguments;
    AddSplitArguments(arguments, commandLine);
    if (!arguments.GetCount())
        return kLProcessFailed;
    char path[kLFixedBufferSize];
    ResolveExecutable(path, arguments[0]);
    if (!path[0])
        return kLProcessFailed;
    // Only the program's name is replaced by its resolved path; the other arguments keep their
    // order. Failures here set no error text, unlike those of LRunExternalExecutable.
    LStringListTemplate<char> resolved;
    resolved.Add(path);
    for (size_t i = 1; i < arguments.GetCount(); ++i)
        resolved.Add(arguments[i]);
    return LRunArgumentsWithExitCode(process, resolved, timeoutMs, exitCode);
}

bool LGetProcessSerialNumber(LProcessInterface& process, pid_t& pid, const char* path) {
    pid = 0;
    if (process.IsToStop() || !path)
        return false;
    std::lock_guard<std::mutex> lock(Launched().mutex);
    // Entries are in order of launch, so of several running copies the earliest is found. A
    // program launched by bare name is listed under its resolved path and must be asked for by
    // that.
    for (const LaunchedProgram& program : Launched().programs)
        if (program.path == path) {
            pid = program.pid;
            return true;
        }
    return false;
}

// The pid alone selects the program; the path only supplies the name for the error text. Callers
// should check IsFailed() before waiting, because the signal of a failed observer was never
// registered and nothing here sets it.
LMacApplicationObserver::LMacApplicationObserver(LProcessInterface& process, const char* path,
                                                 pid_t pid)
    : m_process(process), m_pid(pid) {
    LFile::_GetFileNameFromPath(m_szName, path ? path : "");
    {
        std::lock_guard<std::mutex> lock(Launched().mutex);
        // The pid > 0 test rejects the 0 that LGetProcessSerialNumber leaves when it finds
        // nothing. Only a successful registration clears m_bFailed.
        for (LaunchedProgram& program : Launched().programs)
            if (program.pid == pid && pid > 0) {
                program.watchers.push_back(m_signal.GetRef());
                m_bFailed = false;
                break;
            }
    }
    if (m_bFailed)
        m_process.SetErrorF("%sは実行されていません。", m_szName);
}

LMacApplicationObserver::~LMacApplicationObserver() {
    std::lock_guard<std::mutex> lock(Launched().mutex);
    // Several observers can watch one program, so the read descriptor identifies this one's
    // reference. m_signal is still alive in the destructor's body, which keeps the descriptor
    // valid. If the program has already ended, its entry is gone and there is nothing to take out.
    const int descriptor = m_signal.GetReadDescriptor();
    for (LaunchedProgram& program : Launched().programs)
        if (program.pid == m_pid)
            for (auto it = program.watchers.begin(); it != program.watchers.end(); ++it)
                if (it->GetReadDescriptor() == descriptor) {
                    program.watchers.erase(it);
                    return;
                }
}

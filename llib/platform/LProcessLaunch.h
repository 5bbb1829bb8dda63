#pragma once
// Starting other programs. A program always starts from an executable and an argument
// vector (the command-line splitter's), never through a shell, so no text of a record or a
// setting can change what runs. A program counts as launched once it was executed; its
// end is seen by waiting for it as this process's own child, so only programs that this
// process started can be found or watched.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LString.h"
#include "llib/gen/LStringList.h"

#include <sys/types.h>

// How long a run that waits for its program's exit waits before it leaves it to finish.
inline constexpr unsigned kLExternalRunTimeoutMs = 7200000;

// The executable (260 bytes, cut at 259 at a whole character) and the rest of the line:
// a line that begins with a double quote names the executable up to the next one,
// otherwise up to the first blank. False for an empty line or a lone opening quote.
bool LSplitExecutableAndArguments(char* executable, LStringLongTemplate<char>& arguments,
                                  const char* commandLine);

// The work order of an external run.
struct LProcessRunExternalExeData {
    LStringLongTemplate<char> commandLine;
    bool bWaitForExit = false;
    // After a run that waited and ended in time: the program's exit status, else -1.
    int exitCode = -1;
};

// Runs the command line's executable: without the wait flag it only starts it; with it it
// waits up to kLExternalRunTimeoutMs for the end. A missing executable fails with
// "%sが存在しません".
LProcessResult Process(LProcessInterface& process, LProcessRunExternalExeData& order);

// The same run for an executable given apart from its argument text.
LProcessResult LRunExternalExecutable(LProcessInterface& process, const char* executable,
                                      const char* arguments, bool waitForExit, int& exitCode);

// Starts the program with the arguments split from the argument text (the new-instance flag
// changes nothing: every start is a new process). 0 once the program runs, 2 when it could
// not be executed.
LProcessResult LLaunchApplicationWithCocoa(LProcessInterface& process, const char* path,
                                           const char* arguments, bool newInstance);

// Runs the command line (split into the program and its arguments) and waits up to
// timeoutMs for its end: 0 with its exit status, 1 when stopped, 2 when it cannot be started
// or runs on after the time-out (exit code -1, the program left to finish). A zero time-out
// starts it and answers 0 without waiting.
LProcessResult ProcessRunCommandLineProcessWithExitCode(LProcessInterface& process,
                                                        const char* commandLine, unsigned timeoutMs,
                                                        int& exitCode);

// The same for an argument vector, the program's path first; timedOut (may be null) is
// set when the program was started and still ran at the time-out.
LProcessResult LRunArgumentsWithExitCode(LProcessInterface& process,
                                         const LStringListTemplate<char>& arguments,
                                         unsigned timeoutMs, int& exitCode,
                                         bool* timedOut = nullptr);

// A program that this process launched (LLaunchApplicationWithCocoa) and that still runs,
// found by its exact path; false with pid 0 when there is none or a stop is asked for.
bool LGetProcessSerialNumber(LProcessInterface& process, pid_t& pid, const char* path);

// Watches a program that this process launched: its signal is set when it ends. A program
// that does not run is reported as "%sは実行されていません。" and the watcher has failed.
class LMacApplicationObserver {
public:
    LMacApplicationObserver(LProcessInterface& process, const char* path, pid_t pid);
    ~LMacApplicationObserver();
    LMacApplicationObserver(const LMacApplicationObserver&) = delete;
    LMacApplicationObserver& operator=(const LMacApplicationObserver&) = delete;

    bool IsFailed() const { return m_bFailed; }
    LSignalObjectRef GetSignal() const { return m_signal.GetRef(); }

private:
    LProcessInterface& m_process;
    LSignalObject m_signal;
    bool m_bFailed = true;
    char m_szName[kLFixedBufferSize] = {};
    pid_t m_pid = 0;
};

#pragma once
// The crash catcher: handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, run on the
// crashing thread's alternate signal stack. A handler does only async-signal-safe work:
// it writes a crash report into a file opened at start ("CrashReports" in the caches
// folder, named "Tallion..." and readable by the user alone), may start "/proc/self/exe
// -crashhandler", then restores the signal's default action and raises it again, so the
// process ends as it would have without the catcher.
//
// A report holds the lines the finder reads ("Process:", "Path:", "Identifier:",
// "Version:", "Date/Time:"), the system's version, the signal, the faulting address, the
// thread's name and last dialog and the stack's function names and offsets: nothing of
// the program's memory, registers, environment, arguments or settings.

#include <cstddef>

inline constexpr const char* kLCrashReportsFolderName = "CrashReports";
inline constexpr const char* kLCrashReportPrefix = "Tallion";
inline constexpr const char* kLCrashHandlerArgument = "-crashhandler";

// Installed first in main, before any thread starts, in every mode of the program.
// startCrashHandler: after the report, start this program with "-crashhandler" (the
// desktop does; the service and the handler itself have no one to ask).
void LCrashCatcherInstall(bool startCrashHandler);

// The reports' folder (260 bytes), made private to the user when it is missing.
void LCrashReportsFolder(char* out);

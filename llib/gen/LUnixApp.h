#pragma once
// The common start of every process of the program, and the program-wide argument
// vector that every mode reads.

// The arguments kept: pointers into the process's own arguments, ending with a null
// pointer. gargv is null until the arguments are copied.
extern int gargc;
extern char** gargv;

// Set at start in the background service, never changed afterwards.
extern bool gAppIsRunningAsService;

// The soft limit on open files that the start raises to (never above the hard limit).
inline constexpr unsigned long kLOpenFilesSoftLimit = 4096;

// Runs once on the main thread before any other thread exists: names the thread
// "MAIN", makes what the program creates private to the user (file-creation mask 077),
// copies the arguments, takes the locale from the system, raises the open-file limit
// and gives the large-array allocator its free-memory figure. True.
bool LUnixAppInitCommon(int argc, char** argv);

// Keeps every argument pointer in order, leaving out argument 1 when it begins with
// "-psn" (a process serial number some systems add).
void LUnixAppCopyCommandLineArguments(int argc, char** argv);

#pragma once
// The process entry: prepares the process, chooses the mode from the first argument and,
// for the desktop program, runs the application with its delegate until it quits.

#include "app/desktop/LAppDelegate.h"
#include "llib/gen/LHeapLimits.h"

// The version the installer record is compared with.
inline constexpr const char* kLAppProgramVersion = "10.24";

// The desktop's heaps: its lists make their large vectors again at each opening and
// search, so a heap keeps up to 64 MB of free top and blocks below 64 MB come from the
// heaps, instead of fresh pages each time; few threads share two heaps.
inline constexpr LHeapLimits kLDesktopHeapLimits{2, 64 * 1024 * 1024, 64 * 1024 * 1024};

// An installer's record of another version is removed; every mode runs this first.
void LAppUpdateInstallerVersionRecord();

// Answers the process's exit status: 0, or 1 for a mode this build cannot run yet or for a
// first instance without a display.
int LAppMain(int argc, char** argv, const LAppMainWindowFactory& factory);

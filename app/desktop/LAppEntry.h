#pragma once
// The process entry: prepares the process, chooses the mode from the first argument and,
// for the desktop program, runs the application with its delegate until it quits.

#include "app/desktop/LAppDelegate.h"

// The version the installer record is compared with.
inline constexpr const char* kLAppProgramVersion = "10.24";

// An installer's record of another version is removed; every mode runs this first.
void LAppUpdateInstallerVersionRecord();

// Answers the process's exit status: 0, or 1 for a mode this build cannot run yet or for a
// first instance without a display.
int LAppMain(int argc, char** argv, const LAppMainWindowFactory& factory);

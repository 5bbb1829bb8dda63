#pragma once
// What the process entry and the application delegate ask of the installer, the hang
// detector and launch at login.

// This user's part of the installation, when the running build is new to the user: the
// shipped tree copied, the install recorded. The start waits for it under the wait
// cursor. False would end the program before its window exists; the package manager
// installed the program, so nothing here refuses.
bool LInstallerInstall();
// Removes the launch-at-login entry of the program when it is still there.
void LLaunchAtLoginRemove();
// The hang detector's marker of the command that runs.
void LDebugHangDetectorSetCurrentCommand(int command);

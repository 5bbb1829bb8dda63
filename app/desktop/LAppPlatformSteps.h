#pragma once
// What the process entry and the application delegate ask of the installer, the helper
// components and launch at login. Apart from launch at login those parts of the program
// are not built yet: each of their functions here does nothing, and none of them claims
// that anything was done.

// Set by "-installer"; read by the self-installer.
extern bool bInstallerShouldRun;

void LComponentInstallBundledComponentsFromResourcesFolder();
void LComponentSetPermissionsForAllComponents();
// The self-installer; false would end the program before its window exists.
bool LInstallerInstall();
void LInstallerAddToDock(const char* programFolder);
// Removes the launch-at-login entry of the program when it is still there.
void LLaunchAtLoginRemove();
// The hang detector's marker of the command that runs.
void LDebugHangDetectorSetCurrentCommand(int command);

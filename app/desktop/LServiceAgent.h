#pragma once
// The desktop's side of the service agent (llib/platform/LServiceAgent.h): its progress
// windows, and the start-up checks of the service and of the system the program runs on.

#include "llib/platform/LServiceAgent.h"

// Lets the agent open its progress windows over the desktop's windows.
void LServiceAgentInstallDesktopDialogs();

// The start-up checks of the service and of the system the program runs on, after the
// main window's own; false ends the program.
bool LServiceStartupChecks();

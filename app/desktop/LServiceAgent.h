#pragma once
// What the desktop program asks of the background service's agent. The service and its
// agent are not built yet: the agent operations do nothing and claim nothing, and no
// agent process of ours runs.

inline constexpr const char* kLServiceAgentProcessName = "TallionAgent";

class LServiceAgent {
public:
    static bool IsInstalled();
    static void Install();
    // Starts the agent; true when it runs afterwards.
    static bool Start();
    static bool Stop();
    // Removes the agent's registration.
    static void Remove();
};

// The running service's version text; false when it cannot be read.
bool LServiceGetVersionString(char* out);
// Whether a process with the agent's name runs.
bool LServiceIsRunning();
// False marks the service not to start by itself, true clears the mark.
void LServiceSetAutoRun(bool on);

// The start-up checks of the service and of the system the program runs on, after the
// main window's own; false ends the program.
bool LServiceStartupChecks();

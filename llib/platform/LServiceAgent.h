#pragma once
// The launch agent of the background service and the desktop's control of it. The agent
// is a systemd user unit in "$XDG_CONFIG_HOME/systemd/user/" that starts this program with
// "-service"; where no user manager answers, the service is started as a detached process
// and stopped through its pipe, then by a signal. Whether the service runs is read from
// the lock the service holds beside its pipe, never from a process name. Nothing here
// goes through a shell: programs start from argument vectors.

#include "llib/gen/LProcessInterface.h"

#include <atomic>
#include <string>

// The agent's progress functions wait this long at most for the service to start or end.
inline constexpr unsigned kLServiceAgentWaitMs = 15000;
inline constexpr const char* kLServiceDisabledMarker = "ServiceDisabled";
inline constexpr const char* kLServiceDisabledMarkerText =
    "//このファイルはサービスの自動実行を無効にします。\r\n";

class LServiceAgent {
public:
    // Runs the load or unload function in a progress window captioned caption over
    // parent and answers its result; the desktop sets it.
    using ProcessDialogHook = LProcessResult (*)(void* parent, const char* caption, bool load);
    static void SetProcessDialogHook(ProcessDialogHook hook);
    // The window over which the progress windows open (a view of the desktop), or null.
    static std::atomic<void*> hwndDlg;

    // "$XDG_DATA_HOME/TEV Software/Tallion/" and "$XDG_CONFIG_HOME/systemd/user/"
    // (260 bytes each; false when the path would not fit).
    static bool GetInstallFolder(char* out);
    static bool GetLaunchAgentsFolder(char* out);
    // The unit file's path.
    static bool GetUnitPath(char* out);
    // The unit for the program: false for a path an ExecStart line cannot carry (a quote,
    // an apostrophe, a backslash or a control character); the service then starts
    // detached.
    static bool MakeUnitText(const char* program, const char* digest, std::string& out);

    // The unit names this program, with its digest and version.
    static bool IsInstalled();
    static bool Install();
    static bool Uninstall();
    // Asks the user manager to start the unit when it is installed, else starts the service
    // detached; true when the start was accepted.
    static bool Load();
    // Asks the user manager to stop the unit, else the service through its pipe and then
    // by a signal to the lock's holder when that is this program of this user.
    static bool Unload();
    // Applies WebServer/Enabled again, replacing a service of another version.
    static bool Start();
    // Switches web access off when it is on (the proxy then stops the service).
    static bool Stop();

    // The program whose "-service" is the service: the process entry names its own
    // executable; until then (and with null) there is none, and nothing is installed or
    // started, so that no other program (a test's) ever starts itself as the service.
    static void SetProgram(const char* path);
    static void SetProgramToThisExecutable();
    // Tests: whether a user manager is asked at all.
    static void SetUserManagerForTest(bool available);
};

// Progress functions: 0 done, 1 stopped before starting or while waiting, 2 the start or
// stop failed or the service did not follow within kLServiceAgentWaitMs.
LProcessResult ProcessLoadAgent(LProcessInterface& process);
LProcessResult ProcessUnloadAgent(LProcessInterface& process);

// The job of the agent's progress window.
struct ProcessLoadUnloadAgent {
    bool load = true;
};
LProcessResult Process(LProcessInterface& process, ProcessLoadUnloadAgent& data);

// The disable marker: true when it is in the wanted state afterwards.
bool LServiceSetAutoRun(bool enable);
// The service's lock is held.
bool LServiceIsRunning();
// Runs, answers "10.24JP" and answers the alive test.
bool LServiceIsRunningAndActiveAndMatchingVersionString();
// Stops the service when it runs; always true.
bool LServiceStop();
// The running service's version (260 bytes); false when it does not run or answer.
bool LServiceGetVersionString(char* out);

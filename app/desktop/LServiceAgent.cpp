/*
 * Gives the service agent its progress dialogs and runs the start-up checks in a fixed order:
 * system version, first run, a running service of another version, the agent's installation and
 * last the service's start. The dialog hook is set before any of them, and only the system check
 * can answer false.
 */
#include "app/desktop/LServiceAgent.h"

#include "app/desktop/LAboutVersionCheck.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"

#include <cstring>

namespace {

// A missing key reads as the empty default and so counts like "0".
bool SettingEmptyOrZero(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "", value);
    return !value[0] || strcmp(value, "0") == 0;
}

LProcessResult RunAgentDialog(void* parent, const char* caption, bool load) {
    ProcessLoadUnloadAgent job{load};
    LProcessDialog<ProcessLoadUnloadAgent> dialog(caption, job);
    dialog.Open(static_cast<QWidget*>(parent));
    return dialog.result;
}

// The service goes (the agent stays installed), within the agent's bound.
void UnloadService() {
    LProcessInterfaceVoid process;
    ProcessUnloadAgent(process);
}

} // namespace

void LServiceAgentInstallDesktopDialogs() {
    LServiceAgent::SetProcessDialogHook(RunAgentDialog);
}

bool LServiceStartupChecks() {
    LServiceAgentInstallDesktopDialogs();
    char required[kLFixedBufferSize];
    LUserSettingGetString("Settings", "OSCheckRequired", "", required);
    if (!LAboutCheckOSVersion(required[0] && strcmp(required, "0") != 0))
        return false;
    // Reached only when the check passed; after a failed one the setting stays for the next start.
    LUserSettingDeleteItem("Settings", "OSCheckRequired");
    // 6.
    if (SettingEmptyOrZero("Settings", "FirstRun")) {
        LServiceSetAutoRun(false);
        if (LServiceIsRunning())
            UnloadService();
    }
    // 7.
    if (LServiceIsRunning()) {
        char version[kLFixedBufferSize];
        // A version that cannot be read counts as a different one. The last step starts the
        // unloaded service again unless the marker file exists.
        if (!LServiceGetVersionString(version) || strcmp(version, kServiceVersion) != 0)
            UnloadService();
    }
    // 8.
    if (!LServiceAgent::IsInstalled())
        LServiceAgent::Install();
    // 9.
    char shared[kLFixedBufferSize];
    char marker[kLFixedBufferSize];
    LFile::GetUserDataFolderAppSubFolder("Shared", shared);
    LFile::_MakeFilePath(marker, shared, kLServiceDisabledMarker, "");
    if (!LFile::TestFileExists(marker) && !LServiceIsRunning())
        LServiceAgent::Start();
    return true;
}

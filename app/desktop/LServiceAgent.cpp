#include "app/desktop/LServiceAgent.h"

#include "app/desktop/LAboutVersionCheck.h"
#include "app/desktop/LAppPlatformSteps.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LSystemFigures.h"
#include "llib/gen/LUserSettings.h"

#include <cstring>

namespace {

bool SettingEmptyOrZero(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "", value);
    return !value[0] || strcmp(value, "0") == 0;
}

} // namespace

bool LServiceAgent::IsInstalled() {
    return false;
}

void LServiceAgent::Install() {}

bool LServiceAgent::Start() {
    return false;
}

bool LServiceAgent::Stop() {
    return false;
}

void LServiceAgent::Remove() {}

bool LServiceGetVersionString(char* out) {
    out[0] = 0;
    return false;
}

bool LServiceIsRunning() {
    return LIsApplicationRunning(kLServiceAgentProcessName);
}

void LServiceSetAutoRun(bool) {}

bool LServiceStartupChecks() {
    char required[kLFixedBufferSize];
    LUserSettingGetString("Settings", "OSCheckRequired", "", required);
    if (!LAboutCheckOSVersion(required[0] && strcmp(required, "0") != 0))
        return false;
    LUserSettingDeleteItem("Settings", "OSCheckRequired");
    if (SettingEmptyOrZero("Settings", "FirstRun")) {
        LServiceSetAutoRun(false);
        if (LServiceIsRunning())
            LServiceAgent::Remove();
    }
    if (LServiceIsRunning()) {
        char version[kLFixedBufferSize];
        if (!LServiceGetVersionString(version) || strcmp(version, kServiceVersion) != 0)
            LServiceAgent::Remove();
    }
    if (!LServiceAgent::IsInstalled())
        LServiceAgent::Install();
    char shared[kLFixedBufferSize];
    char marker[kLFixedBufferSize];
    LFile::GetUserDataFolderAppSubFolder("Shared", shared);
    LFile::_MakeFilePath(marker, shared, "ServiceDisabled", "");
    if (!LFile::TestFileExists(marker) && !LServiceIsRunning())
        LServiceAgent::Start();
    return true;
}

#include "app/desktop/LAppPlatformSteps.h"

#include "llib/platform/LLaunchAtLogin.h"

bool bInstallerShouldRun = false;

void LComponentInstallBundledComponentsFromResourcesFolder() {}

void LComponentSetPermissionsForAllComponents() {}

// No installer exists yet, so there is nothing to refuse.
bool LInstallerInstall() {
    return true;
}

void LInstallerAddToDock(const char*) {}

void LLaunchAtLoginRemove() {
    LLaunchAtLoginRemoveAtExit();
}

void LDebugHangDetectorSetCurrentCommand(int) {}

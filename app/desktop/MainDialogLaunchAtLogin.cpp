// The main window's launch at login: a program that the session ends registers itself to
// start at the next log-in, and takes the registration back once it started. The start
// also takes the hang detector's file and asks about a run that ended abnormally.
#include "app/desktop/LAppPlatformSteps.h"
#include "app/desktop/LDiagnostics.h"
#include "app/desktop/MainDialog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LHangDetector.h"
#include "llib/platform/LInstaller.h"
#include "llib/platform/LLaunchAtLogin.h"

#include <cstring>

namespace {

bool IsSettingEmptyOrZero(const char* section, const char* key) {
    char value[kLFixedBufferSize];
    LUserSettingGetString(section, key, "", value);
    return !value[0] || strcmp(value, "0") == 0;
}

} // namespace

void MainDialog::MainWindowInitCommon() {
    LMainWindow::MainWindowInitCommon();
    LDebugHangDetectorSetCurrentCommand(kLHangMarkerStarted);
    LMainWindowDiagnosticsStart();
    if (!IsSettingEmptyOrZero("Settings", "Thanks") ||
        IsSettingEmptyOrZero("Settings", "MacLaunchAtLogin"))
        return;
    if (LIsLaunchAtLoginUser()) {
        LFirstExitAfterInstallCheck();
        LLaunchAtLoginUserRemove();
    }
    LUserSettingSetString("Settings", "MacLaunchAtLogin", "0");
}

void MainDialog::MainWindowDestroy() {
    if (GetShutdownFlag() && IsSettingEmptyOrZero("Settings", "Thanks") &&
        !LIsLaunchAtLoginUser() && LLaunchAtLoginUser())
        LUserSettingSetString("Settings", "MacLaunchAtLogin", "1");
    LMainWindow::MainWindowDestroy();
}

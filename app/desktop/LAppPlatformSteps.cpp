/*
 * Wraps the installer, launch at login and the hang detector for the start and the exit; the
 * install runs its background thread beside LInstallCommon and waits for both.
 */
#include "app/desktop/LAppPlatformSteps.h"

#include "llib/platform/LHangDetector.h"
#include "llib/platform/LInstaller.h"
#include "llib/platform/LLaunchAtLogin.h"

#include <QApplication>
#include <QCursor>

bool LInstallerInstall() {
    if (!LUnixInstallShouldInstall())
        return true;
    LInstallBackgroundThread thread;
    thread.Start(kLThreadPriorityService);
    LInstallCommon();
    // Qt stacks override cursors, so this set needs its matching restore below.
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // The thread does not look at the stop: this waits for its end.
    thread.StopThreadNow();
    if (qApp)
        QApplication::restoreOverrideCursor();
    return true;
}

void LLaunchAtLoginRemove() {
    LLaunchAtLoginRemoveAtExit();
}

void LDebugHangDetectorSetCurrentCommand(int command) {
    gwDebugCurrentCommand = command;
}

#include "app/desktop/LAppEntry.h"

#include "app/desktop/LAppPlatformSteps.h"
#include "app/desktop/LAppStartup.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUnixApp.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LQtGuiSystemServices.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LQtPrintPanel.h"
#include "llib/qt/LQtTranslations.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kInstallRelatedPrefixLength = 15;

// An installer of another version leaves no record behind.
void UpdateInstallerVersionRecord() {
    char version[kLFixedBufferSize];
    char installedBy[kLFixedBufferSize];
    LUserSettingGetString("Software", "InstalledByVersion", "", version);
    if (!version[0]) {
        LUserSettingGetString("Software", "InstalledBy", "", installedBy);
        if (installedBy[0])
            LUserSettingSetString("Software", "InstalledByVersion", kLAppProgramVersion);
    } else if (strcmp(version, kLAppProgramVersion) != 0) {
        LUserSettingDeleteItem("Software", "InstalledBy");
        LUserSettingDeleteItem("Software", "InstalledByVersion");
    }
}

int ModeNotAvailable(const char* mode) {
    fprintf(stderr, "Tallion: \"%s\" はこのバージョンではまだ使用できません。\n", mode);
    return 1;
}

// Answers the exit status of an auxiliary mode, or -1 for the desktop program.
int RunAuxiliaryMode() {
    if (gargc < 2)
        return -1;
    const char* mode = gargv[1];
    if (strcmp(mode, "-service") == 0)
        return ModeNotAvailable(gargc == 2 ? "-service" : gargv[2]);
    if (strcmp(mode, "-installer") == 0)
        bInstallerShouldRun = true;
    if (strncmp(mode, "-installrelated", kInstallRelatedPrefixLength) == 0)
        return ModeNotAvailable("-installrelated");
    if (strcmp(mode, "-crashhandler") == 0 && gargc == 2)
        return ModeNotAvailable("-crashhandler");
    return -1;
}

int RunDesktop(const LAppMainWindowFactory& factory) {
    LComponentInstallBundledComponentsFromResourcesFolder();
    LComponentSetPermissionsForAllComponents();
    // Qt takes its own options out of the vector it gets, so it gets a copy.
    std::vector<char*> qtArgv(gargv, gargv + gargc + 1);
    int qtArgc = gargc;
    QApplication application(qtArgc, qtArgv.data());
    QApplication::setQuitOnLastWindowClosed(false);
    LQtInstallJapaneseTranslations(application);
    LQtMainLoop mainLoop;
    // The screen, the system colours and the colour panel come from Qt; printing with a
    // panel belongs to the desktop, the service prints without one.
    LQtGuiSystemServices systemServices;
    LQtPrintPanel printPanel;
    LAppStartupInit();
    LAppDelegate delegate(factory);
    bool launched = delegate.ApplicationWillFinishLaunching();
    QTimer::singleShot(0, &application, [&] {
        if (!launched || !delegate.ApplicationDidFinishLaunching())
            QCoreApplication::exit(0);
    });
    QApplication::exec();
    delegate.ApplicationWillTerminate();
    LAppStartupEnd();
    return 0;
}

} // namespace

int LAppMain(int argc, char** argv, const LAppMainWindowFactory& factory) {
    LUnixAppInitCommon(argc, argv);
    UpdateInstallerVersionRecord();
    int status = RunAuxiliaryMode();
    if (status >= 0)
        return status;
    // Without a main window there is nothing to show: the start says which program this is.
    if (!factory) {
        printf("Tallion %s\n", kLAppProgramVersion);
        return 0;
    }
    return RunDesktop(factory);
}

#include "app/desktop/LAppEntry.h"

#include "app/desktop/LAppPlatformSteps.h"
#include "app/desktop/LAppSingleInstance.h"
#include "app/desktop/LAppStartup.h"
#include "app/desktop/LDiagnostics.h"
#include "llib/gen/LFileUserWait.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUnixApp.h"
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LPDFFont.h"
#include "llib/platform/LCrashCatcher.h"
#include "llib/platform/LEmailSendProcessAppleMail.h"
#include "llib/platform/LOnlineHelp.h"
#include "llib/qt/LDropTarget.h"
#include "llib/qt/LQtGuiSystemServices.h"
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LQtPrintPanel.h"
#include "llib/qt/LQtTranslations.h"
#include "llib/qt/LResourceIcons.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kInstallRelatedPrefixLength = 15;

} // namespace

void LAppUpdateInstallerVersionRecord() {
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

namespace {

int RunCrashHandler();

// Answers the exit status of an auxiliary mode, or -1 for the desktop program.
int RunAuxiliaryMode() {
    if (gargc < 2)
        return -1;
    const char* mode = gargv[1];
    // No related program of the maker exists for this platform, and the program installs
    // none: the related-program run ends at once, as with an empty mask.
    if (strncmp(mode, "-installrelated", kInstallRelatedPrefixLength) == 0)
        return 0;
    if (strcmp(mode, kLCrashHandlerArgument) == 0 && gargc == 2)
        return RunCrashHandler();
    return -1;
}

bool IsEnvironmentSet(const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

// Qt ends the process when its platform finds no display, so the platform it would choose
// is judged here first: "-platform" before the environment; of a list ("wayland;xcb") any
// usable entry will do; platforms other than the window systems need no display.
bool HasDisplay() {
    const char* platforms = getenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < gargc; ++i)
        if (strcmp(gargv[i], "-platform") == 0)
            platforms = gargv[i + 1];
    if (!platforms || !*platforms)
        return IsEnvironmentSet("DISPLAY") || IsEnvironmentSet("WAYLAND_DISPLAY");
    std::string_view rest(platforms);
    while (!rest.empty()) {
        size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        entry = entry.substr(0, entry.find(':'));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (entry.empty())
            continue;
        if (entry == "xcb") {
            if (IsEnvironmentSet("DISPLAY"))
                return true;
        } else if (entry.substr(0, 7) == "wayland") {
            if (IsEnvironmentSet("WAYLAND_DISPLAY"))
                return true;
        } else {
            return true;
        }
    }
    return false;
}

// "-crashhandler": a desktop process of its own, asking about the crash that started it.
// Without a display nobody can be asked, and the report stays for the next start.
int RunCrashHandler() {
    if (!HasDisplay())
        return 0;
    std::vector<char*> qtArgv(gargv, gargv + gargc + 1);
    int qtArgc = gargc;
    QApplication application(qtArgc, qtArgv.data());
    LQtInstallJapaneseTranslations(application);
    LQtInstallResourceIcons();
    return LDebugCrashHandlerBugReport();
}

int RunDesktop(const LAppMainWindowFactory& factory) {
    // A later launch hands its arguments to the running instance before anything needs a
    // display: it may come from a terminal or a job that has none.
    LAppSingleInstance instance;
    CopyData data;
    CopyDataBuild(data, gargc, gargv);
    if (instance.Claim(data) != LAppSingleInstance::Role::First)
        return 0;
    if (!HasDisplay()) {
        fprintf(
            stderr,
            "Tallion: 画面に接続できません (DISPLAY も WAYLAND_DISPLAY も設定されていません)。\n");
        return 1;
    }
    // Qt takes its own options out of the vector it gets, so it gets a copy.
    std::vector<char*> qtArgv(gargv, gargv + gargc + 1);
    int qtArgc = gargc;
    QApplication application(qtArgc, qtArgv.data());
    QApplication::setQuitOnLastWindowClosed(false);
    LQtInstallJapaneseTranslations(application);
    LQtInstallResourceIcons();
    LQtMainLoop mainLoop;
    // The screen, the system colours and the colour panel come from Qt; printing with a
    // panel belongs to the desktop, the service prints without one.
    LQtGuiSystemServices systemServices;
    LQtPrintPanel printPanel;
    LAppStartupInit();
    // Only the desktop hands messages to the user's mail client and takes drags.
    LEmailInstallMailClientRoute();
    LInstallDragFormatRegistry();
    // The first print or preview finds its fonts ready.
    LPDFFontFace::PrepareDocumentFacesInBackground();
    LAppDelegate delegate(factory, instance);
    bool launched = delegate.ApplicationWillFinishLaunching();
    // From here this thread answers the operator at the windows: data that another change
    // holds is told busy soon instead of freezing them (the start's repairs waited fully).
    const LFileUserWaitScope userWaits;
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
    LHeapLimitsApply(kLDesktopHeapLimits);
    LUnixAppInitCommon(argc, argv);
    LAppUpdateInstallerVersionRecord();
    LPlatformSetOnlineHelpPageFunction();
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

// Process entry: the background service, or the desktop program and its auxiliary modes.
#include "app/desktop/LAppEntry.h"
#include "app/desktop/MainDialog.h"
#include "app/web/ServiceMain.h"
#include "llib/gen/LUnixApp.h"
#include "llib/platform/LCrashCatcher.h"
#include "llib/platform/LServiceAgent.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsMode(int argc, char** argv, const char* mode) {
    return argc > 1 && strcmp(argv[1], mode) == 0;
}

} // namespace

int main(int argc, char** argv) {
    // First, in every mode. Only the desktop has a user to ask about a crash: the service,
    // the version query and the crash handler itself start no handler.
    LCrashCatcherInstall(!IsMode(argc, argv, "-service") && !IsMode(argc, argv, "-version") &&
                         !IsMode(argc, argv, kLCrashHandlerArgument));
    // This executable is the service that the agent installs and starts.
    LServiceAgent::SetProgramToThisExecutable();
    if (IsMode(argc, argv, "-version")) {
        printf("%s\n", kLAppProgramVersion);
        return 0;
    }
    // The service starts nothing of the desktop: no window, no display.
    if (IsMode(argc, argv, "-service")) {
        LUnixAppInitCommon(argc, argv);
        LAppUpdateInstallerVersionRecord();
        return argc == 2 ? ServiceMain() : ServiceHelper(argv[2]);
    }
    return LAppMain(argc, argv, [] { return std::make_unique<MainDialog>(); });
}

// Process entry: the background service, or the desktop program and its auxiliary modes.
#include "app/desktop/LAppEntry.h"
#include "app/desktop/MainDialog.h"
#include "app/web/ServiceMain.h"
#include "llib/gen/LUnixApp.h"
#include "llib/platform/LServiceAgent.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // This executable is the service that the agent installs and starts.
    LServiceAgent::SetProgramToThisExecutable();
    if (argc > 1 && strcmp(argv[1], "-version") == 0) {
        printf("%s\n", kLAppProgramVersion);
        return 0;
    }
    // The service starts nothing of the desktop: no window, no display.
    if (argc > 1 && strcmp(argv[1], "-service") == 0) {
        LUnixAppInitCommon(argc, argv);
        LAppUpdateInstallerVersionRecord();
        return argc == 2 ? ServiceMain() : ServiceHelper(argv[2]);
    }
    return LAppMain(argc, argv, [] { return std::make_unique<MainDialog>(); });
}

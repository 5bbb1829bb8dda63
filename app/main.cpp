// Process entry: chooses the desktop program or an auxiliary mode.
#include "app/desktop/LAppEntry.h"
#include "app/desktop/MainDialog.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "-version") == 0) {
        printf("%s\n", kLAppProgramVersion);
        return 0;
    }
    return LAppMain(argc, argv, [] { return std::make_unique<MainDialog>(); });
}

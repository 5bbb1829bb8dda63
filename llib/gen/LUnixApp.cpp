/*
 * Prepares the process at its start: LUnixAppInitCommon runs the steps in order, and the global
 * argument vector it fills points into an array that gArgumentVector owns.
 */
#include "llib/gen/LUnixApp.h"

#include "llib/gen/LDebugThreads.h"

#include "llib/gen/LSystemFigures.h"
#include "llib/gen/LSystemLocale.h"
#include "llib/gen/LVector.h"

#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

int gargc = 0;
char** gargv = nullptr;
bool gAppIsRunningAsService = false;

namespace {

constexpr mode_t kPrivateFileCreationMask = 077;
constexpr const char* kProcessSerialNumberPrefix = "-psn";

std::unique_ptr<char*[]> gArgumentVector;

void RaiseOpenFilesLimit() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kLOpenFilesSoftLimit)
        return;
    // With a soft limit of 1024 and a hard limit of 2048 this asks for 2048, as the soft limit
    // cannot pass the hard one. A failed call leaves the old limit in place.
    limit.rlim_cur = limit.rlim_max < kLOpenFilesSoftLimit ? limit.rlim_max : kLOpenFilesSoftLimit;
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

void LUnixAppCopyCommandLineArguments(int argc, char** argv) {
    size_t count = argc > 0 ? static_cast<size_t>(argc) : 0;
    // One place more than argc is for the closing null pointer. A second call frees the earlier
    // array, so no copy of gargv may be kept across it.
    gArgumentVector = std::make_unique<char*[]>(count + 1);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        bool isSerialNumber = i == 1 && strncmp(argv[i], kProcessSerialNumberPrefix,
                                                strlen(kProcessSerialNumberPrefix)) == 0;
        if (!isSerialNumber)
            gArgumentVector[kept++] = argv[i];
    }
    gArgumentVector[kept] = nullptr;
    gargv = gArgumentVector.get();
    gargc = static_cast<int>(kept);
}

bool LUnixAppInitCommon(int argc, char** argv) {
    LDebugThreadDataStartThread("MAIN");
    umask(kPrivateFileCreationMask);
    LUnixAppCopyCommandLineArguments(argc, argv);
    LSystemLocaleLoad();
    RaiseOpenFilesLimit();
    LMemorySetFreeHeapSizeFunction(LMemoryGetFreeHeapSize);
    return true;
}

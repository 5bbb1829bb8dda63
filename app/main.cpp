// Process entry: chooses the desktop program or the background service.
#include "llib/gen/LString.h"
#include "llib/gen/LUnixApp.h"
#include "llib/graphics/LFontConfig.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr const char* kProgramVersion = "10.24";
}

int main(int argc, char** argv) {
    LUnixAppInitCommon(argc, argv);
    LFontConfigLoadProgramFonts();
    if (gargc > 1 && strcmp(gargv[1], "-version") == 0) {
        printf("%s\n", kProgramVersion);
        return 0;
    }
    LStringShortTemplate<char> banner(LStringPrintFormatTemplate<char>("Tallion %s"),
                                      kProgramVersion);
    printf("%s\n", banner.c_str());
    return 0;
}

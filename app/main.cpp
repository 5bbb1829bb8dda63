// Process entry: chooses the desktop program or the background service.
#include "app/data/LOptionImages.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUnixApp.h"
#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LImageLoad.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kProgramVersion = "10.24";

// A stamp or logo is taken only when it really decodes as an image.
bool ImageDecodes(const char* path) {
    LImageBuffer image;
    return LLogoImageFileLoad(image, path);
}

// Connects the lower layers' hooks to the layers above them.
void ConnectHooks() { LOptionImagesSetDecodeCheck(ImageDecodes); }

} // namespace

int main(int argc, char** argv) {
    LUnixAppInitCommon(argc, argv);
    if (gargc > 1 && strcmp(gargv[1], "-version") == 0) {
        printf("%s\n", kProgramVersion);
        return 0;
    }
    LFontConfigLoadProgramFonts();
    ConnectHooks();
    LStringShortTemplate<char> banner(LStringPrintFormatTemplate<char>("Tallion %s"),
                                      kProgramVersion);
    printf("%s\n", banner.c_str());
    return 0;
}

#include "app/desktop/LAppStartup.h"

#include "app/data/LOptionImages.h"
#include "app/desktop/LDesktopSendWindowSteps.h"
#include "app/desktop/LStartupTables.h"
#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LImageLoad.h"

#include <QApplication>
#include <QFont>

namespace {

constexpr const char* kApplicationFontFamily = "IPAGothic";

// A stamp or logo is taken only when it really decodes as an image.
bool ImageDecodes(const char* path) {
    LImageBuffer image;
    return LLogoImageFileLoad(image, path);
}

} // namespace

void LAppConnectHooks() {
    LOptionImagesSetDecodeCheck(ImageDecodes);
}

void LAppStartupInit() {
    LFontConfigLoadProgramFonts();
    QFont font(kApplicationFontFamily);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    LAppConnectHooks();
    // Sends from the desktop's windows ask through these; the service installs none.
    LSendSetWindowSteps(&LDesktopSendWindowStepsInstance());
    LStartupTablesInit();
}

#include "app/desktop/LAppStartup.h"

#include "app/data/LOptionImages.h"
#include "app/desktop/LDesktopSendWindowSteps.h"
#include "app/desktop/LEmailSendSettingsDlg.h"
#include "app/desktop/LFaxSettingsDlg.h"
#include "app/desktop/LStartupTables.h"
#include "llib/graphics/LFontConfig.h"
#include "llib/graphics/LImageLoad.h"
#include "llib/net/LEmail.h"
#include "llib/net/LEmailBackground.h"

#include <QApplication>
#include <QFont>

#include <memory>

namespace {

constexpr const char* kApplicationFontFamily = "IPAGothic";

// The one error-report e-mailer of the process; the log finds it once it is made.
std::unique_ptr<LEmailErrorsEngine> gpEmailErrorsEngine;

// A stamp or logo is taken only when it really decodes as an image.
bool ImageDecodes(const char* path) {
    LImageBuffer image;
    return LLogoImageFileLoad(image, path);
}

} // namespace

void LAppConnectHooks() {
    LOptionImagesSetDecodeCheck(ImageDecodes);
    LEmail::SetSendSettingsDialogHook(LEmailSendSettingsDialogOpen);
    LFax::SetSettingsDialogHook(LFaxSettingsDialogOpen);
}

void LAppSetApplicationFont() {
    LFontConfigLoadProgramFonts();
    QFont font(kApplicationFontFamily);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

void LAppStartupInit() {
    LAppSetApplicationFont();
    LAppConnectHooks();
    // Sends from the desktop's windows ask through these; the service installs none.
    LSendSetWindowSteps(&LDesktopSendWindowStepsInstance());
    LStartupTablesInit();
    if (!gpEmailErrorsEngine)
        gpEmailErrorsEngine = std::make_unique<LEmailErrorsEngine>();
}

void LAppStartupEnd() {
    gpEmailErrorsEngine.reset();
}

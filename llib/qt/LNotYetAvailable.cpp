#include "llib/qt/LNotYetAvailable.h"

#include "llib/qt/LAlert.h"
#include "llib/qt/LFrameWindow.h"

void LShowNotYetAvailable(QWidget* parentView) {
    PopupBoxInfo(parentView, kLNotYetAvailableText, "Tallion");
}

void LFrameWindowHooksUseNotYetAvailable() {
    LFrameWindowHooks hooks = LFrameWindowGetHooks();
    hooks.openSuiteCatalogue = [](QWidget* view, const char*) { LShowNotYetAvailable(view); };
    hooks.openRelatedPrograms = LShowNotYetAvailable;
    LFrameWindowSetHooks(hooks);
}

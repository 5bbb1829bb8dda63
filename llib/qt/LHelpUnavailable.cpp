#include "llib/qt/LHelpUnavailable.h"

#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <QWidget>

namespace {

void ShowUnavailable(const void* view) {
    // The views handed to LOpenHelpPage are the windows' widgets.
    ::PopupBoxInfo(static_cast<QWidget*>(const_cast<void*>(view)), kLNoHelpText, kLNoHelpCaption);
}

} // namespace

void LHelpInstallUnavailableMessage() {
    LHelpSetUnavailableFunction(ShowUnavailable);
}

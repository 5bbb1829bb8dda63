#include "app/desktop/LQuoteDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenQuoteDialog(QWidget* parentView, LProfile&, const char*, const char*, bool, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}

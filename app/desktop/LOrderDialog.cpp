#include "app/desktop/LOrderDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenOrderDialog(QWidget* parentView, LProfile&, const char*, const char*, bool, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}

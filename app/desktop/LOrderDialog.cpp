#include "app/desktop/LOrderDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenOrderDialog(QWidget* parentView, LProfile&, const char*, const char*, bool, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}

bool LOpenNewRecurringOrder(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return true;
}

bool LOpenRecurringOrder(QWidget* parentView, LProfile&, const char*, bool) {
    LShowNotYetAvailable(parentView);
    return true;
}

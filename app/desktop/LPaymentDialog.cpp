#include "app/desktop/LPaymentDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenPaymentDialog(QWidget* parentView, LProfile&, char*, const char*, const char*, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}

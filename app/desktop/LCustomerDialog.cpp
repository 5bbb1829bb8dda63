#include "app/desktop/LCustomerDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenCustomerDialog(QWidget* parentView, LProfile&, char*, bool, int, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}

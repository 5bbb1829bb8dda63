#include "app/desktop/LQInvoiceDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenQInvoiceDialog(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return false;
}

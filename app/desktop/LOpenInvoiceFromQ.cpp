#include "app/desktop/LOpenInvoiceFromQ.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenInvoiceFromQ(QWidget* parentView, LProfile&, const LQInvoiceDialog*) {
    LShowNotYetAvailable(parentView);
    return false;
}

#include "app/desktop/LInvoiceDialog.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOpenInvoiceDialog(QWidget* parentView, LProfile&, const char*, const char*, bool, bool, bool,
                        bool) {
    LShowNotYetAvailable(parentView);
    return false;
}

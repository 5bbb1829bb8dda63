#include "app/desktop/LInvoicePrintPreview.h"

#include "llib/qt/LNotYetAvailable.h"

bool LInvoicePrintPreview(QWidget* parentView, LProfile&, const char*, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

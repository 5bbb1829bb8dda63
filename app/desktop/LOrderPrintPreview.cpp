#include "app/desktop/LOrderPrintPreview.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOrderPrintPreview(QWidget* parentView, LProfile&, const char*, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

bool LQuotePrintPreview(QWidget* parentView, LProfile&, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

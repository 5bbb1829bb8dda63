/*
 * Answers both preview requests with the not-available notice over the parent view and false,
 * ignoring the document key.
 */
#include "app/desktop/LSalesPrintPreview.h"

#include "llib/qt/LNotYetAvailable.h"

bool LOrderPrintPreview(QWidget* parentView, LProfile&, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

bool LQuotePrintPreview(LProfile&, const char*, QWidget* parentView, bool, bool, bool) {
    LShowNotYetAvailable(parentView);
    return false;
}

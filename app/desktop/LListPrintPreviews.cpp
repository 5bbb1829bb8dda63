#include "app/desktop/LListPrintPreviews.h"

#include "llib/qt/LNotYetAvailable.h"

bool LReportPrintPreview(QWidget* parentView, LProfile&, LReportBase&, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

bool LEnvelopePrintPreview(QWidget* parentView, LProfile&, const char*) {
    LShowNotYetAvailable(parentView);
    return false;
}

#include "app/desktop/LStatementPrintPreview.h"

#include "llib/qt/LNotYetAvailable.h"

bool LStatementPrintPreview(QWidget* parent, LStatementPrinterData&, bool, const char*) {
    LShowNotYetAvailable(parent);
    return false;
}

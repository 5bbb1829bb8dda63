#include "app/desktop/LReportInventory.h"

#include "llib/qt/LNotYetAvailable.h"

bool LReportInventoryRun(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return false;
}

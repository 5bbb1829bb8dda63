/*
 * Shows the not-yet-available notice and returns false, so CmImportFromBusiness leaves its list
 * alone.
 */
#include "app/desktop/LItemListImports.h"

#include "app/desktop/LItemListWindow.h"
#include "llib/qt/LNotYetAvailable.h"

bool LItemListImportFromBusiness(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return false;
}

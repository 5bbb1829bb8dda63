#include "app/desktop/LItemListImports.h"

#include "app/desktop/LItemListWindow.h"
#include "llib/qt/LNotYetAvailable.h"

bool LItemListWindow::ImportItemsFromCSV(LProfile&, QWidget* parentView) {
    LShowNotYetAvailable(parentView);
    return false;
}

bool LItemListImportFromBusiness(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return false;
}

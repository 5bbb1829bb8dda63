#include "app/desktop/LCustomerListImports.h"

#include "llib/qt/LNotYetAvailable.h"

bool LCustomerListImportFromCSV(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return false;
}

bool LCustomerListImportFromBusiness(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return false;
}

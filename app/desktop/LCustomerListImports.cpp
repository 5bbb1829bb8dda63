#include "app/desktop/LCustomerListImports.h"

#include "app/desktop/LImportCSVDrivers.h"
#include "llib/qt/LNotYetAvailable.h"

bool LCustomerListImportFromCSV(QWidget* parentView, LProfile& business) {
    return ImportCustomersFromCSV(business, parentView);
}

bool LCustomerListImportFromBusiness(QWidget* parentView, LProfile&) {
    LShowNotYetAvailable(parentView);
    return false;
}

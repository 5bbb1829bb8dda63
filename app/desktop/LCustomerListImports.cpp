/*
 * Hands the CSV import to its driver, which takes the business first.
 */
#include "app/desktop/LCustomerListImports.h"

#include "app/desktop/LImportCSVDrivers.h"

bool LCustomerListImportFromCSV(QWidget* parentView, LProfile& business) {
    return ImportCustomersFromCSV(business, parentView);
}

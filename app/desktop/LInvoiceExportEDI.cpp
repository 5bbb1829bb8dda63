#include "app/desktop/LInvoiceExportEDI.h"

#include "llib/qt/LNotYetAvailable.h"

bool LInvoiceEDIExportAvailable() {
    return false;
}

bool InvoiceExportToEDI(LProfile&, const char*, QWidget* parent, const char*) {
    LShowNotYetAvailable(parent);
    return false;
}

#include "app/desktop/LCustomerShipLabels.h"

#include "llib/qt/LNotYetAvailable.h"

namespace {

bool NotYetAvailable(QWidget* parent) {
    LShowNotYetAvailable(parent);
    return false;
}

} // namespace

bool LCustomerShipLabelsAvailable() {
    return false;
}

bool LCustomerShipLabelPrint(LProfile&, const char*, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

bool LCustomerShipLabelEmail(LProfile&, const char*, const char*, const char*, bool, bool, bool,
                             QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LCustomerShipLabelFax(LProfile&, const char*, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

bool LCustomerShipLabelSaveToPDF(LProfile&, const char*, const char*, QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LCustomerShipLabelSaveToPDFInFolder(LProfile&, const char*, const char*, QWidget* parent,
                                         const char*) {
    return NotYetAvailable(parent);
}

#include "app/desktop/LReceiptOutput.h"

#include "llib/qt/LNotYetAvailable.h"

namespace {

bool NotYetAvailable(QWidget* parent) {
    LShowNotYetAvailable(parent);
    return false;
}

} // namespace

bool LPaymentPrint(LProfile&, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

bool LPaymentEmail(LProfile&, const char*, const char*, bool, bool, QWidget* parent, bool) {
    return NotYetAvailable(parent);
}

bool LPaymentFax(LProfile&, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

bool LPaymentSaveToPDF(LProfile&, const char*, QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LPaymentSaveToPDFInFolder(LProfile&, const char*, QWidget* parent, const char*) {
    return NotYetAvailable(parent);
}

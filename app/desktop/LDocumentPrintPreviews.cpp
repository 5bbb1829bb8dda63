#include "app/desktop/LDocumentPrintPreviews.h"

#include "llib/qt/LNotYetAvailable.h"

namespace {

bool NotYetAvailable(QWidget* parent) {
    LShowNotYetAvailable(parent);
    return false;
}

} // namespace

bool LCreditNotePrintPreview(LProfile&, const char*, QWidget* parent, bool) {
    return NotYetAvailable(parent);
}

bool LPaymentPrintPreview(LProfile&, const char*, QWidget* parent, bool) {
    return NotYetAvailable(parent);
}

bool LPackingSlipPrintPreview(LProfile&, const char*, QWidget* parent, bool) {
    return NotYetAvailable(parent);
}

bool LDeliveryStatementPrintPreview(LProfile&, const char*, QWidget* parent, bool) {
    return NotYetAvailable(parent);
}

bool LShipLabelPrintPreview(LProfile&, const char*, const char*, QWidget* parent, bool) {
    return NotYetAvailable(parent);
}

bool LCustomerShipLabelPrintPreview(LProfile&, const char*, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

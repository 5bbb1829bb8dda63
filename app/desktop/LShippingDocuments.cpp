#include "app/desktop/LShippingDocuments.h"

#include "llib/qt/LNotYetAvailable.h"

namespace {

bool NotYetAvailable(QWidget* parent) {
    LShowNotYetAvailable(parent);
    return false;
}

} // namespace

bool LShippingDocumentsAvailable() {
    return false;
}

bool LOpenDeliveryStatementDlg(QWidget* parent, LProfile&, const char*) {
    return NotYetAvailable(parent);
}

bool LShipLabelPrint(LProfile&, const char*, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

bool LPackingSlipEmail(LProfile&, const char*, const char*, bool, bool, bool, QWidget* parent,
                       char*) {
    return NotYetAvailable(parent);
}

bool LShipLabelEmail(LProfile&, const char*, const char*, const char*, bool, bool, bool,
                     QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LDeliveryStatementEmail(LProfile&, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

bool LPackingSlipFax(LProfile&, const char*, QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LShipLabelFax(LProfile&, const char*, const char*, QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LDeliveryStatementFax(LProfile&, const char*, QWidget* parent) {
    return NotYetAvailable(parent);
}

bool LPackingSlipSaveToPDF(LProfile&, const char*, QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LDeliveryStatementSaveToPDF(LProfile&, const char*, QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LShipLabelSaveToPDF(LProfile&, const char*, const char*, QWidget* parent, char*) {
    return NotYetAvailable(parent);
}

bool LPackingSlipSaveToPDFInFolder(LProfile&, const char*, QWidget* parent, const char*) {
    return NotYetAvailable(parent);
}

bool LShipLabelSaveToPDFInFolder(LProfile&, const char*, const char*, QWidget* parent,
                                 const char*) {
    return NotYetAvailable(parent);
}

#pragma once
// The print previews of the documents that have no editor of their own: credit notes,
// receipts, packing slips, delivery statements and shipping labels. Each shows the stored
// document and answers true when it was printed from the preview. Until the preview
// window exists each says that it is not available and answers false.

class LProfile;
class QWidget;

bool LCreditNotePrintPreview(LProfile& business, const char* number, QWidget* parent, bool noPrint);
// False without a window when the payment does not exist.
bool LPaymentPrintPreview(LProfile& business, const char* key, QWidget* parent, bool noPrint);
bool LPackingSlipPrintPreview(LProfile& business, const char* key, QWidget* parent, bool noPrint);
bool LDeliveryStatementPrintPreview(LProfile& business, const char* key, QWidget* parent,
                                    bool noPrint);
bool LShipLabelPrintPreview(LProfile& business, const char* key, const char* notes, QWidget* parent,
                            bool noPrint);
bool LCustomerShipLabelPrintPreview(LProfile& business, const char* customer, const char* notes,
                                    QWidget* parent);

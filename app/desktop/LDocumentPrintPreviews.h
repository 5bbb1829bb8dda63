#pragma once
// The print previews of the documents that have no editor of their own: credit notes,
// receipts, packing slips, delivery statements and shipping labels. Each shows the stored
// document in the document preview and answers true when it was printed from it.

class LProfile;
class QWidget;

bool LCreditNotePrintPreview(LProfile& business, const char* number, QWidget* parent, bool noPrint);
// "Payment" or "Refund" by the payment's "IsRefund"; false without a window when the
// payment does not exist.
bool LPaymentPrintPreview(LProfile& business, const char* key, QWidget* parent, bool noPrint);
// The packing slip and the delivery statement of the invoice of that key.
bool LPackingSlipPrintPreview(LProfile& business, const char* key, QWidget* parent, bool noPrint);
bool LDeliveryStatementPrintPreview(LProfile& business, const char* key, QWidget* parent,
                                    bool noPrint);
// The shipping label of an invoice and of a customer, with the instructions typed.
bool LShipLabelPrintPreview(LProfile& business, const char* key, const char* notes, QWidget* parent,
                            bool noPrint);
bool LCustomerShipLabelPrintPreview(LProfile& business, const char* customer, const char* notes,
                                    QWidget* parent);

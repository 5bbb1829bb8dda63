#pragma once
// A customer's shipping label, made from the customer list without a document, with the
// shipping notes the operator typed: printed, e-mailed, faxed and saved as PDF. They send
// as the invoice's shipping label does, addressed from the customer of the key.

class LProfile;
class QWidget;

bool LCustomerShipLabelPrint(LProfile& business, const char* customer, const char* notes,
                             QWidget* parent);
// As LInvoiceEmail: the given address or the customer's, asked for as the flags say;
// errorText holds kLFixedBufferSize bytes. True when sent.
bool LCustomerShipLabelEmail(LProfile& business, const char* customer, const char* notes,
                             const char* address, bool useGivenAddress, bool alwaysPrompt,
                             bool promptIfInvalid, QWidget* parent, char* errorText);
// The customer's number, asked for with a view; errorText as above.
bool LCustomerShipLabelFax(LProfile& business, const char* customer, const char* notes,
                           QWidget* parent, char* errorText);
// The save panel starting in folder (kLFixedBufferSize bytes), which receives the folder
// chosen; true when written.
bool LCustomerShipLabelSaveToPDF(LProfile& business, const char* customer, const char* notes,
                                 QWidget* parent, char* folder);
// Into folder without the save panel.
bool LCustomerShipLabelSaveToPDFInFolder(LProfile& business, const char* customer,
                                         const char* notes, QWidget* parent, const char* folder);

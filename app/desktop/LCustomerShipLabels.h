#pragma once
// A customer's shipping label, made from the customer list without a document, with the
// shipping notes the operator typed: printed, e-mailed, faxed and saved as
// PDF. Until their windows and senders exist each says that it is not available and
// answers false.

class LProfile;
class QWidget;

// Whether the functions below are built. The list asks it before it asks for the
// shipping notes, so that nobody types notes for nothing.
bool LCustomerShipLabelsAvailable();

bool LCustomerShipLabelPrint(LProfile& business, const char* customer, const char* notes,
                             QWidget* parent);
// As LInvoiceEmail: the given address or the customer's, asked for as the flags say;
// errorText holds kLFixedBufferSize bytes. True when sent.
bool LCustomerShipLabelEmail(LProfile& business, const char* customer, const char* notes,
                             const char* address, bool useGivenAddress, bool alwaysPrompt,
                             bool promptIfInvalid, QWidget* parent, char* errorText);
bool LCustomerShipLabelFax(LProfile& business, const char* customer, const char* notes,
                           QWidget* parent);
// The save panel starting in folder (kLFixedBufferSize bytes), which receives the folder
// chosen; true when written.
bool LCustomerShipLabelSaveToPDF(LProfile& business, const char* customer, const char* notes,
                                 QWidget* parent, char* folder);
// Into folder without the save panel.
bool LCustomerShipLabelSaveToPDFInFolder(LProfile& business, const char* customer,
                                         const char* notes, QWidget* parent, const char* folder);

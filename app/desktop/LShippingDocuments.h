#pragma once
// The shipping documents of an invoice: its packing slip, its delivery statement and its
// shipping label, e-mailed, faxed and saved as PDF. Each takes the business and
// the invoice's key; a shipping label also the shipping notes after the key. Until their
// windows and senders exist each says that it is not available and answers false.

#include "llib/gen/LString.h"

class LProfile;
class QWidget;

// Whether the functions below are built. A list command over many rows asks it first,
// so that the user hears once, not once a row, that they are not.
bool LShippingDocumentsAvailable();

// The delivery-statement dialog of the invoice; true when closed with OK.
bool LOpenDeliveryStatementDlg(QWidget* parent, LProfile& business, const char* key);

bool LShipLabelPrint(LProfile& business, const char* key, const char* notes, QWidget* parent);

// As LInvoiceEmail: the given address or the customer's, asked for as the flags say;
// true when sent.
bool LPackingSlipEmail(LProfile& business, const char* key, const char* address,
                       bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid,
                       QWidget* parent, char* errorText);
bool LShipLabelEmail(LProfile& business, const char* key, const char* notes, const char* address,
                     bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid, QWidget* parent,
                     char* errorText);
// To the customer's address, always asked for.
bool LDeliveryStatementEmail(LProfile& business, const char* key, QWidget* parent);

bool LPackingSlipFax(LProfile& business, const char* key, QWidget* parent, char* errorText);
bool LShipLabelFax(LProfile& business, const char* key, const char* notes, QWidget* parent,
                   char* errorText);
bool LDeliveryStatementFax(LProfile& business, const char* key, QWidget* parent);

// The save panel starting in folder (kLFixedBufferSize bytes), which receives the
// folder chosen; true when written.
bool LPackingSlipSaveToPDF(LProfile& business, const char* key, QWidget* parent, char* folder);
bool LDeliveryStatementSaveToPDF(LProfile& business, const char* key, QWidget* parent,
                                 char* folder);
bool LShipLabelSaveToPDF(LProfile& business, const char* key, const char* notes, QWidget* parent,
                         char* folder);
// Into folder without the save panel.
bool LPackingSlipSaveToPDFInFolder(LProfile& business, const char* key, QWidget* parent,
                                   const char* folder);
bool LShipLabelSaveToPDFInFolder(LProfile& business, const char* key, const char* notes,
                                 QWidget* parent, const char* folder);

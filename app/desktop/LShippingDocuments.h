#pragma once
// The shipping documents of an invoice: its packing slip, its delivery statement and its
// shipping label, e-mailed, faxed and saved as PDF. Each takes the business and the
// invoice's key; a shipping label also the shipping notes after the key. They send as the
// invoice's own functions do (LDocumentSend.h); none writes the invoice, and only a
// prompt's remember box writes the customer.

#include "llib/gen/LString.h"

class LProfile;
class QWidget;

// The delivery-statement dialog of the invoice: recipient name, delivery address and date
// of issue, stored on the invoice with OK. False when cancelled, and when the key opens
// no invoice (nothing is stored then), so that nothing is output.
bool LOpenDeliveryStatementDlg(QWidget* parent, LProfile& business, const char* key);

bool LShipLabelPrint(LProfile& business, const char* key, const char* notes, QWidget* parent);

// As LOrderEmail: the given address or the customer's, asked for as the flags say;
// true when sent.
bool LPackingSlipEmail(LProfile& business, const char* key, const char* address,
                       bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid,
                       QWidget* parent, char* errorText);
bool LShipLabelEmail(LProfile& business, const char* key, const char* notes, const char* address,
                     bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid, QWidget* parent,
                     char* errorText);
// To the customer's address, always asked for with a view. Its callers take no error
// text: a failure is told in an alert, or without a view in the day log.
bool LDeliveryStatementEmail(LProfile& business, const char* key, QWidget* parent);

bool LPackingSlipFax(LProfile& business, const char* key, QWidget* parent, char* errorText);
bool LShipLabelFax(LProfile& business, const char* key, const char* notes, QWidget* parent,
                   char* errorText);
// Reports as LDeliveryStatementEmail.
bool LDeliveryStatementFax(LProfile& business, const char* key, QWidget* parent);

// The save panel starting in folder (kLFixedBufferSize bytes), which receives the
// folder chosen; true when written.
bool LPackingSlipSaveToPDF(LProfile& business, const char* key, QWidget* parent, char* folder);
bool LDeliveryStatementSaveToPDF(LProfile& business, const char* key, QWidget* parent,
                                 char* folder);
bool LShipLabelSaveToPDF(LProfile& business, const char* key, const char* notes, QWidget* parent,
                         char* folder);
// Into folder without the save panel. A packing slip asks before it replaces a file.
bool LPackingSlipSaveToPDFInFolder(LProfile& business, const char* key, QWidget* parent,
                                   const char* folder);
bool LShipLabelSaveToPDFInFolder(LProfile& business, const char* key, const char* notes,
                                 QWidget* parent, const char* folder);

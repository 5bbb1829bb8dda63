#pragma once
// Sending one stored invoice, order, quote or credit note out of the program: e-mail
// with the document as a PDF (an invoice also as an HTML message), fax through the
// fax-by-e-mail gateway, a PDF file, and the invoice on a printer.
//
// Each takes the business and the document's key. A null parent view means no window at
// all (the service, the recurring runs, the automated e-mail thread): no prompt, no
// progress window, no alert. The error text is the caller's kLFixedBufferSize-byte buffer
// (or null): empty after a send, a fixed message after a failure, untouched when the user
// cancels a prompt (the credit note's fax empties it). True only for a sent message.

#include "llib/gen/LString.h"

class LProfile;
class QWidget;

// address is used with useGivenAddress, else the customer's "Email"; with a view the
// prompt asks when alwaysPrompt is set, or when promptIfInvalid is set and the address
// is not valid. Every attempted send is logged on the invoice.
bool LInvoiceEmail(LProfile& business, const char* number, const char* address,
                   bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid, QWidget* parent,
                   char* errorText);
bool LInvoiceFax(LProfile& business, const char* number, QWidget* parent, char* errorText);
// The print panel; the outcome, printed or not, is logged on the invoice.
bool LInvoicePrint(LProfile& business, const char* number, QWidget* parent);
// The save panel starting in folder (kLFixedBufferSize bytes), which receives the folder
// chosen.
bool LInvoiceSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder);
// Into folder without asking, replacing a file of the same name.
bool LInvoiceSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                               const char* folder);

// The print panel for the order or quote; true when printed.
bool LOrderPrint(LProfile& business, const char* number, QWidget* parent);
bool LQuotePrint(LProfile& business, const char* number, QWidget* parent);

bool LOrderFax(LProfile& business, const char* number, QWidget* parent, char* errorText);
bool LQuoteFax(LProfile& business, const char* number, QWidget* parent, char* errorText);
bool LCreditNoteFax(LProfile& business, const char* number, QWidget* parent, char* errorText);

bool LOrderEmail(LProfile& business, const char* number, const char* address, bool useGivenAddress,
                 bool alwaysPrompt, bool promptIfInvalid, QWidget* parent, char* errorText);
bool LQuoteEmail(LProfile& business, const char* number, const char* address, bool useGivenAddress,
                 bool alwaysPrompt, bool promptIfInvalid, QWidget* parent, char* errorText);
// A body that is not empty is sent in place of the built message, under the built subject.
bool LQuoteEmail(LProfile& business, const char* number, const char* address, bool useGivenAddress,
                 bool alwaysPrompt, bool promptIfInvalid, QWidget* parent,
                 const LStringLongTemplate<char>& body, char* errorText);
// To the customer's "Email"; with a view the prompt always asks.
bool LCreditNoteEmail(LProfile& business, const char* number, QWidget* parent, char* errorText);

bool LOrderSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder);
bool LQuoteSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder);
bool LCreditNoteSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder);
bool LOrderSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                             const char* folder);
bool LQuoteSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                             const char* folder);
bool LCreditNoteSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                                  const char* folder);

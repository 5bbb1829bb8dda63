#pragma once
// The HTML pages of an invoice, an order, a quote and a payment's receipt: a simplified screen
// form of the printed document that HTML e-mails carry and the web service shows, and
// for invoices and receipts a plain-text form of the same content for the e-mail's
// other alternative. A page only reads: no record is written and no file is made.
//
// closingMessage is HTML, written bold near the end (whoever builds it escapes what it
// inserts); the plain text takes it with "<br>" as line ends and the escapes undone. The
// outputs are emptied and rewritten; a document that does not open leaves the HTML with
// its opening line alone and the plain text empty. withLogo puts the company logo into
// the page.

#include "llib/gen/LString.h"

class LProfile;

void LInvoiceMultipartBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                                   LStringLongTemplate<char>& html, LStringLongTemplate<char>& text,
                                   bool withLogo);
void OrderHTMLBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                           LStringLongTemplate<char>& html, bool withLogo);
void QuoteHTMLBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                           LStringLongTemplate<char>& html, bool withLogo);
void LPaymentMultipartBodyGenerate(LProfile& profile, const char* key, const char* closingMessage,
                                   LStringLongTemplate<char>& html, LStringLongTemplate<char>& text,
                                   bool withLogo);

#pragma once
// The record actions of the browser: deleting a document, a payment, a customer or an
// item; applying a customer's unallocated payments to an invoice; turning a quote into an
// order or an invoice and an order into an invoice; and, after an editor saved a document
// whose lines name items the item list lacks, making those items.
//
// The URL table lets only accounts that may edit reach them. A GET only asks: every change
// needs the question's form, posted with "confirmed" (a paid invoice also
// "confirmeddelpaid") and the session's token. The conversions change nothing and answer
// a redirect to the editor. Record keys from the request are 1 to 259 bytes without NUL,
// opened in the session's business only; anything else answers 404.

#include "llib/web/LWebletForm.h"

void WLItemDelete(LWebletForm& form);
void WLCustomerDelete(LWebletForm& form);
void WLQuoteDelete(LWebletForm& form);
void WLInvoiceDelete(LWebletForm& form);
void WLOrderDelete(LWebletForm& form);
void WLCreditNoteDelete(LWebletForm& form);
void WLPaymentDelete(LWebletForm& form);
// "paymentdeletefi": the payments of a comma-separated "id" list, the invoice kept.
void WLPaymentDeleteFromInvoice(LWebletForm& form);
void WLInvoiceApplyPayment(LWebletForm& form);

void WLQuoteCreateOrder(LWebletForm& form);
void WLOrderCreateInvoice(LWebletForm& form);
void WLQuoteCreateInvoice(LWebletForm& form);

void WLInvoiceItemsSave(LWebletForm& form);
void WLQuoteItemsSave(LWebletForm& form);
void WLOrderItemsSave(LWebletForm& form);
void WLCreditNoteItemsSave(LWebletForm& form);

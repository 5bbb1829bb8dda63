#pragma once
// Payment and credit-note allocation: the invoices a payment, refund or credit note is
// applied to and the amounts, kept on both sides. These are the operations the document
// life cycle runs when it deletes documents.

#include "app/data/LDocuments.h"
#include "app/data/LPayment.h"

class LProfile;

// Remove every allocation of non-refund payments, credit notes or refunds to the invoice;
// answer the sum removed.
long long LInvoiceUnapplyAllPayments(LProfile& profile, LInvoice& invoice);
long long LInvoiceUnapplyAllCreditNotes(LProfile& profile, LInvoice& invoice);
long long LInvoiceUnapplyAllRefunds(LProfile& profile, LInvoice& invoice);
// The keys of the payments, refunds included, applied to the invoice, as a comma list.
void LInvoiceGetPaymentRef(LProfile& profile, const LInvoice& invoice,
                           LStringLongTemplate<char>& out);
// Applies the payment's unapplied amount to the customer's unpaid invoices.
void LPaymentApply(LPayment& payment, LProfile& profile);
// Removes all of the credit note's allocations.
void LCreditNoteUnapply(LCreditNote& creditNote, LProfile& profile);
// The customer owes the credit note's "Total" times sign less: 1 applies, -1 reverses.
void LCoreDataCreditNoteApply(LProfile& profile, LCreditNote& creditNote, int sign);

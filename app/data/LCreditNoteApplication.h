#pragma once
// Applying a recorded credit note to the invoices of its customer: what is left of it to
// apply, and the recording of the shares that the apply dialog settled on.

#include "app/data/LDocumentClaim.h"

#include <string>

class LCreditNote;
class LOperationIntent;
class LProfile;
class LRecord;
class LSortedInvoiceList;

// The credit note's "Total" less everything applied from it (never wrapping).
long long LCreditNoteGetRemainingCredit(LProfile& profile, LCreditNote& creditNote);

// Every loaded invoice whose applied amount changed since it was loaded gets that amount
// of the credit note, in list order (an earlier share of the same invoice is replaced), all
// of them or, after a kill, none until the next start finishes them.
// While the credit note still had credit left, its effect on the customer's balance is
// taken back first and applied again after; a credit note with nothing left is never
// applied to the balance a second time. It runs under the credit note's claim and puts its
// revision one up, so that an editor that opened the credit note before cannot write its copy
// over it; with opened (the version the dialog opened), a credit note changed since is left
// as it is and the answer says how it changed. An invoice given a share that was deleted
// since it was loaded applies nothing at all: kGone, with goneInvoice (when given) set to it.
// The customer's "OldestDue" follows the invoices before the claims go.
LClaimState LCreditNoteRecordApplication(LProfile& profile, LCreditNote& creditNote,
                                         LSortedInvoiceList& invoices,
                                         const LDocumentVersion* opened = nullptr,
                                         std::string* goneInvoice = nullptr);

// Finishes an application whose writer died on the way (LQVFinishInterruptedOperations): the
// shares not set yet, and the customer's "OldestDue". False when the intent is another
// operation's.
bool LCreditNoteApplicationFinish(LProfile& profile, LOperationIntent& intent,
                                  const LRecord& arguments);

// Applies each credit note of the customer (byte for byte) that has credit left to the
// invoices of the list, in list order (LCreditNoteApplySelectedInvoices), under the customer's
// claim, then takes the customer's "OldestDue" from its invoices. False when the claim was not
// had in time (nothing applied).
bool LCustomerApplyCreditNotesToInvoices(LProfile& profile, const char* customer,
                                         LSortedInvoiceList& invoices);

// A credit note whose "Total" fell below what it applies (a job rewrote it) gives the
// excess up, its latest applications first: each is cut back, or taken off at nothing, and
// the invoice owes the freed amount again. Nothing for a note that holds what it applies.
void LCreditNoteCutBackApplications(LProfile& profile, LCreditNote& creditNote);

struct LSortedInvoice;
// The share of the remaining credit that an invoice the dialog was opened for gets: its
// refunded amount when it has one, else what it owes, at most the remaining credit.
long long LCreditNoteShareForInvoice(const LSortedInvoice& invoice, long long remaining);

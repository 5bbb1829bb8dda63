#pragma once
// The operations that change several records of a business at once: recording a draft
// under the next number (and what that moves elsewhere: the customer's balance and
// figures), deleting a document with every reversal in the right order, reopening the
// documents it came from, and converting orders and quotes into invoices.

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LStock.h"

// Finishes the operations that a writer left half done when it died (their intents,
// LOperationJournal.h), the repairs of paid and refunded amounts first. Opening a business
// (LProfile) runs it; so does every recording and deletion first.
void LQVFinishInterruptedOperations(LProfile& profile);

// Records the draft of that key under the next number (key becomes the new key) and moves
// the customer's balance; unless keepDraft the draft goes. An invoice also sets the
// customer's salesperson, oldest due date and last invoice. A key of a recurring template
// generates a document from it instead, unless noRecurring. False when nothing was
// recorded; a recorded copy that cannot be saved leaves the draft and the key as they were.
// A recording completes even when its writer dies half-way: it is finished by the next
// LQVFinishInterruptedOperations.
// With stock, a recorded draft also gives that stock back (an order's) and takes its lines'
// stock out, in the same operation.
bool LInvoiceRecord(LProfile& profile, char* key, bool keepDraft, const char* wanted,
                    bool noRecurring, const LQVItemQuantityMap* stock = nullptr);
bool LOrderRecord(LProfile& profile, char* key, bool keepDraft, bool noRecurring,
                  const LQVItemQuantityMap* stock = nullptr);
bool LQuoteRecord(LProfile& profile, char* key, bool keepDraft);
bool LCreditNoteRecord(LProfile& profile, char* key, bool keepDraft);

// Recording an edit of a recorded invoice, credit note or order as one operation
// (LOperationJournal.h): Begin, under the document's claims and before the editor writes
// anything, notes the document as stored (its customer and total) and the stock it gives
// back; the editor then saves the document without moving any balance
// (LInvoiceSumTotalsBeforeRecording, LCreditNoteSumTotals) and Finish moves the customers'
// balances by the difference (an invoice adds its total, a credit note takes it off, an
// order moves none), takes the stock of the saved lines when takeStock, lets an invoice's
// payments give up what its new total no longer covers, and ends. A writer that dies
// between leaves the intent: the next LQVFinishInterruptedOperations finishes it from the
// document as stored then (a document not saved yet moves nothing), each move once.
class LDocumentEditRecording {
public:
    bool Begin(LProfile& profile, LQVDocumentType type, const char* key,
               const LQVItemQuantityMap& givenBack, bool takeStock);
    void Finish();

private:
    LProfile* m_pProfile = nullptr;
    LOperationIntent m_intent;
    LRecord m_arguments;
};

// Delete the document of that key from every list and reverse what it changed: the
// customer's balance, stock, the statuses of its source documents and its allocations. A
// deletion cut short by a crash is finished like a recording. Each runs under the
// document's claim (LDocumentClaim.h), so a second deletion of the same document, at once
// or later, finds it gone and changes nothing. False when the claim was not had in time:
// then nothing was deleted.
bool LInvoiceDelete(LProfile& profile, const char* key);
bool LOrderDelete(LProfile& profile, const char* key);
bool LQuoteDelete(LProfile& profile, const char* key);
bool LCreditNoteDelete(LProfile& profile, const char* key);
// The claims of deleting (or otherwise changing) the document of key in list, in the shared
// order (LClaimSet): its customer, it, and the order and quote it came from. False when they
// were not had in time. The deletions above claim so themselves; a caller that writes more
// under the same claims (the inventory link's queue) claims first.
bool LClaimForDeletion(LClaimSet& claims, const char* list, const char* key);
// Deletes an invoice and applies the payments that referred to it again.
bool LQVDeleteInvoice(const char* key, LProfile& profile);

// Reopen the order and quote an invoice came from (returning stock when recorded).
void LInvoiceResetQuoteOrderStatus(LProfile& profile, LInvoice& invoice, bool recorded);
// Reopen the quote an order came from when no other order was made from it.
void LOrderResetQuoteStatus(LProfile& profile, LOrder& order, bool recorded);
// A quote as a new order (nothing is saved): its customer with that customer's payment
// terms when it exists, its date, header and lines (a line's tax index becomes that tax's
// current rates), "QuoteNumber" the quote's key. False when the quote does not open.
bool LOrderLoadFromQuote(LProfile& profile, LOrder& order, const char* key);
// Clear the references of invoices (and orders) to a deleted order or quote.
void LOrderResetInvoiceOrder(LProfile& profile, const char* key);
void LQuoteResetInvoiceInvoiceOrder(LProfile& profile, const char* key);

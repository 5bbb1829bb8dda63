#pragma once
// Recording a payment (or refund) as the payment windows do, desktop and browser alike: a
// stored payment whose customer or amount changed first gives back what it did (balance
// and allocations), the record is written, the caller's settlement shares it out over
// invoices, and a new or moved payment takes its amount off the customer's balance once,
// with the customer's oldest due date recomputed the caller's way.
//
// One recording at a time: a new payment's form (its once-only id), then its customers, the
// payment and the invoices it pays or paid are claimed from the first read to the last write
// in the shared order (LClaimSet, LDocumentClaim.h), so that two payments of one customer
// never share out the same open amount, an invoice edited or deleted meanwhile is never
// written from a stale copy, and a form posted again records nothing more.

#include "app/data/LDocumentClaim.h"
#include "app/data/LPaymentForms.h"

#include <functional>
#include <string>
#include <vector>

class LOperationIntent;
class LPayment;
class LProfile;
class LRecord;

// An invoice the settlement pays. A window that showed its figures names them: the
// recording then goes on only while the invoice is still as shown.
struct LPaymentShownInvoice {
    std::string key;
    bool shown = false;
    long long total = 0;
    long long paid = 0;
};

struct LPaymentRecordEntry {
    // The stored payment's key; empty for a new one (then set to the new key).
    std::string key;
    std::string date;
    std::string customer;
    std::string method;
    std::string reference;
    long long amount = 0;
    bool refund = false;
    // A key that names no stored payment of this kind makes a new one (the desktop's stale
    // key) instead of answering kNotFound.
    bool newWhenMissing = false;
    // Of a stored payment: the version its window opened, checked before anything is
    // written; null checks nothing. Receives the version after the recording.
    LDocumentVersion* version = nullptr;
    // Of a new payment: the once-only id of the form it came from (LPaymentForms.h); empty
    // for none.
    std::string formId;
    // The invoices the settlement pays; with unpaidInvoices, also every invoice of the
    // customer that is not paid in full (a settlement that shares the amount out itself).
    std::vector<LPaymentShownInvoice> invoices;
    bool unpaidInvoices = false;
    // Set, with kNotCurrent, to the invoice that was deleted or changed since it was shown.
    std::string changedInvoice;
    // Set, with kNotCurrent, to the customer that was renamed or deleted since the form
    // named it.
    std::string goneCustomer;
};

enum class LPaymentRecordResult : int {
    // Saved; the balance moved (a new payment, or its customer or amount changed).
    kSavedAndMoved,
    // Saved; customer and amount as stored, the balance untouched.
    kSaved,
    // The key names no stored payment of this kind; nothing written.
    kNotFound,
    // No record could be made or written.
    kFailed,
    // The form recorded a payment before: nothing written, the key set to that payment's
    // (which may have been deleted since).
    kAlreadyRecorded,
    // The stored payment is not as its window opened it, or the claim was not had in
    // time: nothing written; claimState says which (LClaimMessage).
    kNotCurrent,
};

// settle shares the saved payment out over invoices (it may do nothing). retotal runs the
// customer's oldest-due recomputation (a progress window on the desktop, none in the
// service); LPaymentRetotalQuietly does it without one.
LPaymentRecordResult LPaymentRecord(LProfile& business, LPaymentRecordEntry& entry,
                                    const std::function<void(LPayment&)>& settle,
                                    const std::function<void(const char* customer)>& retotal,
                                    LClaimState* claimState = nullptr);
void LPaymentRetotalQuietly(LProfile& business, const char* customer);
// Finishes a recording whose writer died after its first write (LQVFinishInterruptedOperations):
// the record with its fields, the balances once, the form noted; what was not shared out
// stays free on the payment. False when the intent is another operation's.
bool LPaymentRecordingFinish(LProfile& business, LOperationIntent& intent,
                             const LRecord& arguments);
// What a refused recording tells: of the customer entry.goneCustomer, of the invoice
// entry.changedInvoice when one was not as shown, else of the payment (LClaimMessage).
std::string LPaymentRefusalMessage(const LPaymentRecordEntry& entry, LClaimState state,
                                   const char* kindName);

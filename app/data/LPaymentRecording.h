#pragma once
// Recording a payment (or refund) as the payment windows do, desktop and browser alike: the
// caller's settlement decides how it is shared out over invoices, the record is written, a
// stored payment whose customer or amount changed gives back what it did (balance and
// allocations), the shares are set, and a new or moved payment takes its amount off the
// customer's balance once, with the customer's oldest due date recomputed the caller's way.
//
// One recording at a time: a new payment's form (its once-only id), then its customers, the
// payment and the invoices it pays or paid are claimed from the first read to the last write
// in the shared order (LClaimSet, LDocumentClaim.h), so that two payments of one customer
// never share out the same open amount, an invoice edited or deleted meanwhile is never
// written from a stale copy, and a form posted again records nothing more.

#include "app/data/LAllocationShares.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LPaymentForms.h"

#include <functional>
#include <string>
#include <vector>

class LOperationIntent;
class LPayment;
class LProfile;
class LRecord;
class LSortedInvoiceList;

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

// The payment's allocation as a recording leaves it, decided before anything is written and
// kept in the recording's intent, so that a recording finished after a kill pays the
// invoices the user gave it, each with its amount.
class LPaymentPlan {
public:
    // stored: what the payment applies now; kept: whether the recording keeps it (its
    // customer and amount stay), else every share starts at 0.
    LPaymentPlan(LAllocationShares stored, bool kept);

    // The amount the recording leaves on the invoice.
    void Set(const char* invoice, long long amount);
    long long Of(const char* invoice) const;
    // What the payment applies to the invoice now, counted in its stored amount paid.
    long long StoredOf(const char* invoice) const;
    long long Total() const;
    const LAllocationShares& Shares() const { return m_shares; }
    const LAllocationShares& Stored() const { return m_stored; }

private:
    LAllocationShares m_stored;
    LAllocationShares m_shares;
};

// Shares what the plan leaves of amount over the invoices of the list, each up to what it
// owes apart from this payment (the browser's rule). The rows take the amounts paid as the
// recording leaves them before the share-out, and the order those give. A refund pays no
// invoice.
void LPaymentPlanShareOut(LPaymentPlan& plan, long long amount, bool refund,
                          LSortedInvoiceList& list);

// settle decides the shares, under the claims, from the plan it is given (it may leave it as
// it is); a share on an invoice that the recording did not claim refuses it as changed.
// retotal runs the customer's oldest-due recomputation (a progress window on the desktop, none
// in the service); LPaymentRetotalQuietly does it without one.
LPaymentRecordResult LPaymentRecord(LProfile& business, LPaymentRecordEntry& entry,
                                    const std::function<void(LPaymentPlan&)>& settle,
                                    const std::function<void(const char* customer)>& retotal,
                                    LClaimState* claimState = nullptr);
void LPaymentRetotalQuietly(LProfile& business, const char* customer);
// Finishes a recording whose writer died after its first write (LQVFinishInterruptedOperations):
// the record with its fields, its shares (each up to what its invoice owes apart from it),
// the balances once, the form noted. False when the intent is another operation's.
bool LPaymentRecordingFinish(LProfile& business, LOperationIntent& intent,
                             const LRecord& arguments);
// What a refused recording tells: of the customer entry.goneCustomer, of the invoice
// entry.changedInvoice when one was not as shown, else of the payment (LClaimMessage).
std::string LPaymentRefusalMessage(const LPaymentRecordEntry& entry, LClaimState state,
                                   const char* kindName);

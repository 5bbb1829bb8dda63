#pragma once
// Recording a payment (or refund) as the payment windows do, desktop and browser alike: a
// stored payment whose customer or amount changed first gives back what it did (balance
// and allocations), the record is written, the caller's settlement shares it out over
// invoices, and a new or moved payment takes its amount off the customer's balance once,
// with the customer's oldest due date recomputed the caller's way.
//
// One recording at a time: the payment (or, for a new one, its form's once-only id) and its
// customer are claimed from the first read to the last write (LDocumentClaim.h), so that two
// payments of one customer never share out the same open amount, and a form posted again
// records nothing more.

#include "app/data/LDocumentClaim.h"
#include "app/data/LPaymentForms.h"

#include <functional>
#include <string>

class LPayment;
class LProfile;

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

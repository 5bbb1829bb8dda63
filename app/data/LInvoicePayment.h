#pragma once
// A payment taken for one recorded invoice as soon as it is recorded: a new record of the
// "Payments" list dated as the invoice, with its method and reference, applied to the
// invoice, and the customer's balance lowered by it. The three steps are one operation
// with an intent (LOperationJournal.h): a writer that dies half-way leaves it to be
// finished, and a run finished again writes the payment and moves the balance only once.

#include <string>

class LInvoice;
class LOperationIntent;
class LProfile;
class LRecord;

// The pay-now methods.
inline constexpr const char* kLPayNowMethodCash = "現金";
inline constexpr const char* kLPayNowMethodCheque = "小切手";

// Writes the payment of amount (minor units) and answers true with its key in key
// (kLFixedBufferSize bytes). At most what the invoice still owes is applied to it: the
// rest stays on the payment unapplied, as the customer's credit, so that an amount above
// what is owed never takes earlier payments off the invoice. False, writing nothing, for
// an amount not above 0, an invoice without key, or when no payment key could be taken.
// The invoice's customer is claimed (LDocumentClaim.h) while the payment is shared out.
bool LInvoiceRecordPayment(LProfile& profile, LInvoice& invoice, long long amount,
                           const char* method, const char* reference, char* key);

// What the pay-now page's payment did.
enum class LPayInFullResult : int {
    kRecorded,
    kAlreadyRecorded, // the form recorded its payment before (key names it); nothing written
    kNothingToPay,    // not a recorded invoice with a total above 0
    kBusy,            // the form's or the customer's claim was not had in time
    kFailed,          // no valid form id, or the payment could not be written
};
// The pay-now page: earlier payments give their shares of the recorded invoice of
// invoiceKey back (the amounts stay free on them) and one payment of method pays its whole
// total, as LInvoiceRecordPayment writes it. Once per form (LPaymentForms.h): the same form
// posted again, at once or later, records nothing.
LPayInFullResult LInvoicePayInFull(LProfile& profile, const char* invoiceKey, const char* method,
                                   const char* reference, const std::string& formId, char* key);
// The card charge of a recurring run: a payment of the invoice's whole total with the
// method, that settles it ("InvoiceNumber" names the invoice, whose "AmountPaid" becomes
// the total), as one operation like the above.
bool LInvoiceRecordSettlingPayment(LProfile& profile, LInvoice& invoice, const char* method,
                                   char* key);
// Finishes such a payment whose writer died (LQVFinishInterruptedOperations); false when
// the intent is another operation's.
bool LInvoicePaymentFinish(LProfile& profile, LOperationIntent& intent, LRecord& arguments);

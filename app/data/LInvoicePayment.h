#pragma once
// A payment taken for one recorded invoice as soon as it is recorded: a new record of the
// "Payments" list dated as the invoice, with its method and reference, applied to the
// invoice, and the customer's balance lowered by it. The three steps are one operation
// with an intent (LOperationJournal.h): a writer that dies half-way leaves it to be
// finished, and a run finished again writes the payment and moves the balance only once.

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
bool LInvoiceRecordPayment(LProfile& profile, LInvoice& invoice, long long amount,
                           const char* method, const char* reference, char* key);
// The card charge of a recurring run: a payment of the invoice's whole total with the
// method, that settles it ("InvoiceNumber" names the invoice, whose "AmountPaid" becomes
// the total), as one operation like the above.
bool LInvoiceRecordSettlingPayment(LProfile& profile, LInvoice& invoice, const char* method,
                                   char* key);
// Finishes such a payment whose writer died (LQVFinishInterruptedOperations); false when
// the intent is another operation's.
bool LInvoicePaymentFinish(LProfile& profile, LOperationIntent& intent, LRecord& arguments);

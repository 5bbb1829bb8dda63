#pragma once
// A payment taken for one recorded invoice as soon as it is recorded: a new record of the
// "Payments" list dated as the invoice, with its method and reference, applied to the
// invoice, and the customer's balance lowered by it.

class LInvoice;
class LProfile;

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

#pragma once
// Recording a quick cash sale: one invoice for the counter customer, recorded under the
// next number like any other, then one payment applied to it in full. The invoice is
// recorded before the payment exists, so that a payment never names an invoice that is
// not there; a sale cut short between the two leaves an unpaid invoice, which the
// payment list can settle.

#include "app/data/LDocuments.h"
#include "app/data/LPayment.h"

class LProfile;

// The customer every quick sale is recorded for.
inline constexpr const char* kLQuickSaleCustomer = "クイック請求書";

// How the sale was paid, as the quick-sale window numbers its record methods.
enum LQuickSalePaymentKind : int {
    kLQuickSalePaidInCash = 1,
    kLQuickSalePaidByCheque = 3,
};
inline constexpr const char* kLQuickSaleCashMethod = "現金";
inline constexpr const char* kLQuickSaleChequeMethod = "小切手";

// What a sale records besides its lines.
struct LQuickSaleFields {
    const char* customer = kLQuickSaleCustomer;
    // "%.4d-%.2d-%.2d".
    const char* date = "";
    // Trimmed; empty for none.
    const char* salesPerson = "";
    const char* notes = "";
    const char* internalNotes = "";
};

// Writes the sale's fields into the draft that holds its lines, with its taxes and total,
// and saves it.
bool LQuickSaleWriteDraft(LProfile& profile, LInvoice& draft, const LQuickSaleFields& fields);

// Records the draft of that key (key becomes the invoice's number) for its customer,
// whose record is made when missing, and takes its lines out of stock. With the
// inventory link on, each coded line is queued for it and syncQueued tells whether any
// was. False when nothing was recorded.
bool LQuickSaleRecordInvoice(LProfile& profile, char* key, bool& syncQueued);

// The payment method text of a kind: "小切手" for a cheque, else "現金".
const char* LQuickSalePaymentMethod(int kind);

// Binds payment to a new record of "Payments" under the next payment key, not yet saved;
// false when no key could be had.
bool LQuickSaleCreatePayment(LProfile& profile, LPayment& payment);

// Saves the filled payment, applies its whole "Amount" to the recorded invoice of that
// key and takes it off its customer's balance; the customer's oldest due date is computed
// again. False, applying nothing, when the invoice does not open or the payment cannot be
// saved.
bool LQuickSaleApplyPayment(LProfile& profile, LPayment& payment, const char* invoiceKey);

#pragma once
// Payment and credit-note allocation: a payment, refund or credit note is applied to
// recorded invoices of its customer. The allocation is kept on both sides: the payment or
// credit note lists the invoices and the amount applied to each (LPayment.h, LDocuments.h),
// and each invoice caches the sums in "AmountPaid" and "AmountRefunded". Every apply and
// unapply moves those caches by the difference, in the invoice's file under its lock, so
// that a change made meanwhile by another process is never lost.
//
// Amounts are read from the lists as decimal integers; sums of a list stop at the ends of
// the 64-bit range instead of wrapping.

#include "app/data/LDocuments.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LPayment.h"

class LProfile;

// Every call below that moves paid or refunded amounts writes an intent naming the invoices
// it touches (LOperationJournal.h); a call cut short by a crash is finished by bringing
// those invoices' amounts to what the stored allocations apply to them. The payment or
// credit note is the record of an allocation: an application whose payment was not saved
// yet is taken back.
//
// While one lives, the calls of this thread write no intent of their own: the operation
// that holds it has written one that names the invoices it touches. It holds the business's
// allocation lock as a live allocation (LOperationJournal.h).
class LAllocationsUnderIntent {
public:
    explicit LAllocationsUnderIntent(const LBusinessStore& business);
    ~LAllocationsUnderIntent();
    LAllocationsUnderIntent(const LAllocationsUnderIntent&) = delete;
    LAllocationsUnderIntent& operator=(const LAllocationsUnderIntent&) = delete;

private:
    LAllocationLock m_lock;
};

// Brings "AmountPaid" and "AmountRefunded" of the recorded invoices of the comma list to
// the sums of the stored allocations, and their customers' "OldestDue" to what they owe.
void LInvoicesRepairAmounts(LProfile& profile, const char* keys);

// Finishes an interrupted allocation or payment deletion of that intent; false (nothing
// done) when the intent is of another operation.
bool LPaymentAllocationFinish(LProfile& profile, LOperationIntent& intent,
                              const LRecord& arguments);
// Whether the intent is an allocation's, which interrupted operations finish first: the
// other operations read the amounts it repairs.
bool LPaymentAllocationIsRepair(const LRecord& arguments);
// A journaled step: lowers the balance of the intent's "Customer" by amount, once however
// often the operation is finished.
void LOperationLowerBalanceOnce(LProfile& profile, LOperationIntent& intent,
                                const LRecord& arguments, long long amount);
// The same for the balance of customer, moved by delta (a customer without record is not
// made).
void LOperationMoveBalanceOnce(LProfile& profile, LOperationIntent& intent, const char* customer,
                               long long delta);

// The computed status of an invoice.
enum LInvoiceStatus : int {
    kLInvoiceStatusUnpaid = 0,
    kLInvoiceStatusPaid = 1,
    kLInvoiceStatusPartlyPaid = 2,
    kLInvoiceStatusZeroTotal = 3,
};

// Sets the payment's allocation to the invoice to amount: an earlier positive allocation to
// it is removed first, the new one goes to the end of the lists and the invoice's paid (or,
// for a refund, refunded) amount moves by it; a paid amount above the total then trims
// other stored payments, which the payment takes part in only after: it is saved last.
// Answers the amount.
long long LPaymentApplyToInvoice(LPayment& payment, LInvoice& invoice, long long amount,
                                 LProfile& profile, bool refund);
// Removes the payment's allocation to the invoice and saves the payment; answers the amount
// removed.
long long LPaymentUnapply(LPayment& payment, LInvoice& invoice, LProfile& profile, bool refund);
// Removes all of the payment's allocations and saves it.
void LPaymentUnapply(LPayment& payment, LProfile& profile, bool refund);

// The same for credit notes, which are saved at once. A negative amount is booked on the
// invoice's refunded side, a positive one on its paid side.
long long LCreditNoteApplyToInvoice(LCreditNote& creditNote, LInvoice& invoice, long long amount,
                                    LProfile& profile);
long long LCreditNoteUnapply(LCreditNote& creditNote, LInvoice& invoice, LProfile& profile);
void LCreditNoteUnapply(LCreditNote& creditNote, LProfile& profile);

// What the invoice still owes: its "Total" less its amount paid (LInvoice::GetAmountPaid,
// which reads and never writes).
long long LInvoiceGetAmountOwed(LProfile& profile, LInvoice& invoice);

// Apply the customer's unapplied payments (credit notes) to what the invoice still owes,
// in list order; answer the amount newly covered. What the customer's refunds paid back of
// that credit (LCustomerCalculateRefundedCredit) is not there to apply. An invoice with a
// refunded amount has that amount covered by credit notes, booked on its refunded side.
// Under the customer's claim (LDocumentClaim.h); 0 when it was not had in time. When some
// was applied, the customer's "OldestDue" follows (LCustomerUpdateOldestDueDate).
long long LInvoiceApplyPayment(LProfile& profile, LInvoice& invoice);
long long LInvoiceApplyCreditNote(LProfile& profile, LInvoice& invoice);

// Remove every allocation of non-refund payments, credit notes or refunds to the invoice;
// answer the sum removed.
long long LInvoiceUnapplyAllPayments(LProfile& profile, LInvoice& invoice);
long long LInvoiceUnapplyAllCreditNotes(LProfile& profile, LInvoice& invoice);
long long LInvoiceUnapplyAllRefunds(LProfile& profile, LInvoice& invoice);
// Remove every allocation to the invoice that a credit note, payment or refund holds,
// whatever the invoice's total, as a deletion must: those above stop once they reach it
// (an edit's re-apply), and would leave allocations past a lowered total or of 0.
void LInvoiceUnapplyEveryAllocation(LProfile& profile, LInvoice& invoice);
// An edited invoice whose total fell below its paid amount: the payments give up the excess
// first, then the credit notes (RemoveExcessPayments, RemoveExcessCreditNotes), so that no
// allocation stays past the total; the record then shows its total as paid. The record is
// left for the caller to save.
void LInvoiceGiveUpExcessAllocations(LProfile& profile, LInvoice& invoice);
// A recorded invoice moving from customer former to another: former's balance drops by its
// stored total, and every payment, refund and credit note applied to it, all of them former's,
// is taken off it; "Total", "AmountPaid" and "AmountRefunded" become 0 for the new customer's
// totals to start from. The record is left for the caller to save.
void LInvoiceLeaveCustomer(LProfile& profile, LInvoice& invoice, const char* former);
// The keys of the payments, refunds included, applied to the invoice, as a comma list.
void LInvoiceGetPaymentRef(LProfile& profile, const LInvoice& invoice,
                           LStringLongTemplate<char>& out);

// The customer owes "Amount" times sign less: 1 records a payment, -1 a refund.
void LCoreDataPaymentApply(LProfile& profile, LPayment& payment, int sign);
// Takes back what recording the payment (refund) did to the balance, and saves it.
void LCoreDataPaymentReverse(LProfile& profile, LPayment& payment, bool refund);
// The customer owes the credit note's "Total" times sign less: 1 applies, -1 reverses.
void LCoreDataCreditNoteApply(LProfile& profile, LCreditNote& creditNote, int sign);

// The next free payment key into key (kLFixedBufferSize bytes), from the "Receipt"
// counter; false when none could be taken.
bool LPaymentCreatePrimaryKey(LProfile& profile, char* key);
// Deletes a payment (refund) and undoes what it did: the balance, its allocations, for a
// refund the credit-note allocations of the refunded invoices; the customer's other
// payments then fill the invoices it paid. Under the payment's claim: a second deletion finds
// it gone. False when the claim was not had in time (nothing deleted).
bool LPaymentDelete(const char* key, LProfile& profile, bool refund);

// An LInvoiceStatus, from "Total" and the amount paid.
int LInvoiceGetStatus(LInvoice& invoice, LProfile& profile);
int LInvoiceStatusOf(long long total, long long paid);

// Not built yet: the walks over "Payments" and "CreditNotes" that remove, re-apply and
// recompute allocations. Until they are, deleting a document leaves allocations as they
// are, and an invoice's paid and refunded amounts are those it stores.
#include "app/data/LPaymentAllocation.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LMoneyArithmetic.h"

namespace {

// "AmountRefunded" of an invoice whose refunds are to be recomputed.
constexpr long long kAmountRefundedUnknown = -1;

bool HasAllocations(const LInvoice& invoice) {
    return invoice.GetPrimaryKey()[0] && !invoice.IsDraft();
}

} // namespace

long long LInvoice::GetAmountPaid(LProfile&) const {
    return HasAllocations(*this) ? GetInt64("AmountPaid", 0) : 0;
}

long long LInvoice::GetAmountRefunded(LProfile&) const {
    if (!HasAllocations(*this))
        return 0;
    long long refunded = GetInt64("AmountRefunded", 0);
    return refunded == kAmountRefundedUnknown ? 0 : refunded;
}

long long LInvoiceUnapplyAllPayments(LProfile&, LInvoice&) {
    return 0;
}

long long LInvoiceUnapplyAllCreditNotes(LProfile&, LInvoice&) {
    return 0;
}

long long LInvoiceUnapplyAllRefunds(LProfile&, LInvoice&) {
    return 0;
}

void LInvoiceGetPaymentRef(LProfile&, const LInvoice&, LStringLongTemplate<char>& out) {
    out.Empty();
}

void LPaymentApply(LPayment&, LProfile&) {}

void LCreditNoteUnapply(LCreditNote&, LProfile&) {}

void LCoreDataCreditNoteApply(LProfile& profile, LCreditNote& creditNote, int sign) {
    long long applied, reduction;
    if (__builtin_mul_overflow(creditNote.GetInt64("Total", 0), static_cast<long long>(sign),
                               &applied) ||
        !LMoneyNegate(applied, reduction))
        return;
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    LCustomerChangeBalance(profile, customer, reduction);
}

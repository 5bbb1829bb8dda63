#include "app/data/LCreditNoteApplication.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LSortedInvoiceList.h"
#include "llib/gen/LFileUpdateLock.h"

#include <algorithm>

long long LCreditNoteGetRemainingCredit(LProfile& profile, LCreditNote& creditNote) {
    return LMoneySubtractSaturated(creditNote.GetInt64("Total", 0),
                                   creditNote.GetTotalAppliedAmount(profile));
}

LClaimState LCreditNoteRecordApplication(LProfile& profile, LCreditNote& creditNote,
                                         LSortedInvoiceList& invoices,
                                         const LDocumentVersion* opened) {
    // Its customer, it, then the invoices it applies to.
    LClaimSet claims(profile);
    LClaimState state = LClaimWithCustomer(claims, kLListCreditNotes, creditNote.GetPrimaryKey());
    for (LSortedInvoice* row = invoices.GetInvoices().GetFirst(); row; row = row->pNext)
        if (row->iApplied != row->iStartApplied)
            claims.AddDocument(kLListInvoices, row->szKey);
    if (state != LClaimState::kBusy && !claims.Claim())
        state = LClaimState::kBusy;
    // A credit note deleted meanwhile is not written back.
    if (state != LClaimState::kCurrent)
        return state;
    LDocumentClaim& claim = *claims.Find(kLListCreditNotes, creditNote.GetPrimaryKey());
    if (opened) {
        state = claim.Check(*opened);
        if (state != LClaimState::kCurrent)
            return state;
    }
    const LFileSyncBatch batch;
    // The balance stays: the credit note's total is in it whatever it is applied to, and
    // each allocation keeps itself whole across a crash (LPaymentAllocation.h).
    for (LSortedInvoice* row = invoices.GetInvoices().GetFirst(); row; row = row->pNext) {
        if (row->iApplied == row->iStartApplied)
            continue;
        LInvoice invoice;
        if (profile.GetInvoices().Open(invoice, row->szKey))
            LCreditNoteApplyToInvoice(creditNote, invoice, row->iApplied, profile);
    }
    claim.Advance();
    return LClaimState::kCurrent;
}

long long LCreditNoteShareForInvoice(const LSortedInvoice& invoice, long long remaining) {
    const long long open = invoice.iRefunded > 0
                               ? invoice.iRefunded
                               : LMoneySubtractSaturated(invoice.iTotal, invoice.iPaid);
    return std::max(0LL, std::min(remaining, open));
}

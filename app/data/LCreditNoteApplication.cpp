#include "app/data/LCreditNoteApplication.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSortedInvoiceList.h"
#include "llib/gen/LFileUpdateLock.h"

#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    LCustomerUpdateOldestDueDate(profile, customer);
    claim.Advance();
    return LClaimState::kCurrent;
}

bool LCustomerApplyCreditNotesToInvoices(LProfile& profile, const char* customer,
                                         LSortedInvoiceList& invoices) {
    const LDocumentClaim customerClaim(profile, kLListCustomers, customer);
    if (!customerClaim.IsHeld())
        return false;
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        if (LRecordIsOfCustomer(creditNote, customer) &&
            creditNote.GetTotalAppliedAmount(profile) < creditNote.GetInt64("Total", 0))
            LCreditNoteApplySelectedInvoices(creditNote, profile, invoices);
        return true;
    });
    LCustomerUpdateOldestDueDate(profile, customer);
    return true;
}

void LCreditNoteCutBackApplications(LProfile& profile, LCreditNote& creditNote) {
    long long excess = LMoneySubtractSaturated(creditNote.GetTotalAppliedAmount(profile),
                                               std::max(creditNote.GetInt64("Total", 0), 0LL));
    if (excess <= 0)
        return;
    LStringLongTemplate<char> keys, amounts;
    creditNote.GetAppliedToInvoices(keys, profile);
    creditNote.GetAppliedToInvoiceAmounts(amounts, profile);
    std::vector<std::pair<std::string, long long>> applications;
    LCommaSeparatedListIteratorTemplate<char> key(keys), amount(amounts);
    for (; !key.IsFinished() && !amount.IsFinished(); key.Next(), amount.Next())
        applications.emplace_back(key.GetItem().c_str(), ttoi64template(amount.GetItem().c_str()));
    for (auto it = applications.rbegin(); it != applications.rend() && excess > 0; ++it) {
        const long long size = it->second < 0 ? -it->second : it->second;
        LInvoice invoice;
        if (size == 0 || !LInvoiceOpen(profile, invoice, it->first.c_str()))
            continue;
        const long long cut = std::min(size, excess);
        excess -= cut;
        if (cut == size)
            LCreditNoteUnapply(creditNote, invoice, profile);
        else
            LCreditNoteApplyToInvoice(creditNote, invoice, it->second < 0 ? cut - size : size - cut,
                                      profile);
    }
}

long long LCreditNoteShareForInvoice(const LSortedInvoice& invoice, long long remaining) {
    const long long open = invoice.iRefunded > 0
                               ? invoice.iRefunded
                               : LMoneySubtractSaturated(invoice.iTotal, invoice.iPaid);
    return std::max(0LL, std::min(remaining, open));
}

/*
 * Spreads credit notes over invoices and takes back what no longer fits. A recording claims the
 * customer, the credit note and the changed invoices, checks them, writes its shares down as an
 * intent and then sets them one by one. The finish reads that intent back and sets what is still
 * missing through the same helper, so both give the same result. The bulk application and the cut
 * back change shares without an intent. The customer's oldest due date is recomputed after the
 * shares are set, except by the cut back.
 */
#include "app/data/LCreditNoteApplication.h"

#include "app/data/LAllocationShares.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSortedInvoiceList.h"
#include "llib/gen/LFileUpdateLock.h"

#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The intent of an application: the credit note and its shares (LAllocationShares.h).
constexpr const char* kOperationField = "Operation";
constexpr const char* kApplicationOperation = "CreditNoteApplication";
constexpr const char* kCreditNoteField = "CreditNote";

// Each share the credit note does not hold yet is set (an earlier share of the invoice is
// replaced). A finish after a kill gives a paid-side share no more than the invoice owes
// apart from this credit note.
void SetShares(LProfile& profile, LCreditNote& creditNote, const LAllocationShares& shares,
               bool finishing) {
    for (const LAllocationShare& share : shares) {
        long long amount = share.amount;
        // What the credit note already gives the invoice. A share equal to it is skipped below,
        // which is what lets the finish run over a half-done list again.
        const long long current = creditNote.GetAppliedAmount(share.invoice.c_str(), profile);
        LInvoice invoice;
        if (amount == current || !profile.GetInvoices().Open(invoice, share.invoice.c_str()))
            continue;
        // Other payments may have reached the invoice since the kill. With a total of 1000 and 700
        // paid, 200 of it by this credit note, 500 is the most this share may become.
        if (finishing && amount > 0)
            amount = LAllocationShareAsFinished(amount, invoice.GetInt64("Total", 0),
                                                invoice.GetAmountPaid(profile),
                                                std::max(current, 0LL));
        if (amount != current)
            LCreditNoteApplyToInvoice(creditNote, invoice, amount, profile);
    }
}

} // namespace

// Negative when more is applied than the total, so callers must not take it for an amount to apply
// without a check.
long long LCreditNoteGetRemainingCredit(LProfile& profile, LCreditNote& creditNote) {
    return LMoneySubtractSaturated(creditNote.GetInt64("Total", 0),
                                   creditNote.GetTotalAppliedAmount(profile));
}

// Nothing is written before the claims are held, the version is checked and the invoices are known
// to exist; a return up to that point leaves the files as they were.
LClaimState LCreditNoteRecordApplication(LProfile& profile, LCreditNote& creditNote,
                                         LSortedInvoiceList& invoices,
                                         const LDocumentVersion* opened, std::string* goneInvoice) {
    // Its customer, it, then the invoices it applies to.
    LClaimSet claims(profile);
    LClaimState state = LClaimWithCustomer(claims, kLListCreditNotes, creditNote.GetPrimaryKey());
    for (LSortedInvoice* row = invoices.GetInvoices().GetFirst(); row; row = row->pNext)
        if (row->iApplied != row->iStartApplied)
            claims.AddDocument(kLListInvoices, row->szKey);
    // The documents are added first and claimed together. A credit note already found gone passes
    // through here too, and a failed claim then turns the answer into kBusy.
    if (state != LClaimState::kBusy && !claims.Claim())
        state = LClaimState::kBusy;
    // A credit note deleted meanwhile is not written back.
    if (state != LClaimState::kCurrent)
        return state;
    // The dereference relies on LClaimWithCustomer having put the credit note into the set.
    LDocumentClaim& claim = *claims.Find(kLListCreditNotes, creditNote.GetPrimaryKey());
    if (opened) {
        state = claim.Check(*opened);
        if (state != LClaimState::kCurrent)
            return state;
    }
    // An invoice deleted meanwhile leaves every share unapplied.
    for (LSortedInvoice* row = invoices.GetInvoices().GetFirst(); row; row = row->pNext) {
        // Tested for the whole list before the first share is set, so one missing invoice cannot
        // leave the others half applied.
        const LDocumentClaim* invoice = claims.Find(kLListInvoices, row->szKey);
        if (row->iApplied != row->iStartApplied && !(invoice && invoice->Exists())) {
            if (goneInvoice)
                *goneInvoice = row->szKey;
            return LClaimState::kGone;
        }
    }
    // Lives to the end of the function and, being declared after the claims, is destroyed before
    // them.
    const LFileSyncBatch batch;
    // The balance stays: the credit note's total is in it whatever it is applied to. The
    // shares are one operation (LOperationJournal.h): a writer killed on the way leaves them
    // to the next start, which sets those not set yet.
    LAllocationShares shares;
    // A row lowered from 300 to 0 has changed too and goes in as a share of 0; left out, its old
    // 300 would stay applied.
    for (LSortedInvoice* row = invoices.GetInvoices().GetFirst(); row; row = row->pNext)
        if (row->iApplied != row->iStartApplied)
            shares.push_back({row->szKey, row->iApplied});
    LRecord arguments;
    arguments.SetString(kOperationField, kApplicationOperation);
    arguments.SetString(kCreditNoteField, creditNote.GetPrimaryKey());
    LAllocationSharesWrite(arguments, shares);
    LOperationIntent intent;
    // The intent has to be stored before the first share, or a kill between two shares would leave
    // nothing to finish from.
    if (!intent.Begin(profile, arguments))
        return LClaimState::kBusy;
    SetShares(profile, creditNote, shares, false);
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    LCustomerUpdateOldestDueDate(profile, customer);
    // The intent ends last. A kill before that brings the finish into play, which skips the shares
    // already set and repeats the due date.
    claim.Advance();
    intent.End();
    return LClaimState::kCurrent;
}

bool LCreditNoteApplicationFinish(LProfile& profile, LOperationIntent& intent,
                                  const LRecord& arguments) {
    char operation[kLFixedBufferSize], key[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    // Another operation's intent is left open here, so that its own finisher can still take it.
    if (strcmp(operation, kApplicationOperation) != 0)
        return false;
    arguments.GetString(kCreditNoteField, "", key);
    LCreditNote creditNote;
    if (key[0] && profile.GetCreditNotes().Open(creditNote, key)) {
        SetShares(profile, creditNote, LAllocationSharesRead(arguments), true);
        // An editor that opened it before is told it changed.
        LDocumentAdvanceRevision(creditNote);
        creditNote.Flush();
        char customer[kLFixedBufferSize];
        creditNote.GetString("Customer", "", customer);
        LCustomerUpdateOldestDueDate(profile, customer);
    }
    // Ended even when the credit note is gone, since there is nothing left to apply and the intent
    // would otherwise come up again.
    intent.End();
    return true;
}

bool LCustomerApplyCreditNotesToInvoices(LProfile& profile, const char* customer,
                                         LSortedInvoiceList& invoices) {
    const LDocumentClaim customerClaim(profile, kLListCustomers, customer);
    if (!customerClaim.IsHeld())
        return false;
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&](LCreditNote& creditNote) {
        // A credit note that is used up, or applied beyond its total, is passed over. The walk
        // goes on in either case because the callback returns true.
        if (LRecordIsOfCustomer(creditNote, customer) &&
            creditNote.GetTotalAppliedAmount(profile) < creditNote.GetInt64("Total", 0))
            LCreditNoteApplySelectedInvoices(creditNote, profile, invoices);
        return true;
    });
    LCustomerUpdateOldestDueDate(profile, customer);
    return true;
}

// With a total of 500 and applications of 300, 400 and 100 in that order, the excess is 300: the
// 100 is taken off, the 400 is cut to 200 and the 300 stays.
void LCreditNoteCutBackApplications(LProfile& profile, LCreditNote& creditNote) {
    // A negative total counts as 0, so that the excess is never more than what is applied.
    long long excess = LMoneySubtractSaturated(creditNote.GetTotalAppliedAmount(profile),
                                               std::max(creditNote.GetInt64("Total", 0), 0LL));
    if (excess <= 0)
        return;
    LStringLongTemplate<char> keys, amounts;
    creditNote.GetAppliedToInvoices(keys, profile);
    creditNote.GetAppliedToInvoiceAmounts(amounts, profile);
    std::vector<std::pair<std::string, long long>> applications;
    // Both lists are walked in step and copied whole before the first cut, since the loop below
    // runs backwards and its cuts change the applications.
    LCommaSeparatedListIteratorTemplate<char> key(keys), amount(amounts);
    for (; !key.IsFinished() && !amount.IsFinished(); key.Next(), amount.Next())
        applications.emplace_back(key.GetItem().c_str(), ttoi64template(amount.GetItem().c_str()));
    for (auto it = applications.rbegin(); it != applications.rend() && excess > 0; ++it) {
        // A negative application counts by its size and keeps its sign when cut: -400 with a cut
        // of 150 becomes 150 - 400 = -250.
        const long long size = it->second < 0 ? -it->second : it->second;
        LInvoice invoice;
        // An invoice that cannot be opened takes nothing off the excess, which then falls on the
        // applications before it.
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

// With 250 remaining, a total of 1000 and 400 paid, the share is 250, the smaller of 250 and 600.
// An overpaid invoice or a used-up credit note gives 0, never a negative share.
long long LCreditNoteShareForInvoice(const LSortedInvoice& invoice, long long remaining) {
    const long long open = invoice.iRefunded > 0
                               ? invoice.iRefunded
                               : LMoneySubtractSaturated(invoice.iTotal, invoice.iPaid);
    return std::max(0LL, std::min(remaining, open));
}

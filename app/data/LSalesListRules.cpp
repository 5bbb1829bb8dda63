/*
 * Decides what may be done with the documents selected in the sales lists, deletes them and takes
 * credit notes back. Callers hand over record keys, and the checks open each record to read its
 * stored status or amounts instead of relying on the texts shown in a row. No state is kept
 * between calls.
 */
#include "app/data/LSalesListRules.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceDeleteJob.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"

#include <algorithm>

namespace {

// Looks only in the named list of recorded documents, so a draft's key fails to open just as an
// unknown key does.
template <class Document>
bool OpenRecorded(LProfile& profile, const char* list, Document& document, const std::string& key) {
    LAppDataBaseList<Document> recorded(profile, list);
    return recorded.Open(document, key.c_str());
}

} // namespace

bool LOrderListCanConvert(LProfile& profile, const std::vector<std::string>& keys) {
    // std::all_of is true for an empty range, so an empty selection has to be refused first.
    if (keys.empty())
        return false;
    return std::all_of(keys.begin(), keys.end(), [&](const std::string& key) {
        LOrder order;
        return OpenRecorded(profile, kLListOrders, order, key) &&
               order.GetInt("Status", 0) != kLOrderStatusInvoiced;
    });
}

LQuoteConversions LQuoteListConversions(LProfile& profile, const std::vector<std::string>& keys,
                                        LQuoteConversions start) {
    LQuoteConversions allowed = start;
    for (const std::string& key : keys) {
        // The flags only ever go from true to false, so once both are off no later quote can
        // change the result.
        if (!allowed.toOrder && !allowed.toInvoice)
            break;
        LQuote quote;
        if (!OpenRecorded(profile, kLListQuotes, quote, key))
            return {};
        const int status = quote.GetInt("Status", 0);
        // With both allowed at the start, an ordered quote leaves only toInvoice, while an
        // invoiced one fails both tests and leaves nothing.
        if (status != kLQuoteStatusOpen)
            allowed.toOrder = false;
        if (status == kLQuoteStatusInvoiced)
            allowed.toInvoice = false;
    }
    return allowed;
}

// Rows 1/A, 2/(empty), 3/B, 4/A give keys "1,2,3,4", proposed "A", customers "A,B" and mixed true.
// A document without a customer still counts in keys but never makes the choice mixed.
LListCustomerChoice LListCollectCustomers(const std::vector<LListKeyAndCustomer>& rows) {
    LListCustomerChoice choice;
    std::vector<std::string> distinct;
    for (const LListKeyAndCustomer& row : rows) {
        if (!choice.keys.empty())
            choice.keys += ",";
        choice.keys += row.key;
        if (row.customer.empty())
            continue;
        if (choice.proposed.empty())
            choice.proposed = row.customer;
        if (std::find(distinct.begin(), distinct.end(), row.customer) != distinct.end())
            continue;
        if (!distinct.empty())
            choice.customers += ",";
        choice.customers += row.customer;
        distinct.push_back(row.customer);
    }
    choice.mixed = distinct.size() > 1;
    return choice;
}

bool LOrderListDeleteKeys(LProfile& profile, const std::vector<std::string>& keys, bool* busy) {
    bool queued = false;
    // Read once, so every order of this call is treated alike.
    const bool linkOn = LInventoryLinkClientIsOn(profile);
    if (busy)
        *busy = false;
    for (const std::string& key : keys) {
        // The inventory link's queue and the deletion move once, under one claim.
        const LDocumentClaim claim(profile, kLListOrders, key.c_str());
        if (!claim.IsHeld()) {
            if (busy)
                *busy = true;
            // One order that cannot be claimed does not stop the others from being deleted.
            continue;
        }
        LOrder order;
        // A draft never took anything from stock, so it gives nothing back.
        if (linkOn && LOrderOpen(profile, order, key.c_str()) && !order.IsDraft() &&
            order.GetInt("Status", 0) != kLOrderStatusInvoiced) {
            // The quantities come from the open order, so this has to run before the deletion.
            SyncItemList list(profile);
            LQVItemSyncUpdateRecordItems(list, order, queued, true);
        }
        order.Invalidate();
        LOrderDelete(profile, key.c_str());
    }
    return queued;
}

bool LQuoteListDeleteKeys(LProfile& profile, const std::vector<std::string>& keys) {
    bool all = true;
    // LQuoteDelete stands left of &&, so it runs for every key. With all on the left, the first
    // failure would skip the remaining quotes.
    for (const std::string& key : keys)
        all = LQuoteDelete(profile, key.c_str()) && all;
    return all;
}

LCreditNoteApplyCheck LCreditNoteListCanApply(LProfile& profile, const std::string& key) {
    // Asked first, because the recorded list alone would report a draft as missing.
    if (profile.GetCreditNotesDrafts().TestRecordExists(key.c_str()))
        return LCreditNoteApplyCheck::kDraft;
    LCreditNote creditNote;
    if (!OpenRecorded(profile, kLListCreditNotes, creditNote, key))
        return LCreditNoteApplyCheck::kMissing;
    // With a total of 1000, 400 applied can still be applied further and 1000 cannot. A total of 0
    // with nothing applied also counts as fully applied.
    return creditNote.GetTotalAppliedAmount(profile) < creditNote.GetInt64("Total", 0)
               ? LCreditNoteApplyCheck::kCanApply
               : LCreditNoteApplyCheck::kFullyApplied;
}

bool LCreditNoteListTakeBack(LProfile& profile, const std::string& key) {
    if (profile.GetCreditNotesDrafts().TestRecordExists(key.c_str()))
        return false;
    LCreditNote creditNote;
    if (!OpenRecorded(profile, kLListCreditNotes, creditNote, key))
        return false;
    // Comes before the due date update, which has to see the invoices without this credit.
    LCreditNoteUnapply(creditNote, profile);
    // The invoices it paid owe again.
    char customer[kLFixedBufferSize];
    creditNote.GetString("Customer", "", customer);
    LCustomerUpdateOldestDueDate(profile, customer);
    return true;
}

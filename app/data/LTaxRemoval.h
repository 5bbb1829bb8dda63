#pragma once
// Taking a removed tax out of the recorded documents ("Invoices", "Orders", "Quotes",
// "CreditNotes"): every line of that tax loses it (name "なし", rates 0, no percentage,
// amount 0), and shipping charged that tax loses it (tax "無し", rates 0). The tax the
// document charged, its slot, comes off its "Total" when prices exclude tax and, for
// invoices and credit notes, off or onto the customer's "Balance": the lines' own rounded
// taxes need not add up to it. The slot is dropped from both sets of per-tax amounts, and
// a combined tax shown by its components takes its part off theirs; every other slot keeps
// its amount, so the printed lines still add up to the subtotal. A document without slots
// loses what its lines' and shipping's own taxes say.
//
// Each list is one operation of LOperationJournal.h: its intent names every document that
// changes and the balance change each brings, so that after a crash the next operation
// finishes it and every document and its customer's balance agree. A document's rewrite
// shows on disk that it was done; each customer's balance changes once, by the sum of its
// documents, in one read-modify-write under its lock. The rewritten documents, and then the
// balances, reach the disk in one flush each rather than one per record.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

class LOperationIntent;
class LProfile;
class LQVItemCollectionRecord;
class LRecord;

// Lines (and shipping) are matched by the tax they are charged, "Item<n>TaxName", whichever
// display is on; a document of an older form that names the tax only in
// "Item<n>CombinedTaxName" is matched there too when combined taxes are not shown separately.
enum LTaxRemovalKind {
    kLTaxRemovalDeleted,
    // After a reset: orders, quotes and credit notes are matched by "Item<n>TaxName" only.
    kLTaxRemovalReset,
};

enum LTaxRemovalDocument {
    kLTaxRemovalInvoice,
    kLTaxRemovalOrder,
    kLTaxRemovalQuote,
    kLTaxRemovalCreditNote,
};

// Takes the tax out of one document; answers whether it changed, with the change of the
// customer's balance in balanceChange (0 for orders and quotes). An amount that would not
// fit 64 bits leaves the document unfinished and answers false: callers write only a
// changed copy.
bool LTaxRemoveFromDocument(LProfile& profile, LQVItemCollectionRecord& document,
                            LTaxRemovalDocument type, const char* name, LTaxRemovalKind kind,
                            bool showSeparately, long long& balanceChange);

// The four lists for one removed name; the process sees one step per document. False when
// an intent could not be written (nothing of that list changed then).
bool LTaxRemoveFromDocuments(LProcessInterface& process, LProfile& profile, const char* name,
                             LTaxRemovalKind kind);

// The removal of one name from the four lists as a job under a progress window.
struct LTaxRemovalJob {
    LTaxRemovalJob(LProfile& profile, const char* name, LTaxRemovalKind kind);

    LProfile* pProfile;
    char szName[kLFixedBufferSize];
    LTaxRemovalKind kind;
};
LProcessResult Process(LProcessInterface& process, LTaxRemovalJob& job);

// Runs again a removal whose writer died; false when the intent is none.
bool LTaxRemovalFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments);

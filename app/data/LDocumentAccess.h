#pragma once
// Sales documents by key: a preview in memory, a draft ("DFT<n>"), a recorded document
// ("<prefix><n>") or a recurring template ("RCR<n>"). Drafts take "DraftNumber" and
// recorded documents "Number" of the type's option record; each number is taken under the
// option record's lock and each key by creating its record file exclusively, so that the
// desktop program and the service never give two documents one number. Keys passed in and
// out are kLFixedBufferSize-byte buffers. Recording and deleting, which change several
// records, are LDocumentLifeCycle.h.

#include "app/data/LDocuments.h"
#include "llib/gen/LFileStore.h"

#include <ctime>

class LProfile;
class LQVTempRecordStorage;

// The document types, as LQVDecrementDraftNumber takes them.
enum LQVDocumentType : int {
    kLQVDocumentInvoice = 0,
    kLQVDocumentOrder = 1,
    kLQVDocumentQuote = 2,
    kLQVDocumentCreditNote = 3,
};

// The lists and option record of one document type.
struct LQVDocumentLists {
    LQVDocumentType type;
    const char* pszRecorded;
    const char* pszRecurring; // null: the type has no templates
    const char* pszDrafts;
    const char* pszOptionRecord;
    LQVTempRecordStorage& (LProfile::*previews)();
};
const LQVDocumentLists& LQVGetDocumentLists(LQVDocumentType type);

// Takes the counter field of an option record (storing it + 1 under the record's lock, so
// that no other thread or process takes the same number) and formats "%s%d" of prefix and
// the number into key; false when no number or key could be had.
bool LQVTakeKey(const LProfile& profile, const char* optionRecord, const char* field,
                const char* prefix, char* key);
// The prefix of the numbers an option record counts: the device's while cloud sync is
// active, else the record's "NumberPrefix"; "DFT" and "RCR" (any case) get a "-".
void LQVGetNumberPrefix(const LProfile& profile, const char* optionRecord, char* prefix);
// Binds the document to a new record of the list under the first free key of prefix and
// the counter. The key is reserved at once: its record file is made, empty, so that no
// other editor, thread or process is handed the key before the document's first save.
// Whoever drops such a document deletes its record. A draft (holdAsDraft) is reserved
// under its owner's lock (LQVHoldDraft), and a key whose owner lock another holds is
// passed over. A counter read below 1, or at the largest number, starts again at 1: keys
// of 0 and below are the previews' (LFindSampleKey).
bool LQVCreateUnderNextNumber(const LProfile& profile, LQVItemCollectionRecord& document,
                              const LFileStoreListBase& list, const char* optionRecord,
                              const char* field, const char* prefix, bool holdAsDraft = false);

// Bind the view to a new, empty draft under the next free draft key, reserved at once
// (LQVCreateUnderNextNumber); false when no key could be taken.
bool LInvoiceCreateDraft(LProfile& profile, LInvoice& invoice);
bool LOrderCreateDraft(LProfile& profile, LOrder& order);
bool LQuoteCreateDraft(LProfile& profile, LQuote& quote);
bool LCreditNoteCreateDraft(LProfile& profile, LCreditNote& creditNote);
// The same for a document of that type.
bool LQVCreateDraft(LProfile& profile, LQVItemCollectionRecord& document, LQVDocumentType type);
// Gives back a draft number after a draft was recorded or dropped; the counter never goes
// below the first draft number, 1.
void LQVDecrementDraftNumber(LProfile& profile, int type);
// The same on the type's option record (optionRecord its key) held by the caller; false
// when there was nothing to change.
bool LQVStepDraftNumberBack(LRecord& options, const char* optionRecord);

// Bind the view to a new preview document in the type's in-memory store, under a free
// draft-like key ("DFT0" downwards); the draft counter is left alone.
bool LInvoiceCreateTemp(LProfile& profile, LInvoice& invoice);
bool LOrderCreateTemp(LProfile& profile, LOrder& order);
bool LQuoteCreateTemp(LProfile& profile, LQuote& quote);
bool LCreditNoteCreateTemp(LProfile& profile, LCreditNote& creditNote);
// A key for a sample document of the type that none of its lists nor its in-memory store
// holds: "DFT0", then "DFT-1" and downwards; false when none of the first thousand is free.
bool LFindSampleKey(LProfile& profile, int type, char* key);

// Bind the view to a new, empty recorded document under the next free number, or under
// wanted (which advances "Number" only when it is the next number), reserved at once. A
// wanted key that a record already holds gives the next free number instead.
bool LInvoiceCreateRecorded(LProfile& profile, LInvoice& invoice, const char* wanted = "");
bool LOrderCreateRecorded(LProfile& profile, LOrder& order);
bool LQuoteCreateRecorded(LProfile& profile, LQuote& quote);
bool LCreditNoteCreateRecorded(LProfile& profile, LCreditNote& creditNote);

// Bind recorded to a new recorded document under the next free number holding a copy of
// source's fields, and save it; a number that another process took meanwhile is given up
// for the next. key receives the new key. False when nothing was saved.
bool LInvoiceCopyToNewRecorded(LProfile& profile, const LInvoice& source, LInvoice& recorded,
                               char* key);
bool LOrderCopyToNewRecorded(LProfile& profile, const LOrder& source, LOrder& recorded, char* key);
// The same for any type, under wanted when that key is free (LInvoiceCreateRecorded).
// The number is taken only when the copy is saved: the copy appears whole under it.
bool LQVCopyToNewRecorded(LProfile& profile, LQVDocumentType type,
                          const LQVItemCollectionRecord& source, LQVItemCollectionRecord& recorded,
                          char* key, const char* wanted);

// The key a recorded document of the type would take (the wanted one when no record holds
// it, else the next number, which is taken from the counter); no file is made.
bool LQVTakeRecordedKey(LProfile& profile, LQVDocumentType type, const char* wanted, char* key);
// Saves a copy of source's fields as the new recorded document key, bound to recorded;
// kLFileStoreKeyTaken, writing nothing, when a record holds the key.
LFileStoreSaveResult LQVSaveNewRecorded(LProfile& profile, LQVDocumentType type,
                                        const LRecord& source, LRecord& recorded, const char* key);

// Bind the view to the document of that key: recorded, recurring, draft or preview.
bool LInvoiceOpen(LProfile& profile, LInvoice& invoice, const char* key);
bool LOrderOpen(LProfile& profile, LOrder& order, const char* key);
bool LQuoteOpen(LProfile& profile, LQuote& quote, const char* key);
bool LCreditNoteOpen(LProfile& profile, LCreditNote& creditNote, const char* key);

// Set "Status" of each document of a comma-separated key list that opens.
void LQuoteSetStatus(LProfile& profile, const char* keys, int status);
void LOrderSetStatus(LProfile& profile, const char* keys, int status);

// "Date" at 01:00 local time plus "PaymentTermsDays" (30) on account ("PaymentTerms" 2,
// the default); the current time for an invoice without date.
time_t LInvoiceCalculateDueDate(const LInvoice& invoice);

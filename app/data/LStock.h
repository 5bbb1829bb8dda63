#pragma once
// Stock of the items that manage their inventory: recording a document takes its line
// quantities out of stock, deleting or re-recording it puts them back. With the inventory
// link client enabled the changes are also queued as records of "SyncItems" ("Name" the
// item code, "Qty" the change: negative when stock is taken) for the link-sync client.
// Lines without item code, and the whole-document discount line, are no item lines.

#include "app/data/LItem.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LMap.h"

class LCreditNote;
class LInvoice;
class LOperationIntent;
class LOrder;
class LProfile;
class LQVItemCollectionRecord;

// Item code to quantity.
using LQVItemQuantityMap = LMap<LMapStringKeyTemplate<char>, double>;

// The "SyncItems" list of a business.
class SyncItemList : public LFileStoreListBase {
public:
    explicit SyncItemList(const LProfile& profile);
};

// Adds delta to the "Quantity" of an open item and saves it at once, under the record's
// lock; an item without "Quantity" keeps none (false).
bool LItemChangeQuantity(LProfile& profile, LItem& item, double delta);
// Each line of a managed item changes its stock by quantity times sign; an order with
// "OrderType" 1 changes it the other way.
void LInvoiceChangeQuantity(LProfile& profile, const LInvoice& invoice, int sign);
void LOrderChangeQuantity(LProfile& profile, const LOrder& order, int sign);
// A credit note's own lines: sign 1 puts their quantities back into stock.
void LCreditNoteChangeQuantity(LProfile& profile, const LCreditNote& creditNote, int sign);
// The same for the document of that key; nothing when it does not open.
void LInvoiceDecrementQuantity(LProfile& profile, const char* key);
void LInvoiceIncrementQuantity(LProfile& profile, const char* key);
void LOrderDecrementQuantity(LProfile& profile, const char* key);
void LOrderIncrementQuantity(LProfile& profile, const char* key);

// The stock changes of a document's lines as LInvoiceChangeQuantity and
// LOrderChangeQuantity make them, added up per item code into changes.
void LInvoiceAddStockChanges(const LInvoice& invoice, int sign, LQVItemQuantityMap& changes);
void LOrderAddStockChanges(const LOrder& order, int sign, LQVItemQuantityMap& changes);
// Applies the changes to the managed items, each once for the operation of the intent
// however often it is run (LOperationJournal.h).
void LItemChangeQuantitiesOnce(LProfile& profile, const LQVItemQuantityMap& changes,
                               LOperationIntent& once);

// Adds each item line's quantity to the entry of its code.
void LQVItemSyncBuildItemMap(const LQVItemCollectionRecord& document, LQVItemQuantityMap& map);
// Queues the stock changes between the lines as they were (before) and as they are now,
// each negated when negate; queued becomes true when a change was queued.
void LQVItemSyncUpdateRecordItemDifferences(LProfile& profile, LQVItemCollectionRecord& document,
                                            const LQVItemQuantityMap& before, bool& queued,
                                            bool negate);
// Queues one change per item code of the document: its quantity when asIs (its stock
// comes back), else minus it.
void LQVItemSyncUpdateRecordItems(SyncItemList& list, LQVItemCollectionRecord& document,
                                  bool& queued, bool asIs);
// The same for an operation with an intent: each change is queued under a key of the
// operation ("<id>-<n>") and only when no change of that key is queued, so that the
// operation run again after a crash queues nothing twice.
void LQVItemSyncUpdateRecordItemsOnce(SyncItemList& list, LQVItemCollectionRecord& document,
                                      const char* operationId, bool asIs);

/*
 * Turns the lines of invoices, orders and credit notes into stock changes, by two direct routes
 * and one queue. The ChangeQuantity functions open each line's item and move its stock at once.
 * The AddStockChanges functions only sum changes per item code into a map, which
 * LItemChangeQuantitiesOnce later applies under an operation intent. The LQVItemSync functions
 * leave the item records alone and write "SyncItems" records instead, from sums made by
 * LQVItemSyncBuildItemMap.
 */
#include "app/data/LStock.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LProfile.h"
#include "llib/gen/LPrintf.h"

#include <cmath>

namespace {

constexpr const char* kQuantityField = "Quantity";
// An order of this "OrderType" changes stock the other way.
constexpr int kReversedOrderType = 1;
// An order without "OrderType" counts as this one, so its sign is kept.
constexpr int kDefaultOrderType = 2;

// Each line updates its item by itself, so two lines of one code move the stock twice: 2 and 3
// with factor -1 take out 2, then 3. A line whose item does not open or change is passed over and
// the rest go on.
void ChangeLinesQuantity(LProfile& profile, const LQVItemCollectionRecord& document,
                         double factor) {
    int count = document.GetItemCount();
    if (count < 1)
        return;
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    for (int i = 0; i < count; ++i) {
        char code[kLFixedBufferSize];
        document.GetItemCode(i, code);
        LItem item;
        // The empty code is tested before the list is asked; an item without "ManageInventory"
        // counts as not managed.
        if (code[0] && items.Open(item, code) && item.GetBool("ManageInventory", false))
            LItemChangeQuantity(profile, item, document.GetItemQty(i) * factor);
    }
}

// Reads no item record, so codes of unmanaged items get in too; LItemChangeQuantitiesOnce sorts
// them out. Lines A 2, B 1, A 3 with factor -1 give A -5, B -1. Entries already in the map are
// added to, so several documents can share one map.
void AddLineChanges(const LQVItemCollectionRecord& document, double factor,
                    LQVItemQuantityMap& changes) {
    int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        char code[kLFixedBufferSize];
        document.GetItemCode(i, code);
        if (!code[0])
            continue;
        if (auto* node = changes.FindNode(code))
            node->value += document.GetItemQty(i) * factor;
        else
            changes.SetValue(code, document.GetItemQty(i) * factor);
    }
}

int OrderStockSign(const LOrder& order, int sign) {
    return order.GetInt("OrderType", kDefaultOrderType) == kReversedOrderType ? -sign : sign;
}

// Queues one stock change; queued becomes true when it was written.
void QueueChange(const LFileStoreListBase& list, const char* code, double quantity, bool& queued) {
    LRecord change;
    list.CreateNewRecord(change);
    change.SetString("Name", code);
    change.SetFloat("Qty", quantity);
    // A failed write leaves queued as it was, so one flag can run through many calls; the caller
    // must set it to false first.
    if (change.Flush())
        queued = true;
}

} // namespace

SyncItemList::SyncItemList(const LProfile& profile)
    : LFileStoreListBase(profile.GetDataStore(), kLListSyncItems, kLListKeyField) {}

// The new stock is worked out from the file, not from the open item. If the item was loaded with
// 10 and another writer has since saved 7, a delta of -2 gives 5, and the open item then shows 5.
bool LItemChangeQuantity(LProfile& profile, LItem& item, double delta) {
    // An open item, with its pending changes saved.
    if (!item.IsBound() || !item.Flush() || !item.GetLoadedKey()[0])
        return false;
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    // The stock in the file moves under the record's lock.
    double quantity = 0;
    bool changed = items.Update(item.GetLoadedKey(), [delta, &quantity](LRecord& record) {
        if (!record.TestFieldExists(kQuantityField))
            return false;
        quantity = record.GetFloat(kQuantityField, 0) + delta;
        // An infinite or NaN sum is refused, so the stock on file stays a usable number.
        if (!std::isfinite(quantity))
            return false;
        record.SetFloat(kQuantityField, quantity);
        return true;
    });
    if (!changed)
        return false;
    // The record shows the stock as the file has it, with nothing left to save.
    item.SetFloat(kQuantityField, quantity);
    // Left marked as changed, this stock could be written again by a later Flush, over one that
    // another writer has saved since.
    item.FindField(kQuantityField)->bChanged = false;
    item.ClearUnsavedChanges();
    return true;
}

void LInvoiceChangeQuantity(LProfile& profile, const LInvoice& invoice, int sign) {
    ChangeLinesQuantity(profile, invoice, sign);
}

void LOrderChangeQuantity(LProfile& profile, const LOrder& order, int sign) {
    ChangeLinesQuantity(profile, order, OrderStockSign(order, sign));
}

void LCreditNoteChangeQuantity(LProfile& profile, const LCreditNote& creditNote, int sign) {
    ChangeLinesQuantity(profile, creditNote, sign);
}

void LInvoiceAddStockChanges(const LInvoice& invoice, int sign, LQVItemQuantityMap& changes) {
    AddLineChanges(invoice, sign, changes);
}

// Takes its sign from the same rule as LOrderChangeQuantity, so both routes move the stock the
// same way.
void LOrderAddStockChanges(const LOrder& order, int sign, LQVItemQuantityMap& changes) {
    AddLineChanges(order, OrderStockSign(order, sign), changes);
}

void LItemChangeQuantitiesOnce(LProfile& profile, const LQVItemQuantityMap& changes,
                               LOperationIntent& once) {
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    for (auto* node = changes.GetNodes().GetFirst(); node; node = node->pNext) {
        double delta = node->value;
        // Whether the item is managed and has a "Quantity" is tested on the record being updated,
        // not earlier when the map was filled. A refused item does not stop the loop.
        once.UpdateOnce(items, node->key.sz, [delta](LRecord& item) {
            if (!item.GetBool("ManageInventory", false) || !item.TestFieldExists(kQuantityField))
                return false;
            double quantity = item.GetFloat(kQuantityField, 0) + delta;
            if (!std::isfinite(quantity))
                return false;
            item.SetFloat(kQuantityField, quantity);
            return true;
        });
    }
}

void LInvoiceDecrementQuantity(LProfile& profile, const char* key) {
    LInvoice invoice;
    if (LInvoiceOpen(profile, invoice, key))
        LInvoiceChangeQuantity(profile, invoice, -1);
}

void LInvoiceIncrementQuantity(LProfile& profile, const char* key) {
    LInvoice invoice;
    if (LInvoiceOpen(profile, invoice, key))
        LInvoiceChangeQuantity(profile, invoice, 1);
}

// For an order with "OrderType" 1 this raises the stock, as OrderStockSign turns -1 into 1.
void LOrderDecrementQuantity(LProfile& profile, const char* key) {
    LOrder order;
    if (LOrderOpen(profile, order, key))
        LOrderChangeQuantity(profile, order, -1);
}

void LOrderIncrementQuantity(LProfile& profile, const char* key) {
    LOrder order;
    if (LOrderOpen(profile, order, key))
        LOrderChangeQuantity(profile, order, 1);
}

// Quantities go in with the document's own sign and without a look at "ManageInventory". The map
// is not emptied first.
void LQVItemSyncBuildItemMap(const LQVItemCollectionRecord& document, LQVItemQuantityMap& map) {
    int count = document.GetItemCount();
    int discountLine = document.GetFixedPercentageDiscountItem();
    for (int i = 0; i < count; ++i) {
        char code[kLFixedBufferSize];
        document.GetItemCode(i, code);
        if (!code[0] || i == discountLine)
            continue;
        double quantity = document.GetItemQty(i);
        if (auto* node = map.FindNode(code))
            node->value += quantity;
        else
            map.SetValue(code, quantity);
    }
}

// The before map must be built before the lines are edited. With A 5, B 2 before and A 3, C 1 now,
// the changes are A -2, B -2, C 1; with negate they are A 2, B 2, C -1.
void LQVItemSyncUpdateRecordItemDifferences(LProfile& profile, LQVItemCollectionRecord& document,
                                            const LQVItemQuantityMap& before, bool& queued,
                                            bool negate) {
    // The lines as they are now.
    LQVItemQuantityMap now;
    LQVItemSyncBuildItemMap(document, now);
    // Less the lines as they were.
    for (auto* node = before.GetNodes().GetFirst(); node; node = node->pNext) {
        if (auto* current = now.FindNode(node->key.sz))
            current->value -= node->value;
        else
            now.SetValue(node->key.sz, -node->value);
    }
    // Every change.
    SyncItemList list(profile);
    // A code with the same quantity before and now comes to 0 and queues nothing.
    for (auto* node = now.GetNodes().GetFirst(); node; node = node->pNext)
        if (node->value != 0)
            QueueChange(list, node->key.sz, negate ? -node->value : node->value, queued);
}

void LQVItemSyncUpdateRecordItems(SyncItemList& list, LQVItemCollectionRecord& document,
                                  bool& queued, bool asIs) {
    LQVItemQuantityMap lines;
    LQVItemSyncBuildItemMap(document, lines);
    for (auto* node = lines.GetNodes().GetFirst(); node; node = node->pNext)
        QueueChange(list, node->key.sz, asIs ? node->value : -node->value, queued);
}

void LQVItemSyncUpdateRecordItemsOnce(SyncItemList& list, LQVItemCollectionRecord& document,
                                      const char* operationId, bool asIs) {
    LQVItemQuantityMap lines;
    LQVItemSyncBuildItemMap(document, lines);
    // The number in the key is the code's place in the map, so a repeated run finds its earlier
    // changes only if the document gives the same codes in the same order.
    int n = 0;
    for (auto* node = lines.GetNodes().GetFirst(); node; node = node->pNext) {
        char key[kLFixedBufferSize];
        // A cut key could lose the number that tells the changes apart, so queueing ends here.
        if (tplsnprintf(key, sizeof key, "%s-%d", operationId, ++n) >= sizeof key)
            return;
        LRecord change;
        list.CreateNewRecordExclusive(change, key);
        change.SetString("Name", node->key.sz);
        change.SetFloat("Qty", asIs ? node->value : -node->value);
        // A change of that key is there already: queued by an earlier run.
        list.Save(change, true);
        change.ClearUnsavedChanges();
    }
}

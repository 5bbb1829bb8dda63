#include "app/data/LInvoiceDeleteJob.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LStock.h"

namespace {

bool MadeFromExistingOrder(LProfile& profile, const LInvoice& invoice) {
    char order[kLFixedBufferSize];
    invoice.GetString("OrderNumber", "", order);
    return order[0] && profile.GetOrders().TestRecordExists(order);
}

// Answers whether a stock change was queued; busy is set when the claim was not had.
bool DeleteInvoice(LProfile& profile, const char* key, bool& busy) {
    // The inventory link's queue and the deletion move once, under one claim.
    LClaimSet claims(profile);
    if (!LClaimForDeletion(claims, kLListInvoices, key)) {
        busy = true;
        return false;
    }
    // The invoice.
    LInvoice invoice;
    bool opened = LInvoiceOpen(profile, invoice, key);
    // The inventory link client.
    bool linkOn = LInventoryLinkClientIsOn(profile);
    // Made from an order still on file.
    bool fromOrder = opened && MadeFromExistingOrder(profile, invoice);
    // Its goods go back to the inventory server.
    bool queued = false;
    if (opened && !fromOrder && linkOn && !invoice.IsDraft()) {
        SyncItemList list(profile);
        LQVItemSyncUpdateRecordItems(list, invoice, queued, true);
    }
    invoice.Invalidate();
    // The invoice goes, and its payments go to the customer's other invoices.
    LQVDeleteInvoice(key, profile);
    return queued;
}

} // namespace

bool LInventoryLinkClientIsOn(LProfile& profile) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    return options.GetOptionBool("ClientEnabled");
}

bool LInvoiceDeleteKeys(LProfile& profile, const std::vector<std::string>& keys, bool* busy) {
    bool queued = false, anyBusy = false;
    for (const std::string& key : keys)
        queued = DeleteInvoice(profile, key.c_str(), anyBusy) || queued;
    if (busy)
        *busy = anyBusy;
    return queued;
}

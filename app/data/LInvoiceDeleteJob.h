#pragma once
// Deleting invoices chosen in the invoice list. With the inventory link client on, a
// recorded invoice that was not made from an order still on file gives its goods back to
// the inventory server: its item quantities are queued in "SyncItems" as positive changes
// before it goes. An invoice made from an existing order queues nothing, since the order
// still holds those goods; a draft never took any.

#include <string>
#include <vector>

class LProfile;

// Whether the inventory link client is on ("ClientEnabled" of the "Options" record): only
// then do deletions queue stock changes.
bool LInventoryLinkClientIsOn(LProfile& profile);

// Deletes the invoices of the keys in order, each with the payments applied to it applied
// again (LQVDeleteInvoice); a key without invoice is passed on all the same. True when a
// stock change was queued for the inventory link. busy (when given) tells whether an
// invoice was left because its claim was not had in time.
bool LInvoiceDeleteKeys(LProfile& profile, const std::vector<std::string>& keys,
                        bool* busy = nullptr);

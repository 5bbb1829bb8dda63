#pragma once
// Recurring templates ("RCR<n>" in "InvoicesRecurring" and "OrdersRecurring") and the
// documents generated from them.

#include "app/data/LDocuments.h"

class LProfile;

// Generate the recorded document of the template's next due date; its key goes to key
// (kLFixedBufferSize bytes). False when nothing was generated.
bool LRecurringRecord(LProfile& profile, LInvoice& recurring, char* key);
bool LRecurringOrderRecord(LProfile& profile, LOrder& recurring, char* key);

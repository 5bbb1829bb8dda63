#pragma once
// A payment or refund ("IsRefund") of a customer: a record of the "Payments" list with its
// "Amount", "Customer" and the invoices it is applied to: "InvoiceNumber" (invoice keys,
// bare) and "InvoiceAmounts" (the amount applied to each, quoted), comma lists in the order
// the applications were made. A payment without "InvoiceAmounts" is in the older form, its
// list of invoices alone; its amounts are derived when first read and written to the
// record, which saves them when its holder saves or releases it.

#include "llib/gen/LRecord.h"

class LProfile;

class LPayment : public LRecord {
public:
    // The invoice keys and the amounts of the allocation.
    void GetAppliedToInvoices(LStringLongTemplate<char>& keys, LProfile& profile);
    void GetAppliedToInvoiceAmounts(LStringLongTemplate<char>& amounts, LProfile& profile);
    // Derives the allocation of the older form from "Amount" and the invoices' totals and
    // writes both fields (not saved here).
    void UpdateInvoiceAmounts(LStringLongTemplate<char>& keys, LStringLongTemplate<char>& amounts,
                              LProfile& profile);
    // The amount applied to that invoice (keys compared byte for byte); 0 when none.
    long long GetAppliedAmount(const char* invoiceKey, LProfile& profile);
    // "Amount" less everything applied; negative when over-applied.
    long long GetUnappliedAmount(LProfile& profile);
    // Whether a recorded invoice it is applied to has a line with a discount.
    bool IsAppliedToInvoicesDiscounted(LProfile& profile);
};

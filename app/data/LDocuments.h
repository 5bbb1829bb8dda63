#pragma once
// The four sales documents: typed views of the records of their lists. A view starts over
// an empty record and is bound to a stored document by the open and create operations of
// the document life cycle (LDocumentLifeCycle.h).
//
// Header fields of all four: "Customer", "Date", "SalesPerson", "Address", "Notes",
// "NotesIternal", "TaxRate" (0 the business's default tax, 1 none), "UseOldTaxRates",
// "ItemCount", "IsTaxInclusive", "FixedPercentageDiscountItem" (line + 1),
// "DefaultTaxName", "DefaultCombinedTaxName", "DefaultTaxRate", "IsDraft", and the totals
// "Total", "TaxAmountCount", "TaxAmount<n>", "TaxAmountName<n>", "TaxAmountCountCombined",
// "TaxAmountCombined<n>", "TaxAmountNameCombined<n>".

#include "app/data/LQVItemCollectionRecord.h"

class LProfile;

// The status of an order ("Status").
enum eOrderStatus : int {
    kLOrderStatusOpen = 0,     // "未処理"
    kLOrderStatusInvoiced = 1, // "請求済み"
};

// The status of a quote ("Status").
enum eQuoteStatus : int {
    kLQuoteStatusOpen = 0,     // "未処理"
    kLQuoteStatusOrdered = 1,  // "注文済み"
    kLQuoteStatusInvoiced = 2, // "請求済み"
};

// Invoices further hold "PaymentTerms" (1 cash on delivery, 2 on account; default 2),
// "PaymentTermsDays" (30), shipping address, carrier and references, "ShippingCosts" with
// its tax ("ShippingTaxName", "ShippingCombinedTaxName", "ShippingTaxRate"), the quote and
// order they came from ("QuoteNumber", "OrderNumber"), custom fields, common notes, the
// amounts paid and refunded, the output log "InvLog" and the recurring schedule.
class LInvoice : public LQVItemCollectionRecord {
public:
    bool IsDraft() const override;
    virtual void SetIsDraft(bool draft) { SetDraft(draft); }

    // "Total" less shipping and taxes; false when that does not fit 64 bits.
    bool GetSubTotal(long long& subTotal) const;

    // Conversions into this invoice; nothing is saved.
    bool LoadFromDraft(LProfile& profile, const char* key);
    bool LoadFromOrder(LProfile& profile, const char* key);
    bool LoadFromQuote(LProfile& profile, const char* key);

    // The amounts applied by payments and positive credit-note amounts ("AmountPaid"), and
    // by refunds and negative credit-note amounts ("AmountRefunded"); 0 for an invoice
    // without key or a draft. Both are caches, rebuilt from the payments when missing (and
    // "AmountRefunded" when it holds -1).
    long long GetAmountPaid(LProfile& profile);
    long long GetAmountRefunded(LProfile& profile);
    // Rebuild the cache from the payments (refunds) of the invoice's customer and save the
    // invoice. A paid amount above the total then loses payment allocations, and the total
    // is answered.
    long long UpdateAmountPaid(LProfile& profile);
    long long UpdateAmountRefunded(LProfile& profile);
    // Bring the paid amount down to "Total" by trimming stored payment (credit-note)
    // allocations in list order; true when one changed.
    bool RemoveExcessPayments(LProfile& profile);
    bool RemoveExcessCreditNotes(LProfile& profile);
};

// Orders further hold "Status" (eOrderStatus), "OrderType" (default 2; 1 reverses the
// direction of their stock changes) and "RecurParentOrder".
class LOrder : public LQVItemCollectionRecord {
public:
    bool IsDraft() const override;
    virtual void SetIsDraft(bool draft) { SetDraft(draft); }
    bool GetSubTotal(long long& subTotal) const;
};

// Quotes further hold "Status" (eQuoteStatus) and "LastAutomatedEmail".
class LQuote : public LQVItemCollectionRecord {
public:
    bool IsDraft() const override;
    bool GetSubTotal(long long& subTotal) const;
};

// Credit notes further hold "OrderNumber" and the invoices they are applied to: comma lists
// "InvoiceNumbers" (keys, bare) and "InvoiceAmounts" (quoted), where a positive amount counts
// on the invoice's paid side and a negative one on its refunded side. A credit note is a
// draft only by its "IsDraft".
class LCreditNote : public LQVItemCollectionRecord {
public:
    bool GetSubTotal(long long& subTotal) const;

    // The stored lists; a list that is missing is derived from "Total" and the invoices'
    // totals (the older form) and both lists are saved.
    void GetAppliedToInvoices(LStringLongTemplate<char>& keys, LProfile& profile);
    void GetAppliedToInvoiceAmounts(LStringLongTemplate<char>& amounts, LProfile& profile);
    void UpdateInvoiceAmounts(LStringLongTemplate<char>& keys, LStringLongTemplate<char>& amounts,
                              LProfile& profile);
    // The amount applied to that invoice (keys compared byte for byte); 0 when none.
    long long GetAppliedAmount(const char* invoiceKey, LProfile& profile);
    // The sum of the sizes of all amounts, refunded side included.
    long long GetTotalAppliedAmount(LProfile& profile);
};

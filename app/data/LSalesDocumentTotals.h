#pragma once
// The money summary of a sales document being edited, as its totals box shows it: the
// subtotal, the shipping costs, up to five tax rows and the total, each a label and an
// amount text in the business's currency, with every amount also exact in minor units.
// The invoice, order, quote and credit-note editors and the quick cash sale compute it
// alike; what sets them apart is one row of LSalesTotalsTraits. It knows no window, so
// the browser pages show the same totals.
//
// The amounts come from the line and tax functions of LTotals.h, so the editor shows what
// recording the document stores: for a document that keeps amounts fewer currency digits
// stored, those amounts while its lines are the ones they were kept for.

#include "app/data/LQVItemCollection.h"
#include "llib/gen/LString.h"

class LProfile;
class LQVItemCollectionRecord;

enum class LSalesDocumentKind { kInvoice, kOrder, kQuote, kCreditNote, kQuickSale };

// What one kind of document brings to its totals.
struct LSalesTotalsTraits {
    // Shipping costs under a tax of their own.
    bool shipping;
    // The operator can make the document tax exempt ("非課税").
    bool exemptChoice;
    // A recorded document can be shown at the rates stored with it.
    bool keepsOldRates;
};
const LSalesTotalsTraits& LSalesTotalsTraitsOf(LSalesDocumentKind kind);

// The rows the totals box has for taxes.
inline constexpr int kLSalesTotalsTaxRows = 5;
inline constexpr const char* kLSalesTotalsSubTotalLabel = "小計： ";
inline constexpr const char* kLSalesTotalsShippingLabel = "送料：";
inline constexpr const char* kLSalesTotalsTotalLabel = "合計： ";
// The last tax row when more taxes are to be shown than there are rows.
inline constexpr const char* kLSalesTotalsOtherTaxesLabel = "その他の税";

// What the editor holds besides its lines. A choice the kind does not have is ignored.
struct LSalesTotalsChoices {
    // Minor units, as the shipping-cost field was accepted.
    long long shipping = 0;
    // The shipping-tax pull-down's text: a tax name, "無し", or empty for the default tax.
    const char* shippingTaxName = "";
    bool exempt = false;
    // The recorded document whose stored rates the operator chose to keep: its lines'
    // rates (as the lines carry them), its shipping tax and its inclusive flag apply. Null:
    // the business's current tax options apply.
    const LQVItemCollectionRecord* keptRates = nullptr;
    // The recorded document being edited. While saving it with these lines and choices
    // keeps the amounts a lowering of the currency's digits stored (LKeptDocumentAmounts.h),
    // its stored subtotal, taxes and total are shown, as saving stores them.
    const LQVItemCollectionRecord* storedDocument = nullptr;
};

struct LSalesTotalsRow {
    char label[kLFixedBufferSize] = {};
    char amount[kLFixedBufferSize] = {};

    bool IsEmpty() const { return !label[0] && !amount[0]; }
};

class LSalesDocumentTotals {
public:
    LSalesDocumentTotals(LProfile& profile, LSalesDocumentKind kind);

    // Recomputes everything from the lines and the choices. False, with every amount 0 and
    // every row empty, when an amount does not fit 64 bits.
    bool Compute(const LQVItemCollection& lines, const LSalesTotalsChoices& choices);

    // The lines summed, whole-document discount applied, before shipping and before taxes
    // charged on top.
    long long GetLineTotal() const { return m_lineTotal; }
    // The shipping before tax: with prices that include tax, less its own tax, which the
    // tax rows hold.
    long long GetShipping() const { return m_shipping; }
    // The total less the shipping and every tax shown.
    long long GetSubTotal() const { return m_subTotal; }
    long long GetTotal() const { return m_total; }

    const LSalesTotalsRow& GetSubTotalRow() const { return m_subTotalRow; }
    // Empty when there are no shipping costs.
    const LSalesTotalsRow& GetShippingRow() const { return m_shippingRow; }
    const LSalesTotalsRow& GetTotalRow() const { return m_totalRow; }
    // Tax rows 0 to count - 1 in byte order of their names; a label is the bare name, to
    // which the box adds its colon.
    int GetTaxRowCount() const { return m_taxRowCount; }
    const LSalesTotalsRow& GetTaxRow(int row) const { return m_taxRows[row]; }
    long long GetTaxRowAmount(int row) const { return m_taxAmounts[row]; }

private:
    void Clear();
    void SetRow(LSalesTotalsRow& row, const char* label, long long amount) const;

    LProfile& m_profile;
    const LSalesTotalsTraits& m_traits;
    long long m_lineTotal = 0;
    long long m_shipping = 0;
    long long m_subTotal = 0;
    long long m_total = 0;
    LSalesTotalsRow m_subTotalRow;
    LSalesTotalsRow m_shippingRow;
    LSalesTotalsRow m_totalRow;
    LSalesTotalsRow m_taxRows[kLSalesTotalsTaxRows];
    long long m_taxAmounts[kLSalesTotalsTaxRows] = {};
    int m_taxRowCount = 0;
};

// Whether the editor of a stored document asks to keep the rates stored with it: a kind
// that keeps old rates, a document of its own (not made from another one) that is recorded
// (its key does not begin with "DFT"), whose stored rates differ from the current ones.
bool LSalesTotalsAskToKeepOldRates(LProfile& profile, LSalesDocumentKind kind,
                                   const LQVItemCollectionRecord& stored, bool madeFromAnother);

#include "app/data/LSalesDocumentTotals.h"

#include "app/data/LInvoiceOptions.h"
#include "app/data/LKeptDocumentAmounts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"

#include <cstring>
#include <vector>

namespace {

constexpr LSalesTotalsTraits kInvoiceTraits{
    .shipping = true, .exemptChoice = true, .keepsOldRates = true};
constexpr LSalesTotalsTraits kOrderTraits{
    .shipping = false, .exemptChoice = true, .keepsOldRates = true};
constexpr LSalesTotalsTraits kQuoteTraits = kOrderTraits;
constexpr LSalesTotalsTraits kCreditNoteTraits = kOrderTraits;
constexpr LSalesTotalsTraits kQuickSaleTraits{
    .shipping = false, .exemptChoice = false, .keepsOldRates = false};

constexpr int kNoTaxNumber = 0;
// Selector indexes (LQVTaxNameToSelectorIndex).
constexpr int kSelectorNoTax = 1;
constexpr const char* kDraftKeyPrefix = "DFT";

// The tax of the shipping costs from the pull-down's text: tax 0 (none) for "無し", the
// default tax for an empty or unknown name.
int ShippingTaxNumber(const LTaxOptions& taxOptions, const char* name, int defaultTax) {
    if (!name[0])
        return defaultTax;
    if (LQVIsNoTaxName(name))
        return kNoTaxNumber;
    int index = LQVTaxNameToSelectorIndex(taxOptions, name);
    return index > kSelectorNoTax ? index - 1 : defaultTax;
}

// The rates the shipping costs are charged at.
struct ShippingRates {
    bool taxed = false;
    LQVDecimal rate, rate2;
    bool compound = false;
};

// The shipping costs join the base of their tax: the tax stored with a document whose
// rates are kept, else the tax the pull-down names at its current rates.
bool AddShipping(const LTaxOptions& taxOptions, const LSalesTotalsChoices& choices,
                 const LQVItemCollectionRecord* kept, int defaultTax, long long shipping,
                 LQVTaxNameMap& names, LQVTaxRateMap& rates, LQVTaxAmountMap& amounts,
                 LQVTaxAmountMap& subtotals, ShippingRates& charged) {
    char name[kLFixedBufferSize] = "", combined[kLFixedBufferSize] = "";
    LQVDecimal& rate = charged.rate;
    LQVDecimal& rate2 = charged.rate2;
    bool& compound = charged.compound;
    if (kept) {
        kept->GetShippingTaxName(name);
        kept->GetShippingCombinedTaxName(combined);
        kept->GetShippingTaxRate(rate, rate2, compound);
    } else {
        int taxNumber = ShippingTaxNumber(taxOptions, choices.shippingTaxName, defaultTax);
        if (taxNumber == kNoTaxNumber)
            return true;
        taxOptions.GetTaxName(taxNumber, name);
        char field[kLFixedBufferSize];
        tplsnprintf(field, sizeof field, "TaxCombined%d", taxNumber);
        taxOptions.GetString(field, "", combined);
        taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
    }
    charged.taxed = !LQVIsNoTaxName(name);
    return LQVAddShippingTax(name, combined, rate, rate2, shipping, names, rates, amounts,
                             subtotals);
}

struct ShownTax {
    const char* name = "";
    long long amount = 0;
};

bool IsHidden(const LStringListTemplate<char>& hidden, const char* name) {
    for (size_t i = 0; i < hidden.GetCount(); ++i)
        if (strcmp(hidden[i], name) == 0)
            return true;
    return false;
}

// The taxes the box shows, in byte order of their names: not hidden, and not 0 unless the
// tax is a zero rate where value-added tax applies.
std::vector<ShownTax> ShownTaxes(const LTaxOptions& taxOptions, LQVTaxAmountMap& amounts,
                                 const LStringListTemplate<char>& hidden) {
    amounts.Sort();
    bool vat = IsVATApplicable();
    std::vector<ShownTax> shown;
    for (auto* node = amounts.GetNodes().GetFirst(); node; node = node->pNext) {
        const char* name = node->key.sz;
        if (IsHidden(hidden, name))
            continue;
        if (node->value != 0 || (vat && taxOptions.IsZeroVat(name)))
            shown.push_back({name, node->value});
    }
    return shown;
}

// One tax a row; with more taxes than rows, the last row holds the rest together, so that
// the rows still add up to the total.
bool FitIntoRows(const std::vector<ShownTax>& shown, ShownTax (&rows)[kLSalesTotalsTaxRows],
                 int& count) {
    size_t last = kLSalesTotalsTaxRows - 1;
    count = 0;
    for (size_t i = 0; i < shown.size() && i <= last; ++i)
        rows[count++] = shown[i];
    if (shown.size() <= kLSalesTotalsTaxRows)
        return true;
    rows[last].name = kLSalesTotalsOtherTaxesLabel;
    for (size_t i = last + 1; i < shown.size(); ++i)
        if (!LMoneyAdd(rows[last].amount, shown[i].amount))
            return false;
    return true;
}

// The taxes stored with a document, by component or by combined tax as the box lists them.
void ReadStoredTaxes(const LRecord& document, bool byComponent, LQVTaxAmountMap& amounts) {
    constexpr int kSlotsWithoutCount = 3;
    amounts.Clear();
    const char* stem = byComponent ? "TaxAmount" : "TaxAmountCombined";
    const char* nameStem = byComponent ? "TaxAmountName" : "TaxAmountNameCombined";
    const char* countField = byComponent ? "TaxAmountCount" : "TaxAmountCountCombined";
    const int count = document.GetInt(countField, kSlotsWithoutCount);
    char field[kLFixedBufferSize], name[kLFixedBufferSize];
    for (int n = 1; n <= count; ++n) {
        tplsnprintf(field, sizeof field, "%s%d", nameStem, n);
        document.GetString(field, "", name);
        tplsnprintf(field, sizeof field, "%s%d", stem, n);
        if (name[0])
            amounts.SetValue(name, document.GetInt64(field, 0));
    }
}

} // namespace

const LSalesTotalsTraits& LSalesTotalsTraitsOf(LSalesDocumentKind kind) {
    switch (kind) {
    case LSalesDocumentKind::kInvoice:
        return kInvoiceTraits;
    case LSalesDocumentKind::kOrder:
        return kOrderTraits;
    case LSalesDocumentKind::kQuote:
        return kQuoteTraits;
    case LSalesDocumentKind::kCreditNote:
        return kCreditNoteTraits;
    case LSalesDocumentKind::kQuickSale:
        break;
    }
    return kQuickSaleTraits;
}

LSalesDocumentTotals::LSalesDocumentTotals(LProfile& profile, LSalesDocumentKind kind)
    : m_profile(profile), m_traits(LSalesTotalsTraitsOf(kind)) {}

void LSalesDocumentTotals::Clear() {
    m_lineTotal = m_shipping = m_subTotal = m_total = 0;
    m_subTotalRow = m_shippingRow = m_totalRow = LSalesTotalsRow();
    for (int i = 0; i < kLSalesTotalsTaxRows; ++i) {
        m_taxRows[i] = LSalesTotalsRow();
        m_taxAmounts[i] = 0;
    }
    m_taxRowCount = 0;
}

void LSalesDocumentTotals::SetRow(LSalesTotalsRow& row, const char* label, long long amount) const {
    utf8strlcpy(row.label, label, sizeof row.label);
    LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), amount, row.amount, "", false);
}

bool LSalesDocumentTotals::Compute(const LQVItemCollection& lines,
                                   const LSalesTotalsChoices& choices) {
    Clear();
    // What applies: the exempt choice, and the rates kept with the recorded document or
    // the business's current ones.
    LTaxOptions taxOptions;
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_profile, taxOptions);
    LOptionRecordOpen(m_profile, invoiceOptions);
    bool exempt = m_traits.exemptChoice && choices.exempt;
    const LQVItemCollectionRecord* kept = m_traits.keepsOldRates ? choices.keptRates : nullptr;
    int defaultTax = exempt ? kNoTaxNumber : taxOptions.GetOptionInt("DefaultRate");
    bool inclusive = kept ? kept->GetTaxInclusive() : taxOptions.GetOptionBool("TaxInclusive");

    // The taxes of the lines and their bases; the lines' sum.
    LQVTaxNameMap names;
    LQVTaxRateMap rates;
    LQVTaxAmountMap amounts, subtotals;
    char formerName[kLFixedBufferSize];
    LQVExtractTaxNames(taxOptions, lines, names, rates, amounts, subtotals, defaultTax,
                       kept != nullptr, formerName);
    long long lineTotal = 0;
    if (!LQVSumItems(m_profile, taxOptions, lines, subtotals, defaultTax, /*noDiscount=*/false,
                     formerName, lineTotal))
        return false;
    for (auto* node = subtotals.GetNodes().GetFirst(); node; node = node->pNext)
        if (!LMoneyAdd(lineTotal, node->value))
            return false;

    // Shipping.
    long long shipping = m_traits.shipping ? choices.shipping : 0;
    ShippingRates shippingRates;
    if (shipping != 0 && !AddShipping(taxOptions, choices, kept, defaultTax, shipping, names, rates,
                                      amounts, subtotals, shippingRates))
        return false;

    // The taxes, those on top of the prices added to the total.
    long long total = lineTotal;
    if (!LMoneyAdd(total, shipping))
        return false;
    LStringListTemplate<char> hidden;
    const int rounding = lines.GetAmountRoundingDigits();
    const bool separately = invoiceOptions.GetOptionBool("DisplayCombinedTaxSeparately");
    if (!exempt && !LApplyTaxes(total, names, rates, amounts, subtotals, hidden, inclusive,
                                separately, rounding))
        return false;

    // The shipping before its tax, the taxes shown, the subtotal without them, and the tax
    // rows: with prices that include tax the shipping's tax is in the tax rows.
    long long shippingShown = shipping;
    if (!exempt && shippingRates.taxed &&
        !LQVShippingBeforeTax(shipping, inclusive, shippingRates.rate, shippingRates.rate2,
                              shippingRates.compound, rounding, shippingShown))
        return false;
    // A document keeping what fewer currency digits stored shows it while a save keeps it.
    const LQVItemCollectionRecord* stored = choices.storedDocument;
    if (stored && LKeptAmountsHoldForEdit(taxOptions, *stored,
                                          {.lines = lines,
                                           .exempt = exempt,
                                           .withShipping = m_traits.shipping,
                                           .shipping = shipping,
                                           .shippingTaxName = choices.shippingTaxName},
                                          m_profile.GetCurrencyProfile().iCurrencyDigits)) {
        total = stored->GetInt64("Total", 0);
        ReadStoredTaxes(*stored, separately, amounts);
        hidden.Clear();
        if (!exempt && shippingRates.taxed && !stored->GetShippingBeforeTax(shippingShown))
            return false;
    }
    std::vector<ShownTax> shown = ShownTaxes(taxOptions, amounts, hidden);
    long long subTotal = total;
    if (!LMoneySubtract(subTotal, shippingShown))
        return false;
    for (const ShownTax& tax : shown)
        if (!LMoneySubtract(subTotal, tax.amount))
            return false;
    ShownTax rows[kLSalesTotalsTaxRows];
    int rowCount = 0;
    if (!FitIntoRows(shown, rows, rowCount))
        return false;

    // The box's rows.
    for (int row = 0; row < rowCount; ++row) {
        m_taxAmounts[row] = rows[row].amount;
        SetRow(m_taxRows[row], rows[row].name, rows[row].amount);
    }
    m_taxRowCount = rowCount;
    m_lineTotal = lineTotal;
    m_shipping = shippingShown;
    m_subTotal = subTotal;
    m_total = total;
    SetRow(m_subTotalRow, kLSalesTotalsSubTotalLabel, subTotal);
    if (shipping != 0)
        SetRow(m_shippingRow, kLSalesTotalsShippingLabel, shippingShown);
    SetRow(m_totalRow, kLSalesTotalsTotalLabel, total);
    return true;
}

bool LSalesTotalsAskToKeepOldRates(LProfile& profile, LSalesDocumentKind kind,
                                   const LQVItemCollectionRecord& stored, bool madeFromAnother) {
    if (!LSalesTotalsTraitsOf(kind).keepsOldRates || madeFromAnother)
        return false;
    if (strncmp(stored.GetPrimaryKey(), kDraftKeyPrefix, strlen(kDraftKeyPrefix)) == 0)
        return false;
    return LQVIsTaxRateChanged(profile, stored);
}

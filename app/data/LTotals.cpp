/*
 * Computes the taxes and totals of invoices, orders, quotes and credit notes, and checks whether
 * the rates stored in a document still match the tax options. A calculation registers the taxes of
 * the lines (LQVExtractTaxNames), sums the lines into one subtotal per tax (LQVSumItems), adds
 * shipping where asked, and turns the subtotals into taxes (LApplyTaxes). These steps share maps
 * keyed by tax name, so a name must be resolved the same way in each of them. Intermediate
 * arithmetic uses exact LMoneyRatio fractions that are rounded at fixed points to long long
 * amounts, and a calculation that fails on the way returns false. The entry points differ in
 * whether they count shipping, save the document and move the customer's balance.
 */
#include "app/data/LTotals.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LKeptDocumentAmounts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordFieldNumbers.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LBoundedLruMap.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordField.h"
#include "llib/gen/LRecordText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Rates closer than this count as equal.
constexpr double kRateEpsilon = 2.220446049250313e-16;
// A combined tax is stored as text such as "A+B" or "*A+B": component names joined by the
// separator. The leading mark means that each component is charged on the base plus the taxes
// before it.
constexpr char kComponentSeparator = '+';
constexpr char kCompoundMark = '*';
// Held as a fraction so that percentages are taken without floating point.
constexpr LMoneyRatio kPercent(kLPercent);
// Also the result of LQVTaxNameToSelectorIndex less 1 when a name selects the default tax, which
// is how an unresolved name reaches the fallback to the default.
constexpr int kNoTaxNumber = -1;
// Selector indexes (LQVTaxNameToSelectorIndex).
constexpr int kSelectorDefaultTax = 0;
// From 2 on, an index stands for option tax number index - 1, so option tax 1 has index 2.
constexpr int kSelectorNoTax = 1;

bool IsText(const char* text, const char* other) {
    return strcmp(text, other) == 0;
}

// The size is not a parameter: out must be a buffer of kLFixedBufferSize.
void CopyText(char* out, const char* text) {
    utf8strlcpy(out, text, kLFixedBufferSize);
}

// Wraps a text in the struct that LQVTaxNameMap holds as its value, since a bare char array cannot
// be returned or assigned.
LQVTaxText TaxText(const char* text) {
    LQVTaxText value;
    CopyText(value.sz, text);
    return value;
}

// The separator decides, not the compound mark: a definition of one name without "+" is handled as
// a simple tax.
bool IsCombinedDefinition(const char* definition) {
    return strchr(definition, kComponentSeparator) != nullptr;
}

// Reads the definition of option tax n from the field TaxCombined<n>. An absent field gives an
// empty text, which the callers take as a simple tax.
void GetTaxCombined(const LTaxOptions& taxOptions, int taxNumber, char* out) {
    LStringShortTemplate<char> field(LStringPrintFormatTemplate<char>("TaxCombined%d"), taxNumber);
    taxOptions.GetString(field, "", out);
}

// For places where a single rate counts, such as a simple tax or one component of a combined tax:
// the second rate and the compound flag are dropped.
LQVDecimal GetFirstRate(const LTaxOptions& taxOptions, int taxNumber) {
    LQVDecimal rate, rate2;
    bool compound;
    taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
    return rate;
}

// rate percent of base, rounded half up (in units of 10^rounding minor units).
bool PercentOf(LQVDecimal rate, const LMoneyRatio& base, int rounding, long long& tax) {
    // The fraction stays exact until this one rounding. A rate of 10 on 1005 gives 100.5, hence
    // 101 with rounding 0, but 100 with rounding 2, since 1.005 hundreds round to 1.
    return LQVRoundHalfUp(base * LMoneyRatio(rate) / kPercent, rounding, tax);
}

// The value of key, made 0 when the map has none.
template <class V>
V& Entry(LMap<LMapStringKeyTemplate<char>, V>& map, const char* key) {
    if (auto* node = map.FindNode(key))
        return node->value;
    // The node is looked up again after the insert because callers add to the returned reference
    // in place; it has to refer to the map's own value, not to a copy.
    map.SetValue(key, V{});
    return map.FindNode(key)->value;
}

// Unlike Entry this leaves the map unchanged, so it can be used on a map that is being walked or
// is const. A missing key reads as a value-initialised V, which is 0 for an amount.
template <class V>
V ValueOrZero(const LMap<LMapStringKeyTemplate<char>, V>& map, const char* key) {
    const auto* node = map.FindNode(key);
    return node ? node->value : V{};
}

// Walks the "+"-separated components of a combined definition, after its compound mark.
class ComponentWalker {
public:
    // Keeps a pointer into definition instead of a copy, so the text must outlive the walker.
    explicit ComponentWalker(const char* definition)
        : m_pNext(definition), m_bCompound(*definition == kCompoundMark) {
        if (m_bCompound)
            ++m_pNext;
    }
    bool IsCompound() const { return m_bCompound; }
    // The next component, possibly empty; false after the last.
    bool Next(char* out) {
        if (!m_pNext)
            return false;
        // Without a further separator the component runs to the end of the text.
        const char* end = strchr(m_pNext, kComponentSeparator);
        size_t length = end ? static_cast<size_t>(end - m_pNext) : strlen(m_pNext);
        LCharsetsCopyCut(out, kLFixedBufferSize, m_pNext, length);
        // After a trailing "+" the pointer stands on the terminator and is not null, so "A+"
        // yields "A" and then one empty component. An empty definition yields one empty component
        // too, which is why callers test component[0].
        m_pNext = end ? end + 1 : nullptr;
        return true;
    }

private:
    // Start of the next component; null once the last one has been handed out.
    const char* m_pNext;
    bool m_bCompound;
};

// The tax of a simple tax on base: on top of it, or included in it (base / (100 / rate + 1),
// which is base x rate / (100 + rate)).
bool SimpleTax(LQVDecimal rate, long long base, bool inclusive, int rounding, long long& tax) {
    // With a rate of 10 and rounding 0, a base of 1000 gives 100 on top, while an inclusive base
    // of 1100 gives 1100 x 10 / 110 = 100 contained in it. Multiplying before dividing is only a
    // matter of form here, as the ratio is exact.
    LMoneyRatio value(base);
    if (inclusive)
        return LQVRoundHalfUp(value * LMoneyRatio(rate) / (kPercent + LMoneyRatio(rate)), rounding,
                              tax);
    return PercentOf(rate, value, rounding, tax);
}

// The taxes of a combined tax on base. rateOf (component) gives a component's rate;
// addAmount (component, tax) books a tax; seeComponent (component) sees every component.
// Included taxes come out of the base reduced by all rates together.
template <class RateOf, class AddAmount, class SeeComponent>
bool CombinedTax(const char* definition, long long base, bool inclusive, int rounding,
                 RateOf rateOf, AddAmount addAmount, SeeComponent seeComponent) {
    // Taxes on top are booked during the walk; included ones need the rates of all components
    // first and are booked in a second pass. With rates 10 and 5 on a base of 1000, "A+B" books
    // 100 and 50, while "*A+B" books 100 and then 5 percent of 1100, which is 55.
    ComponentWalker walker(definition);
    bool compound = walker.IsCompound();
    LMoneyRatio sum, product(1), b(base);
    LStringListTemplate<char> included;
    char component[kLFixedBufferSize];
    while (walker.Next(component)) {
        if (!component[0])
            continue;
        LQVDecimal rate = rateOf(component);
        if (rate.Applies() && !inclusive) {
            long long tax;
            if (!PercentOf(rate, b, rounding, tax) || !addAmount(component, tax))
                return false;
            // The rounded tax joins the base, not the exact one, so the next component is charged
            // on the amounts that were really booked.
            if (compound)
                b += LMoneyRatio(tax);
        } else if (rate.Applies()) {
            if (compound) {
                // The factors are gathered as (100 + rate) / 100. Rates 10 and 5 give 1.1 x 1.05 =
                // 1.155, so an inclusive price of 1155 has a base of 1000.
                product *= kPercent + LMoneyRatio(rate);
                product /= kPercent;
            } else {
                sum += LMoneyRatio(rate);
            }
            // Remembered by name, in the order of the definition, because the compound pass below
            // has to charge the components in that same order.
            included.Add(component);
        }
        // Called for components without an applying rate as well, but not for empty ones.
        seeComponent(component);
    }
    // Either the taxes went on top and are booked already, or no component has a rate that
    // applies.
    if (!included.GetCount())
        return true;
    // The base without the included taxes, kept exact: base x 100^count / the product of
    // (100 + rate) when compound, base x 100 / (100 + the sum of the rates) otherwise.
    b = compound ? LMoneyRatio(base) / product : LMoneyRatio(base) * kPercent / (kPercent + sum);
    // Continuing the 1155 example: A takes 10 percent of 1000 = 100, the base grows to 1100, B
    // takes 55, and 1000 + 100 + 55 is the price again. Each tax is rounded by itself, so in other
    // cases the parts can differ from the price by a rounding remainder.
    for (size_t i = 0; i < included.GetCount(); ++i) {
        long long tax;
        if (!PercentOf(rateOf(included[i]), b, rounding, tax) || !addAmount(included[i], tax))
            return false;
        if (compound)
            b += LMoneyRatio(tax);
    }
    return true;
}

// The first two components of a combined definition that have no rate yet take the first
// and the second rate; subtotals, when given, gets them at 0 too.
void RegisterComponents(const char* combined, LQVDecimal rate, LQVDecimal rate2,
                        LQVTaxNameMap& names, LQVTaxRateMap& rates, LQVTaxAmountMap& amounts,
                        LQVTaxAmountMap* subtotals) {
    // Two components at most, since a line or the shipping costs store just two rates. The
    // position in the definition chooses the rate.
    ComponentWalker walker(combined);
    char component[kLFixedBufferSize];
    for (int part = 0; part < 2 && walker.Next(component); ++part) {
        // An empty component still uses up its position: in "+B", B takes the second rate. A
        // component registered before keeps its rate, so two combined taxes that share a component
        // also share its rate and its amount.
        if (!component[0] || rates.HasKey(component))
            continue;
        rates.SetValue(component, part == 0 ? rate : rate2);
        amounts.SetValue(component, 0);
        if (subtotals)
            subtotals->SetValue(component, 0);
        // A component is its own definition, which makes LApplyTaxes treat it as a simple tax when
        // lines bear it directly.
        names.SetValue(component, TaxText(component));
    }
}

// Step 2.9 and 2.10 of the extraction: registers the tax of one line.
void RegisterLineTax(const char* name, const char* combined, LQVDecimal rate, LQVDecimal rate2,
                     LQVTaxNameMap& names, LQVTaxRateMap& rates, LQVTaxAmountMap& amounts,
                     LQVTaxAmountMap& subtotals) {
    if (IsCombinedDefinition(combined)) {
        // The subtotal is kept under the tax's own name, whereas rates and amounts are kept under
        // the names of its components.
        subtotals.SetValue(name, 0);
        if (!names.HasKey(combined))
            names.SetValue(name, TaxText(combined));
        RegisterComponents(combined, rate, rate2, names, rates, amounts, &subtotals);
        return;
    }
    // The first line that brings a tax fixes its rate; later lines do not overwrite it. Lines
    // under kLTaxNameNoDefault get no entry, so LQVSumItems finds no subtotal for them and counts
    // them as untaxed.
    if (rates.HasKey(name) || IsText(name, kLTaxNameNoDefault))
        return;
    rates.SetValue(name, rate);
    amounts.SetValue(name, 0);
    subtotals.SetValue(name, 0);
    names.SetValue(name, TaxText(name));
}

// The shipping costs join the subtotal of the tax stored with them, at the rates stored
// with them.
bool AddShippingTax(const LQVItemCollectionRecord& document, long long shipping,
                    LQVTaxNameMap& names, LQVTaxRateMap& rates, LQVTaxAmountMap& amounts,
                    LQVTaxAmountMap& subtotals) {
    // Reads what the document stores about its shipping and leaves the decisions to
    // LQVAddShippingTax, which skips names that mean no tax and prefers rates the lines already
    // registered.
    char name[kLFixedBufferSize], combined[kLFixedBufferSize];
    document.GetShippingTaxName(name);
    document.GetShippingCombinedTaxName(combined);
    LQVDecimal rate, rate2;
    bool compound = false;
    document.GetShippingTaxRate(rate, rate2, compound);
    return LQVAddShippingTax(name, combined, rate, rate2, shipping, names, rates, amounts,
                             subtotals);
}

// The taxes by component and by combined tax, and the total, of a document; nothing is
// stored. useOld takes the rates stored with the lines.
bool ComputeTotals(LProfile& profile, const LQVItemCollectionRecord& document, bool withShipping,
                   bool useOld, long long& total, LQVTaxAmountMap& byComponent,
                   LQVTaxAmountMap& byCombined) {
    // Options.
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    int documentTax = document.GetInt("TaxRate", 0);
    // A document TaxRate of 0 lets lines without a tax of their own fall back to the default of
    // the options. Any other value turns that fallback off, and a value of 1 charges no taxes at
    // all.
    int defaultTax = documentTax == 0 ? taxOptions.GetOptionInt("DefaultRate") : 0;
    bool applyTaxes = documentTax != 1;
    bool inclusive = taxOptions.GetOptionBool("TaxInclusive");
    // The taxes of the lines.
    LQVTaxNameMap names;
    LQVTaxRateMap rates;
    LQVTaxAmountMap subtotals;
    char formerName[kLFixedBufferSize];
    // Has to run before LQVSumItems: it creates the subtotal entries into which the lines are
    // sorted, and it sets formerName, the name both steps give to lines that bear none.
    LQVExtractTaxNames(profile, taxOptions, document, names, rates, byComponent, subtotals,
                       defaultTax, useOld, formerName);
    // The lines.
    long long lines;
    if (!LQVSumItems(profile, taxOptions, document, subtotals, defaultTax, /*noDiscount=*/false,
                     formerName, lines))
        return false;
    // LQVSumItems returns in lines only what belongs to no registered tax, so the subtotals are
    // added to get the sum of all lines. This has to happen before shipping joins a subtotal;
    // otherwise shipping would be counted here and once more in base.
    for (auto* node = subtotals.GetNodes().GetFirst(); node; node = node->pNext)
        if (!LMoneyAdd(lines, node->value))
            return false;
    // Shipping.
    long long shipping = withShipping ? document.GetInt64("ShippingCosts", 0) : 0;
    // Joining a subtotal only makes shipping taxable. Its amount enters the total through base
    // below, also when it bears no tax.
    if (withShipping && !AddShippingTax(document, shipping, names, rates, byComponent, subtotals))
        return false;
    long long base = lines;
    if (!LMoneyAdd(base, shipping))
        return false;
    // Taxes by component.
    const int rounding = document.GetAmountRoundingDigits();
    LStringListTemplate<char> components;
    // This first pass is run for byComponent alone; the total it arrives at is dropped.
    long long withComponentTaxes = base;
    if (applyTaxes && !LApplyTaxes(withComponentTaxes, names, rates, byComponent, subtotals,
                                   components, inclusive, true, rounding))
        return false;
    // Taxes by combined tax, and the total.
    total = base;
    // The second pass books the same subtotals under the names of the combined taxes and decides
    // the total. Both passes need their own amount map, because LApplyTaxes adds everything in the
    // map to the total. With inclusive prices the total stays at base.
    return !applyTaxes || LApplyTaxes(total, names, rates, byCombined, subtotals, components,
                                      inclusive, false, rounding);
}

// The amounts in byte order of their names, numbered from 1, after their count.
void WriteTaxAmounts(LRecord& document, LQVTaxAmountMap& amounts, const char* countField,
                     const char* amountStem, const char* nameStem) {
    // Sorting makes the numbering independent of the order in which the lines brought the taxes.
    amounts.Sort();
    document.SetInt(countField, static_cast<int>(amounts.GetNodes().GetCount()));
    int n = 0;
    for (auto* node = amounts.GetNodes().GetFirst(); node; node = node->pNext) {
        ++n;
        // The amount and the name of one tax share a number: the second one is stored in
        // TaxAmount2 and TaxAmountName2, for instance. The count written above tells how many
        // numbers are in use.
        LStringShortTemplate<char> amountField(LStringPrintFormatTemplate<char>("%s%d"), amountStem,
                                               n);
        LStringShortTemplate<char> nameField(LStringPrintFormatTemplate<char>("%s%d"), nameStem, n);
        document.SetInt64(amountField, node->value);
        document.SetString(nameField, node->key.sz);
    }
}

// Computes and writes the taxes; change receives the new total less the stored one.
bool StoreTotals(LProfile& profile, LQVItemCollectionRecord& document, bool withShipping,
                 long long& total, long long& change) {
    // What a lowering of the currency's digits stored stays while the lines do.
    if (LKeptAmountsHold(document, profile.GetCurrencyProfile().iCurrencyDigits)) {
        // Reporting the stored total with no change makes the callers leave the document's total,
        // and for an invoice the customer's balance, as they are. The tax fields are not rewritten
        // either.
        total = document.GetInt64("Total", 0);
        change = 0;
        return true;
    }
    // The mark no longer fits the lines, so it goes before the amounts are computed anew.
    if (document.TestFieldExists(kLKeptAmountsField))
        document.DeleteField(kLKeptAmountsField);
    LQVTaxAmountMap byComponent, byCombined;
    // A document without the field UseOldTaxRates counts as using the rates stored with its lines.
    if (!ComputeTotals(profile, document, withShipping, document.GetBool("UseOldTaxRates", true),
                       total, byComponent, byCombined))
        return false;
    // With a stored total of 1000 and a new one of 1100, change is 100. The field Total itself is
    // not written here, because the callers differ in when they write it. The tax fields are
    // written once both calculations have succeeded.
    change = total;
    if (!LMoneySubtract(change, document.GetInt64("Total", 0)))
        return false;
    WriteTaxAmounts(document, byComponent, "TaxAmountCount", "TaxAmount", "TaxAmountName");
    WriteTaxAmounts(document, byCombined, "TaxAmountCountCombined", "TaxAmountCombined",
                    "TaxAmountNameCombined");
    return true;
}

// A changed total of a document that is recorded in list moves its customer's balance.
void MoveBalanceOfRecorded(LProfile& profile, LQVItemCollectionRecord& document, const char* list,
                           long long delta) {
    // The balance moves only for a document whose key is found in the list; one that has not been
    // recorded changes nothing.
    LFileStoreListBase recorded(profile.GetDataStore(), list, kLListKeyField);
    if (!recorded.TestRecordExists(document.GetPrimaryKey()))
        return;
    char customer[kLFixedBufferSize];
    document.GetString("Customer", "", customer);
    // Passes the difference, not the new total, so a total that falls from 1100 to 1000 moves the
    // balance by -100.
    LCustomerChangeBalance(profile, customer, delta);
}

// Updates the record in memory without calling Flush, so saving is up to the caller. The tax
// fields are refreshed even if the total stays the same.
bool SumTotalsWithoutBalance(LProfile& profile, LQVItemCollectionRecord& document,
                             bool withShipping = false) {
    long long total, change;
    if (!StoreTotals(profile, document, withShipping, total, change))
        return false;
    if (change != 0)
        document.SetInt64("Total", total);
    return true;
}

} // namespace

// Shipping is counted. A changed total is set and flushed before the balance is moved. With an
// unchanged total the function returns before Flush, so tax fields that StoreTotals rewrote are
// then still unsaved.
bool LInvoiceSumTotals(LProfile& profile, LInvoice& invoice) {
    long long total, change;
    if (!StoreTotals(profile, invoice, true, total, change))
        return false;
    if (change == 0)
        return true;
    invoice.SetInt64("Total", total);
    invoice.Flush();
    MoveBalanceOfRecorded(profile, invoice, kLListInvoices, change);
    return true;
}

// Counts shipping as LInvoiceSumTotals does, but neither flushes the invoice nor touches the
// balance.
bool LInvoiceSumTotalsUnsaved(LProfile& profile, LInvoice& invoice) {
    return SumTotalsWithoutBalance(profile, invoice, true);
}

// Writes Total even if it did not change: a new invoice that adds up to 0 has a change of 0 and
// would otherwise be left without the field. The balance is not moved here.
bool LInvoiceSumTotalsBeforeRecording(LProfile& profile, LInvoice& invoice) {
    long long total, change;
    if (!StoreTotals(profile, invoice, true, total, change))
        return false;
    invoice.SetInt64("Total", total);
    return true;
}

// Shipping is left out of an order's total, and saving is left to the caller.
bool LOrderSumTotals(LProfile& profile, LOrder& order) {
    return SumTotalsWithoutBalance(profile, order);
}

// Handled like an order: no shipping, no Flush, no balance.
bool LQuoteSumTotals(LProfile& profile, LQuote& quote) {
    return SumTotalsWithoutBalance(profile, quote);
}

// Shipping is not counted and no balance is moved. A changed total is saved at once, and the
// result then tells whether that saving worked.
bool LCreditNoteSumTotals(LProfile& profile, LCreditNote& creditNote) {
    long long total, change;
    if (!StoreTotals(profile, creditNote, false, total, change))
        return false;
    if (change == 0)
        return true;
    creditNote.SetInt64("Total", total);
    return creditNote.Flush();
}

// Takes the rates stored with the lines whatever the document's UseOldTaxRates says. It does not
// look at the mark of kept amounts and computes afresh in each call. The total is computed along
// the way and dropped.
bool LQVComputeChargedTaxes(LProfile& profile, const LQVItemCollectionRecord& document,
                            bool withShipping, LQVTaxAmountMap& byComponent,
                            LQVTaxAmountMap& byCombined) {
    long long total;
    return ComputeTotals(profile, document, withShipping, true, total, byComponent, byCombined);
}

namespace {

// 10^digits as a fraction; digits are at most a few.
LMoneyRatio PowerOfTen(int digits) {
    LMoneyRatio power(1);
    for (int i = 0; i < digits; ++i)
        power *= LMoneyRatio(10);
    return power;
}

// value rounded by round (ratio, out) in whole units of 10^digits.
template <class Round>
bool InUnitsOf(const LMoneyRatio& value, int digits, long long& out, Round round) {
    // Positive digits round to tens, hundreds and so on: with digits 2, 1250 is 12.5 hundreds,
    // which gives 1300 rounded half up and 1200 truncated. Digits of 0 or less round to whole
    // minor units.
    if (digits <= 0)
        return round(value, out);
    long long units;
    if (!round(value / PowerOfTen(digits), units))
        return false;
    // The product is a whole number, so Truncate drops nothing here; it just brings the fraction
    // back to a long long.
    return (LMoneyRatio(units) * PowerOfTen(digits)).Truncate(out);
}

} // namespace

// Used for line amounts, taxes and the shares of a fixed discount.
bool LQVRoundHalfUp(const LMoneyRatio& value, int roundingDigits, long long& out) {
    return InUnitsOf(value, roundingDigits, out,
                     [](const LMoneyRatio& v, long long& o) { return v.RoundHalfUp(o); });
}

// Used for the percentage discount on the whole document, both for its amount and for the share of
// each tax.
bool LQVTruncate(const LMoneyRatio& value, int roundingDigits, long long& out) {
    return InUnitsOf(value, roundingDigits, out,
                     [](const LMoneyRatio& v, long long& o) { return v.Truncate(o); });
}

// How many decimals a line's unit value has beyond those of the currency: 4 digits in a currency
// of 2 give 2, and fewer digits than the currency give 0. The subtraction is done in long long so
// that it cannot overflow an int.
int LQVGetItemExtraDigits(const LProfile& profile, const LQVItemCollection& document, int i) {
    long long extra = static_cast<long long>(document.GetItemUnitValueDigits(i)) -
                      profile.GetCurrencyProfile().iCurrencyDigits;
    return extra > 0 ? static_cast<int>(std::min<long long>(extra, INT_MAX)) : 0;
}

// A quantity of 3 at a unit value of 12345 with 2 extra digits and a discount of 10 percent goes
// 37035, 33331.5, 333.315 and is rounded to 333 with rounding 0. Nothing is rounded in between, so
// the order of the steps does not affect the result.
bool LQVGetItemTotal(const LQVItemCollection& document, int i, bool noDiscount, int extraDigits,
                     long long& amount) {
    // Quantity times unit value.
    LMoneyRatio value =
        LMoneyRatio(document.GetItemQtyExact(i)) * LMoneyRatio(document.GetItemUnitValue(i));
    // The line's discount.
    if (i != document.GetFixedPercentageDiscountItem() && !noDiscount) {
        // The line of the whole-document discount is left out of this, since its percentage
        // applies to the other lines and not to itself.
        LQVDecimal discount = document.GetItemDiscountExact(i);
        if (!discount.IsZero())
            value = value * (kPercent - LMoneyRatio(discount)) / kPercent;
    }
    // The extra decimals of the unit value.
    if (extraDigits > 0)
        value.DivideByPowerOfTen(extraDigits);
    // Halves round up, once, in the digits the document's amounts are computed in.
    return LQVRoundHalfUp(value, document.GetAmountRoundingDigits(), amount);
}

// Both bounds are exclusive: an amount equal to the maximum is already outside.
bool LQVAmountWithinLimit(long long amount) {
    return amount < kLMaxTypedAmount && amount > -kLMaxTypedAmount;
}

// A line whose amount cannot be computed counts as outside the limit as well.
bool LQVItemTotalWithinLimit(const LProfile& profile, const LQVItemCollection& document, int i) {
    long long amount = 0;
    return LQVGetItemTotal(document, i, /*noDiscount=*/false,
                           LQVGetItemExtraDigits(profile, document, i), amount) &&
           LQVAmountWithinLimit(amount);
}

// A line stores either an index or a text with its rates. An index is returned as it is and leaves
// rate, rate2 and compound untouched; a result of -1 tells the caller to use the rates parsed from
// the text.
int LQVReadItemTaxRate(const LQVItemCollection& document, int i, LQVDecimal& rate,
                       LQVDecimal& rate2, bool& compound) {
    char text[kLFixedBufferSize] = "";
    int formerIndex = document.GetItemTaxRate(i, text);
    if (formerIndex != -1)
        return formerIndex;
    return LQVGetTaxRate(text, rate, rate2, compound);
}

// Fills the maps with one entry per tax found in the lines, with amounts and subtotals at 0.
// LQVSumItems must later be given the same defaultTax and formerName, or it resolves unnamed lines
// to names that have no subtotal and counts them as untaxed.
void LQVExtractTaxNames(LTaxOptions& taxOptions, const LQVItemCollection& document,
                        LQVTaxNameMap& names, LQVTaxRateMap& rates, LQVTaxAmountMap& amounts,
                        LQVTaxAmountMap& subtotals, int defaultTax, bool useOld, char* formerName) {
    // The name of lines without tax name.
    if (formerName && useOld) {
        // With old rates, unnamed lines belong to the default tax stored in the document. Without
        // them formerName is emptied, which sends LQVSumItems to the default tax of the options.
        document.GetDefaultTaxName(formerName);
        if (!formerName[0])
            CopyText(formerName, kLTaxNameFormerDefault);
    } else if (formerName) {
        formerName[0] = 0;
    }
    // Each line.
    int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        LQVDecimal rate, rate2;
        bool compound = false;
        char combined[kLFixedBufferSize] = "";
        char name[kLFixedBufferSize];
        document.GetItemTaxName(i, name);
        // A name that is registered already needs no second look, as the first line of a tax
        // decides its rates.
        if (names.HasKey(name) || IsText(name, kLTaxNameNoDefault))
            continue;
        bool isNamed = name[0] && !IsText(name, kLTaxNameDefault);
        if (!isNamed && !useOld) {
            // An unnamed line at current rates takes the name, the rates and the definition of the
            // options' default tax.
            taxOptions.GetTaxName(defaultTax, name);
            taxOptions.GetTaxRate(defaultTax, rate, rate2, compound);
            GetTaxCombined(taxOptions, defaultTax, combined);
        } else {
            if (!isNamed && formerName)
                CopyText(name, formerName);
            // A number of 0 or more means that there are no line rates to use: the line holds an
            // index, or current rates were asked for. The tax is then found by its name.
            int taxNumber = useOld ? LQVReadItemTaxRate(document, i, rate, rate2, compound)
                                   : taxOptions.GetTaxNumberFromName(name);
            if (taxNumber >= 0) {
                // Turns the selector index back into a tax number: option tax 3 has index 4 and
                // gives 3, "no tax" has index 1 and gives 0, and an unknown name has index 0 and
                // gives kNoTaxNumber, so it can reach the fallback below.
                taxNumber = LQVTaxNameToSelectorIndex(taxOptions, name) - 1;
                rate = GetFirstRate(taxOptions, taxNumber);
                rate2 = LQVDecimal();
                compound = false;
            }
            if (useOld) {
                document.GetItemCombinedTaxName(i, combined);
            } else {
                // A combined tax needs both rates and the compound flag, while the branch above
                // has set just the first rate; they are therefore read again when the tax has a
                // definition.
                int named = taxOptions.GetTaxNumberFromName(name);
                GetTaxCombined(taxOptions, named, combined);
                if (combined[0])
                    taxOptions.GetTaxRate(named, rate, rate2, compound);
            }
            // A line without a usable rate takes the tax its name selects, or the default
            // tax; a line of no tax keeps its name and no rate.
            int index = LQVTaxNameToSelectorIndex(taxOptions, name);
            if (taxNumber == kNoTaxNumber && rate.IsZero() && rate2.IsZero() &&
                index != kSelectorNoTax) {
                // The test above excludes the index for no tax, so an index above the default is
                // at least 2 and index - 1 is the number of an option tax. Name, definition and
                // rates are replaced together to keep them consistent.
                taxNumber = index > kSelectorDefaultTax ? index - 1 : defaultTax;
                taxOptions.GetTaxName(taxNumber, name);
                GetTaxCombined(taxOptions, taxNumber, combined);
                taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
            }
        }
        RegisterLineTax(name, combined, rate, rate2, names, rates, amounts, subtotals);
    }
}

// For callers without opened tax options; the options are read from the profile for this one call.
bool LQVSumItems(LProfile& profile, const LQVItemCollection& document, LQVTaxAmountMap& subtotals,
                 int defaultTax, bool noDiscount, const char* formerName, long long& untaxed) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    return LQVSumItems(profile, taxOptions, document, subtotals, defaultTax, noDiscount, formerName,
                       untaxed);
}

namespace {

// One tax's lines (or the untaxed rest) before the whole-document discount: where their
// amount goes and what it was.
struct DiscountedBase {
    // Points at a subtotal in the map or at the untaxed rest, and is reduced in place.
    long long* target;
    // The amount before the discount, kept separately because target changes while the shares are
    // still being worked out.
    long long base;
};

// Takes the whole-document discount off the bases: each base loses its share truncated, and
// the largest also what the shares left of the discount, so that the shares add up to it.
bool TakeDocumentDiscount(const std::vector<DiscountedBase>& bases, long long discount,
                          const LMoneyRatio& share, int rounding) {
    // With 10 percent on bases of 333, 333 and 334 the discount is 100, but the truncated shares
    // are 33 each and add up to 99. The missing 1 comes off the base of 334, which ends at 300.
    long long taken = 0;
    size_t largest = 0;
    for (size_t k = 0; k < bases.size(); ++k) {
        long long off;
        if (!LQVTruncate(LMoneyRatio(bases[k].base) * share, rounding, off) ||
            !LMoneySubtract(*bases[k].target, off) || !LMoneyAdd(taken, off))
            return false;
        // Compared by absolute value, so that a large negative base also counts as large. Among
        // equal ones the first is kept.
        if (std::llabs(bases[k].base) > std::llabs(bases[largest].base))
            largest = k;
    }
    // Without bases no line was summed, so there is nothing to take a discount from and the call
    // succeeds.
    long long left = discount;
    return bases.empty() ||
           (LMoneySubtract(left, taken) && LMoneySubtract(*bases[largest].target, left));
}

} // namespace

// Sorts the amount of each line into the subtotal of its tax; lines whose tax has no entry go to
// untaxed. The entries must exist beforehand, since none is created here. A whole-document
// discount is then taken off the sums, and its amount is written to the discount line. On failure
// the subtotals may be partly filled, while untaxed is not set.
bool LQVSumItems(LProfile& profile, const LTaxOptions& taxOptions,
                 const LQVItemCollection& document, LQVTaxAmountMap& subtotals, int defaultTax,
                 bool noDiscount, const char* formerName, long long& untaxed) {
    // Subtotals start at 0.
    for (auto* node = subtotals.GetNodes().GetFirst(); node; node = node->pNext)
        node->value = 0;
    int discountLine = document.GetFixedPercentageDiscountItem();
    bool wholeDiscount = discountLine != kLNoDiscountItem;
    long long rest = 0, gross = 0;
    bool anyRest = false;
    // Subtotals that received a line, in order of first use. The pointers into the map stay usable
    // because the loop looks entries up without adding or removing any.
    std::vector<long long*> touched;
    int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        // The line's amount and tax name.
        long long amount;
        if (!LQVGetItemTotal(document, i, noDiscount, LQVGetItemExtraDigits(profile, document, i),
                             amount))
            return false;
        char rateText[kLFixedBufferSize], name[kLFixedBufferSize];
        // An index stored with the line takes precedence over its name: 0 stands for the default
        // tax and n for option tax n - 1, so 3 means option tax 2.
        int formerIndex = document.GetItemTaxRate(i, rateText);
        if (formerIndex >= 0)
            taxOptions.GetTaxName(formerIndex != 0 ? formerIndex - 1 : defaultTax, name);
        else
            document.GetItemTaxName(i, name);
        if (!name[0] || IsText(name, kLTaxNameDefault)) {
            // The same choice as in LQVExtractTaxNames: the former default name if there is one,
            // else the default tax of the options.
            if (formerName && formerName[0])
                CopyText(name, formerName);
            else
                taxOptions.GetTaxName(defaultTax, name);
        }
        // Into the subtotal of its tax, or the rest.
        if (i == discountLine)
            continue;
        // The gross sum includes untaxed lines, as the percentage applies to them too. The
        // discount line has been skipped, because its amount results from this sum.
        if (!LMoneyAdd(gross, amount))
            return false;
        auto* subtotal = subtotals.FindNode(name);
        long long* target = subtotal ? &subtotal->value : &rest;
        if (!LMoneyAdd(*target, amount))
            return false;
        // Listed once per tax; a second entry would take the tax's share of the discount off
        // twice.
        if (subtotal && std::find(touched.begin(), touched.end(), target) == touched.end())
            touched.push_back(target);
        // The rest takes part in the discount only when some line went there.
        anyRest = anyRest || !subtotal;
    }
    // The whole-document discount: the percentage of all lines, shared out by tax and rest.
    if (wholeDiscount) {
        LMoneyRatio share = LMoneyRatio(document.GetItemDiscountExact(discountLine)) / kPercent;
        std::vector<DiscountedBase> bases;
        // The sums are copied after the loop over the lines, when they are complete.
        for (long long* target : touched)
            bases.push_back({target, *target});
        if (anyRest)
            bases.push_back({&rest, rest});
        const int rounding = document.GetAmountRoundingDigits();
        long long discount, shown;
        // The discount is truncated once from the gross sum: 5 percent of 1999 is 99.95 and gives
        // 99. The line shows it negated, as -99.
        if (!LQVTruncate(LMoneyRatio(gross) * share, rounding, discount) ||
            !LMoneyNegate(discount, shown) ||
            !TakeDocumentDiscount(bases, discount, share, rounding))
            return false;
        // Written after the shares have been taken successfully, so a failed calculation leaves
        // the discount line as it was.
        document.UpdateItemUnitValueAndTotal(discountLine, shown);
    }
    untaxed = rest;
    return true;
}

namespace {

// The lines of one tax that a fixed discount shares out: the name the totals give them, the
// name they bear when all bear the same, and their amount.
struct DiscountedTax {
    std::string name;
    std::string borne;
    // Turns false for good as soon as a line of this tax bears another name than the first one
    // did.
    bool sameBorne = true;
    long long base = 0;
};

// The tax name the totals take line i under (as LQVSumItems does, without a former default
// name) and the name the line bears ("デフォルト" for none); "無し" for no tax.
void DiscountedTaxNames(const LTaxOptions& taxOptions, const LQVItemCollection& document, int i,
                        int defaultTax, char* name, char* borne) {
    char rateText[kLFixedBufferSize];
    // The index rule is that of LQVSumItems: 0 is the default tax, n is option tax n - 1.
    int formerIndex = document.GetItemTaxRate(i, rateText);
    if (formerIndex >= 0)
        taxOptions.GetTaxName(formerIndex != 0 ? formerIndex - 1 : defaultTax, name);
    else
        document.GetItemTaxName(i, name);
    // Copied before name is resolved, so that borne keeps what the line says, for example that it
    // names no tax, while name becomes the actual tax.
    CopyText(borne, name);
    if (!name[0] || IsText(name, kLTaxNameDefault)) {
        CopyText(borne, kLTaxNameDefault);
        taxOptions.GetTaxName(defaultTax, name);
    }
    // The different ways of saying "no tax" are merged into one name, so that such lines form a
    // single group. The borne name is left alone.
    if (LQVIsNoTaxName(name))
        CopyText(name, kLTaxNameNone);
}

} // namespace

// Shares a fixed amount among the taxes in proportion to their lines. For an amount of 100 on
// three taxes of 1000 each, the shares round to 33, the rest is 1, and the first tax gets 34. The
// parts add up to amount, and on failure parts is left empty.
bool LQVSplitDocumentDiscount(LProfile& profile, const LQVItemCollection& document, int defaultTax,
                              long long amount, std::vector<LQVDiscountPart>& parts) {
    parts.clear();
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    // The lines' amounts by tax, in the order the taxes first appear.
    std::vector<DiscountedTax> taxes;
    int percentageLine = document.GetFixedPercentageDiscountItem();
    int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        long long lineAmount;
        if (!LQVGetItemTotal(document, i, /*noDiscount=*/false,
                             LQVGetItemExtraDigits(profile, document, i), lineAmount))
            return false;
        // The percentage line is itself a discount and takes no share. A line of amount 0 is
        // passed over too, so its name has no say in how the group is named.
        if (i == percentageLine || lineAmount == 0)
            continue;
        char name[kLFixedBufferSize], borne[kLFixedBufferSize];
        DiscountedTaxNames(taxOptions, document, i, defaultTax, name, borne);
        auto tax = std::find_if(taxes.begin(), taxes.end(),
                                [&](const DiscountedTax& t) { return t.name == name; });
        if (tax == taxes.end())
            tax = taxes.insert(taxes.end(), {name, borne, true, 0});
        // A line without a tax name and a line that names the default tax fall into the same group
        // but bear different names; the part is then given the resolved name.
        tax->sameBorne = tax->sameBorne && tax->borne == borne;
        if (!LMoneyAdd(tax->base, lineAmount))
            return false;
    }
    // Only taxes whose lines add up to more than nothing take a share.
    std::erase_if(taxes, [](const DiscountedTax& t) { return t.base <= 0; });
    // Nothing to share by, so the whole amount goes untaxed. Past this point the sum of the bases
    // is above 0, which the division below relies on.
    if (taxes.empty()) {
        parts.push_back({kLTaxNameNone, amount});
        return true;
    }
    long long whole = 0;
    for (const DiscountedTax& tax : taxes)
        if (!LMoneyAdd(whole, tax.base))
            return false;
    // Each share rounded once; the largest takes what rounding left over.
    std::vector<LQVDiscountPart> shares;
    size_t largest = 0;
    long long shared = 0;
    for (size_t k = 0; k < taxes.size(); ++k) {
        const DiscountedTax& tax = taxes[k];
        long long share;
        if (!LQVRoundHalfUp(LMoneyRatio(amount) * LMoneyRatio(tax.base) / LMoneyRatio(whole),
                            document.GetAmountRoundingDigits(), share) ||
            !LMoneyAdd(shared, share))
            return false;
        // If the lines agree on a name, the part bears it too, so a group of unnamed lines yields
        // a part marked as the default tax.
        shares.push_back({tax.sameBorne ? tax.borne : tax.name, share});
        // A strict comparison, so the first of several equal taxes takes the rounding remainder.
        if (tax.base > taxes[largest].base)
            largest = k;
    }
    long long rest = amount;
    // The remainder can be negative: 101 on two equal taxes rounds to 51 and 51, and the first is
    // corrected by -1 to 50.
    if (!LMoneySubtract(rest, shared) || !LMoneyAdd(shares[largest].amount, rest))
        return false;
    parts = std::move(shares);
    return true;
}

// The empty name counts as no tax here, whereas LQVTaxNameToSelectorIndex reads it as the default
// tax. Callers that mean the default have to resolve it before asking.
bool LQVIsNoTaxName(const char* name) {
    return !name[0] || IsText(name, kLTaxNameNone) || IsText(name, kLTaxNameNoDefault);
}

// For a name that means no tax this succeeds without booking anything; the caller brings the
// amount into its total by itself.
bool LQVAddShippingTax(const char* name, const char* combined, LQVDecimal rate, LQVDecimal rate2,
                       long long shipping, LQVTaxNameMap& names, LQVTaxRateMap& rates,
                       LQVTaxAmountMap& amounts, LQVTaxAmountMap& subtotals) {
    if (LQVIsNoTaxName(name))
        return true;
    // A tax the lines brought keeps their rates.
    if (!names.HasKey(name)) {
        if (IsCombinedDefinition(combined)) {
            names.SetValue(name, TaxText(combined));
            // No subtotals are passed, so the components get none: the shipping amount belongs to
            // the combined name alone.
            RegisterComponents(combined, rate, rate2, names, rates, amounts, nullptr);
        } else {
            rates.SetValue(name, rate);
            amounts.SetValue(name, 0);
            names.SetValue(name, TaxText(name));
        }
    }
    // Entry creates the subtotal if no line brought this tax.
    return LMoneyAdd(Entry(subtotals, name), shipping);
}

// Charges each subtotal and adds the taxes to amounts, without resetting them first. At the end
// everything in amounts is added to total, so the map must hold no taxes that total contains
// already. The parameter byComponent selects whether combined taxes are booked under their
// components or under their own name.
bool LApplyTaxes(long long& total, LQVTaxNameMap& names, LQVTaxRateMap& rates,
                 LQVTaxAmountMap& amounts, LQVTaxAmountMap& subtotals,
                 LStringListTemplate<char>& components, bool inclusive, bool byComponent,
                 int roundingDigits) {
    components.Clear();
    // Each tax with a taxable amount.
    for (auto* node = names.GetNodes().GetFirst(); node; node = node->pNext) {
        const char* key = node->key.sz;
        const char* definition = node->value.sz;
        // Components are listed in names beside their combined tax. Unless lines bear them
        // directly their subtotal is 0, and they are skipped here instead of being charged a
        // second time.
        long long base = ValueOrZero(subtotals, key);
        if (base == 0)
            continue;
        // A simple tax.
        if (!IsCombinedDefinition(definition)) {
            // A simple tax is booked under its own name in both modes.
            LQVDecimal rate = ValueOrZero(rates, key);
            long long tax;
            if (rate.Applies() && (!SimpleTax(rate, base, inclusive, roundingDigits, tax) ||
                                   !LMoneyAdd(Entry(amounts, key), tax)))
                return false;
            continue;
        }
        // A combined tax.
        auto rateOf = [&rates](const char* component) { return ValueOrZero(rates, component); };
        // If "A+B" yields 100 and 50, booking by component makes two entries, while otherwise both
        // are added under the combined name as 150.
        auto addAmount = [&](const char* component, long long tax) {
            return LMoneyAdd(Entry(amounts, byComponent ? component : key), tax);
        };
        // Only the pass by combined tax fills the list, with components that have no taxable
        // amount of their own.
        auto seeComponent = [&](const char* component) {
            if (!byComponent && ValueOrZero(subtotals, component) == 0)
                components.Add(component);
        };
        if (!CombinedTax(definition, base, inclusive, roundingDigits, rateOf, addAmount,
                         seeComponent))
            return false;
    }
    // Taxes on top of the prices.
    if (inclusive)
        return true;
    // Added up in a local variable so that total stays untouched if an addition fails. Inclusive
    // prices have returned before, as they already contain the taxes.
    long long sum = total;
    for (auto* node = amounts.GetNodes().GetFirst(); node; node = node->pNext)
        if (!LMoneyAdd(sum, node->value))
            return false;
    total = sum;
    return true;
}

// The variant for taxes numbered as in the options: amounts and subtotals are indexed from 1 to n,
// so both arrays must reach index n. Rates and definitions come straight from the options, and
// taxes are rounded to whole minor units.
bool LApplyTaxes(LTaxOptions& taxOptions, long long& total, unsigned long n,
                 LArray<long long>& amounts, LArray<long long>& subtotals, bool inclusive,
                 bool byComponent) {
    for (unsigned long a = 1; a <= n; ++a) {
        long long base = subtotals[a];
        if (base == 0)
            continue;
        char definition[kLFixedBufferSize];
        GetTaxCombined(taxOptions, static_cast<int>(a), definition);
        if (!definition[0]) {
            LQVDecimal rate = GetFirstRate(taxOptions, static_cast<int>(a));
            if (rate.Applies() && !SimpleTax(rate, base, inclusive, 0, amounts[a]))
                return false;
            continue;
        }
        // A component is a tax of the options itself and is charged at the first rate found under
        // its name.
        auto rateOf = [&taxOptions](const char* component) {
            return GetFirstRate(taxOptions, taxOptions.GetTaxNumberFromName(component));
        };
        auto addAmount = [&](const char* component, long long tax) {
            unsigned long index = a;
            if (byComponent) {
                int number = taxOptions.GetTaxNumberFromName(component);
                // Such a component has no place in the array; nothing is booked for it, and the
                // calculation goes on.
                if (number < 1 || static_cast<unsigned long>(number) > n)
                    return true;
                index = static_cast<unsigned long>(number);
            }
            return LMoneyAdd(amounts[index], tax);
        };
        // This variant gathers no list of components, hence the empty callback.
        if (!CombinedTax(definition, base, inclusive, 0, rateOf, addAmount, [](const char*) {}))
            return false;
    }
    if (n == 0 || inclusive)
        return true;
    // As above, total is replaced only after every addition has succeeded.
    long long sum = total;
    for (unsigned long a = 1; a <= n; ++a)
        if (!LMoneyAdd(sum, amounts[a]))
            return false;
    total = sum;
    return true;
}

// Charges up to two rates on one amount and returns their sum. With rates 10 and 5, an amount of
// 1000 gives 150, or 155 when compound, as the second rate then applies to 1100. An inclusive
// compound amount of 1155 also gives 155.
bool LCalculateTax(LTaxOptions&, LQVDecimal rate, LQVDecimal rate2, long long amount,
                   bool inclusive, bool compound, long long& tax, int roundingDigits) {
    // Set before anything can fail, so a false result leaves tax at 0.
    tax = 0;
    if (amount == 0)
        return true;
    LMoneyRatio value(amount);
    if (!inclusive) {
        long long first = 0, second = 0;
        if (rate.Applies() && !PercentOf(rate, value, roundingDigits, first))
            return false;
        // The second rate is charged on the amount alone, or on the amount plus the rounded first
        // tax when compound.
        long long base = amount;
        if (compound && !LMoneyAdd(base, first))
            return false;
        if (rate2.Applies() && !PercentOf(rate2, LMoneyRatio(base), roundingDigits, second))
            return false;
        if (!LMoneyAdd(first, second))
            return false;
        tax = first;
        return true;
    }
    // Rates that do not apply are dropped, so the loops below run over m entries, which is 0, 1 or
    // 2.
    LQVDecimal taken[2];
    int m = 0;
    for (LQVDecimal r : {rate, rate2})
        if (r.Applies())
            taken[m++] = r;
    // The amount without the taxes, kept exact.
    LMoneyRatio sum, product(1);
    for (int k = 0; k < m; ++k) {
        sum += LMoneyRatio(taken[k]);
        product *= (kPercent + LMoneyRatio(taken[k])) / kPercent;
    }
    // With no rate left, both forms give the amount itself and the tax stays 0. For rates 10 and
    // 5, the divisor is 1.155 when compound and 1.15 otherwise.
    LMoneyRatio b = compound ? value / product : value * kPercent / (kPercent + sum);
    long long result = 0;
    for (int k = 0; k < m; ++k) {
        long long part;
        // Rounded per rate and then added, as CombinedTax does it for the components of a tax.
        if (!PercentOf(taken[k], b, roundingDigits, part) || !LMoneyAdd(result, part))
            return false;
        if (compound)
            b += LMoneyRatio(part);
    }
    tax = result;
    return true;
}

void LQVItemCollectionRecord::CalculateTaxPercentage(LProfile& profile, int i, char* out) const {
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(profile, invoiceOptions);
    CalculateTaxPercentage(profile, invoiceOptions, i, out);
}

void LQVItemCollectionRecord::CalculateTaxPercentage(const LProfile& profile,
                                                     const LInvoiceOptions& invoiceOptions, int i,
                                                     char* out) const {
    // out must be a buffer of kLFixedBufferSize. Two rates are either listed side by side or
    // combined into one figure, depending on the invoice options; a line without rates shows the
    // percentage text of 0.
    out[0] = 0;
    bool separately = invoiceOptions.GetOptionBool("DisplayCombinedTaxSeparately");
    double rate = 0, rate2 = 0;
    bool compound = false;
    GetItemTaxRate(i, rate, rate2, compound);
    const LLocaleNumberProfile& numbers = profile.GetCurrencyProfile();
    char first[kLFixedBufferSize] = "", second[kLFixedBufferSize] = "";
    // A rate of practically 0 leaves its text empty, and the branches below choose by which of the
    // two texts are filled.
    if (std::fabs(rate) > kRateEpsilon)
        LQVFormatFloatToPercentageText(numbers, rate, first);
    if (std::fabs(rate2) > kRateEpsilon)
        LQVFormatFloatToPercentageText(numbers, rate2, second);
    if (first[0] && second[0] && separately) {
        tplsnprintf(out, kLFixedBufferSize, "%s, %s", first, second);
    } else if (first[0] && second[0]) {
        // Compound rates include the tax on the tax: 10 and 5 make 10 + 5 + 10 x 5 / 100 = 15.5,
        // against 15 when they are simply added.
        double together = rate + rate2 + (compound ? rate * rate2 / kLPercent : 0);
        LQVFormatFloatToPercentageText(numbers, together, out);
    } else if (first[0] || second[0]) {
        CopyText(out, first[0] ? first : second);
    } else {
        LQVFormatFloatToPercentageText(numbers, 0, out);
    }
}

// Returns both taxes of the line as one amount. The rates are those stored with the line if it has
// any, else those of the tax its name or index selects.
bool LQVItemCollectionRecord::CalculateTaxAmount(LProfile& profile, int i,
                                                 long long& amount) const {
    amount = 0;
    // A document with a TaxRate other than 0 reports a line tax of 0.
    if (GetInt("TaxRate", 0) != 0)
        return true;
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    long long lineAmount;
    if (!LQVGetItemTotal(*this, i, /*noDiscount=*/false, LQVGetItemExtraDigits(profile, *this, i),
                         lineAmount))
        return false;
    LQVDecimal rate, rate2;
    bool compound = false;
    int formerIndex = GetItemTaxRate(i, rate, rate2, compound);
    int taxNumber = kNoTaxNumber;
    if (formerIndex >= 0) {
        // An index of 0 becomes kNoTaxNumber and so leads to the lookup by name below, provided
        // that the rate is 0; an index of n selects option tax n - 1.
        taxNumber = formerIndex - 1;
        rate = GetFirstRate(taxOptions, taxNumber);
        rate2 = LQVDecimal();
        compound = false;
    }
    if (taxNumber == kNoTaxNumber && rate.IsZero() && rate2.IsZero()) {
        char name[kLFixedBufferSize];
        GetItemTaxName(i, name);
        int index = LQVTaxNameToSelectorIndex(taxOptions, name);
        // The index for no tax gives number 0 here, while an empty or unknown name gives the
        // default tax of the options.
        taxNumber =
            index > kSelectorDefaultTax ? index - 1 : taxOptions.GetOptionInt("DefaultRate");
        taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
    }
    return LCalculateTax(taxOptions, rate, rate2, lineAmount,
                         taxOptions.GetOptionBool("TaxInclusive"), compound, amount,
                         GetAmountRoundingDigits());
}

// Returns the stored costs unchanged when prices do not include tax, when the document is without
// taxes, or when shipping bears none. Otherwise the tax contained in them is taken out at the
// rates stored with the shipping.
bool LQVItemCollectionRecord::GetShippingBeforeTax(long long& shipping) const {
    shipping = GetInt64("ShippingCosts", 0);
    char name[kLFixedBufferSize];
    GetShippingTaxName(name);
    if (!GetTaxInclusive() || GetInt("TaxRate", 0) == 1 || LQVIsNoTaxName(name))
        return true;
    LQVDecimal rate, rate2;
    bool compound = false;
    GetShippingTaxRate(rate, rate2, compound);
    return LQVShippingBeforeTax(shipping, true, rate, rate2, compound, GetAmountRoundingDigits(),
                                shipping);
}

// Inclusive costs of 1100 at a rate of 10 contain a tax of 100, which leaves 1000. Costs without
// included tax come back as they are.
bool LQVShippingBeforeTax(long long shipping, bool inclusive, LQVDecimal rate, LQVDecimal rate2,
                          bool compound, int roundingDigits, long long& beforeTax) {
    long long tax = 0;
    // LCalculateTax does not read its options argument, so an empty record is enough.
    LTaxOptions unused;
    if (inclusive &&
        !LCalculateTax(unused, rate, rate2, shipping, true, compound, tax, roundingDigits))
        return false;
    beforeTax = shipping;
    return LMoneySubtract(beforeTax, tax);
}

// Maps a tax name to the position used in selectors: empty gives 0, the name for no tax gives 1,
// and option tax 3 gives 4. A name the options do not know falls back to 0, the default tax.
int LQVTaxNameToSelectorIndex(const LTaxOptions& taxOptions, const char* name) {
    if (!name[0])
        return kSelectorDefaultTax;
    if (IsText(name, kLTaxNameNone))
        return kSelectorNoTax;
    int taxNumber = taxOptions.GetTaxNumberFromName(name);
    return taxNumber > 0 ? taxNumber + 1 : kSelectorDefaultTax;
}

// The result is a tax number, not a selector index: "no tax" gives 0, option tax n gives n, and an
// empty or unknown name gives defaultTaxNumber.
int LQVLineTaxNumber(const LTaxOptions& taxOptions, const char* name, int defaultTaxNumber) {
    const int index = LQVTaxNameToSelectorIndex(taxOptions, name);
    return index < kSelectorNoTax ? defaultTaxNumber : index - 1;
}

void LUtilities::ListNameToTax(LProfile& profile, const char* name, int& index) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    index = LQVTaxNameToSelectorIndex(taxOptions, name);
}

// The reverse of ListNameToTax: index 4 gives the name of option tax 3. The default tax gives an
// empty text, which ListNameToTax turns back into 0.
void LUtilities::ListTaxToName(LProfile& profile, int index, char* out) {
    out[0] = 0;
    if (index <= kSelectorDefaultTax)
        return;
    if (index == kSelectorNoTax) {
        CopyText(out, kLTaxNameNone);
        return;
    }
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    taxOptions.GetTaxName(index - 1, out);
}

// An item that cannot be opened is treated like one with the default tax and gives an empty name.
// The result is out itself, so the caller's buffer has to live as long as the name is used.
char* LInvoiceItemGetTaxName(LProfile& profile, const char* itemCode, char* out) {
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    LRecord item;
    int index = items.Open(item, itemCode) ? item.GetInt("TaxRate", 0) : kSelectorDefaultTax;
    LUtilities::ListTaxToName(profile, index, out);
    return out;
}

// Copies name, definition and rates of the default tax into the document, so that its lines can be
// computed later without the options of that time. Number 0 is stored as kLTaxNameNoDefault with
// rates of 0.
void LQVUpdateDefaultTax(LTaxOptions& taxOptions, LQVItemCollectionRecord& document,
                         int taxNumber) {
    char name[kLFixedBufferSize] = "", combined[kLFixedBufferSize] = "";
    double rate = 0, rate2 = 0;
    bool compound = false;
    if (taxNumber != 0) {
        taxOptions.GetTaxName(taxNumber, name);
        GetTaxCombined(taxOptions, taxNumber, combined);
        taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
    } else {
        CopyText(name, kLTaxNameNoDefault);
    }
    document.SetDefaultTaxName(name);
    document.SetDefaultCombinedTaxName(combined);
    document.SetDefaultTaxRate(rate, rate2, compound);
}

namespace {

// A different compound flag counts as a change even when both rates are equal.
bool RatesDiffer(double rate, double rate2, bool compound, double current, double current2,
                 bool currentCompound) {
    return std::fabs(rate - current) > kRateEpsilon || std::fabs(rate2 - current2) > kRateEpsilon ||
           compound != currentCompound;
}

// The options' tax names and rates, read once for all of a document's lines (those of a
// business's usual few rates; any past them are asked of the options each time).
class TaxRatesNow {
public:
    explicit TaxRatesNow(const LTaxOptions& taxOptions)
        : m_taxOptions(taxOptions), m_count(taxOptions.GetOptionInt("TaxSystem")) {
        // Clamped below as well, so a negative count reads slot 0 alone.
        const int read = std::clamp(m_count, 0, kReadRates);
        // Slot 0 stands for no rate of that name, read as the options hold it too.
        for (int i = 0; i <= read; ++i) {
            // A rate's position in the vector is its tax number, which NumberOf and Differs rely
            // on.
            Rate& rate = m_rates.emplace_back();
            if (i > 0) {
                char name[kLFixedBufferSize];
                taxOptions.GetTaxName(i, name);
                rate.name = name;
            }
            taxOptions.GetTaxRate(i, rate.rate, rate.rate2, rate.compound);
        }
    }

    // Whether every rate was read: the options are then never asked again.
    bool ReadWhole() const { return m_count <= kReadRates; }

    // As LTaxOptions::GetTaxNumberFromName.
    int NumberOf(const char* name) const {
        // Starts at 1 so that the empty name in slot 0 cannot match. Among equal names the lowest
        // number wins.
        for (size_t i = 1; i < m_rates.size(); ++i)
            if (m_rates[i].name == name)
                return static_cast<int>(i);
        // Once all rates have been read, a name not found is unknown and gives 0. Otherwise it may
        // belong to a rate beyond those read.
        return m_count > kReadRates ? m_taxOptions.GetTaxNumberFromName(name) : 0;
    }

    // Whether a rate differs from that of the options' rate of the name.
    bool Differs(const char* name, double rate, double rate2, bool compound) const {
        const int number = NumberOf(name);
        // Number 0, for a name the options do not know, is answered from slot 0. Numbers beyond
        // the slots go to the options.
        if (static_cast<size_t>(number) < m_rates.size()) {
            const Rate& now = m_rates[static_cast<size_t>(number)];
            return RatesDiffer(rate, rate2, compound, now.rate, now.rate2, now.compound);
        }
        double current, current2;
        bool currentCompound;
        m_taxOptions.GetTaxRate(number, current, current2, currentCompound);
        return RatesDiffer(rate, rate2, compound, current, current2, currentCompound);
    }

private:
    static constexpr int kReadRates = 16;
    struct Rate {
        std::string name;
        double rate = 0;
        double rate2 = 0;
        bool compound = false;
    };
    // A reference, so the options must outlive this object; TaxCheckOptions ensures it by
    // declaring its options before its rates.
    const LTaxOptions& m_taxOptions;
    const int m_count;
    std::vector<Rate> m_rates;
};

// What a document's rates are compared with, read from one text of the tax options record.
struct TaxCheckOptions {
    // The order of the members matters here. Initialising defaultTax parses the text into options,
    // and inclusive and rates, declared after it, read the result. Moving either of them ahead of
    // defaultTax would make it read options that are still empty.
    explicit TaxCheckOptions(const std::string& text)
        : defaultTax(Parsed(options, text).GetOptionInt("DefaultRate")),
          inclusive(options.GetOptionBool("TaxInclusive")), rates(options) {}

    // The rates ask these past the ones they read.
    LTaxOptions options;
    int defaultTax;
    bool inclusive;
    TaxRatesNow rates;

private:
    static const LTaxOptions& Parsed(LTaxOptions& options, const std::string& text) {
        // LRecordParseText is given the text to take over, so it gets a copy and the caller's
        // string remains intact.
        LStringLongTemplate<char> copy;
        copy.Append(text.data(), text.size());
        LRecordParseText(std::move(copy), options);
        return options;
    }
};

// The comparison of the options of this text, kept for the next document of any business
// with the same text; null, and made by each check, when they hold more rates than are read
// at once (the options themselves are then asked, which no two threads may share).
std::shared_ptr<const TaxCheckOptions> KeptTaxCheckOptions(const std::string& text) {
    constexpr size_t kKeptTexts = 8;
    static std::mutex mutex;
    static LBoundedLruMap<std::string, std::shared_ptr<const TaxCheckOptions>> kept(kKeptTexts,
                                                                                    SIZE_MAX);
    {
        // The lock is released before the options are parsed, so a slow parse does not hold up
        // other threads. Two threads may then build the same text at once, which does no harm as
        // both results are equal.
        std::lock_guard<std::mutex> guard(mutex);
        if (const auto* found = kept.Find(text))
            return *found;
    }
    auto made = std::make_shared<const TaxCheckOptions>(text);
    // Such an object would go on querying its options, so it is not shared between threads; the
    // caller makes its own.
    if (!made->rates.ReadWhole())
        return nullptr;
    std::lock_guard<std::mutex> guard(mutex);
    // The shared pointer lets a check finish with its object even if the map drops the entry
    // meanwhile.
    kept.Emplace(text, text.size(), made);
    return made;
}

// The texts of a document's fields that the check reads, found in one walk of its fields
// instead of a search of them all for each: as GetString reads them, the first field of a
// name counts and a deleted one reads as empty.
class DocumentTaxTexts {
public:
    // The document's own fields read.
    enum Own : size_t { kItemCount, kTaxInclusive, kShippingTaxName, kShippingTaxRate, kOwnCount };

    explicit DocumentTaxTexts(const LRecord& document) {
        // The order must match the enum Own, whose values index this array as well as m_own.
        static constexpr const char* kOwnNames[kOwnCount] = {"ItemCount", "IsTaxInclusive",
                                                             "ShippingTaxName", "ShippingTaxRate"};
        // Tracks which names have been met, since an empty text does not tell an absent field from
        // a first one that is deleted.
        std::array<bool, kOwnCount> found{};
        for (const LRecordField* field = document.GetFields().GetFirst(); field;
             field = field->pNext) {
            int line = 0;
            if (const char* stem = LineStem(field->szName, line)) {
                if (strcmp(stem, "TaxRate") == 0)
                    Take(m_rates, line, *field);
                else if (strcmp(stem, "TaxName") == 0)
                    Take(m_names, line, *field);
                continue;
            }
            for (size_t own = 0; own < kOwnCount; ++own)
                if (!found[own] && strcmp(field->szName, kOwnNames[own]) == 0) {
                    found[own] = true;
                    m_own[own] = TextOf(*field);
                }
        }
        // Sorted by line and then by position in the document, as Copy needs for its binary
        // search. Positions within one list differ, so the text pointers never decide the order.
        std::sort(m_rates.begin(), m_rates.end());
        std::sort(m_names.begin(), m_names.end());
    }

    // As GetInt reads it: 0 for an absent or empty field.
    int Int(Own own) const {
        return *m_own[own] ? static_cast<int>(strtol(m_own[own], nullptr, 10)) : 0;
    }
    // As GetString reads these into a fixed buffer.
    void Text(Own own, char* out) const { utf8strlcpy(out, m_own[own], kLFixedBufferSize); }
    // Lines are counted from 0 here but from 1 in the field names. Adding in long long avoids an
    // overflow at the largest int.
    void Rate(int i, char* out) const { Copy(m_rates, i + 1LL, out); }
    void Name(int i, char* out) const { Copy(m_names, i + 1LL, out); }

private:
    // Each field's line and text, in the fields' order until sorted; the first of a line
    // comes first.
    using Texts = std::vector<std::tuple<long long, size_t, const char*>>;

    // The stem of "Item<line><stem>", as LQVItemField writes it (no leading zero); null for
    // any other name.
    static const char* LineStem(const char* name, int& line) {
        if (strncmp(name, "Item", 4) != 0 || name[4] < '1' || name[4] > '9')
            return nullptr;
        long long number = 0;
        const char* p = name + 4;
        // The bound is tested at each digit, so an overlong number ends the loop before long long
        // could overflow.
        for (; *p >= '0' && *p <= '9'; ++p)
            if ((number = number * 10 + (*p - '0')) > INT_MAX)
                return nullptr;
        line = static_cast<int>(number);
        return p;
    }

    // The pointer is borrowed from the field, so the document has to stay alive and unchanged
    // while this object is in use.
    static const char* TextOf(const LRecordField& field) {
        return field.bDeleted ? "" : field.GetValue().c_str();
    }

    static void Take(Texts& texts, int line, const LRecordField& field) {
        // The size before the insert serves as the position, which puts the first field of a line
        // ahead of its duplicates.
        texts.emplace_back(line, texts.size(), TextOf(field));
    }

    static void Copy(const Texts& texts, long long line, char* out) {
        // Finds the first entry of the line or the place where it would be; the line number is
        // compared again to tell the two apart. An absent field gives an empty text.
        const auto found = std::lower_bound(
            texts.begin(), texts.end(), line,
            [](const auto& text, long long wanted) { return std::get<0>(text) < wanted; });
        const bool has = found != texts.end() && std::get<0>(*found) == line;
        utf8strlcpy(out, has ? std::get<2>(*found) : "", kLFixedBufferSize);
    }

    Texts m_rates;
    Texts m_names;
    std::array<const char*, kOwnCount> m_own{"", "", "", ""};
};

// Compares line by line and returns true at the first difference in the default tax, in inclusive
// pricing or in a rate. The shipping tax is compared last, if no line has decided the result.
bool TaxRateChanged(const TaxCheckOptions& options, const LQVItemCollectionRecord& document) {
    const TaxRatesNow& rates = options.rates;
    const DocumentTaxTexts texts(document);
    // As GetItemCount: no line past the last one the record holds fields of.
    const int stored = texts.Int(DocumentTaxTexts::kItemCount);
    // A stored count that is too high is cut to the lines that really have fields, which also
    // bounds the loop.
    const int count =
        stored <= 0 ? 0 : std::min(stored, LHighestNumberedField(document, "Item", false));
    const bool inclusive = texts.Int(DocumentTaxTexts::kTaxInclusive) != 0;
    // Read at the first line of the default tax.
    std::optional<std::string> defaultName;
    for (int i = 0; i < count; ++i) {
        double rate = 0, rate2 = 0;
        bool compound = false;
        char text[kLFixedBufferSize];
        texts.Rate(i, text);
        // This line does not hold rates of its own, and that ends the check for the whole
        // document, not just for the line.
        if (LQVGetTaxRate(text, rate, rate2, compound) != -1)
            return false;
        char name[kLFixedBufferSize];
        texts.Name(i, name);
        if (!name[0] || IsText(name, kLTaxNameDefault)) {
            // The optional tells "not read yet" from a default name that is empty, so the document
            // is asked at most once.
            if (!defaultName) {
                document.GetDefaultTaxName(name);
                defaultName = name;
            }
            CopyText(name, defaultName->c_str());
            // An unnamed line is outdated as soon as its stored default tax is no longer the
            // default of the options, even if the rates are the same.
            if (rates.NumberOf(name) != options.defaultTax)
                return true;
        }
        if (IsText(name, kLTaxNameNoDefault))
            continue;
        // Tested inside the loop, so a document counts as changed by this only if it has a line
        // that bears a tax.
        if (inclusive != options.inclusive)
            return true;
        if (rates.Differs(name, rate, rate2, compound))
            return true;
    }
    char shippingName[kLFixedBufferSize];
    texts.Text(DocumentTaxTexts::kShippingTaxName, shippingName);
    double rate = 0, rate2 = 0;
    bool compound = false;
    char shippingRate[kLFixedBufferSize];
    texts.Text(DocumentTaxTexts::kShippingTaxRate, shippingRate);
    // Shipping without a tax, or without stored rates to compare, cannot differ.
    if (IsText(shippingName, kLTaxNameNoDefault) ||
        LQVGetTaxRate(shippingRate, rate, rate2, compound) != -1)
        return false;
    return rates.Differs(shippingName, rate, rate2, compound);
}

} // namespace

bool LQVIsTaxRateChanged(LProfile& profile, const LQVItemCollectionRecord& document) {
    // Tested before the options text is fetched, which spares that work for drafts and for
    // documents without taxes.
    if (document.IsDraft() || document.GetInt("TaxRate", 0) == 1)
        return false;
    return LQVIsTaxRateChanged(LOptionRecordText(profile, kLTaxOptionsRecord), document);
}

bool LQVIsTaxRateChanged(const std::string& taxOptionsText,
                         const LQVItemCollectionRecord& document) {
    // Repeated from the overload above, because this one can be called directly.
    if (document.IsDraft() || document.GetInt("TaxRate", 0) == 1)
        return false;
    // Null means that the options hold more rates than are read at once; the comparison object is
    // then built for this one check and discarded.
    if (const auto kept = KeptTaxCheckOptions(taxOptionsText))
        return TaxRateChanged(*kept, document);
    return TaxRateChanged(TaxCheckOptions(taxOptionsText), document);
}

#pragma once
// A sales document's money: the amount of each line, the taxable amount of each tax, the
// taxes and the total, computed alike over a stored document and an editor's grid and
// stored in the document's totals fields. These are the only functions that compute a
// line amount or a tax: printing, the editors and the web pages call them. Amounts are
// signed 64-bit counts of minor units, computed exactly from the stored decimal texts and
// rounded once (LMoneyArithmetic.h); rates are percentages read exactly as written. Every
// function that computes an amount answers false, storing nothing, when an amount would
// not fit 64 bits.
//
// The working maps of one computation are keyed by tax name: names (a simple tax's name,
// a combined tax's definition "A+B", "*A+B" when compound), rates, amounts and subtotals
// (taxable amounts). A combined tax charges its first component at its first rate and its
// second at its second rate, the second on the amount plus the first's tax when compound.

#include "app/data/LQVItemCollection.h"
#include "llib/gen/LMap.h"
#include "llib/gen/LStringList.h"
#include "llib/gen/LVector.h"

#include <string>
#include <vector>

class LCreditNote;
class LInvoice;
class LOrder;
class LProfile;
class LQuote;
class LQVItemCollectionRecord;
class LTaxOptions;

using LQVTaxText = LMapStringKeyTemplate<char>;
using LQVTaxNameMap = LMap<LMapStringKeyTemplate<char>, LQVTaxText>;
using LQVTaxRateMap = LMap<LMapStringKeyTemplate<char>, LQVDecimal>;
using LQVTaxAmountMap = LMap<LMapStringKeyTemplate<char>, long long>;

// Recompute and store a document's taxes and total. A changed total of a recorded invoice
// moves its customer's balance; a recorded credit note's moves it in the edit's operation
// (LDocumentEditRecording).
bool LInvoiceSumTotals(LProfile& profile, LInvoice& invoice);
// The same in the record only: nothing is saved and no balance moves, for work that saves
// the invoice later and recalculates its customers' balances afterwards (an import).
bool LInvoiceSumTotalsUnsaved(LProfile& profile, LInvoice& invoice);
// The same for an invoice that is about to be recorded: no balance moves.
bool LInvoiceSumTotalsBeforeRecording(LProfile& profile, LInvoice& invoice);
bool LOrderSumTotals(LProfile& profile, LOrder& order);
bool LQuoteSumTotals(LProfile& profile, LQuote& quote);
bool LCreditNoteSumTotals(LProfile& profile, LCreditNote& creditNote);

// The taxes of a document by component and by combined tax, at the rates stored with its
// lines and shipping, as it was charged; nothing is stored.
bool LQVComputeChargedTaxes(LProfile& profile, const LQVItemCollectionRecord& document,
                            bool withShipping, LQVTaxAmountMap& byComponent,
                            LQVTaxAmountMap& byCombined);

// The amount of line i: quantity times unit value, less the line's discount unless
// noDiscount or the line is the whole-document discount line, divided by 10^extraDigits
// (nothing for extraDigits below 1), rounded half up in the digits the document's amounts
// are computed in (GetAmountRoundingDigits). A line's stored discount is money: every
// total, tax and printout passes noDiscount false, whether or not the business shows the
// discount column ("DontShowDiscountColumn" only hides it).
bool LQVGetItemTotal(const LQVItemCollection& document, int i, bool noDiscount, int extraDigits,
                     long long& amount);
// Whether an amount stays below the limit of typed amounts (kLMaxTypedAmount minor units,
// either way), which the editors keep every price and line within.
bool LQVAmountWithinLimit(long long amount);
// Whether line i's amount can be computed and stays within that limit.
bool LQVItemTotalWithinLimit(const LProfile& profile, const LQVItemCollection& document, int i);

// An amount of a document whose amounts are computed in fewer digits than the currency
// has: rounded (halves up) or cut toward zero in whole units of 10^roundingDigits minor
// units (0: minor units).
bool LQVRoundHalfUp(const LMoneyRatio& value, int roundingDigits, long long& out);
bool LQVTruncate(const LMoneyRatio& value, int roundingDigits, long long& out);

// The extra decimals of line i's unit value over the currency's: a unit value with fewer
// decimals than the currency, or none stored, is taken as plain minor units.
int LQVGetItemExtraDigits(const LProfile& profile, const LQVItemCollection& document, int i);

// The numeric reading of line i's stored rate (LQVGetTaxRate), exactly.
int LQVReadItemTaxRate(const LQVItemCollection& document, int i, LQVDecimal& rate,
                       LQVDecimal& rate2, bool& compound);
// Collects the taxes the lines use into the maps (amounts and subtotals at 0); the first
// line that brings a name decides its rate. formerName (kLFixedBufferSize bytes, or null)
// receives the name the lines without tax name take from the document's stored default.
void LQVExtractTaxNames(LTaxOptions& taxOptions, const LQVItemCollection& document,
                        LQVTaxNameMap& names, LQVTaxRateMap& rates, LQVTaxAmountMap& amounts,
                        LQVTaxAmountMap& subtotals, int defaultTax, bool useOld, char* formerName);
inline void LQVExtractTaxNames(LProfile&, LTaxOptions& taxOptions,
                               const LQVItemCollection& document, LQVTaxNameMap& names,
                               LQVTaxRateMap& rates, LQVTaxAmountMap& amounts,
                               LQVTaxAmountMap& subtotals, int defaultTax, bool useOld,
                               char* formerName) {
    LQVExtractTaxNames(taxOptions, document, names, rates, amounts, subtotals, defaultTax, useOld,
                       formerName);
}

// Adds each line's amount to the subtotal of its tax (taxes the extraction collected);
// untaxed receives the amount of the other lines. A whole-document percentage discount is
// that percentage of all lines, truncated; it is shared out over the taxes and the untaxed
// rest, each share truncated and the largest taking what is left, so the discount line shown
// and the subtotals add up to the lines.
bool LQVSumItems(LProfile& profile, const LQVItemCollection& document, LQVTaxAmountMap& subtotals,
                 int defaultTax, bool noDiscount, const char* formerName, long long& untaxed);
// The same with the tax options the caller has open.
bool LQVSumItems(LProfile& profile, const LTaxOptions& taxOptions,
                 const LQVItemCollection& document, LQVTaxAmountMap& subtotals, int defaultTax,
                 bool noDiscount, const char* formerName, long long& untaxed);

// One part of a fixed amount off the whole document: the tax name its discount line bears
// and its amount.
struct LQVDiscountPart {
    std::string taxName;
    long long amount = 0;
};
// A fixed amount off the whole document (below 0) lowers the taxable amount of the lines it
// discounts, so it is split by their taxes: one part when they share one tax; else one per
// tax in proportion to the lines' amounts under it, each rounded once, the parts adding up
// to amount. Lines of no tax take their share under "無し", as does the whole amount when
// no tax's lines add up to more than nothing. The whole-document percentage line takes
// no share. False, with no parts, when an amount does not fit 64 bits.
bool LQVSplitDocumentDiscount(LProfile& profile, const LQVItemCollection& document, int defaultTax,
                              long long amount, std::vector<LQVDiscountPart>& parts);

// An empty name, "無し" or "なし": no tax.
bool LQVIsNoTaxName(const char* name);
// The shipping costs join the subtotal of their tax; a tax the lines did not bring is
// registered with the shipping's rates (a combined definition with its components). Shipping
// under no tax joins no subtotal.
bool LQVAddShippingTax(const char* name, const char* combined, LQVDecimal rate, LQVDecimal rate2,
                       long long shipping, LQVTaxNameMap& names, LQVTaxRateMap& rates,
                       LQVTaxAmountMap& amounts, LQVTaxAmountMap& subtotals);

// Shipping costs before tax: with prices that include tax, less their own tax at their
// rates; the costs themselves otherwise.
bool LQVShippingBeforeTax(long long shipping, bool inclusive, LQVDecimal rate, LQVDecimal rate2,
                          bool compound, int roundingDigits, long long& beforeTax);

// Computes the taxes of the subtotals into amounts (by component or by combined tax) and
// adds them to total when prices exclude tax. components receives the components of
// combined taxes that have no subtotal of their own. Taxes are rounded to whole units of
// 10^roundingDigits minor units (LQVItemCollection::GetAmountRoundingDigits).
bool LApplyTaxes(long long& total, LQVTaxNameMap& names, LQVTaxRateMap& rates,
                 LQVTaxAmountMap& amounts, LQVTaxAmountMap& subtotals,
                 LStringListTemplate<char>& components, bool inclusive, bool byComponent,
                 int roundingDigits = 0);
// The same over arrays of n + 1 elements indexed by tax number 1 to n.
bool LApplyTaxes(LTaxOptions& taxOptions, long long& total, unsigned long n,
                 LArray<long long>& amounts, LArray<long long>& subtotals, bool inclusive,
                 bool byComponent);
// The tax of one amount at one tax.
bool LCalculateTax(LTaxOptions& taxOptions, LQVDecimal rate, LQVDecimal rate2, long long amount,
                   bool inclusive, bool compound, long long& tax, int roundingDigits = 0);

// The tax selector: 0 the empty entry (the default tax), 1 "無し", k + 1 tax k.
namespace LUtilities {
// 0 for an empty name or a name no tax bears.
void ListNameToTax(LProfile& profile, const char* name, int& index);
void ListTaxToName(LProfile& profile, int index, char* out);
} // namespace LUtilities
int LQVTaxNameToSelectorIndex(const LTaxOptions& taxOptions, const char* name);
// The tax a line of that tax name is charged when saved: "無し" 0, a tax's name its number,
// any other name the document's default tax.
int LQVLineTaxNumber(const LTaxOptions& taxOptions, const char* name, int defaultTaxNumber);

// The tax name of an item's "TaxRate" selector index; empty when the item is unknown.
char* LInvoiceItemGetTaxName(LProfile& profile, const char* itemCode, char* out);

// Stores the document's default tax: tax taxNumber, or "なし" for 0.
void LQVUpdateDefaultTax(LTaxOptions& taxOptions, LQVItemCollectionRecord& document, int taxNumber);
// Whether the rates stored with the document differ from the current tax options.
bool LQVIsTaxRateChanged(LProfile& profile, const LQVItemCollectionRecord& document);
// The same against the tax options record of this text (LOptionRecordText): the options'
// side is read once per text and kept for the documents that follow.
bool LQVIsTaxRateChanged(const std::string& taxOptionsText,
                         const LQVItemCollectionRecord& document);

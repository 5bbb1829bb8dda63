#pragma once
// A recorded document whose amounts a lowering of the currency's digits cut (1,352.59 to
// 1,352) keeps them until a user changes one of its lines: recomputed in the fewer digits
// its lines would come to another total (1,354). The change stores, in "KeptAmounts", a
// digest of what its amounts are computed from (the lines' quantities, prices, discounts
// and taxes, the shipping, the discounts and the tax choices of the document); a save that
// finds the same digest keeps the stored total and taxes, any other save computes them and
// drops the mark.

#include "llib/gen/LMD5.h"

class LQVItemCollection;
class LQVItemCollectionRecord;
class LRecord;
class LTaxOptions;

inline constexpr const char* kLKeptAmountsField = "KeptAmounts";

// The digest of what the document's amounts are computed from, in a currency of those
// digits (a price without digits of its own is in them).
void LKeptAmountsDigest(const LRecord& document, int currencyDigits, char out[LMD5::kTextSize]);
// Marks the document's amounts as kept for its present lines.
void LKeptAmountsMark(LRecord& document, int currencyDigits);
// Whether the document is marked and its lines are those it was marked for.
bool LKeptAmountsHold(const LRecord& document, int currencyDigits);

// What an editor's save writes of what amounts are computed from, besides the business's
// tax options: its lines, the exempt choice and, for a kind with shipping, the shipping
// costs and the shipping-tax pull-down's text (else the stored document's stay).
struct LKeptAmountsEdit {
    const LQVItemCollection& lines;
    bool exempt = false;
    bool withShipping = false;
    long long shipping = 0;
    const char* shippingTaxName = "";
};
// Whether saving the stored document with the editor's lines and choices keeps the amounts
// it holds: it is marked, and the document the save writes has the digest it was marked
// with (LKeptAmountsHold of the saved document).
bool LKeptAmountsHoldForEdit(const LTaxOptions& taxOptions, const LQVItemCollectionRecord& stored,
                             const LKeptAmountsEdit& edit, int currencyDigits);

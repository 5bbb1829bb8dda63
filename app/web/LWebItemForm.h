#pragma once
// The item lines a browser editor posts, read into the desktop editors' own line code
// (LInvItemLines), so that the browser and the desktop check, total and save lines alike.
// Totals come from LSalesDocumentTotals; nothing here computes money.

#include "app/data/LInvItemLines.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesDocumentTotals.h"
#include "llib/web/LWebletForm.h"

#include <memory>
#include <string>
#include <vector>

// A whole number of the request, or fallback when the text is not one.
long long WLFormNumber(const LWebletForm& form, const char* name, long long fallback);

// Rows a posted form may have; more are cut off.
inline constexpr int kWLMaxItemRows = 500;

// The tax pull-down of a line and of the document, as the desktop grid lists it:
// "デフォルト", "無し" and the tax names; "無し" alone without taxes.
std::vector<std::string> WLWebTaxList(LInvItemLines& lines);

struct LWebTotals {
    // "name:amount" in name order.
    std::vector<std::string> taxLines;
    std::string totalText;
    std::string subtotalText;
    std::string shippingText;
    std::string totalAmount;
    std::string fixedDiscountAmount;
    // Each posted line's total, formatted, in the order posted.
    std::vector<std::string> lineTotals;
};

// The totals of the lines of the tax request ("itemcount", "Qty%d", "UnitValue%d",
// "Discount%d", the line's tax by name "TaxName%d", "iDiscountFixed" 1-based or -2, the
// document tax "cbtax", the shipping "sc" and its tax by name "shtax"); a tax the list no
// longer holds counts as none chosen. False when an amount does not fit.
// stored: the recorded document (or its working copy) the form edits, whose amounts kept at
// fewer currency digits show while the posted lines are those they were kept for.
bool WLApplyTotalsFromForm(const LWebletForm& form, LProfile& business, LWebTotals& totals,
                           const LQVItemCollectionRecord* stored = nullptr);

// The totals of a stored document (or its working copy) as its own fields give them; with
// keepRates, at the tax rates recorded with it rather than the business's current ones.
// kind: the document kind whose totals rules apply.
bool WLApplyTotalsOfRecord(LProfile& business, const LQVItemCollectionRecord& invoice,
                           bool keepRates, LWebTotals& totals,
                           LSalesDocumentKind kind = LSalesDocumentKind::kInvoice);

// The texts of computed totals over lines, as the editors show them.
void WLFillTotalsTexts(LProfile& business, const LSalesDocumentTotals& computed,
                       const LInvItemLines& lines, LWebTotals& totals);

// The lines of the tax request as the editor's line code holds them.
void WLReadTaxRequestLines(const LWebletForm& form, LInvItemLines& lines);

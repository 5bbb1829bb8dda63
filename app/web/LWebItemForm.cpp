/*
 * Turns a posted item form, or a stored document, into LInvItemLines, has LSalesDocumentTotals
 * compute over them and writes the results as display texts into LWebTotals. Both entry points
 * take the same path: fill the lines, fill the choices, call Compute and, only when it succeeds,
 * hand over to WLFillTotalsTexts, so a false result leaves totals as they came. Posted tax names
 * are checked against the tax list of the lines, and the document tax is a position in that same
 * list.
 */
#include "app/web/LWebItemForm.h"

#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LSalesDocumentTotals.h"
#include "llib/gen/LMoneyFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string Parm(const LWebletForm& form, const char* format, int i) {
    char name[32];
    snprintf(name, sizeof name, format, i);
    return form.GetParm(name);
}

// A list entry by index, or empty outside the list.
std::string TaxName(const std::vector<std::string>& list, long long index) {
    return index >= 0 && index < static_cast<long long>(list.size()) ? list[index] : "";
}

// The tax of name, or empty when the list does not hold it (any more).
std::string OfferedTax(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end() ? name : "";
}

} // namespace

// The text must be a number to its last character: "12" gives 12, while "", "12a" and a number too
// large for long long give fallback. errno is cleared first because strtoll sets it on overflow
// but does not reset it on success.
long long WLFormNumber(const LWebletForm& form, const char* name, long long fallback) {
    const char* text = form.GetParm(name);
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll(text, &end, 10);
    return *text && end && !*end && errno == 0 ? value : fallback;
}

std::vector<std::string> WLWebTaxList(LInvItemLines& lines) {
    return lines.TaxChoices();
}

void WLReadTaxRequestLines(const LWebletForm& form, LInvItemLines& lines) {
    const std::vector<std::string> taxes = WLWebTaxList(lines);
    // Clamped while still a long long, since a cast to int first could wrap a huge count: 5000
    // becomes 500, -3 becomes 0.
    const int count = static_cast<int>(
        std::clamp<long long>(WLFormNumber(form, "itemcount", 0), 0, kWLMaxItemRows));
    const long long fixed = WLFormNumber(form, "iDiscountFixed", kLNoDiscountItem);
    const int percentageLine = fixed >= 1 && fixed <= count ? static_cast<int>(fixed - 1) : -1;
    // The whole document under one tax: every line takes it.
    const long long documentTax = WLFormNumber(form, "cbtax", 0);
    // In a list with taxes, positions 0 and 1 are デフォルト and 無し, so a tax to put on the lines
    // starts at 2. A position past the end gives an empty name, and the lines' own choices count
    // again.
    const std::string documentTaxName = documentTax >= 2 ? TaxName(taxes, documentTax) : "";
    for (int i = 0; i < count; ++i) {
        // The new line is addressed as row i from here on, which holds only when lines came in
        // empty.
        lines.AppendNewLine();
        const auto edit = [&](int cell, const std::string& text) {
            const std::string saved = lines.GetCell(i, cell);
            lines.EditCellText(i, cell, text.c_str(), saved.c_str());
        };
        // The percentage discount line takes just its discount from the form. The loop goes on
        // before the tax choice, so even a document tax does not reach this line.
        if (i == percentageLine) {
            lines.SetCell(i, kLInvCellCode, kLDiscountItemCode);
            lines.SetCell(i, kLInvCellDescription, kLDiscountItemCode);
            edit(kLInvCellDiscount, Parm(form, "Discount%d", i));
            lines.SetFixedPercentageDiscountItem(i);
            lines.ChooseLineTax(i, kLTaxNameNone);
            continue;
        }
        edit(kLInvCellQty, Parm(form, "Qty%d", i));
        edit(kLInvCellUnitPrice, Parm(form, "UnitValue%d", i));
        edit(kLInvCellDiscount, Parm(form, "Discount%d", i));
        const std::string tax = documentTaxName.empty()
                                    ? OfferedTax(taxes, Parm(form, "TaxName%d", i))
                                    : documentTaxName;
        if (!tax.empty())
            lines.ChooseLineTax(i, tax.c_str());
    }
}

bool WLApplyTotalsFromForm(const LWebletForm& form, LProfile& business, LWebTotals& totals,
                           const LQVItemCollectionRecord* stored) {
    LInvItemLines lines(business, false, false);
    WLReadTaxRequestLines(form, lines);
    const std::vector<std::string> taxes = WLWebTaxList(lines);
    LSalesTotalsChoices choices;
    choices.shipping =
        LLocaleFormatTextToCurrency(business.GetCurrencyProfile(), form.GetParm("sc"));
    // The shipping tax's choices are the taxes without the first, デフォルト.
    std::string shippingTaxName = OfferedTax(taxes, form.GetParm("shtax"));
    if (!taxes.empty() && shippingTaxName == taxes.front())
        shippingTaxName.clear();
    choices.shippingTaxName = shippingTaxName.c_str();
    // Position 1 is 無し only in a list with taxes; without them the list has a single entry and no
    // position 1.
    choices.exempt = WLFormNumber(form, "cbtax", 0) == 1 && taxes.size() > 1;
    choices.storedDocument = stored;
    LSalesDocumentTotals computed(business, LSalesDocumentKind::kInvoice);
    if (!computed.Compute(lines, choices))
        return false;
    WLFillTotalsTexts(business, computed, lines, totals);
    return true;
}

bool WLApplyTotalsOfRecord(LProfile& business, const LQVItemCollectionRecord& invoice,
                           bool keepRates, LWebTotals& totals, LSalesDocumentKind kind) {
    LInvItemLines lines(business, false, false);
    lines.LoadItemsFromRecordReadOnly(invoice);
    LSalesTotalsChoices choices;
    choices.shipping = invoice.GetInt64("ShippingCosts", 0);
    char shippingTax[kLFixedBufferSize];
    invoice.GetString("ShippingTaxName", "", shippingTax);
    // A document stored without a shipping tax is computed with 無し here, whereas the form's path
    // passes the empty name on.
    choices.shippingTaxName = *shippingTax ? shippingTax : kLTaxNameNone;
    choices.exempt = invoice.GetInt("TaxRate", 0) == 1;
    choices.keptRates = keepRates ? &invoice : nullptr;
    choices.storedDocument = &invoice;
    LSalesDocumentTotals computed(business, kind);
    if (!computed.Compute(lines, choices))
        return false;
    WLFillTotalsTexts(business, computed, lines, totals);
    return true;
}

void WLFillTotalsTexts(LProfile& business, const LSalesDocumentTotals& computed,
                       const LInvItemLines& lines, LWebTotals& totals) {
    // Rows are appended, here and for the line totals below, so totals must come in with empty
    // lists or older rows stay in front.
    for (int row = 0; row < computed.GetTaxRowCount(); ++row)
        totals.taxLines.push_back(std::string(computed.GetTaxRow(row).label) + ":" +
                                  computed.GetTaxRow(row).amount);
    const auto money = [&](long long amount) {
        char text[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(business.GetCurrencyProfile(), amount, text, "", false);
        return std::string(text);
    };
    totals.totalAmount = money(computed.GetTotal());
    totals.totalText = "合計：" + totals.totalAmount;
    totals.subtotalText = "小計：" + money(computed.GetSubTotal());
    if (computed.GetShipping() != 0)
        totals.shippingText = "送料：" + money(computed.GetShipping());
    long long discount = 0;
    // The index can lie outside the lines when no percentage line is set; the discount is then
    // zero, formatted like the other amounts.
    const int line = lines.GetFixedPercentageDiscountItem();
    if (line >= 0 && line < lines.GetItemCount())
        discount = lines.GetItemUnitValue(line);
    totals.fixedDiscountAmount = money(discount);
    for (int i = 0; i < lines.GetItemCount(); ++i)
        totals.lineTotals.push_back(lines.GetCell(i, kLInvCellTotal));
}

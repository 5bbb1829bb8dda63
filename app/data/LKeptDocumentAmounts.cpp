#include "app/data/LKeptDocumentAmounts.h"

#include "app/data/LInvoiceRecording.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecord.h"
#include "llib/gen/LString.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// The document's numbers that its amounts come from, with what an absent one means; the
// shipping's tax counts only with shipping costs. Whether the lines' stored rates were kept
// does not count: a save at other rates writes them into the lines. Numbers and a line's
// quantity, price, digits and discount are read as numbers, so that an editor writing them
// again in another form does not count as a change.
struct DocumentNumber {
    const char* name;
    long long absent;
    // A number below it means what it does (no discount line: 0 and -1 alike).
    long long least;
};
constexpr DocumentNumber kDocumentNumbers[] = {{"ItemCount", 0, 0},
                                               {"ShippingCosts", 0, LLONG_MIN},
                                               {"IsTaxInclusive", 0, 0},
                                               {"TaxRate", 0, 0},
                                               {"FixedPercentageDiscountItem", 0, 0},
                                               {"RecordDiscountAmount", 0, LLONG_MIN}};
constexpr const char* kShippingTexts[] = {"ShippingTaxName", "ShippingTaxRate"};
// The tax a line of the default tax ("デフォルト" or no name) is charged.
constexpr const char* kDefaultTaxField = "DefaultTaxName";

void Add(std::string& text, const char* name, const char* value) {
    text += name;
    text += '=';
    text += value;
    text += '\n';
}

void AddNumber(std::string& text, const char* name, const char* format, double value) {
    char number[64];
    tplsnprintf(number, sizeof number, format, value);
    Add(text, name, number);
}

} // namespace

void LKeptAmountsDigest(const LRecord& document, int currencyDigits, char out[LMD5::kTextSize]) {
    std::string text;
    LStringLongTemplate<char> value;
    for (const DocumentNumber& number : kDocumentNumbers) {
        const long long value =
            std::max(document.GetInt64(number.name, number.absent), number.least);
        Add(text, number.name, std::to_string(value).c_str());
    }

    if (document.GetInt64("ShippingCosts", 0) != 0)
        for (const char* field : kShippingTexts) {
            document.GetString(field, "", value);
            Add(text, field, value.c_str());
        }
    const int count = document.GetInt("ItemCount", 0);
    for (int n = 1; n <= count; ++n) {
        char field[64];
        // A line of the default tax is one of that tax by its name.
        tplsnprintf(field, sizeof field, "Item%dTaxName", n);
        document.GetString(field, "", value);
        if (!value.c_str()[0] || strcmp(value.c_str(), kLTaxNameDefault) == 0)
            document.GetString(kDefaultTaxField, "", value);
        Add(text, field, value.c_str());
        tplsnprintf(field, sizeof field, "Item%dTaxRate", n);
        document.GetString(field, "", value);
        Add(text, field, value.c_str());
        tplsnprintf(field, sizeof field, "Item%dQty", n);
        AddNumber(text, field, "%.9g", document.GetFloat(field, 0));
        tplsnprintf(field, sizeof field, "Item%dDiscount", n);
        AddNumber(text, field, "%.9g", document.GetFloat(field, 0));
        // The price without trailing zero decimals: ¥2.50 and ¥2.5 are one price.
        tplsnprintf(field, sizeof field, "Item%dUnitValue", n);
        long long price = document.GetInt64(field, 0);
        tplsnprintf(field, sizeof field, "Item%dUnitValueDigits", n);
        int digits = document.GetInt(field, currencyDigits);
        if (digits < 0)
            digits = currencyDigits;
        for (; digits > 0 && price % 10 == 0; --digits)
            price /= 10;
        tplsnprintf(field, sizeof field, "Item%dUnitValue", n);
        Add(text, field, std::to_string(price).c_str());
        tplsnprintf(field, sizeof field, "Item%dUnitValueDigits", n);
        Add(text, field, std::to_string(digits).c_str());
    }
    LMD5 digest;
    digest.Update(text.data(), static_cast<uint32_t>(text.size()));
    digest.Final(out);
}

void LKeptAmountsMark(LRecord& document, int currencyDigits) {
    char digest[LMD5::kTextSize];
    LKeptAmountsDigest(document, currencyDigits, digest);
    document.SetString(kLKeptAmountsField, digest);
}

bool LKeptAmountsHold(const LRecord& document, int currencyDigits) {
    LStringLongTemplate<char> stored;
    document.GetString(kLKeptAmountsField, "", stored);
    if (!stored.c_str()[0])
        return false;
    char digest[LMD5::kTextSize];
    LKeptAmountsDigest(document, currencyDigits, digest);
    return strcmp(stored.c_str(), digest) == 0;
}

namespace {

// The lines less the trailing ones without code, description and price, which saving drops
// (a browser's totals request posts neither code nor description).
int SavedLineCount(const LQVItemCollection& lines) {
    int count = lines.GetItemCount();
    for (; count > 0; --count) {
        char code[kLFixedBufferSize];
        LStringLongTemplate<char> description;
        lines.GetItemCode(count - 1, code);
        lines.GetItemDescription(count - 1, description);
        if (code[0] || description.c_str()[0] || lines.GetItemUnitValue(count - 1) != 0)
            break;
    }
    return count;
}

// The line's fields the digest reads, as saving writes them: a priced line without quantity
// is one of it, and the line takes the current rates of its tax.
void WriteSavedLine(const LTaxOptions& taxOptions, const LQVItemCollection& lines, int i,
                    int defaultTax, LRecord& saved) {
    const long long value = lines.GetItemUnitValue(i);
    const double qty = lines.GetItemQty(i);
    saved.SetFloat(LQVItemField(i, "Qty"), qty == 0 && value != 0 ? 1 : qty);
    saved.SetFloat(LQVItemField(i, "Discount"), lines.GetItemDiscount(i));
    char name[kLFixedBufferSize], rateText[kLFixedBufferSize];
    lines.GetItemTaxName(i, name);
    double rate = 0, rate2 = 0;
    bool compound = false;
    taxOptions.GetTaxRate(LQVLineTaxNumber(taxOptions, name, defaultTax), rate, rate2, compound);
    LQVFormatTaxRate(rateText, rate, rate2, compound);
    saved.SetString(LQVItemField(i, "TaxName"), name);
    saved.SetString(LQVItemField(i, "TaxRate"), rateText);
    saved.SetInt64(LQVItemField(i, "UnitValue"), value);
    saved.SetInt(LQVItemField(i, "UnitValueDigits"), lines.GetItemUnitValueDigits(i));
}

} // namespace

bool LKeptAmountsHoldForEdit(const LTaxOptions& taxOptions, const LQVItemCollectionRecord& stored,
                             const LKeptAmountsEdit& edit, int currencyDigits) {
    LStringLongTemplate<char> mark;
    stored.GetString(kLKeptAmountsField, "", mark);
    if (!mark.c_str()[0])
        return false;
    // What the editor leaves alone stays as stored.
    LRecord saved;
    LStringLongTemplate<char> value;
    for (const DocumentNumber& number : kDocumentNumbers)
        saved.SetInt64(number.name, stored.GetInt64(number.name, number.absent));
    for (const char* field : kShippingTexts) {
        stored.GetString(field, "", value);
        saved.SetString(field, value.c_str());
    }
    // What the editor writes.
    const int defaultTax = edit.exempt ? 0 : taxOptions.GetOptionInt("DefaultRate");
    char defaultName[kLFixedBufferSize] = "";
    if (defaultTax != 0)
        taxOptions.GetTaxName(defaultTax, defaultName);
    saved.SetString(kDefaultTaxField, defaultTax != 0 ? defaultName : kLTaxNameNoDefault);
    const int count = SavedLineCount(edit.lines);
    for (int i = 0; i < count; ++i)
        WriteSavedLine(taxOptions, edit.lines, i, defaultTax, saved);
    saved.SetInt("ItemCount", count);
    saved.SetInt("IsTaxInclusive", taxOptions.GetOptionBool("TaxInclusive") ? 1 : 0);
    saved.SetInt("TaxRate", edit.exempt ? 1 : 0);
    const int discountLine = edit.lines.GetFixedPercentageDiscountItem();
    saved.SetInt("FixedPercentageDiscountItem", discountLine < 0 ? 0 : discountLine + 1);
    if (edit.withShipping) {
        saved.SetInt64("ShippingCosts", edit.shipping);
        LInvoiceWriteShippingTax(taxOptions, saved, edit.shippingTaxName);
    }
    char digest[LMD5::kTextSize];
    LKeptAmountsDigest(saved, currencyDigits, digest);
    return strcmp(mark.c_str(), digest) == 0;
}

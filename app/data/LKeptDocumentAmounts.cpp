#include "app/data/LKeptDocumentAmounts.h"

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
constexpr const char* kLineTexts[] = {"TaxName", "TaxRate"};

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
        for (const char* name : kLineTexts) {
            tplsnprintf(field, sizeof field, "Item%d%s", n, name);
            document.GetString(field, "", value);
            Add(text, field, value.c_str());
        }
        tplsnprintf(field, sizeof field, "Item%dQty", n);
        AddNumber(text, field, "%.9g", document.GetFloat(field, 0));
        tplsnprintf(field, sizeof field, "Item%dDiscount", n);
        AddNumber(text, field, "%.9g", document.GetFloat(field, 0));
        tplsnprintf(field, sizeof field, "Item%dUnitValue", n);
        Add(text, field, std::to_string(document.GetInt64(field, 0)).c_str());
        tplsnprintf(field, sizeof field, "Item%dUnitValueDigits", n);
        Add(text, field, std::to_string(document.GetInt(field, currencyDigits)).c_str());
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

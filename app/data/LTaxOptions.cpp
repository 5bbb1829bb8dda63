/*
 * Reads and writes a business's taxes as numbered fields of one options record, such as
 * "TaxName1", "TaxRate1" and "TaxCombined1", with "TaxSystem" as the count. Rates are stored as
 * text, either a bare number or parts separated by "/". A combined tax names its parts, and its
 * own rates are a copy of theirs, so LTaxOptionsUpdateCombinedRates has to run after the rate of a
 * part changes.
 */
#include "app/data/LTaxOptions.h"

#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LRecordFieldNumbers.h"
#include "llib/gen/LCharsets.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace {

constexpr const char* kFirstRateName = "消費税";
constexpr int kFirstRate = 1;
constexpr char kRatePartSeparator = '/';

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The number at the start of the text, as the C library reads it in the C locale: stored
// rates have "." as the decimal point whatever the process locale.
double ReadLeadingNumber(const char* text) {
    while (IsSpace(*text))
        ++text;
    // std::from_chars accepts neither leading spaces nor "+", so both are skipped first.
    if (*text == '+')
        ++text;
    double value = 0;
    // On text that is no number, value stays 0. Reading stops at the first character that does not
    // fit: "7.5%" gives 7.5 and "7,5" gives 7.
    std::from_chars(text, text + strlen(text), value);
    return value;
}

} // namespace

LNumberedField::LNumberedField(const char* stem, int i) {
    LNumberedFieldName(m_szName, sizeof m_szName, stem, i, "");
}

void LTaxOptions::GetTaxName(int i, char* out) const {
    if (i == kFirstRate) {
        GetString(LNumberedField("TaxName", i), "", out);
        if (!out[0])
            utf8strlcpy(out, kFirstRateName, kLFixedBufferSize);
        return;
    }
    LNumberedField own("TaxName", i);
    // Tests for the field, not for text: a name stored as empty stays empty, and only a missing
    // one falls through to the name of the default tax.
    if (TestFieldExists(own)) {
        GetString(own, "", out);
        return;
    }
    GetString(LNumberedField("TaxName", GetOptionInt("DefaultRate")), "", out);
}

// Returns the first tax of that name, or 0 when there is none. GetTaxName supplies the names, so
// its fallbacks can match too.
int LTaxOptions::GetTaxNumberFromName(const char* name) const {
    int count = GetOptionInt("TaxSystem");
    for (int i = 1; i <= count; ++i) {
        char rateName[kLFixedBufferSize];
        GetTaxName(i, rateName);
        if (strcmp(rateName, name) == 0)
            return i;
    }
    return 0;
}

void LTaxOptions::GetTaxRate(int i, double& rate, double& secondRate, bool& compound) const {
    rate = 0;
    secondRate = 0;
    compound = false;
    char text[kLFixedBufferSize];
    GetString(LNumberedField("TaxRate", i), "", text);
    if (!text[0])
        return;
    // A bare number is a rate here, not a former tax index as on a document line.
    if (!strchr(text, kRatePartSeparator)) {
        rate = ReadLeadingNumber(text);
        return;
    }
    LQVGetTaxRate(text, rate, secondRate, compound);
}

// Reads the same text as the overload above, but a bare number goes straight to LQVDecimal without
// passing through a double.
void LTaxOptions::GetTaxRate(int i, LQVDecimal& rate, LQVDecimal& secondRate,
                             bool& compound) const {
    rate = LQVDecimal();
    secondRate = LQVDecimal();
    compound = false;
    char text[kLFixedBufferSize];
    GetString(LNumberedField("TaxRate", i), "", text);
    if (!text[0])
        return;
    if (!strchr(text, kRatePartSeparator)) {
        rate = LQVDecimalFromText(text);
        return;
    }
    LQVGetTaxRate(text, rate, secondRate, compound);
}

void LTaxOptions::SetTaxRate(int i, double rate, double secondRate, bool compound) {
    char text[kLFixedBufferSize];
    LQVFormatTaxRate(text, rate, secondRate, compound);
    SetString(LNumberedField("TaxRate", i), text);
}

bool LTaxOptions::IsZeroVat(const char* name) const {
    // Answered before the lookup, since a tax with an empty name would otherwise match.
    if (!name[0])
        return false;
    return GetBool(LNumberedField("ZeroRate", GetTaxNumberFromName(name)), false);
}

// Leaves "ZeroRate" and "TaxSystem" as they are and moves no other tax down; the caller sees to
// that.
void LTaxOptions::DeleteTaxRate(int i) {
    DeleteField(LNumberedField("TaxRate", i));
    DeleteField(LNumberedField("TaxName", i));
    DeleteField(LNumberedField("TaxCombined", i));
}

void LTaxOptions::DeleteAllTaxRates() {
    // Read before the fields are cleared, because the count is set to 0 below.
    int count = GetOptionInt("TaxSystem");
    for (int i = 1; i <= count; ++i)
        DeleteTaxRate(i);
    SetInt("DefaultRate", 0);
    SetInt("TaxSystem", 0);
}

// Overwrites taxes 1 to n and the count. "DefaultRate" and the fields of higher numbers stay, so
// the caller sets the default.
void LTaxOptionsSetRates(LTaxOptions& taxOptions, const LTaxRate* rows, int n) {
    for (int i = 1; i <= n; ++i) {
        const LTaxRate& row = rows[i - 1];
        taxOptions.SetString(LNumberedField("TaxName", i), row.szName);
        taxOptions.SetTaxRate(i, row.dRate, row.dSecondRate, row.bCompound);
        taxOptions.SetString(LNumberedField("TaxCombined", i), row.szCombinedName);
    }
    taxOptions.SetInt("TaxSystem", n);
}

void LTaxOptionsUpdateCombinedRates(LTaxOptions& taxOptions) {
    int count = taxOptions.GetOptionInt("TaxSystem");
    for (int i = 1; i <= count; ++i) {
        char combined[kLFixedBufferSize];
        taxOptions.GetString(LNumberedField("TaxCombined", i), "", combined);
        if (!combined[0])
            continue;
        char first[kLFixedBufferSize], second[kLFixedBufferSize];
        bool compound = LTaxParseCombinedTaxString(combined, first, second);
        // A part that is missing or unknown counts as 0. Of a part that is itself combined, only
        // the first rate is taken.
        double rates[2] = {};
        const char* parts[2] = {first, second};
        for (int k = 0; k < 2; ++k) {
            double secondRate = 0;
            bool partCompound = false;
            int number = taxOptions.GetTaxNumberFromName(parts[k]);
            if (number > 0)
                taxOptions.GetTaxRate(number, rates[k], secondRate, partCompound);
        }
        taxOptions.SetTaxRate(i, rates[0], rates[1], compound);
    }
}

// "*GST+PST" gives "GST", "PST" and true. The split is at the first "+", so the first name cannot
// contain one.
bool LTaxParseCombinedTaxString(const char* definition, char* first, char* second) {
    first[0] = second[0] = 0;
    bool compound = definition[0] == '*';
    const char* names = compound ? definition + 1 : definition;
    const char* plus = strchr(names, '+');
    if (plus) {
        // The size includes the terminator: for "GST+PST" it is 4, which copies three characters.
        utf8strlcpy(first, names, std::min<size_t>(plus - names + 1, kLFixedBufferSize));
        utf8strlcpy(second, plus + 1, kLFixedBufferSize);
    } else {
        utf8strlcpy(first, names, kLFixedBufferSize);
    }
    return compound;
}

namespace {

// Whether name is one of the names of the list, each followed by "|".
bool IsListedName(const char* list, const char* name) {
    size_t length = strlen(name);
    for (const char* at = list; *at;) {
        const char* end = strchr(at, '|');
        size_t itemLength = end ? size_t(end - at) : strlen(at);
        // Whole names are compared, so "PST" does not match an entry "GST+PST".
        if (itemLength == length && memcmp(at, name, length) == 0)
            return true;
        if (!end)
            break;
        at = end + 1;
    }
    return false;
}

} // namespace

void LTaxUpdateCombinedTaxString(const char* deletedNames, const char* definition, char* out) {
    if (!out)
        return;
    if (!definition || !definition[0]) {
        out[0] = 0;
        return;
    }
    if (!deletedNames) {
        utf8strlcpy(out, definition, kLFixedBufferSize);
        return;
    }
    char first[kLFixedBufferSize], second[kLFixedBufferSize];
    bool compound = LTaxParseCombinedTaxString(definition, first, second);
    if (IsListedName(deletedNames, first))
        first[0] = 0;
    if (IsListedName(deletedNames, second))
        second[0] = 0;
    if (!first[0] && !second[0]) {
        out[0] = 0;
        return;
    }
    // The "+" stays when one part goes: "GST+PST" without "PST" becomes "GST+", which is parsed as
    // "GST" and an empty second name.
    std::string text = compound ? "*" : "";
    text.append(first).append("+").append(second);
    LCharsetsCopyCut(out, kLFixedBufferSize, text.c_str(), text.size());
}

#include "llib/gen/LMoneyFormat.h"

#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <cstring>

namespace {

// Typed whole parts with more digits than this read as the cap.
constexpr int kMaxTypedWholeDigits = 14;
// 10^19 is the largest power of ten in 64 unsigned bits.
constexpr int kMaxPowerOfTen = 19;

// value × 10^exponent; false when it does not fit.
bool ScaleByPowerOfTen(unsigned long long& value, int exponent) {
    if (value == 0)
        return true;
    for (int i = 0; i < exponent; ++i)
        if (__builtin_mul_overflow(value, 10ULL, &value))
            return false;
    return true;
}

unsigned long long PowerOfTen(int exponent) {
    unsigned long long value = 1;
    ScaleByPowerOfTen(value, exponent);
    return value;
}

void WriteNumber(LFixedLengthStringWriterTemplate<char>& writer, unsigned long long value,
                 const char* groupingSeparator) {
    char digits[32];
    tplsnprintf(digits, sizeof digits, "%llu", value);
    LLocaleWriteGroupedDigits(writer, digits, groupingSeparator);
}

void WriteFraction(LFixedLengthStringWriterTemplate<char>& writer, unsigned long long fraction,
                   int digits) {
    char text[32];
    size_t length = tplsnprintf(text, sizeof text, "%llu", fraction);
    int padding = std::min(digits, static_cast<int>(kLFixedBufferSize)) - static_cast<int>(length);
    for (int i = 0; i < padding; ++i)
        writer.Put('0');
    writer.PutUnit(text, length);
}

// The symbol's bytes that match the text at p; the reading goes on after them.
size_t MatchSymbol(const char* p, const char* symbol) {
    size_t matched = 1;
    while (symbol[matched] && p[matched] == symbol[matched])
        ++matched;
    return matched;
}

} // namespace

void LLocaleFormatCurrencyToText(const LLocaleCurrencyProfile& profile, long long amount, char* out,
                                 const char* suffix, bool parentheses) {
    LFixedLengthStringWriterTemplate<char> writer(out, kLFixedBufferSize - 1);
    // The sign, then the magnitude (which also holds the most negative amount).
    bool negative = amount < 0;
    unsigned long long magnitude = static_cast<unsigned long long>(amount);
    if (negative) {
        writer.Put(parentheses ? '(' : '-');
        magnitude = 0 - magnitude;
    }
    // A symbol before.
    if (profile.iSymbolPosition == kLCurrencySymbolBefore)
        tplstrcpy(writer, profile.szCurrencySymbol);
    // Whole and minor units.
    int digits = profile.iCurrencyDigits;
    unsigned long long whole = magnitude, fraction = 0;
    if (digits >= 1) {
        if (digits <= kMaxPowerOfTen) {
            whole = magnitude / PowerOfTen(digits);
            fraction = magnitude % PowerOfTen(digits);
        } else {
            whole = 0;
            fraction = magnitude;
        }
    }
    // The whole part, grouped in threes.
    WriteNumber(writer, whole, profile.szGroupingSeparator);
    // The minor units, padded to the currency's digits.
    if (digits >= 1) {
        tplstrcpy(writer, profile.szDecimalSeparator);
        WriteFraction(writer, fraction, digits);
    }
    // A symbol after; 7. the closing parenthesis; 8. the suffix.
    if (profile.iSymbolPosition == kLCurrencySymbolAfter)
        tplstrcpy(writer, profile.szCurrencySymbol);
    if (negative && parentheses)
        writer.Put(')');
    tplstrcpy(writer, suffix);
    writer.Terminate();
}

long long LLocaleFormatTextToCurrency(const LLocaleCurrencyProfile& profile, const char* text) {
    // The currency's minor digits.
    int digits = std::max(profile.iCurrencyDigits, 0);
    const char* symbol = profile.szCurrencySymbol;
    const char* decimal = profile.szDecimalSeparator;
    size_t decimalLength = strlen(decimal);
    // The walk.
    unsigned long long whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    bool negative = false, afterDecimal = false, fits = true;
    const char* p = text ? text : "";
    while (*p) {
        if (*symbol && *p == *symbol) {
            p += MatchSymbol(p, symbol);
            if (!*p)
                break;
        }
        if (!afterDecimal && decimalLength && strncmp(p, decimal, decimalLength) == 0) {
            afterDecimal = true;
            p += decimalLength;
            if (fractionDigits == digits)
                break;
            continue;
        }
        char c = *p++;
        if (LIsDigitByte(c) && !afterDecimal) {
            // Leading zeros are not digits of the amount.
            if (wholeDigits == 0 && c == '0')
                continue;
            if (++wholeDigits <= kMaxTypedWholeDigits)
                whole = whole * 10 + static_cast<unsigned long long>(c - '0');
        } else if (LIsDigitByte(c)) {
            fits = fits && !__builtin_mul_overflow(fraction, 10ULL, &fraction) &&
                   !__builtin_add_overflow(fraction, static_cast<unsigned long long>(c - '0'),
                                           &fraction);
            if (++fractionDigits == digits)
                break;
        } else if (c == '-' || c == '(') {
            negative = true;
        }
    }
    // Too many whole digits read as the cap.
    if (wholeDigits > kMaxTypedWholeDigits)
        whole = kLMaxTypedAmount;
    // Whole × 10^d + fraction × 10^(d − fraction digits).
    unsigned long long amount = whole;
    if (digits > 0) {
        fits = fits && ScaleByPowerOfTen(amount, digits) &&
               ScaleByPowerOfTen(fraction, digits - fractionDigits) &&
               !__builtin_add_overflow(amount, fraction, &amount);
    }
    // The cap, then the sign.
    if (!fits || amount > static_cast<unsigned long long>(kLMaxTypedAmount))
        amount = kLMaxTypedAmount;
    long long value = static_cast<long long>(amount);
    return negative ? -value : value;
}

bool LLocaleFormatCurrencyIsValid(const LLocaleCurrencyProfile&, const char* text) {
    for (const char* p = text ? text : ""; *p; ++p)
        if (LIsDigitByte(*p))
            return true;
    return false;
}

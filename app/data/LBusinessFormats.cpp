#include "app/data/LBusinessFormats.h"

#include "app/data/LProfile.h"
#include "app/data/LRegionalDefaults.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LSystemLocale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Typed whole parts with more digits than this read as the cap.
constexpr int kMaxTypedWholeDigits = 14;
constexpr int kPercentageDecimals = 3;
constexpr int kTextDecimals = 10;

// value × 10^exponent; false when it does not fit.
bool ScaleByPowerOfTen(unsigned long long& value, unsigned long exponent) {
    for (unsigned long i = 0; i < exponent && value != 0; ++i)
        if (__builtin_mul_overflow(value, 10ULL, &value))
            return false;
    return true;
}

unsigned long long PowerOfTen(unsigned long exponent) {
    unsigned long long value = 1;
    ScaleByPowerOfTen(value, exponent);
    return value;
}

// The currency's decimals, within what a unit price can carry.
unsigned long CurrencyDigits(const LLocaleCurrencyProfile& profile) {
    return static_cast<unsigned long>(
        std::clamp(profile.iCurrencyDigits, 0, static_cast<int>(kLMaxExtraDigits)));
}

// Bytes of the first character of a separator (0 for an empty one): a separator counts
// by its first character, never by half of one.
size_t FirstCharacterLength(const char* text) {
    return LCharsetsUTF8CutLength(text, strlen(text), LCharsetsUTF8LeadLength(*text));
}

// Bytes of the separator's first character at p; 0 when it does not stand there.
size_t MatchFirstCharacter(const char* p, const char* separator) {
    size_t length = FirstCharacterLength(separator);
    return length && strncmp(p, separator, length) == 0 ? length : 0;
}

// The symbol's bytes that match the text at p (at least its first byte).
size_t MatchSymbol(const char* p, const char* symbol) {
    size_t matched = 1;
    while (symbol[matched] && p[matched] == symbol[matched])
        ++matched;
    return matched;
}

void CopyCut(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, text ? strlen(text) : 0);
}

// Removes the first occurrence of pattern from text; nothing for an empty pattern.
void RemoveFirst(char* text, const char* pattern) {
    size_t length = strlen(pattern);
    char* found = length ? strstr(text, pattern) : nullptr;
    if (found)
        memmove(found, found + length, strlen(found + length) + 1);
}

// The yen sign comes half-width from keyboards and web pages and full-width from the
// system locales: a business that writes either takes both. One that writes 円 after the
// number is surely in yen and takes the signs as well; the sign alone may be the yuan's.
constexpr const char* kYenWord = "円";
constexpr const char* kYenSpellings[] = {"¥", "￥", kYenWord};

// Removes the first currency symbol of the text, the business's own or another spelling
// of the yen that it takes.
void RemoveFirstSymbol(char* text, const char* symbol) {
    const bool signs = LIsYenSign(symbol);
    if (!signs && strcmp(symbol, kYenWord) != 0) {
        RemoveFirst(text, symbol);
        return;
    }
    const char* first = nullptr;
    for (const char* spelling : kYenSpellings) {
        if (signs && !LIsYenSign(spelling))
            continue;
        const char* found = strstr(text, spelling);
        if (found && (!first || found < first)) {
            first = found;
            symbol = spelling;
        }
    }
    if (first)
        RemoveFirst(text, symbol);
}

void RemoveAll(char* text, const char* pattern) {
    if (*pattern)
        LStringReplaceText(text, pattern, "");
}

// "%.<decimals>f" without trailing zeros (and without the point when none is left), then
// the profile's decimal separator in place of the process's decimal point.
void FormatTrimmed(const LLocaleNumberProfile& profile, double value, int decimals, char* out) {
    char format[16];
    tplsnprintf(format, sizeof format, "%%.%df", decimals);
    char fixed[kLFixedBufferSize];
    tplsnprintf(fixed, sizeof fixed, format, value);
    const char* point = LProcessDecimalPoint();
    char* decimalPoint = *point ? strstr(fixed, point) : nullptr;
    if (decimalPoint) {
        char* end = fixed + strlen(fixed);
        char* firstDecimal = decimalPoint + strlen(point);
        while (end > firstDecimal && end[-1] == '0')
            --end;
        if (end == firstDecimal)
            end = decimalPoint;
        *end = 0;
    }
    // The profile's separator in place of the process's point, when the two differ.
    size_t pointLength = strlen(point);
    size_t separatorLength = FirstCharacterLength(profile.szDecimalSeparator);
    bool same = separatorLength == pointLength &&
                memcmp(point, profile.szDecimalSeparator, pointLength) == 0;
    decimalPoint = *point ? strstr(fixed, point) : nullptr;
    LFixedLengthStringWriterTemplate<char> writer(out, kLFixedBufferSize - 1);
    if (decimalPoint && separatorLength && !same) {
        writer.PutRun(fixed, static_cast<size_t>(decimalPoint - fixed));
        writer.PutUnit(profile.szDecimalSeparator, separatorLength);
        tplstrcpy(writer, decimalPoint + pointLength);
    } else {
        tplstrcpy(writer, fixed);
    }
    writer.Terminate();
}

bool IsWhole(double value) {
    return std::floor(value) == value;
}

} // namespace

void LFormatPriceCurrencyToTextExtraDigits(const LLocaleCurrencyProfile& profile, long long amount,
                                           char* out, const char* suffix, unsigned long digits,
                                           bool parentheses, bool withSymbol, bool withGrouping) {
    LFixedLengthStringWriterTemplate<char> writer(out, kLFixedBufferSize - 1);
    digits = std::min(digits, kLMaxExtraDigits);
    // The sign, then the magnitude (which also holds the most negative amount).
    bool negative = amount < 0;
    unsigned long long magnitude = static_cast<unsigned long long>(amount);
    if (negative) {
        writer.Put(parentheses ? '(' : '-');
        magnitude = 0 - magnitude;
    }
    // A symbol before.
    if (withSymbol && profile.iSymbolPosition == kLCurrencySymbolBefore)
        tplstrcpy(writer, profile.szCurrencySymbol);
    // Whole and fraction.
    unsigned long long whole = magnitude / PowerOfTen(digits);
    unsigned long long fraction = magnitude % PowerOfTen(digits);
    // The whole part.
    char wholeDigits[32];
    tplsnprintf(wholeDigits, sizeof wholeDigits, "%llu", whole);
    LLocaleWriteGroupedDigits(writer, wholeDigits, withGrouping ? profile.szGroupingSeparator : "");
    // The fraction, zero-padded.
    if (digits > 0) {
        char fractionDigits[32];
        size_t length = tplsnprintf(fractionDigits, sizeof fractionDigits, "%llu", fraction);
        tplstrcpy(writer, profile.szDecimalSeparator);
        for (size_t i = length; i < digits; ++i)
            writer.Put('0');
        tplstrcpy(writer, fractionDigits);
    }
    // A symbol after, the closing parenthesis and the suffix.
    if (withSymbol && profile.iSymbolPosition == kLCurrencySymbolAfter)
        tplstrcpy(writer, profile.szCurrencySymbol);
    if (negative && parentheses)
        writer.Put(')');
    tplstrcpy(writer, suffix);
    writer.Terminate();
}

long long LFormatPriceTextToCurrencyExtraDigits(const LLocaleCurrencyProfile& profile,
                                                const char* text, unsigned long& digits) {
    const char* symbol = profile.szCurrencySymbol;
    const char* decimal = profile.szDecimalSeparator;
    // The walk.
    unsigned long long whole = 0, fraction = 0;
    int wholeDigits = 0, fractionDigits = 0;
    bool negative = false, afterDecimal = false;
    for (const char* p = text ? text : ""; *p && fractionDigits < kLMaxTypedFractionDigits;) {
        if (*symbol && *p == *symbol) {
            p += MatchSymbol(p, symbol);
            continue;
        }
        size_t decimalLength = afterDecimal ? 0 : MatchFirstCharacter(p, decimal);
        if (decimalLength) {
            afterDecimal = true;
            p += decimalLength;
            continue;
        }
        char c = *p++;
        if (c == '-') {
            negative = true;
        } else if (LIsDigitByte(c) && afterDecimal) {
            fraction = fraction * 10 + static_cast<unsigned long long>(c - '0');
            ++fractionDigits;
        } else if (LIsDigitByte(c) && (wholeDigits > 0 || c != '0')) {
            // Leading zeros are not digits of the amount.
            if (++wholeDigits <= kMaxTypedWholeDigits)
                whole = whole * 10 + static_cast<unsigned long long>(c - '0');
        }
    }
    // Too many whole digits read as the cap.
    if (wholeDigits > kMaxTypedWholeDigits)
        whole = kLMaxTypedAmount;
    // The decimals of the amount.
    unsigned long currencyDigits = CurrencyDigits(profile);
    digits = std::max(static_cast<unsigned long>(fractionDigits), currencyDigits);
    // Whole × 10^digits + fraction × 10^(currency digits − fraction digits).
    unsigned long long value = whole;
    bool fits = ScaleByPowerOfTen(value, digits);
    if (digits > 0 && currencyDigits > static_cast<unsigned long>(fractionDigits))
        fits = fits && ScaleByPowerOfTen(fraction, currencyDigits - fractionDigits);
    fits = fits && !__builtin_add_overflow(value, fraction, &value);
    // The cap, then the sign.
    if (!fits || value > static_cast<unsigned long long>(kLMaxTypedAmount))
        value = kLMaxTypedAmount;
    long long amount = static_cast<long long>(value);
    return negative ? -amount : amount;
}

double LQVFormatTextToFloatWithThousandsSeparator(const LLocaleNumberProfile& profile,
                                                  const char* text) {
    if (!profile.szGroupingSeparator[0])
        return LLocaleFormatTextToFloat(profile, text);
    char copy[kLFixedBufferSize];
    CopyCut(copy, text);
    RemoveAll(copy, profile.szGroupingSeparator);
    return LLocaleFormatTextToFloat(profile, copy);
}

void LQVFormatFloatToPercentageText(const LLocaleNumberProfile& profile, double value, char* out) {
    if (IsWhole(value)) {
        tplsnprintf(out, kLFixedBufferSize, "%.0f%%", value);
        return;
    }
    char number[kLFixedBufferSize];
    FormatTrimmed(profile, value, kPercentageDecimals, number);
    tplsnprintf(out, kLFixedBufferSize, "%s%%", number);
}

void LQVFormatFloatToText(const LLocaleNumberProfile& profile, double value, char* out) {
    if (IsWhole(value)) {
        tplsnprintf(out, kLFixedBufferSize, "%.0f", value);
        return;
    }
    FormatTrimmed(profile, value, kTextDecimals, out);
}

bool LQVPositiveNumFilter(const LProfile& profile, char* text) {
    const LLocaleCurrencyProfile& formats = profile.GetCurrencyProfile();
    // The first pass checks, the second keeps: a refused text stays as it was. The kept
    // bytes never outnumber the bytes read, so they are written in place.
    for (bool keep : {false, true}) {
        char* kept = text;
        bool decimalSeen = false;
        for (const char* p = text; *p;) {
            size_t length = 0;
            if (!decimalSeen &&
                (length = *p == '.' ? 1 : MatchFirstCharacter(p, formats.szDecimalSeparator))) {
                decimalSeen = true;
            } else if (size_t grouping = MatchFirstCharacter(p, formats.szGroupingSeparator)) {
                p += grouping;
                continue;
            } else if (LIsDigitByte(*p)) {
                length = 1;
            } else {
                return false;
            }
            if (keep)
                memmove(kept, p, length);
            kept += length;
            p += length;
        }
        if (keep)
            *kept = 0;
    }
    return true;
}

bool LQVValidateCurrency(const LProfile& profile, const char* text) {
    const LLocaleCurrencyProfile& formats = profile.GetCurrencyProfile();
    // Something must be typed.
    if (!text || !text[0])
        return false;
    // At most one sign, in front.
    const char* sign = strchr(text, '-');
    if (!sign)
        sign = strchr(text, '+');
    const char* examined = sign ? sign + 1 : text;
    if (strpbrk(examined, "-+"))
        return false;
    // The symbol, one decimal separator and the grouping separators go.
    char rest[kLFixedBufferSize];
    CopyCut(rest, examined);
    RemoveFirstSymbol(rest, formats.szCurrencySymbol);
    RemoveFirst(rest, formats.szDecimalSeparator);
    RemoveAll(rest, formats.szGroupingSeparator);
    // Digits and blanks are left.
    for (const char* p = rest; *p; ++p)
        if (!LIsDigitByte(*p) && static_cast<unsigned char>(*p) >= '!')
            return false;
    return true;
}

/*
 * Converts numbers to text and back for users and for records. The profile functions let the C
 * library print or parse with the process locale's decimal point and exchange that point for the
 * profile's separator, before parsing or after printing. Lengths are converted between inches and
 * millimetres on the way. Record numbers do not use a profile: ftotl prints and then forces a ".",
 * while ttofl and ttodecimal share one scanner that collects the digits without consulting the
 * locale.
 */
#include "llib/gen/LNumberFormat.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LSystemLocale.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kGroupSize = 3;
constexpr int kThousandsFormatDecimals = 10;
constexpr double kGroupingThreshold = 1000.0;
constexpr double kMillimetresPerInch = 25.4;
constexpr size_t kRecordFractionDigits = 6;
constexpr const char* kMiddleDot = "\xC2\xB7";

// Bytes of the first character of a text (0 for an empty text).
size_t FirstCharacterLength(const char* text) {
    return LCharsetsUTF8CutLength(text, strlen(text), LCharsetsUTF8LeadLength(*text));
}

// Replaces the pattern at position with the replacement, inside a buffer of
// kLFixedBufferSize bytes; the text is cut at a whole character when it grows past it.
void ReplaceAt(char* text, char* position, size_t patternLength, const char* replacement,
               size_t replacementLength) {
    // The result is built in a second buffer because the tail is still to be read from the text
    // itself; writing a longer replacement in place would overwrite it.
    char result[kLFixedBufferSize];
    LFixedLengthStringWriterTemplate<char> writer(result, kLFixedBufferSize - 1);
    writer.PutUnit(text, static_cast<size_t>(position - text));
    writer.PutUnit(replacement, replacementLength);
    tplstrcpy(writer, position + patternLength);
    writer.Terminate();
    memcpy(text, result, writer.GetLength() + 1);
}

// "%.<digits>f" in the process locale; a negative digit count is the C library's default.
void FormatFixed(char* out, double value, int digits) {
    if (digits < 0) {
        tplsnprintf(out, kLFixedBufferSize, "%f", value);
        return;
    }
    char format[16];
    // "%%" prints one percent sign, so 2 digits give the format "%.2f".
    tplsnprintf(format, sizeof format, "%%.%df", digits);
    tplsnprintf(out, kLFixedBufferSize, format, value);
}

// Puts the first character of the profile's decimal separator in place of the process's
// decimal point; an empty separator keeps the point.
void UseProfileDecimalSeparator(char* text, const LLocaleNumberProfile& profile) {
    const char* point = LProcessDecimalPoint();
    char* found = strstr(text, point);
    size_t separatorLength = FirstCharacterLength(profile.szDecimalSeparator);
    // strstr finds an empty point at the very start of the text, so the point is tested as well;
    // otherwise the separator would land in front of the number.
    if (found && *point && separatorLength)
        ReplaceAt(text, found, strlen(point), profile.szDecimalSeparator, separatorLength);
}

void CopyCut(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, text ? strlen(text) : 0);
}

} // namespace

void LLocaleWriteGroupedDigits(LFixedLengthStringWriterTemplate<char>& writer, const char* digits,
                               const char* separator) {
    size_t length = strlen(digits);
    // The first group takes the digits left over after dividing by three, or a full three when
    // none are left over: 7 digits start with 1, 6 digits with 3.
    size_t leading = length % kGroupSize ? length % kGroupSize : kGroupSize;
    // An empty text has length 0 but leading 3; taking the smaller writes nothing, and the loop
    // below does not start.
    writer.PutUnit(digits, leading < length ? leading : length);
    for (size_t i = leading; i < length; i += kGroupSize) {
        tplstrcpy(writer, separator);
        writer.PutUnit(digits + i, kGroupSize);
    }
}

void LLocaleFormatFloatToText(const LLocaleNumberProfile& profile, double value, char* out) {
    // Infinity equals its own floor and is printed here; NaN equals nothing, so it goes on to the
    // decimal format.
    if (std::floor(value) == value) {
        tplsnprintf(out, kLFixedBufferSize, "%.0f", value);
        return;
    }
    FormatFixed(out, value, profile.iDecimalDigits);
    UseProfileDecimalSeparator(out, profile);
}

double LLocaleFormatTextToFloat(const LLocaleNumberProfile& profile, const char* text) {
    char copy[kLFixedBufferSize];
    // The separator is replaced in a copy, since the caller's text is constant.
    CopyCut(copy, text);
    const char* point = LProcessDecimalPoint();
    char* separator =
        *profile.szDecimalSeparator ? strstr(copy, profile.szDecimalSeparator) : nullptr;
    // With "," in the profile and "." in the process, "3,5" becomes "3.5" before strtod reads it.
    if (separator) {
        ReplaceAt(copy, separator, FirstCharacterLength(separator), point, strlen(point));
    } else if (strcmp(point, ".") != 0) {
        // When the profile's separator does not occur, a typed "." still counts as the decimal
        // point and is turned into the one strtod expects.
        char* dot = strchr(copy, '.');
        if (dot)
            ReplaceAt(copy, dot, 1, point, strlen(point));
    }
    return strtod(copy, nullptr);
}

void LQVFormatFloatToTextWithThousandsSeparator(const LLocaleNumberProfile& profile, double value,
                                                char* out) {
    // Ten decimals, read back and split.
    char fixed[kLFixedBufferSize];
    // Rounding comes before the split so that a carry reaches the whole part: 999.99999999999
    // becomes 1000.0000000000 and is then grouped.
    FormatFixed(fixed, value, kThousandsFormatDecimals);
    double whole = 0;
    // modf gives both parts the sign of the number, so -0.5 has the whole part -0, which "%.0f"
    // prints as "-0"; the minus sign is kept that way.
    double fraction = std::modf(strtod(fixed, nullptr), &whole);
    // The whole part, grouped from 1000 on.
    LFixedLengthStringWriterTemplate<char> writer(out, kLFixedBufferSize - 1);
    if (*profile.szGroupingSeparator && whole >= kGroupingThreshold) {
        char digits[kLFixedBufferSize];
        tplsnprintf(digits, sizeof digits, "%.0f", whole);
        LLocaleWriteGroupedDigits(writer, digits, profile.szGroupingSeparator);
    } else {
        tplwprintf(writer, "%.0f", whole);
    }
    // The decimals without trailing zeros, after the profile's separator.
    const char* point = LProcessDecimalPoint();
    // The decimals are copied from the rounded text, because the fraction as a double may carry a
    // binary error; it only tells whether there are decimals to show.
    const char* decimals = *point ? strstr(fixed, point) : nullptr;
    if (fraction != 0 && decimals) {
        decimals += strlen(point);
        size_t count = strlen(decimals);
        // 1.25 was printed as 1.2500000000, so count goes from 10 down to 2 and "25" is written.
        while (count > 1 && decimals[count - 1] == '0')
            --count;
        size_t separatorLength = FirstCharacterLength(profile.szDecimalSeparator);
        if (separatorLength)
            writer.PutUnit(profile.szDecimalSeparator, separatorLength);
        else
            tplstrcpy(writer, point);
        writer.PutUnit(decimals, count);
    }
    writer.Terminate();
}

double LQVPercentageTextToFloat(const LLocaleNumberProfile& profile, const char* text) {
    char number[kLFixedBufferSize];
    CopyCut(number, text);
    char* percent = strchr(number, '%');
    // Only the text is cut; the value is not divided by 100, so "25%" reads as 25.
    if (percent)
        *percent = 0;
    return LLocaleFormatTextToFloat(profile, number);
}

void LLocaleFormatMeasurementUnitToLocal(const LLocaleMeasurementUnitProfile& profile,
                                         double inches, char* out) {
    // 2 inches are written as 50.80 under a millimetre profile, with the process locale's decimal
    // point.
    tplsnprintf(out, kLFixedBufferSize, "%.2f",
                profile.iInches ? inches : inches * kMillimetresPerInch);
}

double LLocaleFormatLocalToMeasurementUnit(const LLocaleMeasurementUnitProfile& profile,
                                           const char* text) {
    // strtod expects the process locale's decimal point, and the profile holds only the unit here;
    // 50.8 mm gives 2 inches.
    double value = text ? strtod(text, nullptr) : 0;
    return profile.iInches ? value : value / kMillimetresPerInch;
}

size_t ftotl(char* out, double value) {
    size_t length = tplsnprintf(out, kLFixedBufferSize, "%.6lf", value);
    // A process locale with another decimal point wrote it; records always hold ".".
    char* comma = strchr(out, ',');
    if (comma)
        *comma = '.';
    // The middle dot takes two bytes in UTF-8, so the rest of the text has to move left; the
    // one-byte comma above could be overwritten in place.
    char* dot = strstr(out, kMiddleDot);
    if (dot)
        ReplaceAt(out, dot, strlen(kMiddleDot), ".", 1);
    return length;
}

namespace {

// A record number as ttofl reads it: the digits before and after the point, and the sign.
struct RecordNumberDigits {
    // Neither array ends in a NUL; the two lengths say how much of each is set.
    char whole[kLFixedBufferSize - 1];
    char fraction[kRecordFractionDigits];
    size_t wholeLength = 0, fractionLength = 0;
    bool negative = false;
};

// Gathers digits across other characters: "1,234.50" gives the whole digits 1234 and the fraction
// digits 50. The scan ends at a blank, a control character or the sixth decimal, so a "-" after
// that point has no effect.
void ScanRecordNumber(const char* text, RecordNumberDigits& number) {
    bool afterPoint = false;
    // Bytes are compared unsigned so that those of multi-byte UTF-8 characters, 0x80 and up, count
    // as greater than a blank and are passed over; as negative chars they would end the scan.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    // Leading blanks.
    while (*p && *p <= ' ')
        ++p;
    // Up to the next blank.
    for (; *p > ' '; ++p) {
        char c = static_cast<char>(*p);
        if (LIsDigitByte(c) && !afterPoint) {
            if (number.wholeLength < sizeof number.whole)
                number.whole[number.wholeLength++] = c;
        } else if (LIsDigitByte(c)) {
            number.fraction[number.fractionLength++] = c;
            // Leaving at the sixth decimal also keeps the index inside the fraction array.
            if (number.fractionLength == kRecordFractionDigits)
                break;
        } else if (c == '-') {
            number.negative = true;
        } else if (c == '.') {
            afterPoint = true;
        }
    }
}

} // namespace

double ttofl(const char* text) {
    RecordNumberDigits digits;
    ScanRecordNumber(text, digits);
    // Whole + fraction / 10^digits, negated when marked; read as one decimal text,
    // which rounds once and does not depend on the process locale.
    char number[sizeof digits.whole + sizeof digits.fraction + 3];
    // The three bytes beyond the two arrays leave room for the sign, the "0" and the point. No NUL
    // is needed, as from_chars takes an end pointer.
    size_t length = 0;
    if (digits.negative)
        number[length++] = '-';
    // A text without digits becomes "0" and so reads as zero, while ".5" becomes "0.5".
    if (digits.wholeLength == 0)
        number[length++] = '0';
    memcpy(number + length, digits.whole, digits.wholeLength);
    length += digits.wholeLength;
    if (digits.fractionLength) {
        number[length++] = '.';
        memcpy(number + length, digits.fraction, digits.fractionLength);
        length += digits.fractionLength;
    }
    double value = 0;
    std::from_chars(number, number + length, value);
    return value;
}

bool ttodecimal(const char* text, long long& units, int& decimals) {
    RecordNumberDigits digits;
    ScanRecordNumber(text, digits);
    long long value = 0;
    // Both parts are appended to the same value, so each decimal read moves the whole part up one
    // place: "12.50" goes from 12 to 1250, with 2 decimals.
    auto append = [&value](const char* from, size_t count) {
        for (size_t k = 0; k < count; ++k)
            if (__builtin_mul_overflow(value, 10LL, &value) ||
                __builtin_add_overflow(value, from[k] - '0', &value))
                return false;
        return true;
    };
    // On overflow the function leaves before units and decimals are written, so the caller's
    // variables keep their values.
    if (!append(digits.whole, digits.wholeLength) ||
        !append(digits.fraction, digits.fractionLength))
        return false;
    // The digits are summed as a positive number, whose negation fits in 64 bits.
    units = digits.negative ? -value : value;
    decimals = static_cast<int>(digits.fractionLength);
    return true;
}

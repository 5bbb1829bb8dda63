#include "app/import/LImportCells.h"

#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstring>

namespace {

constexpr size_t kMaxWholeDigits = 13;
constexpr size_t kMaxFractionDigits = 6;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

LImportNumber LImportReadNumber(const LProfile& profile, const char* text) {
    LImportNumber number;
    const char* decimal = profile.GetCurrencyProfile().szDecimalSeparator;
    const size_t decimalLength = strlen(decimal);
    const char* p = text ? text : "";
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    char whole[kMaxWholeDigits + 1] = {}, fraction[kMaxFractionDigits + 1] = {};
    size_t wholeLength = 0, fractionLength = 0;
    while (IsDigit(*p) && wholeLength < kMaxWholeDigits) {
        // Leading zeros are no digits of the number.
        if (wholeLength > 0 || *p != '0')
            whole[wholeLength++] = *p;
        ++p;
    }
    const bool point = decimalLength && strncmp(p, decimal, decimalLength) == 0;
    if (point || *p == '.') {
        p += point ? decimalLength : 1;
        while (IsDigit(*p) && fractionLength < kMaxFractionDigits)
            fraction[fractionLength++] = *p++;
    }
    while (fractionLength > 0 && fraction[fractionLength - 1] == '0')
        fraction[--fractionLength] = 0;
    for (size_t i = 0; i < wholeLength; ++i)
        number.whole = number.whole * 10 + (whole[i] - '0');
    number.zero = wholeLength == 0 && fractionLength == 0;
    number.negative = negative && !number.zero;
    if (number.negative)
        number.whole = -number.whole;
    snprintf(number.szText, sizeof number.szText, "%s%s%s%s", number.negative ? "-" : "",
             wholeLength ? whole : "0", fractionLength ? "." : "", fraction);
    return number;
}

long long LImportReadMoney(const LProfile& profile, const char* text) {
    return LLocaleFormatTextToCurrency(profile.GetCurrencyProfile(), text);
}

void LImportCutText(char* out, size_t maxBytes, const char* text) {
    while (*text == ' ')
        ++text;
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    LCharsetsCopyCut(out, maxBytes + 1, text, length);
    // A cut may leave a space at the end.
    length = strlen(out);
    while (length > 0 && out[length - 1] == ' ')
        out[--length] = 0;
}

void LImportTrimText(LStringLongTemplate<char>& out, const char* text) {
    while (*text == ' ')
        ++text;
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    out.Empty();
    out.Append(text, length);
}

void LImportToday(char* out) {
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), out);
}

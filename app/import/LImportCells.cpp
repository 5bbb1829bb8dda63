/*
 * Turns the text cells of an imported file into numbers, prices, amounts and trimmed texts. A
 * number passes through ReadCell, which handles blank cells, and ReadDigits, which checks the
 * notation and splits it into a sign, whole digits and fraction digits with the meaningless zeros
 * removed. The public readers then compare the digit counts with their own limits before they
 * convert anything, so an oversized cell is refused rather than overflowed. The percent reader
 * builds on the number reader and the amount reader on the price reader. Nothing is kept between
 * calls, and each refusal is a result that LImportNumberReadText puts into words.
 */
#include "app/import/LImportCells.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Thirteen digits stay far below the range of long long, so the digit loop in LImportReadNumber
// cannot overflow.
constexpr size_t kMaxWholeDigits = 13;
constexpr size_t kMaxNumberDecimals = 6;
// Digits of an amount in minor units: below kLMaxTypedAmount.
constexpr size_t kMaxAmountDigits = 13;

constexpr const char* kBlanks[] = {" ", "\t", "\r", "\n", "　"};
constexpr const char* kMinusSigns[] = {"-", "－", "−", "▲", "△"};
constexpr const char* kPlusSigns[] = {"+", "＋"};
constexpr const char* kFullWidthZero = "０";
constexpr const char* kYenSigns[] = {"¥", "￥", "\\"};
constexpr const char* kYenAfter = "円";
constexpr const char* kPercentSigns[] = {"%", "％"};

// The bytes of token when text starts with it, else 0.
size_t Match(const char* text, const char* token) {
    // An empty token counts as no match, so a business without a grouping separator or currency
    // symbol needs no special case in the callers.
    const size_t length = strlen(token);
    return length && strncmp(text, token, length) == 0 ? length : 0;
}

template <size_t N>
size_t MatchAny(const char* text, const char* const (&tokens)[N]) {
    for (const char* token : tokens)
        if (size_t length = Match(text, token))
            return length;
    return 0;
}

// The digit at text (ASCII or full-width) and its bytes; 0 bytes when there is none.
size_t MatchDigit(const char* text, char& digit) {
    if (*text >= '0' && *text <= '9') {
        digit = *text;
        return 1;
    }
    // "０" to "９" are EF BC 90 to EF BC 99.
    if (strncmp(text, kFullWidthZero, 2) == 0 && static_cast<unsigned char>(text[2]) >= 0x90 &&
        static_cast<unsigned char>(text[2]) <= 0x99) {
        digit = static_cast<char>('0' + (static_cast<unsigned char>(text[2]) - 0x90));
        return 3;
    }
    return 0;
}

// What a business writes its numbers and amounts with.
class NumberSigns {
public:
    explicit NumberSigns(const LProfile& profile) {
        const LLocaleCurrencyProfile& currency = profile.GetCurrencyProfile();
        m_decimal = currency.szDecimalSeparator;
        m_grouping = currency.szGroupingSeparator;
        m_symbol = currency.szCurrencySymbol;
        // The symbol has to be a yen sign from end to end, not just begin with one. The test for
        // an empty symbol is needed because no match and an empty symbol both have length 0.
        m_bYen = MatchAny(m_symbol.c_str(), kYenSigns) == m_symbol.size() && !m_symbol.empty();
        m_bYen = m_bYen || m_symbol == kYenAfter;
    }
    size_t Blank(const char* p) const { return MatchAny(p, kBlanks); }
    size_t Decimal(const char* p) const {
        if (size_t length = Match(p, m_decimal.c_str()))
            return length;
        // A plain or full-width point also counts as the decimal point unless the business groups
        // with ".". With "." for grouping and "," for decimals, "1.234,5" reads as 1234.5. At most
        // one of the two forms can match, so max picks the one that did.
        return m_grouping == "." ? 0 : std::max(Match(p, "."), Match(p, "．"));
    }
    size_t Grouping(const char* p) const {
        if (size_t length = Match(p, m_grouping.c_str()))
            return length;
        // The mirror of Decimal(): a comma is no grouping sign where it is the decimal separator,
        // or "1,5" would lose its fraction.
        return m_decimal == "," ? 0 : std::max(Match(p, ","), Match(p, "，"));
    }
    size_t CurrencyBefore(const char* p) const {
        if (size_t length = Match(p, m_symbol.c_str()))
            return length;
        return m_bYen ? MatchAny(p, kYenSigns) : 0;
    }
    size_t CurrencyAfter(const char* p) const {
        // Any sign allowed before the number is allowed after it too; "円" is accepted only here,
        // unless it is the business's own symbol.
        if (size_t length = CurrencyBefore(p))
            return length;
        return m_bYen ? Match(p, kYenAfter) : 0;
    }

private:
    std::string m_decimal, m_grouping, m_symbol;
    bool m_bYen = false;
};

// The decimal digits of a cell: no leading zeros in the whole part, no trailing zeros in
// the fraction.
struct CellDigits {
    bool negative = false;
    std::string whole, fraction;
};

// Reads the sign, one at most.
bool TakeSign(const char*& p, bool& signed_, bool& negative) {
    // False means a second sign, not a missing one: without a sign p stays where it is and the
    // result is true. signed_ carries over between calls, which is how "-¥-100" is caught.
    if (size_t length = MatchAny(p, kMinusSigns)) {
        if (signed_)
            return false;
        signed_ = negative = true;
        p += length;
    } else if (size_t length = MatchAny(p, kPlusSigns)) {
        if (signed_)
            return false;
        signed_ = true;
        p += length;
    }
    return true;
}

void SkipBlanks(const NumberSigns& signs, const char*& p) {
    while (size_t length = signs.Blank(p))
        p += length;
}

// A cell that is a number as the header says; false for anything else in it.
bool ReadDigits(const NumberSigns& signs, const char* text, CellDigits& digits) {
    const char* p = text;
    bool signed_ = false, currency = false;
    // Sign and currency sign, either first.
    for (int part = 0; part < 2; ++part) {
        SkipBlanks(signs, p);
        if (!TakeSign(p, signed_, digits.negative))
            return false;
        SkipBlanks(signs, p);
        if (!currency) {
            const size_t length = signs.CurrencyBefore(p);
            currency = length > 0;
            p += length;
        }
    }
    // The whole part, grouped in threes or not at all.
    size_t group = 0, groups = 0;
    char digit;
    for (;;) {
        if (size_t length = MatchDigit(p, digit)) {
            digits.whole += digit;
            ++group;
            p += length;
        } else if (size_t length = signs.Grouping(p)) {
            if (group == 0 || (groups > 0 && group != 3) || group > 3)
                return false;
            ++groups;
            group = 0;
            p += length;
        } else {
            break;
        }
    }
    if (groups > 0 && group != 3)
        return false;
    // The fraction.
    if (size_t length = signs.Decimal(p)) {
        p += length;
        while (size_t digitLength = MatchDigit(p, digit)) {
            digits.fraction += digit;
            p += digitLength;
        }
    }
    if (digits.whole.empty() && digits.fraction.empty())
        return false;
    // A currency sign after, then nothing but blanks.
    SkipBlanks(signs, p);
    // A currency sign is taken once, so "¥100円" keeps its "円" and is refused by the test for
    // leftover text. A sign after the digits, as in "100-", is refused there too.
    if (!currency)
        p += signs.CurrencyAfter(p);
    SkipBlanks(signs, p);
    if (*p)
        return false;
    // For zeros alone the search returns npos; min turns that into the full length, so "000"
    // becomes empty. In the fraction npos + 1 wraps to 0, which empties "00" in the same way. An
    // empty whole and an empty fraction together stand for zero from here on.
    digits.whole.erase(0, std::min(digits.whole.find_first_not_of('0'), digits.whole.size()));
    digits.fraction.erase(digits.fraction.find_last_not_of('0') + 1);
    // Zero carries no sign: "-0.00" is read as plain 0.
    digits.negative = digits.negative && !(digits.whole.empty() && digits.fraction.empty());
    return true;
}

// The digits of a cell; none for a blank cell, which reads as 0.
LImportNumberRead ReadCell(const LProfile& profile, const char* text, CellDigits& digits) {
    const NumberSigns signs(profile);
    // A null text reads like a blank cell.
    const char* p = text ? text : "";
    SkipBlanks(signs, p);
    if (!*p)
        return LImportNumberRead::kRead;
    return ReadDigits(signs, p, digits) ? LImportNumberRead::kRead : LImportNumberRead::kNotANumber;
}

// The amount in units of 10^-decimals of the digits, by the business's price reading.
long long AmountOf(const LProfile& profile, const CellDigits& digits, unsigned long& decimals) {
    // The text is rebuilt with ASCII digits, no grouping and the business's own decimal separator,
    // so the price reading gets one notation whatever the cell used. "１，２３４．５" becomes "1234.5"
    // where the separator is ".".
    const std::string text =
        (digits.negative ? "-" : "") + (digits.whole.empty() ? "0" : digits.whole) +
        (digits.fraction.empty()
             ? ""
             : profile.GetCurrencyProfile().szDecimalSeparator + digits.fraction);
    return LFormatPriceTextToCurrencyExtraDigits(profile.GetCurrencyProfile(), text.c_str(),
                                                 decimals);
}

} // namespace

const char* LImportNumberReadText(LImportNumberRead read) {
    switch (read) {
    case LImportNumberRead::kNotANumber:
        return "は数値ではありません";
    case LImportNumberRead::kTooManyDigits:
        return "は桁が多すぎます";
    case LImportNumberRead::kTooManyDecimals:
        return "は小数点以下の桁が多すぎます";
    default:
        return "";
    }
}

LImportNumberRead LImportReadNumber(const LProfile& profile, const char* text,
                                    LImportNumber& number) {
    // The result is reset first, so a refused cell leaves 0 in number and not the value of an
    // earlier cell.
    number = LImportNumber();
    CellDigits digits;
    if (const LImportNumberRead read = ReadCell(profile, text, digits);
        read != LImportNumberRead::kRead)
        return read;
    // Both limits count digits after the padding zeros are gone, so "0000000000000012" and
    // "1.50000000" pass.
    if (digits.whole.size() > kMaxWholeDigits)
        return LImportNumberRead::kTooManyDigits;
    if (digits.fraction.size() > kMaxNumberDecimals)
        return LImportNumberRead::kTooManyDecimals;
    for (char digit : digits.whole)
        number.whole = number.whole * 10 + (digit - '0');
    number.zero = digits.whole.empty() && digits.fraction.empty();
    number.negative = digits.negative && !number.zero;
    if (number.negative)
        number.whole = -number.whole;
    // The text uses "." whatever the business's separator is: "-1,234.50" gives "-1234.5" with
    // whole -1234. For "-0.5" whole is 0, so the sign survives only in negative and in the text.
    // The longest result has 21 characters and fits szText.
    snprintf(number.szText, sizeof number.szText, "%s%s%s%s", number.negative ? "-" : "",
             digits.whole.empty() ? "0" : digits.whole.c_str(), digits.fraction.empty() ? "" : ".",
             digits.fraction.c_str());
    return LImportNumberRead::kRead;
}

LImportNumberRead LImportReadPercent(const LProfile& profile, const char* text,
                                     LImportNumber& number) {
    // The sign is the number's last character, blanks aside.
    std::string cell = text ? text : "";
    size_t end = cell.find_last_not_of(" \t\r\n");
    if (end != std::string::npos) {
        cell.erase(end + 1);
        for (const char* sign : kPercentSigns) {
            const size_t length = strlen(sign);
            // A lone "%" is not stripped and so is refused as no number, not read as an empty
            // cell. Just one sign goes: "10%%" becomes "10%", which is refused as well. A blank
            // before the sign is skipped later by the number reader.
            if (cell.size() > length && cell.compare(cell.size() - length, length, sign) == 0) {
                cell.erase(cell.size() - length);
                break;
            }
        }
    }
    return LImportReadNumber(profile, cell.c_str(), number);
}

LImportNumberRead LImportReadAmount(const LProfile& profile, const char* text, long long& amount) {
    int digits = 0;
    const LImportNumberRead read = LImportReadPrice(profile, text, amount, digits);
    // A price may have more decimals than the currency and an amount may not. The amount is
    // already set when this refuses, so callers must go by the result.
    if (read == LImportNumberRead::kRead && digits > profile.GetCurrencyProfile().iCurrencyDigits)
        return LImportNumberRead::kTooManyDecimals;
    return read;
}

LImportNumberRead LImportReadPrice(const LProfile& profile, const char* text, long long& amount,
                                   int& digits) {
    amount = 0;
    // The outputs are set before the cell is read, so a refusal by this function leaves amount 0
    // and the currency's digits.
    const int currencyDigits = std::max(profile.GetCurrencyProfile().iCurrencyDigits, 0);
    digits = currencyDigits;
    CellDigits cell;
    if (const LImportNumberRead read = ReadCell(profile, text, cell);
        read != LImportNumberRead::kRead)
        return read;
    if (cell.fraction.size() >
        static_cast<size_t>(std::max(kLMaxTypedFractionDigits, currencyDigits)))
        return LImportNumberRead::kTooManyDecimals;
    // The limit applies to the digits of the finished amount, which has at least the currency's
    // decimals. With 2 currency digits, 11 whole digits make 13 and pass, and 12 make 14 and are
    // refused even without a fraction.
    if (cell.whole.size() + std::max(cell.fraction.size(), static_cast<size_t>(currencyDigits)) >
        kMaxAmountDigits)
        return LImportNumberRead::kTooManyDigits;
    unsigned long decimals = 0;
    amount = AmountOf(profile, cell, decimals);
    digits = static_cast<int>(decimals);
    return LImportNumberRead::kRead;
}

void LImportCutText(char* out, size_t maxBytes, const char* text) {
    // Spaces go before the cut so that they do not use up maxBytes. Only the ASCII space is
    // trimmed, and text must not be null.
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
    // out is emptied before text is copied, so text must not point into out.
    out.Empty();
    out.Append(text, length);
}

void LImportToday(char* out) {
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), out);
}

void LImportDescribeLongKey(char* out, const char* cell) {
    tplsnprintf(out, kLFixedBufferSize * 2,
                "%sは長すぎます（ファイル名で%zuバイトまで：英数字は1文字1バイト、漢字やかなは"
                "1文字9バイト）",
                cell, kLRecordKeyFileNameBytes);
}

std::string LImportWithSystemError(const char* text, int error) {
    std::string out(text);
    // The caller passes errno as it was right after the failure, since later calls may change it.
    // With 0 the text comes back alone.
    if (error)
        out.append("（").append(strerror(error)).append("）");
    return out;
}

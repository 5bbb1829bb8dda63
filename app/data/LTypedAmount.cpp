/*
 * Reads a typed amount into minor units, picks the message for a refused one, and writes an amount
 * back as text. Reading and refusing fold the text alike, then put two separate questions to it:
 * whether it is an amount below the cap, and whether its decimals fit the currency. Keeping these
 * apart lets the refusal tell too many decimals from text that is no amount.
 */
#include "app/data/LTypedAmount.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LProfile.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The amount whatever its decimals: those beyond the currency's are not read.
bool ReadAmount(const LProfile& profile, const std::string& folded, long long& amount) {
    const LLocaleCurrencyProfile& formats = profile.GetCurrencyProfile();
    if (!LQVValidateCurrency(profile, folded.c_str()) ||
        !LLocaleFormatCurrencyIsValid(formats, folded.c_str()))
        return false;
    // The reader stops at the cap: an amount that reaches it was cut, not typed.
    const long long read = LLocaleFormatTextToCurrency(formats, folded.c_str());
    if (std::llabs(read) >= kLMaxTypedAmount)
        return false;
    amount = read;
    return true;
}

// The decimals that carry a value: those after the decimal separator, trailing zeros left out.
int DecimalsOf(const LProfile& profile, const std::string& folded) {
    const char* separator = profile.GetCurrencyProfile().szDecimalSeparator;
    const size_t at = *separator ? folded.rfind(separator) : std::string::npos;
    if (at == std::string::npos)
        return 0;
    // With "." as separator, "1.250" ends with digits 3 and valued 2, and "1.00" with valued 0.
    int digits = 0, valued = 0;
    for (size_t i = at + strlen(separator); i < folded.size(); ++i) {
        // Other characters after the separator, such as a trailing sign, are skipped without
        // ending the count.
        if (folded[i] < '0' || folded[i] > '9')
            continue;
        ++digits;
        if (folded[i] != '0')
            valued = digits;
    }
    return valued;
}

bool IsExact(const LProfile& profile, const std::string& folded) {
    // For a currency of 0 digits, "100.00" passes and "100.50" does not.
    return DecimalsOf(profile, folded) <= profile.GetCurrencyProfile().iCurrencyDigits;
}

} // namespace

bool LQVReadTypedAmount(const LProfile& profile, const char* text, long long& amount) {
    const std::string folded = LInvItemLines::FoldFullWidthNumber(text ? text : "");
    long long read = 0;
    // On refusal the caller's amount keeps its old value.
    if (!ReadAmount(profile, folded, read) || !IsExact(profile, folded))
        return false;
    amount = read;
    return true;
}

const char* LQVTypedAmountRefusal(const LProfile& profile, const char* text,
                                  const char* notAnAmount) {
    const std::string folded = LInvItemLines::FoldFullWidthNumber(text ? text : "");
    long long read = 0;
    // Acceptable text also yields notAnAmount, so the answer means something only after
    // LQVReadTypedAmount returned false.
    return ReadAmount(profile, folded, read) && !IsExact(profile, folded)
               ? kLTypedAmountTooManyDecimals
               : notAnAmount;
}

void LQVFormatTypedAmount(const LProfile& profile, long long amount, char* out) {
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, out, "", false);
}

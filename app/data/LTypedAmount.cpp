#include "app/data/LTypedAmount.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LProfile.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstdlib>
#include <cstring>
#include <string>

bool LQVReadTypedAmount(const LProfile& profile, const char* text, long long& amount) {
    const std::string folded = LInvItemLines::FoldFullWidthNumber(text ? text : "");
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

bool LQVTypedAmountIsExact(const LProfile& profile, const char* text) {
    const std::string folded = LInvItemLines::FoldFullWidthNumber(text ? text : "");
    const LLocaleCurrencyProfile& formats = profile.GetCurrencyProfile();
    const char* separator = formats.szDecimalSeparator;
    const size_t at = *separator ? folded.rfind(separator) : std::string::npos;
    if (at == std::string::npos)
        return true;
    int digits = 0;
    for (size_t i = at + strlen(separator); i < folded.size(); ++i)
        if (folded[i] >= '0' && folded[i] <= '9')
            ++digits;
    return digits <= formats.iCurrencyDigits;
}

void LQVFormatTypedAmount(const LProfile& profile, long long amount, char* out) {
    LLocaleFormatCurrencyToText(profile.GetCurrencyProfile(), amount, out, "", false);
}

#include "llib/gen/LLocaleProfiles.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LSystemLocale.h"

#include <cstring>
#include <ctime>

namespace {

constexpr int kDefaultDecimalDigits = 2;
constexpr const char* kSymbolLanguage = "ja";
constexpr const char* kPlaceholderSymbol = "$";
constexpr int kSecondsPerMinute = 60;

void CopyText(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

// The current offset from UTC in minutes west of Greenwich (Tokyo is -540).
long CurrentMinutesWest() {
    time_t now = LClockGetTime();
    tm local;
    if (!localtime_r(&now, &local))
        return 0;
    return -local.tm_gmtoff / kSecondsPerMinute;
}

// The symbol is shown only where the region table says Japanese is spoken at the
// current offset: "$", or the system locale's symbol when it has one.
void ChooseCurrencySymbol(char* symbol) {
    symbol[0] = 0;
    const LSystemLocaleValues& system = LSystemLocaleGet();
    const char* country = *system.szCountryCode ? system.szCountryCode : kLDefaultCountryCode;
    long west = CurrentMinutesWest();
    for (const LISO3166CountryLocaleInfo* row = gISO3166CountryLocaleInfo; row->pszCode; ++row) {
        if (strcmp(row->pszCode, country) == 0 && west >= row->iMinutesWestLowest &&
            west <= row->iMinutesWestHighest &&
            LCommaSeparatedListContains(row->pszLanguages, kSymbolLanguage)) {
            CopyText(symbol,
                     *system.szCurrencySymbol ? system.szCurrencySymbol : kPlaceholderSymbol);
            return;
        }
    }
}

} // namespace

LLocaleNumberProfile::LLocaleNumberProfile() : iDecimalDigits(kDefaultDecimalDigits) {
    const LSystemLocaleValues& system = LSystemLocaleGet();
    CopyText(szDecimalSeparator, *system.szDecimalSeparator ? system.szDecimalSeparator : ".");
    CopyText(szGroupingSeparator, *system.szGroupingSeparator ? system.szGroupingSeparator : ",");
}

LLocaleCurrencyProfile::LLocaleCurrencyProfile()
    : iSymbolPosition(kLCurrencySymbolBefore), iCurrencyDigits(LSystemLocaleGet().iCurrencyDigits) {
    ChooseCurrencySymbol(szCurrencySymbol);
}

LLocaleDateProfile::LLocaleDateProfile() : iDateOrder(LGetLocaleDateFormatOrder()) {}

void LLocaleFormatLocalToDate(const LLocaleDateProfile& profile, const char* text, char* out) {
    LDateTime date;
    date.SetTextDateInOrder(text, profile.iDateOrder);
    LDateTime::GetDateYYYYHMMHDD(date.t, out);
}

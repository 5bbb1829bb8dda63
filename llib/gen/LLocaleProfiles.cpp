#include "llib/gen/LLocaleProfiles.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LSystemLocale.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kDefaultDecimalDigits = 2;
constexpr const char* kSymbolLanguage = "ja";
constexpr const char* kPlaceholderSymbol = "$";
constexpr int kSecondsPerMinute = 60;

void CopyText(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

// Offsets found are kept this long: a zone never changes its offset twice within it.
constexpr time_t kOffsetKeptSeconds = 60;

long MinutesWestAt(time_t t) {
    tm local;
    if (!localtime_r(&t, &local))
        return 0;
    return -local.tm_gmtoff / kSecondsPerMinute;
}

// An offset found, and the times and the zone ("TZ") it holds for.
struct KeptOffset {
    time_t from = 0;
    time_t until = 0;
    long minutesWest = 0;
    bool zoneSet = false;
    std::string zone;
};

// localtime_r takes the C library's time-zone lock, which every request's profile would
// otherwise queue on: each thread keeps the offset it found while the clock stays within
// a minute of it and "TZ" does not change.
thread_local KeptOffset tKeptOffset;

// The current offset from UTC in minutes west of Greenwich (Tokyo is -540).
long CurrentMinutesWest() {
    const time_t now = LClockGetTime();
    const char* zone = getenv("TZ");
    KeptOffset& kept = tKeptOffset;
    if (now >= kept.from && now < kept.until && kept.zoneSet == (zone != nullptr) &&
        (!zone || kept.zone == zone))
        return kept.minutesWest;
    kept.minutesWest = MinutesWestAt(now);
    kept.from = now;
    // The same offset a minute on: no change of it lies between.
    kept.until = MinutesWestAt(now + kOffsetKeptSeconds) == kept.minutesWest
                     ? now + kOffsetKeptSeconds
                     : now;
    kept.zoneSet = zone != nullptr;
    kept.zone = zone ? zone : "";
    return kept.minutesWest;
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

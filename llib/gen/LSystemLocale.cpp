#include "llib/gen/LSystemLocale.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"

#include <atomic>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <mutex>

namespace {

// Every glibc has it; used when the locale the environment names is not installed.
constexpr const char* kFallbackLocale = "C.UTF-8";
// A locale that does not say how many minor digits its currency has.
constexpr int kDefaultCurrencyDigits = 2;
// _NL_MEASUREMENT_MEASUREMENT answers 1 for metric and 2 for the US units.
constexpr char kMeasurementUSUnits = 2;

LSystemLocaleValues gValues;
std::atomic<bool> gbLoaded{false};
std::once_flag gFirstLoad;

// The locale name that the environment gives the monetary category, the way setlocale
// resolves it: LC_ALL, then LC_MONETARY, then LANG.
const char* MonetaryLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        const char* value = getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// "ja_JP.UTF-8@x": identifier "ja_JP", country "JP".
void ReadLocaleName(const char* name, LSystemLocaleValues& values) {
    size_t length = strcspn(name, ".@");
    LCharsetsCopyCut(values.szIdentifier, sizeof values.szIdentifier, name, length);
    const char* underscore = static_cast<const char*>(memchr(name, '_', length));
    values.szCountryCode[0] = 0;
    if (underscore && underscore + 3 == name + length && IsUpperLetter(underscore[1]) &&
        IsUpperLetter(underscore[2])) {
        values.szCountryCode[0] = underscore[1];
        values.szCountryCode[1] = underscore[2];
        values.szCountryCode[2] = 0;
    }
}

// A locale text cut to 5 bytes; a text that is not UTF-8 (a locale in another
// character set) counts as missing.
void CopyLocaleText(char* out, const char* text) {
    char32_t scratch[kLFixedBufferSize];
    if (!text || LCopyUTF32FromUTF8Native(scratch, text, kLFixedBufferSize) != kLCharsetDone) {
        out[0] = 0;
        return;
    }
    LCharsetsCopyCut(out, kLSystemLocaleTextSize, text, strlen(text));
}

// "JPY " as int_curr_symbol writes it: "JPY"; empty unless three capitals start it.
void ReadCurrencyCode(const char* text, char* out) {
    out[0] = 0;
    if (text && IsUpperLetter(text[0]) && IsUpperLetter(text[1]) && IsUpperLetter(text[2])) {
        memcpy(out, text, 3);
        out[3] = 0;
    }
}

void LoadValues() {
    if (!setlocale(LC_ALL, ""))
        setlocale(LC_ALL, kFallbackLocale);
    LSystemLocaleValues values{};
    ReadLocaleName(MonetaryLocaleName(), values);
    const lconv* conventions = localeconv();
    CopyLocaleText(values.szDecimalSeparator, conventions->decimal_point);
    CopyLocaleText(values.szGroupingSeparator, conventions->thousands_sep);
    CopyLocaleText(values.szCurrencySymbol, conventions->currency_symbol);
    ReadCurrencyCode(conventions->int_curr_symbol, values.szCurrencyCode);
    values.iCurrencyDigits =
        conventions->frac_digits == CHAR_MAX ? kDefaultCurrencyDigits : conventions->frac_digits;
    values.iCurrencySymbolPosition = conventions->p_cs_precedes == CHAR_MAX ? -1
                                     : conventions->p_cs_precedes           ? 0
                                                                            : 1;
    values.iDateFormatOrder = LGetLocaleDateFormatOrder();
    values.bMetric = nl_langinfo(_NL_MEASUREMENT_MEASUREMENT)[0] != kMeasurementUSUnits;
    gValues = values;
}

// Position of the first of the conversions in the format; -1 when none occurs, so that
// a missing part counts as standing first.
long FirstPosition(const char* format, std::initializer_list<const char*> conversions) {
    const char* first = nullptr;
    for (const char* conversion : conversions) {
        const char* found = strstr(format, conversion);
        if (found && (!first || found < first))
            first = found;
    }
    return first ? first - format : -1;
}

} // namespace

void LSystemLocaleLoad() {
    LoadValues();
    gbLoaded.store(true, std::memory_order_release);
}

const LSystemLocaleValues& LSystemLocaleGet() {
    std::call_once(gFirstLoad, [] {
        if (!gbLoaded.load(std::memory_order_acquire))
            LSystemLocaleLoad();
    });
    return gValues;
}

const char* LGetLocale(int category) {
    static const LStringShortTemplate<char> kept = [category] {
        LSystemLocaleGet();
        const char* answer = setlocale(category, nullptr);
        return LStringShortTemplate<char>(answer ? answer : "");
    }();
    return kept.c_str();
}

int LGetLocaleDateFormatOrder() {
    const char* format = nl_langinfo(D_FMT);
    if (strstr(format, "%D"))
        return kLDateOrderMonthDayYear;
    long month = FirstPosition(format, {"%m"});
    if (month < 0)
        month = FirstPosition(format, {"%b", "%B"});
    if (month < 0)
        month = FirstPosition(format, {"%h"});
    long day = FirstPosition(format, {"%d"});
    if (day < 0)
        day = FirstPosition(format, {"%e"});
    long year = FirstPosition(format, {"%y", "%Y"});
    if (year < month && year < day)
        return kLDateOrderYearMonthDay;
    if (!(month < day))
        return kLDateOrderDayMonthYear;
    return kLDateOrderMonthDayYear;
}

const char* LProcessDecimalPoint() {
    return nl_langinfo(RADIXCHAR);
}

/*
 * Maps country names to codes and back by walking two parallel null-ended lists, and picks a
 * currency from the system locale's country. A failed lookup gives an empty string, not null, so
 * callers can use the result unchecked.
 */
#include "llib/gen/LCountryTable.h"

#include "llib/gen/LSystemLocale.h"

#include <cstring>

namespace {

constexpr const char* kFallbackCurrencyCode = "USD";
constexpr size_t kCountryCodeLength = 2;

const char* FindParallel(const char* const* keys, const char* const* values, const char* key) {
    if (!key)
        return "";
    for (size_t i = 0; keys[i]; ++i)
        if (strcmp(keys[i], key) == 0)
            return values[i];
    return "";
}

bool IsEuroCountry(const char* country) {
    for (const char* const* code = szaEURCountries; *code; ++code)
        if (strcmp(*code, country) == 0)
            return true;
    return false;
}

} // namespace

const char* LGetCountryCodeFromCountry(const char* name) {
    return FindParallel(szaCountryOptions, szaCountryCodeOptions, name);
}

const char* LGetCountryFromCountryCode(const char* code) {
    return FindParallel(szaCountryCodeOptions, szaCountryOptions, code);
}

const char* QVLocaleGetCurrencyISO4217() {
    const char* country = LSystemLocaleGet().szCountryCode;
    if (!*country)
        country = kLDefaultCountryCode;
    // This test comes first because "EUR" does not begin with a country code such as "DE", so the
    // prefix search below could not find it.
    if (IsEuroCountry(country))
        return "EUR";
    // Country "JP" matches the row "JPY" on two letters.
    for (const LISO4217CurrencyCode* row = ISO4217CurrencyCodes; row->pszCode; ++row)
        if (strncmp(row->pszCode, country, kCountryCodeLength) == 0)
            return row->pszCode;
    return kFallbackCurrencyCode;
}

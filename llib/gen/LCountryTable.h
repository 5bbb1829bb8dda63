#pragma once
// Countries, currencies and the regions that show a currency symbol. The tables are
// plain data and end in a null entry.

// The code of the country a locale that names none is taken for.
inline constexpr const char* kLDefaultCountryCode = "JP";

// Two parallel lists in the order of the country choosers: Japanese names and the
// two-letter codes that records store.
extern const char* const szaCountryOptions[];
extern const char* const szaCountryCodeOptions[];

// The countries whose currency is the euro.
extern const char* const szaEURCountries[];

struct LISO4217CurrencyCode {
    const char* pszCode;   // "JPY"
    const char* pszNumber; // "392"
    int iDigits;           // minor-unit digits
    const char* pszName;   // "yen"
};
// In alphabetical order of the code.
extern const LISO4217CurrencyCode ISO4217CurrencyCodes[];

struct LISO3166CountryLocaleInfo {
    const char* pszCode;
    int iMinutesWestLowest; // UTC offsets in minutes west of Greenwich
    int iMinutesWestHighest;
    const char* pszLanguages; // comma-separated language codes
};
extern const LISO3166CountryLocaleInfo gISO3166CountryLocaleInfo[];

// "" when the table has no such row.
const char* LGetCountryCodeFromCountry(const char* name);
const char* LGetCountryFromCountryCode(const char* code);

// The ISO 4217 code of the system locale's country: "EUR" for the euro countries, else
// the first code that starts with the country code, else "USD".
const char* QVLocaleGetCurrencyISO4217();

#pragma once
// The sales-tax rates a business starts with: one table per country and one per Canadian
// province group, compiled into the program.

#include "app/data/LTaxOptions.h"

struct LTaxDefaultsTable {
    const char* pszCountryCode;
    const LTaxRate* pRows;
    int iCount;
};

// The table of a country code (its first two characters; "OM" and "YE" only as the whole
// text); null when the country has none.
const LTaxDefaultsTable* LTaxDefaultsFind(const char* countryCode);
// The table of a province number (1 to 13 in the order of the settings pages; any other
// number gives the general table).
const LTaxDefaultsTable& LTaxDefaultsFindCanadaProvince(int province);

// Writes the country's rates with the first as default, prices with tax included only in
// Australia and New Zealand; a country without table leaves the record untouched.
void LOptionsSetTaxDefaults(const char* countryCode, LTaxOptions& taxOptions);
// Writes the province's rates; the last (the combined rate where there is one) becomes
// the default. Whether prices include tax stays as it was.
void LTaxOptionsSetCanadaRates(LTaxOptions& taxOptions, int province);

// The tables themselves (LTaxDefaultsData.cpp).
extern const LTaxDefaultsTable kLCountryTaxTables[];
extern const int kLCountryTaxTableCount;
extern const LTaxDefaultsTable kLCanadaProvinceTaxTables[];
extern const int kLCanadaProvinceTaxTableCount;

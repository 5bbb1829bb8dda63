/*
 * Picks default tax rates from fixed tables and writes them to the tax options. The country route
 * also sets "TaxInclusive"; the province route leaves it alone.
 */
#include "app/data/LTaxDefaults.h"

#include <cstring>

namespace {

constexpr size_t kCountryCodeLength = 2;
// Codes that do not match a longer text that starts with them.
constexpr const char* kWholeTextCodes[] = {"OM", "YE"};
constexpr const char* kTaxInclusiveCountries[] = {"AU", "NZ"};
constexpr int kFirstProvince = 1;

// Two characters decide, so "AUS" matches "AU", but "OMAN" does not match "OM".
bool MatchesCode(const char* tableCode, const char* countryCode) {
    for (const char* whole : kWholeTextCodes)
        if (strcmp(tableCode, whole) == 0)
            return strcmp(countryCode, whole) == 0;
    return strncmp(tableCode, countryCode, kCountryCodeLength) == 0;
}

bool IsTaxInclusiveCountry(const char* code) {
    for (const char* inclusive : kTaxInclusiveCountries)
        if (strcmp(code, inclusive) == 0)
            return true;
    return false;
}

} // namespace

const LTaxDefaultsTable* LTaxDefaultsFind(const char* countryCode) {
    for (int i = 0; i < kLCountryTaxTableCount; ++i)
        if (MatchesCode(kLCountryTaxTables[i].pszCountryCode, countryCode))
            return &kLCountryTaxTables[i];
    return nullptr;
}

const LTaxDefaultsTable& LTaxDefaultsFindCanadaProvince(int province) {
    // The general table follows the provinces' tables.
    int general = kLCanadaProvinceTaxTableCount - 1;
    // If there were 4 tables, general would be 3: provinces 1 to 3 take indexes 0 to 2, any other
    // number takes 3.
    bool known = province >= kFirstProvince && province < kFirstProvince + general;
    return kLCanadaProvinceTaxTables[known ? province - kFirstProvince : general];
}

void LOptionsSetTaxDefaults(const char* countryCode, LTaxOptions& taxOptions) {
    const LTaxDefaultsTable* table = LTaxDefaultsFind(countryCode);
    // A country without a table leaves the options untouched.
    if (!table)
        return;
    LTaxOptionsSetRates(taxOptions, table->pRows, table->iCount);
    taxOptions.SetInt("DefaultRate", 1);
    // Tests the table's code, not the caller's text, so "AUS" gives "1" as well.
    taxOptions.SetString("TaxInclusive", IsTaxInclusiveCountry(table->pszCountryCode) ? "1" : "0");
}

void LTaxOptionsSetCanadaRates(LTaxOptions& taxOptions, int province) {
    const LTaxDefaultsTable& table = LTaxDefaultsFindCanadaProvince(province);
    LTaxOptionsSetRates(taxOptions, table.pRows, table.iCount);
    // The row count serves as the default here: a table of 2 rows sets 2, where a country sets 1.
    taxOptions.SetInt("DefaultRate", table.iCount);
}

/*
 * Answers country-dependent questions by comparing a country code or a currency symbol with small
 * constant tables. The country has two sources: the tax-form check and the currency names ask the
 * system locale at each call, while the writer of defaults works from the code its caller passes,
 * so the two can differ. The writer fills records the caller holds and opens the company record by
 * itself.
 */
#include "app/data/LRegionalDefaults.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LTaxDefaults.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LSystemLocale.h"

#include <cstring>

namespace {

// Codes are compared byte for byte through strcmp, so an entry has to be spelled in the same case
// as the codes passed in.
constexpr const char* kNoVATCountries[] = {"US", "HK"};
constexpr const char* kLetterPaperCountries[] = {"CA", "US"};
constexpr const char* kTaxInvoiceCountry = "AU";
constexpr const char* kSalesTaxLabel = "消費税";
constexpr const char* kPaymentMethods = "現金,小切手,クレジットカード,銀行振込み,その他";

struct CurrencyNames {
    const char* pszCountry; // null: any country
    const char* pszName;
    const char* pszMinorUnit;
};

constexpr const char* kEuroSymbol = "€";
constexpr const char* kPoundSymbol = "£";
// The system locales of Japan write the yen sign in its full-width form, keyboards and web
// pages in its half-width one.
constexpr const char* kYenSymbols[] = {"¥", "￥"};

constexpr CurrencyNames kEuroNames = {nullptr, "ユーロ", "セント"};
constexpr CurrencyNames kPoundNames = {nullptr, "Pound", "Pence"};
// For a yen sign, "CN" takes the first row, whose minor unit is an empty string; any other
// country, such as "JP", falls to the null row and gets 円 and 銭.
constexpr CurrencyNames kYenNames[] = {{"CN", "人民元", ""}, {nullptr, "円", "銭"}};
constexpr CurrencyNames kOtherNames[] = {
    {"IL", "Shekel", "Agora"}, {"PH", "Peso", "Sentimo"}, {nullptr, "ドル", "セント"}};

template <size_t N>
bool IsOneOf(const char* code, const char* const (&codes)[N]) {
    for (const char* candidate : codes)
        if (strcmp(code, candidate) == 0)
            return true;
    return false;
}

void CopyNames(const CurrencyNames& names, char* name, char* minorUnitName) {
    utf8strlcpy(name, names.pszName, kLFixedBufferSize);
    utf8strlcpy(minorUnitName, names.pszMinorUnit, kLFixedBufferSize);
}

// The row of the country, or the last row (for any country).
template <size_t N>
const CurrencyNames& ForCountry(const CurrencyNames (&rows)[N], const char* country) {
    // The first match wins and a null country matches everything, so that row has to stay last or
    // it would hide the rows after it.
    for (const CurrencyNames& row : rows)
        if (!row.pszCountry || strcmp(row.pszCountry, country) == 0)
            return row;
    // Reached only for a table without a null row; it gives the function a valid reference to
    // return in that case too.
    return rows[N - 1];
}

} // namespace

void LGetLocationCountryISO3166(char* out) {
    const char* country = LSystemLocaleGet().szCountryCode;
    utf8strlcpy(out, *country ? country : kLDefaultCountryCode, kLFixedBufferSize);
}

bool IsVATApplicable() {
    char country[kLFixedBufferSize];
    LGetLocationCountryISO3166(country);
    // An empty code is in no table, so without the first test it would count as a country with
    // value-added tax.
    return country[0] && !IsOneOf(country, kNoVATCountries);
}

void LGetLocaleCurrencyFullName(const char* currencySymbol, char* name, char* minorUnitName) {
    // Symbols that name one currency everywhere.
    if (strcmp(currencySymbol, kEuroSymbol) == 0) {
        CopyNames(kEuroNames, name, minorUnitName);
        return;
    }
    if (strcmp(currencySymbol, kPoundSymbol) == 0) {
        CopyNames(kPoundNames, name, minorUnitName);
        return;
    }
    // The others by the system locale's country.
    char country[kLFixedBufferSize];
    LGetLocationCountryISO3166(country);
    // The yen sign, also used for the yuan.
    if (LIsYenSign(currencySymbol)) {
        CopyNames(ForCountry(kYenNames, country), name, minorUnitName);
        return;
    }
    // Any other symbol.
    CopyNames(ForCountry(kOtherNames, country), name, minorUnitName);
}

void LOptionsSetRegionalDefaults(const LBusinessStore& business, const char* countryCode,
                                 LOptions& options, LTaxOptions& taxOptions,
                                 LInvoiceOptions& invoiceOptions, LOrderOptions& orderOptions) {
    // Tax rates.
    LOptionsSetTaxDefaults(countryCode, taxOptions);
    // Titles.
    if (strcmp(countryCode, kTaxInvoiceCountry) == 0) {
        // Written for "AU" alone; for any other country both titles stay as the records already
        // hold them.
        invoiceOptions.SetString("Title", "タックスインボイス");
        orderOptions.SetString("Title", "受注書");
    }
    // Tax label; 4. paper.
    options.SetString("SalesTaxLabel", kSalesTaxLabel);
    options.SetPaperSize(IsOneOf(countryCode, kLetterPaperCountries) ? kLOptionsPaperLetter
                                                                     : kLOptionsPaperA4);
    // Payment methods.
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    company.SetString("PaymentMethodsList", kPaymentMethods);
}

bool LIsYenSign(const char* symbol) {
    return IsOneOf(symbol, kYenSymbols);
}

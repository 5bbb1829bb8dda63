#pragma once
// What a business takes from the country it is in: the system locale's country, tax
// rates, titles, paper and payment methods of a new business, and the names of its
// currency.

class LBusinessStore;
class LOptions;
class LTaxOptions;
class LInvoiceOptions;
class LOrderOptions;

// The two-letter country code of the system locale; "JP" when the locale names none.
// out holds kLFixedBufferSize bytes and is never left empty.
void LGetLocationCountryISO3166(char* out);
// True when tax lines take the value-added-tax forms: not in the US or Hong Kong.
bool IsVATApplicable();
// Whether the symbol is the yen sign, half-width or full-width.
bool LIsYenSign(const char* symbol);
// The name of a currency and of its minor unit for a currency symbol, in the system
// locale's country. Both outs hold kLFixedBufferSize bytes.
void LGetLocaleCurrencyFullName(const char* currencySymbol, char* name, char* minorUnitName);
// Writes a country's tax rates, titles, tax label, paper and payment methods into the
// records; the "Company" record is opened and saved here, the others by their holders.
void LOptionsSetRegionalDefaults(const LBusinessStore& business, const char* countryCode,
                                 LOptions& options, LTaxOptions& taxOptions,
                                 LInvoiceOptions& invoiceOptions, LOrderOptions& orderOptions);

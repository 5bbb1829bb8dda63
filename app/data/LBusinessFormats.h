#pragma once
// How a business shows and reads numbers: unit prices with more decimals than its
// currency has, grouped numbers and percentages, and the checks of typed numbers and
// amounts. Text outputs take kLFixedBufferSize bytes.

#include "llib/gen/LLocaleProfiles.h"

class LProfile;

// Unit prices carry at most this many decimals.
inline constexpr unsigned long kLMaxExtraDigits = 9;
// Typed fractions are read to this many decimals.
inline constexpr int kLMaxTypedFractionDigits = 5;

// An amount in units of 10^-digits of the major unit (digits up to kLMaxExtraDigits): the
// sign or parentheses, the symbol where the profile puts it (when withSymbol), the whole
// part (grouped in threes when withGrouping), the decimals, then the suffix.
void LFormatPriceCurrencyToTextExtraDigits(const LLocaleCurrencyProfile& profile, long long amount,
                                           char* out, const char* suffix, unsigned long digits,
                                           bool parentheses, bool withSymbol, bool withGrouping);
// Reads a typed price: up to five decimals are read, and digits gives back the decimals
// of the amount (at least the currency's). At most 10^13 units of 10^-digits.
long long LFormatPriceTextToCurrencyExtraDigits(const LLocaleCurrencyProfile& profile,
                                                const char* text, unsigned long& digits);
// A number typed with grouping separators.
double LQVFormatTextToFloatWithThousandsSeparator(const LLocaleNumberProfile& profile,
                                                  const char* text);
// "8%", "9.975%", "2.5%": at most three decimals, without trailing zeros.
void LQVFormatFloatToPercentageText(const LLocaleNumberProfile& profile, double value, char* out);
// At most ten decimals, without trailing zeros; no grouping.
void LQVFormatFloatToText(const LLocaleNumberProfile& profile, double value, char* out);

// A typed positive number: digits around one decimal point ("." or the business's),
// grouping separators dropped. On success the text is replaced by what was kept.
bool LQVPositiveNumFilter(const LProfile& profile, char* text);
// A typed amount: digits with at most one sign in front, the currency symbol (¥ and ￥ for
// each other; for 円 also either sign), one decimal separator and grouping separators.
bool LQVValidateCurrency(const LProfile& profile, const char* text);

#pragma once
// Money as users see and type it. An amount is a signed 64-bit count of minor units
// (cents, or yen for a currency without decimals). Text outputs take kLFixedBufferSize
// bytes.

#include "llib/gen/LLocaleProfiles.h"

// Typed amounts never go beyond this many minor units.
inline constexpr long long kLMaxTypedAmount = 10000000000000LL;

// Sign or parentheses, the symbol on the profile's side, the whole part grouped in
// threes, the profile's decimal separator and minor digits, then the suffix.
void LLocaleFormatCurrencyToText(const LLocaleCurrencyProfile& profile, long long amount, char* out,
                                 const char* suffix, bool parentheses);
// Reads an amount as the formatter writes it, or as a user types it: the symbol,
// grouping separators and spaces are passed over; "-" or "(" make it negative; decimals
// beyond the currency's minor digits are not read. At most kLMaxTypedAmount.
long long LLocaleFormatTextToCurrency(const LLocaleCurrencyProfile& profile, const char* text);
// True when the text holds a digit.
bool LLocaleFormatCurrencyIsValid(const LLocaleCurrencyProfile& profile, const char* text);

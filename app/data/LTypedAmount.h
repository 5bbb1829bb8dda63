#pragma once
// An amount of money typed or pasted into a field, read as the business writes money:
// full-width digits and signs are taken as their ASCII forms, either yen sign as a yen
// business's symbol, and anything else that is not part of a written amount makes
// the text no amount at all, so a pasted "12abc" is never read as 12.

class LProfile;

// Shown at a field whose amount has decimals the currency cannot hold.
inline constexpr const char* kLTypedAmountTooManyDecimals =
    "小数点以下の桁が多すぎます。通貨の小数点以下の桁数までで入力してください。";

// The amount in minor units; false, leaving amount as it was, for an empty text, one with
// letters or other signs, one with decimals beyond the currency's (other than zeros:
// "1000.5" in yen would lose its half), or one at or beyond the cap of typed amounts.
bool LQVReadTypedAmount(const LProfile& profile, const char* text, long long& amount);
// What to show at the field of a text that LQVReadTypedAmount refuses:
// kLTypedAmountTooManyDecimals when only its decimals are in the way, else notAnAmount.
const char* LQVTypedAmountRefusal(const LProfile& profile, const char* text,
                                  const char* notAnAmount);

// The amount as the business writes money, into kLFixedBufferSize bytes.
void LQVFormatTypedAmount(const LProfile& profile, long long amount, char* out);

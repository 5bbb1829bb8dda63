#pragma once
// An amount of money typed or pasted into a field, read as the business writes money:
// full-width digits and signs are taken as their ASCII forms, anything else that is not
// part of a written amount makes the text no amount at all, so a pasted "12abc" is never
// read as 12.

class LProfile;

// The amount in minor units; false, leaving amount as it was, for an empty text, one with
// letters or other signs, or one at or beyond the cap of typed amounts.
bool LQVReadTypedAmount(const LProfile& profile, const char* text, long long& amount);
// Whether the text carries no more decimals than the business's currency has, so reading
// it loses nothing ("1.005" in yen or in a two-digit currency does not).
bool LQVTypedAmountIsExact(const LProfile& profile, const char* text);

// The amount as the business writes money, into kLFixedBufferSize bytes.
void LQVFormatTypedAmount(const LProfile& profile, long long amount, char* out);

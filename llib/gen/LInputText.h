#pragma once
// Checks and clean-ups of what users type into number and text fields.

#include "llib/gen/LLocaleProfiles.h"

// True when a digit follows leading blanks, an optional sign and any number of ".".
bool LEBCheckDouble(const char* text);
// True when the text is digits around at most one decimal separator of the profile (the
// business's currency profile); signs and grouping separators fail, an empty text passes.
bool LQVValidateNumber(const LLocaleNumberProfile& profile, const char* text);
// The same after the first "%" is removed.
bool LQVValidatePercentage(const LLocaleNumberProfile& profile, const char* text);

// Words are runs of characters above the space, each cut to 259 bytes.
// 1 when one word equals word, ignoring ASCII case; else 0.
int LQVFindWord(const char* text, const char* word);
// In place: the words joined by single spaces, cut to 259 bytes.
void LQVCleanupWhitespace(char* text);

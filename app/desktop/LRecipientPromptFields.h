#pragma once
// What the recipient prompts share: the remember box and reading the typed address list
// or fax number into the caller's 260-byte buffer. A text that does not fit is refused,
// never cut: a list cut inside its last address could still pass the check and mail a
// stranger.

class LMacWindow;

// The remember box's control id in every prompt.
inline constexpr int kIdPromptRememberBox = 104;

// Ticks the box; then a non-null text becomes its caption, or hides it when empty.
void LPromptInitRememberBox(LMacWindow& window, bool remember, const char* rememberText);

// The field's text without leading and trailing spaces into out (kLFixedBufferSize
// bytes). False, leaving out as it was, when that text is longer than 259 bytes.
bool LPromptReadTrimmedField(LMacWindow& window, int id, char* out);

// The trimmed list into out, and whether it fits and passes LEmail::ValidateAddress.
bool LPromptReadAddressList(LMacWindow& window, int id, char* out);

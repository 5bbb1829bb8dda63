#pragma once
// The stored form of secret settings: Base64 (in lines of 76 characters) of the text
// and a NUL, padded with NULs to whole 8-byte blocks and enciphered block by block with
// Blowfish (each block as two 32-bit little-endian words, the first four bytes the left
// one). The cipher key is itself a user setting; the shipped default must never change,
// or secrets stored under it can no longer be read.

#include "llib/gen/LString.h"

inline constexpr const char* kLSettingsSecretKeySection = "Settings";
inline constexpr const char* kLSettingsSecretKeyName = "SecretKey";
inline constexpr const char* kLSettingsDefaultSecretKey = "tallionsecrets024";

// The cipher key: the setting Settings/SecretKey, or the default when it is not set or
// is empty.
void LSettingGetSecretKey(char* out);

// Empties out; a null or empty text gives nothing more, otherwise its stored form.
void LSettingEncrypt(LStringLongTemplate<char>& out, const char* plain);
// Replaces a stored form with its text; nothing happens to a null or empty text. The
// text never grows, so a corrupt form is cut rather than overrun.
void LSettingDecrypt(char* text);

// The same with a given cipher key (which must not be empty).
void LSettingEncryptWithKey(LStringLongTemplate<char>& out, const char* plain, const char* key);
void LSettingDecryptWithKey(char* text, const char* key);

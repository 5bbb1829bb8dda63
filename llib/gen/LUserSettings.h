#pragma once
// User settings: texts addressed by a section and a key, kept per user in the program's
// settings domain (LSettingsFile). The store's key is the section and the key joined by
// "/" (no doubled "/" when the section ends in one). Every write goes to the file at
// once, so the other process sees it on its next read. Secret values are stored
// encrypted (LSettingsCrypt) under the key with two leading underscores.

#include "llib/gen/LString.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The preferences user a setting belongs to; only the current user's store exists.
enum LSettingUser : int {
    kLSettingCurrentUser = 0,
};

// Room for a joined key.
inline constexpr size_t kLSettingFullKeySize = 2 * kLFixedBufferSize;
inline constexpr const char* kLSettingsDefaultPrimarySection = "Tallion";

// The program's settings domain.
const char* LSettingGetProgramDomain();

// "%s/%s" of section and key, or "%s%s" when the section ends in "/"; out has
// kLSettingFullKeySize bytes.
void _LSettingGetFullKeyName(char* out, const char* section, const char* key);

// True with the stored text (cut to 259 bytes at a whole character) when the key has a
// value; false with out = defaultText (cut the same way) when it has none.
bool _LSettingGetString(LSettingUser user, const char* section, const char* key,
                        const char* defaultText, char* out);
bool _LSettingGetString(LSettingUser user, const char* section, const char* key,
                        const char* defaultText, LStringLongTemplate<char>& out);
bool _LUserSettingGetString(const char* section, const char* key, const char* defaultText,
                            char* out);
bool LUserSettingGetString(const char* section, const char* key, const char* defaultText,
                           char* out);

// Stores the value; false when the settings file could not be locked or written, in
// which case nothing changed.
bool _LSettingSetString(LSettingUser user, const char* section, const char* key, const char* value);
bool LUserSettingSetString(const char* section, const char* key, const char* value);
// Stores the keys of the section in one write of the file, as LUserSettingSetString each.
bool LUserSettingSetStrings(const char* section,
                            const std::vector<std::pair<std::string, std::string>>& values);

// The stored text read as a number; a missing or empty text gives defaultValue. int:
// strtol in base 10 taken as 32 bits; long: the 64-bit decimal reading
// (ttoi64template); double: strtod.
// The typed readings of a setting's text: the default when the text is empty.
int LSettingTextToInt(const char* text, int defaultValue);
long LSettingTextToLong(const char* text, long defaultValue);

template <class T>
T LUserSettingGet(const char* section, const char* key, T defaultValue);
template <>
int LUserSettingGet<int>(const char* section, const char* key, int defaultValue);
template <>
long LUserSettingGet<long>(const char* section, const char* key, long defaultValue);
template <>
double LUserSettingGet<double>(const char* section, const char* key, double defaultValue);

// Removes section/key.
bool _LSettingDeleteItem(LSettingUser user, const char* section, const char* key);
// Removes section/key and its encrypted twin section/__key.
bool LUserSettingDeleteItem(const char* section, const char* key);
// Removes every key that begins, ignoring case, with the section and "/"; the file is
// written only when something was removed.
bool _LSettingDeleteSection(LSettingUser user, const char* section);
bool LUserSettingDeleteSection(const char* section);

bool _LSettingTestKeyExists(LSettingUser user, const char* fullKey);
bool LUserSettingTestKeyFullPathExists(LSettingUser user, const char* fullKey);
bool LUserSettingTestExists(const char* section, const char* key);

// The process-wide primary section, "Tallion" at first; the getter copies it into out
// (260 bytes).
void LSetSettingsPrimarySection(const char* name);
void LGetSettingsPrimarySection(char* out);

// Stores the encrypted form of plain under section/__key (an empty text as an empty
// value).
bool LUserSettingSetPassword(const char* section, const char* key, const char* plain);
// The text stored by LUserSettingSetPassword (out: 260 bytes), cut to 259 bytes at a
// whole character; empty when none is stored. defaultText is not used.
void LUserSettingGetPassword(const char* section, const char* key, const char* defaultText,
                             char* out);

// The settings domain of another of the maker's programs: the maker's identifier prefix
// and application, lower-cased (260 bytes).
void LSettingGetCFPreferencesApplicationKeyLongForApplication(char* out, const char* application);
// Stores section/key = value in that program's domain; false when the application's
// name cannot name a domain file or the write failed.
bool _LSettingForApplicationSetString(LSettingUser user, const char* application,
                                      const char* section, const char* key, const char* value);
bool LSettingForApplicationSetString(const char* application, const char* section, const char* key,
                                     const char* value);

#pragma once
// Shared settings: what both processes and every local user must see, in
// "SharedSettings.xml" in the shared data folder. The file holds one top-level element
// per section, named by the section, and in it one empty element per key, named by the
// key, whose attribute "value" is the setting:
//     <Settings>
//     	<SyncIsActive value="1"/>
//     </Settings>
// Names compare case-sensitively; of repeated names the first counts. Every change
// rewrites the file whole under its lock (LFileUpdateLock), so concurrent writers of
// different keys lose nothing and readers never see a torn file.

#include "llib/gen/LString.h"

class LXMLDocument;

inline constexpr const char* kLSharedSettingsFileName = "SharedSettings.xml";

// Migrates the file from its old location when needed, makes sure the shared data folder
// exists and gives the file's path (260 bytes).
void GetSharedFileWithinSharedFolder(char* out);
// Copies the file of the old location ("TEV Software/Tallion" in the user's data
// folder) into the shared data folder when it is not there yet.
void MigrateSharedSettingsForTallion();

// out (260 bytes) = the value of section/key, cut to 259 bytes at a whole character, or
// defaultText when the file, section, key or attribute is missing; true when found.
bool _LSharedSettingGetString(const char* section, const char* key, const char* defaultText,
                              char* out);
bool LSharedSettingGetString(const char* section, const char* key, const char* defaultText,
                             char* out);

// The value read as a number as LUserSettingGet does; a missing or empty value gives
// defaultValue.
template <class T>
T LSharedSettingGet(const char* section, const char* key, T defaultValue);
template <>
int LSharedSettingGet<int>(const char* section, const char* key, int defaultValue);
template <>
long LSharedSettingGet<long>(const char* section, const char* key, long defaultValue);

// Sets section/key = value in the file: a missing section is appended after the last
// one, a missing key after the section's last key. False when the file could not be
// locked within the lock time-out or not written; nothing changed then.
bool LSharedSettingSetString(const char* section, const char* key, const char* value);
// Replaces the file's content with the document's top-level elements under the lock.
bool LSharedSettingsSave(const LXMLDocument& document);

/*
 * Reads and writes the user's settings as text entries of a domain, each under a full key made of
 * section and key. Reads take the entries from LSettingsFile::Read and search them; changes go
 * through LSettingsFile::Update with a function that edits the entries and returns whether it
 * changed anything. Numbers are converted from the stored text, and passwords are kept encrypted
 * under a prefixed key name. The LSettingUser argument does not alter which domain is used. The
 * primary section is separate state in memory, guarded by its own mutex.
 */
#include "llib/gen/LUserSettings.h"

#include "llib/gen/LBundleIdentifier.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LSettingsCrypt.h"
#include "llib/gen/LSettingsFile.h"
#include "llib/gen/LStringFunctions.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The key "Login" gives "__Login", so the encrypted form has an entry apart from the plain one.
constexpr const char* kEncryptedKeyFormat = "__%s";

std::mutex g_primarySectionMutex;
LStringShortTemplate<char> g_primarySection(kLSettingsDefaultPrimarySection);

// The stored text of a full key in a domain, or null.
const std::string* FindValue(const LSettingsEntries& entries, const char* fullKey) {
    // The pointer leads into entries, so the caller must keep them alive while using the text.
    auto found = entries.find(fullKey);
    return found == entries.end() ? nullptr : &found->second;
}

// True when the domain's last finished write holds every key of the section with its value.
bool HoldsAll(const char* domain, const char* section,
              const std::vector<std::pair<std::string, std::string>>& values) {
    const auto entries = LSettingsFile::Read(domain);
    for (const auto& [key, value] : values) {
        char fullKey[kLSettingFullKeySize];
        _LSettingGetFullKeyName(fullKey, section, key.c_str());
        const std::string* stored = FindValue(*entries, fullKey);
        if (!stored || *stored != value)
            return false;
    }
    return true;
}

// Stores each key of the section; a value the file already holds is not written again,
// so a window that saves unchanged settings costs no durable write. When the file holds
// them all, not even its lock is taken (a read scope's keys may be older than the file's,
// so under one the file is asked under its lock).
bool SetInDomain(const char* domain, const char* section,
                 const std::vector<std::pair<std::string, std::string>>& values) {
    if (!LSettingsReadScope::IsActive() && HoldsAll(domain, section, values))
        return true;
    return LSettingsFile::Update(domain, [&](LSettingsEntries& entries) {
        bool changed = false;
        for (const auto& [key, value] : values) {
            char fullKey[kLSettingFullKeySize];
            _LSettingGetFullKeyName(fullKey, section, key.c_str());
            // A new key is added with its value and counts as a change, even when the value is
            // empty. An existing key counts only when its text differs. If values names a key
            // twice, the later value stays.
            const auto [stored, added] = entries.try_emplace(fullKey, value);
            if (!added && stored->second == value)
                continue;
            stored->second = value;
            changed = true;
        }
        return changed;
    });
}

// A null value is stored as empty text; it does not delete the key.
bool SetInDomain(const char* domain, const char* section, const char* key, const char* value) {
    return SetInDomain(domain, section, {{key, value ? value : ""}});
}

void GetEncryptedKeyName(char* out, const char* key) {
    tplsnprintf(out, kLFixedBufferSize, kEncryptedKeyFormat, key);
}

} // namespace

const char* LSettingGetProgramDomain() {
    return kLBundleIdentifier;
}

// "Main" and "Main/" with the key "Width" both give "Main/Width". The out buffer must hold
// kLSettingFullKeySize bytes.
void _LSettingGetFullKeyName(char* out, const char* section, const char* key) {
    size_t length = strlen(section);
    const char* format = length > 0 && section[length - 1] == '/' ? "%s%s" : "%s/%s";
    tplsnprintf(out, kLSettingFullKeySize, format, section, key);
}

// The result says whether the key is stored, not whether out has text: a missing key gives false
// with the default, or empty text for a null default, copied to out. Longer text is cut to the
// fixed buffer.
bool _LSettingGetString(LSettingUser, const char* section, const char* key, const char* defaultText,
                        char* out) {
    char fullKey[kLSettingFullKeySize];
    _LSettingGetFullKeyName(fullKey, section, key);
    // The entries are held in a variable until the copy is made, because text may point into them.
    auto entries = LSettingsFile::Read(LSettingGetProgramDomain());
    const std::string* value = FindValue(*entries, fullKey);
    const char* text = value ? value->c_str() : defaultText ? defaultText : "";
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
    return value != nullptr;
}

// Takes the text whole into a growing string, where the other overload cuts it;
// LUserSettingGetPassword needs this for the encrypted form.
bool _LSettingGetString(LSettingUser, const char* section, const char* key, const char* defaultText,
                        LStringLongTemplate<char>& out) {
    char fullKey[kLSettingFullKeySize];
    _LSettingGetFullKeyName(fullKey, section, key);
    auto entries = LSettingsFile::Read(LSettingGetProgramDomain());
    const std::string* value = FindValue(*entries, fullKey);
    out = value ? value->c_str() : defaultText ? defaultText : "";
    return value != nullptr;
}

bool _LUserSettingGetString(const char* section, const char* key, const char* defaultText,
                            char* out) {
    return _LSettingGetString(kLSettingCurrentUser, section, key, defaultText, out);
}

bool LUserSettingGetString(const char* section, const char* key, const char* defaultText,
                           char* out) {
    return _LUserSettingGetString(section, key, defaultText, out);
}

bool _LSettingSetString(LSettingUser, const char* section, const char* key, const char* value) {
    return SetInDomain(LSettingGetProgramDomain(), section, key, value);
}

bool LUserSettingSetString(const char* section, const char* key, const char* value) {
    return _LSettingSetString(kLSettingCurrentUser, section, key, value);
}

// The pairs go through a single update, so a group of settings does not cost one file update for
// each key.
bool LUserSettingSetStrings(const char* section,
                            const std::vector<std::pair<std::string, std::string>>& values) {
    return SetInDomain(LSettingGetProgramDomain(), section, values);
}

// Only empty text gives the default. Text that does not begin with a number gives 0, and "12px"
// gives 12. The text must not be null.
int LSettingTextToInt(const char* text, int defaultValue) {
    return text[0] ? static_cast<int>(strtol(text, nullptr, 10)) : defaultValue;
}

long LSettingTextToLong(const char* text, long defaultValue) {
    return text[0] ? static_cast<long>(ttoi64template(text)) : defaultValue;
}

// The empty default makes a missing key and a stored empty value look alike, and both then give
// defaultValue. The long and double forms work the same way.
template <>
int LUserSettingGet<int>(const char* section, const char* key, int defaultValue) {
    char text[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "", text);
    return LSettingTextToInt(text, defaultValue);
}

template <>
long LUserSettingGet<long>(const char* section, const char* key, long defaultValue) {
    char text[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "", text);
    return LSettingTextToLong(text, defaultValue);
}

template <>
double LUserSettingGet<double>(const char* section, const char* key, double defaultValue) {
    char text[kLFixedBufferSize];
    _LUserSettingGetString(section, key, "", text);
    // strtod expects the decimal sign of the process's current locale.
    return text[0] ? strtod(text, nullptr) : defaultValue;
}

// Removes just the named entry; LUserSettingDeleteItem is the one that removes the encrypted form
// too. The result is false when there was nothing to remove.
bool _LSettingDeleteItem(LSettingUser, const char* section, const char* key) {
    char fullKey[kLSettingFullKeySize];
    _LSettingGetFullKeyName(fullKey, section, key);
    return LSettingsFile::Update(LSettingGetProgramDomain(), [&](LSettingsEntries& entries) {
        return entries.erase(fullKey) > 0;
    });
}

bool LUserSettingDeleteItem(const char* section, const char* key) {
    char plainKey[kLSettingFullKeySize], encryptedName[kLFixedBufferSize];
    char encryptedKey[kLSettingFullKeySize];
    _LSettingGetFullKeyName(plainKey, section, key);
    GetEncryptedKeyName(encryptedName, key);
    _LSettingGetFullKeyName(encryptedKey, section, encryptedName);
    return LSettingsFile::Update(LSettingGetProgramDomain(), [&](LSettingsEntries& entries) {
        // Both erasures must run, so they are counted and added: joining them with || would keep
        // the encrypted entry whenever a plain one was removed.
        size_t removed = entries.erase(plainKey);
        return entries.erase(encryptedKey) + removed > 0;
    });
}

bool _LSettingDeleteSection(LSettingUser, const char* section) {
    char prefix[kLSettingFullKeySize];
    // The empty key leaves the prefix ending in "/": deleting "Main" removes "Main/Width" and
    // "Main/Sub/Width" but not "MainWindow/Width". Case is ignored in the comparison.
    _LSettingGetFullKeyName(prefix, section, "");
    return LSettingsFile::Update(LSettingGetProgramDomain(), [&](LSettingsEntries& entries) {
        return std::erase_if(entries, [&](const auto& entry) {
                   return LSettingsStartsWithIgnoringCase(entry.first.c_str(), prefix);
               }) > 0;
    });
}

bool LUserSettingDeleteSection(const char* section) {
    return _LSettingDeleteSection(kLSettingCurrentUser, section);
}

// Expects the full key ready made, section included, and does not build it.
bool _LSettingTestKeyExists(LSettingUser, const char* fullKey) {
    auto entries = LSettingsFile::Read(LSettingGetProgramDomain());
    return FindValue(*entries, fullKey) != nullptr;
}

bool LUserSettingTestKeyFullPathExists(LSettingUser user, const char* fullKey) {
    return _LSettingTestKeyExists(user, fullKey);
}

// Looks for the plain name only; a password saved by LUserSettingSetPassword is found under its
// prefixed name.
bool LUserSettingTestExists(const char* section, const char* key) {
    char fullKey[kLSettingFullKeySize];
    _LSettingGetFullKeyName(fullKey, section, key);
    return _LSettingTestKeyExists(kLSettingCurrentUser, fullKey);
}

void LSetSettingsPrimarySection(const char* name) {
    std::lock_guard<std::mutex> guard(g_primarySectionMutex);
    g_primarySection = LStringShortTemplate<char>(name);
}

// The name is copied out under the lock, so no caller holds a pointer to a string that
// LSetSettingsPrimarySection may replace meanwhile.
void LGetSettingsPrimarySection(char* out) {
    std::lock_guard<std::mutex> guard(g_primarySectionMutex);
    utf8strlcpy(out, g_primarySection.c_str(), kLFixedBufferSize);
}

// Writes only the prefixed entry; an entry under the plain key is left as it is.
// LUserSettingDeleteItem removes both.
bool LUserSettingSetPassword(const char* section, const char* key, const char* plain) {
    char encryptedName[kLFixedBufferSize];
    GetEncryptedKeyName(encryptedName, key);
    LStringLongTemplate<char> stored;
    LSettingEncrypt(stored, plain);
    return LUserSettingSetString(section, encryptedName, stored.c_str());
}

void LUserSettingGetPassword(const char* section, const char* key, const char*, char* out) {
    // The stored form is read whole, so that texts up to the size of out come back whole.
    char encryptedName[kLFixedBufferSize];
    GetEncryptedKeyName(encryptedName, key);
    LStringLongTemplate<char> stored;
    _LSettingGetString(kLSettingCurrentUser, section, encryptedName, "", stored);
    // Decrypting works in place on the string's own buffer. A missing password skips it and leaves
    // out empty.
    if (!stored.IsEmpty())
        LSettingDecrypt(stored.GetData());
    // The length is measured again after decrypting, as the plain text need not be as long as the
    // stored form.
    LCharsetsCopyCut(out, kLFixedBufferSize, stored.c_str(), strlen(stored.c_str()));
}

// The whole domain is put in lower case, prefix included, so "Viewer" and "viewer" name the same
// settings.
void LSettingGetCFPreferencesApplicationKeyLongForApplication(char* out, const char* application) {
    tplsnprintf(out, kLFixedBufferSize, "%s%s", kLMakerBundleIdentifierPrefix, application);
    LCharsetsLowerCase(out);
}

// Works on another application's domain through the same SetInDomain, so a value that is already
// stored is not written again here either.
bool _LSettingForApplicationSetString(LSettingUser, const char* application, const char* section,
                                      const char* key, const char* value) {
    char domain[kLFixedBufferSize];
    LSettingGetCFPreferencesApplicationKeyLongForApplication(domain, application);
    return SetInDomain(domain, section, key, value);
}

bool LSettingForApplicationSetString(const char* application, const char* section, const char* key,
                                     const char* value) {
    return _LSettingForApplicationSetString(kLSettingCurrentUser, application, section, key, value);
}

/*
 * Keeps settings as section and key elements in one XML file shared between processes. Getters
 * look values up in a parsed snapshot held by a cache, while setters parse the file afresh under
 * its lock, change the document and write it back whole. Getters and setters alike first obtain
 * the path from GetSharedFileWithinSharedFolder, which makes the folder and brings over an old
 * file, so no setting is read or written before the migration was tried.
 */
#include "llib/gen/LSharedSettings.h"

#include "llib/gen/LUserSettings.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileSnapshotCache.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LXMLElement.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// The creation mask narrows it (to 0600 under the program's own mask).
constexpr mode_t kSharedFileMode = 0666;
constexpr const char* kOldFolderFormat = "%s/TEV Software/Tallion";
constexpr const char* kValueAttribute = "value";

std::shared_ptr<const LXMLDocument> ParseDocument(const char* text) {
    // The file is read with white space kept, as every reader of it does.
    auto document = std::make_shared<LXMLDocument>(true);
    LProcessInterfaceVoid process;
    document->LoadFromText(process, text, nullptr);
    return document;
}

// Only the string getter uses this cache, and the number getters through it. Writers read through
// the lock's descriptor instead, so a change is not built on an older snapshot.
LFileSnapshotCache<LXMLDocument> g_lastRead;

// The locked file's document; false when the file could not be read.
bool LoadLocked(const LFileUpdateLock& lock, LXMLDocument& document) {
    LStringLongTemplate<char> text;
    if (!LLoadTextAutoCharFromDescriptor(lock.GetDescriptor(), text))
        return false;
    LProcessInterfaceVoid process;
    document.LoadFromText(process, text.c_str(), nullptr);
    return true;
}

bool SaveLocked(LFileUpdateLock& lock, const LXMLDocument& document) {
    LStringLongTemplate<char> text;
    document.SaveToBuffer(text);
    return lock.Replace(text.c_str(), text.GetLength());
}

// The document itself can be the parent, which is how sections become top-level elements. An
// existing element is reused, so its other attributes and children stay.
LXMLElement* FindOrAppendElement(LXMLElement& parent, const char* name) {
    LXMLElement* element = parent.GetElement(name);
    if (!element) {
        element = new LXMLElement(name);
        parent.AppendChild(element);
    }
    return element;
}

// The shared data folder, made when missing, and the file's path in it.
void MakeSharedFilePath(char* out) {
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(folder);
    if (!LFile::TestFileExists(folder))
        LFile::CreateFolderTree(folder);
    LFile::_MakeFilePath(out, folder, kLSharedSettingsFileName, "");
}

void MigrateSharedSettingsInto(const char* path) {
    // Nothing to do once the file is there.
    if (LFile::TestFileExists(path))
        return;
    // Copied under the file's lock, and only into a file that is still empty, so that
    // a process that writes a setting meanwhile neither loses it nor loses the old file.
    char support[kLFixedBufferSize], oldFolder[kLFixedBufferSize], oldPath[kLFixedBufferSize];
    GetUserSpecialFolder(support, kLFolderApplicationSupport, ".local/share");
    tplsnprintf(oldFolder, sizeof oldFolder, kOldFolderFormat, support);
    LFile::_MakeFilePath(oldPath, oldFolder, kLSharedSettingsFileName, "");
    LStringLongTemplate<char> old;
    // The old text is loaded before the lock is taken, so a missing or unreadable old file ends
    // the migration without touching the new path.
    if (!LFile::TestFileExists(oldPath) || !LLoadText(oldPath, old))
        return;
    LFileUpdateLock lock;
    struct stat status;
    // The size test under the lock decides, not the existence test above. If two processes both
    // find the file missing and the first one writes its settings, the second then sees a size
    // above 0 and leaves them alone. The descriptor is used only once Lock has succeeded.
    if (lock.Lock(path, kSharedFileMode, kLFileLockTimeoutMs) &&
        fstat(lock.GetDescriptor(), &status) == 0 && status.st_size == 0)
        lock.Replace(old.c_str(), old.GetLength());
}

} // namespace

void GetSharedFileWithinSharedFolder(char* out) {
    MakeSharedFilePath(out);
    MigrateSharedSettingsInto(out);
}

void MigrateSharedSettingsForTallion() {
    char path[kLFixedBufferSize];
    MakeSharedFilePath(path);
    MigrateSharedSettingsInto(path);
}

bool _LSharedSettingGetString(const char* section, const char* key, const char* defaultText,
                              char* out) {
    char path[kLFixedBufferSize];
    GetSharedFileWithinSharedFolder(path);
    // The value found below points into this document, so the shared pointer has to live until the
    // text is copied to out.
    std::shared_ptr<const LXMLDocument> document = g_lastRead.Get<ParseDocument>(path);
    const LXMLElement* sectionElement = document->GetElement(section);
    const LXMLElement* keyElement = sectionElement ? sectionElement->GetElement(key) : nullptr;
    const char* value =
        keyElement ? keyElement->GetAttributes().GetParm(kValueAttribute, nullptr) : nullptr;
    // Only a missing value falls back to defaultText. An attribute that is present but empty
    // counts as found: out becomes empty and the answer is true.
    const char* text = value ? value : defaultText ? defaultText : "";
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
    return value != nullptr;
}

bool LSharedSettingGetString(const char* section, const char* key, const char* defaultText,
                             char* out) {
    return _LSharedSettingGetString(section, key, defaultText, out);
}

template <>
int LSharedSettingGet<int>(const char* section, const char* key, int defaultValue) {
    char text[kLFixedBufferSize];
    // The found flag is not needed: a missing key arrives as empty text, just like an empty value,
    // and the conversion turns both into defaultValue.
    _LSharedSettingGetString(section, key, "", text);
    return LSettingTextToInt(text, defaultValue);
}

template <>
long LSharedSettingGet<long>(const char* section, const char* key, long defaultValue) {
    char text[kLFixedBufferSize];
    _LSharedSettingGetString(section, key, "", text);
    return LSettingTextToLong(text, defaultValue);
}

bool LSharedSettingSetString(const char* section, const char* key, const char* value) {
    // The read, the change and the write all happen under one lock.
    char path[kLFixedBufferSize];
    GetSharedFileWithinSharedFolder(path);
    LFileUpdateLock lock;
    LXMLDocument document(true);
    // A file that can't be read must end the call here. Going on with the empty document would
    // replace all stored settings with the one new key.
    if (!lock.Lock(path, kSharedFileMode, kLFileLockTimeoutMs) || !LoadLocked(lock, document))
        return false;
    LXMLElement* sectionElement = FindOrAppendElement(document, section);
    LXMLElement* keyElement = FindOrAppendElement(*sectionElement, key);
    keyElement->GetAttributes().SetString(kValueAttribute, value ? value : "");
    return SaveLocked(lock, document);
}

// Doesn't read the current content first, so keys that are not in the document are gone
// afterwards. To change one key and keep the others, use LSharedSettingSetString.
bool LSharedSettingsSave(const LXMLDocument& document) {
    char path[kLFixedBufferSize];
    GetSharedFileWithinSharedFolder(path);
    LFileUpdateLock lock;
    return lock.Lock(path, kSharedFileMode, kLFileLockTimeoutMs) && SaveLocked(lock, document);
}
